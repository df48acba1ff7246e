// The PNG writer behind writePng and encodePng (declared in render.h), on libpng.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/render.h"

namespace eng {

// Encodes a premultiplied RGBA bitmap as PNG bytes and saves them so that the final path only
// receives a completely written file. The encoder returns an empty vector for bad dimensions, a
// pixel buffer of the wrong size or a libpng failure, and the writers turn that into false with a
// reason. Saving goes through a temporary file beside the target, renamed once write, flush and
// close have all succeeded.
std::vector<uint8_t> encodePng(const Bitmap& bmp) {
    if (bmp.width <= 0 || bmp.height <= 0 || bmp.px.size() != static_cast<size_t>(bmp.width) * bmp.height * 4)
        return {};
    // PNG stores straight alpha; the canvas holds premultiplied colour.
    std::vector<uint8_t> straight(bmp.px.size());
    for (size_t i = 0; i < bmp.px.size(); i += 4) {
        const unsigned a = bmp.px[i + 3];
        // Dividing by alpha undoes the premultiplication and a / 2 rounds to nearest: 64 at alpha
        // 128 gives (16320 + 64) / 128 = 128.
        for (size_t c = 0; c < 3; ++c)
            straight[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (bmp.px[i + c] * 255u + a / 2) / a));
        straight[i + 3] = static_cast<uint8_t>(a);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bmp.width);
    image.height = static_cast<png_uint_32>(bmp.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, straight.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.resize(size);
    return out;
}

bool writePng(const Bitmap& bmp, const std::string& path) {
    std::string why;
    return writePng(bmp, path, why);
}

bool writePng(const Bitmap& bmp, const std::string& path, std::string& why) {
    const std::vector<uint8_t> data = encodePng(bmp);
    if (data.empty()) return why = "the picture is empty", false;
    // A half-written shot never stands where a whole one is expected.
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return why = std::strerror(errno), false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    if (!ok) why = std::strerror(errno);
    // The file is closed even after a failed write; a close error is reported only when nothing
    // failed earlier.
    if (std::fclose(f) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (ec) why = ec.message();
    if (!ok || ec) {
        // This call overwrites ec, so the rename's message has to be in why already.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace eng
