/*
 * Paints placeholder bitmaps whose size comes from the stage and whose colours come from the file
 * path. survey() walks the tree and fills sizes_, which decode() searches, so the survey has to
 * run first for the stated sizes to count. With surveyedOnly_ set, a picture without a recorded
 * size decodes to null instead of 64 x 64.
 */
#include "headless/standin_art.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void StandInArt::survey(const DisplayObject& o) {
    const auto note = [this](const std::string& path, double w, double h) {
        // The first size noted for a path stays. The negated tests also drop NaN, and each side is
        // capped at 4096.
        if (path.empty() || !(w >= 1) || !(h >= 1) || sizes_.count(path)) return;
        sizes_[path] = {static_cast<int>(std::lround(std::min(w, 4096.0))), static_cast<int>(std::lround(std::min(h, 4096.0)))};
    };
    const auto sheet = [&](const ImageSheet& s) {
        double w = s.sheetWidth(), h = s.sheetHeight();
        // Frames count from 1 and may reach past the stated sheet size: one at x 100 and 50 wide
        // makes the sheet at least 150 wide.
        for (int f = 1; f <= s.frameCount(); ++f) {
            const Rect r = s.frame(f);
            w = std::max(w, r.x + r.w), h = std::max(h, r.y + r.h);
        }
        note(s.path(), w, h);
    };
    if (o.kind() == Kind::Image) {
        const auto& img = static_cast<const Image&>(o);
        if (img.sheet())
            sheet(*img.sheet());
        else
            note(img.path(), img.width(), img.height());
    } else if (o.kind() == Kind::Sprite) {
        sheet(static_cast<const Sprite&>(o).currentSheet());
    }
    if (const Mask* m = o.mask().get(); m && !surveyedOnly_) note(m->path, m->width, m->height);
    if (const auto* g = dynamic_cast<const Group*>(&o))
        for (const auto& c : g->children()) survey(*c);
}

std::shared_ptr<Bitmap> StandInArt::decode(const std::string& file) {
    int w = 0, h = 0;
    // The slash keeps "door.png" from matching "art/trapdoor.png".
    for (const auto& [rel, size] : sizes_)
        if (file == rel || endsWith(file, "/" + rel)) w = size.first, h = size.second;
    if (w == 0 && surveyedOnly_) return nullptr;
    if (w == 0) w = h = 64;
    const bool opaque = endsWith(file, ".jpg");
    uint32_t hash = 2166136261u;
    for (unsigned char c : file) hash = (hash ^ c) * 16777619u;
    auto b = std::make_shared<Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double nx = (x + 0.5) / w - 0.5, ny = (y + 0.5) / h - 0.5;
            double a = 1;
            if (!opaque) {
                // A soft-edged blob, clear around it, with a translucent band across.
                const double d = std::sqrt(nx * nx + ny * ny) / 0.45;
                // Solid up to d = 0.9 and clear from 1 on; d = 0.95 gives 0.5.
                a = std::clamp((1 - d) / 0.1, 0.0, 1.0);
                if (std::fabs(ny) < 0.08) a *= 0.5;
            }
            uint8_t* p = b->at(x, y);
            const uint32_t v = hash + static_cast<uint32_t>(x * 3 + y * 5);
            // Colours are scaled by a, so the pixels hold premultiplied alpha.
            p[0] = static_cast<uint8_t>(((v & 255) * a));
            p[1] = static_cast<uint8_t>((((v >> 8) + x) & 255) * a);
            p[2] = static_cast<uint8_t>((((v >> 16) + y) & 255) * a);
            p[3] = static_cast<uint8_t>(std::lround(255 * a));
        }
    return b;
}

}  // namespace eng
