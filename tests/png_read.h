#pragma once
// PNG bytes back to straight RGBA through libpng, for tests that look at written pictures.
#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace testpng {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // rows top to bottom, R, G, B, A
    const uint8_t* at(int x, int y) const { return px.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Nothing when the bytes are not a PNG.
inline std::optional<Picture> decode(const std::vector<uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace testpng
