/*
 * Walks a display tree for objects with a touch handler, carries each one's box to canvas space as
 * four transformed corners, then strokes those boxes and labels them. The recursion starts from an
 * identity matrix, so the root's own matrix places everything on the canvas. Drawing works on the
 * collected list in passes: boxes outside the canvas are dropped, outlines are stroked, then names
 * are laid out against the bands already placed.
 */
#include "core/hotspots.h"

#include <algorithm>
#include <cmath>

#include "core/assets.h"
#include "core/render.h"
#include "core/touch.h"

namespace eng {

namespace {

// Adds an object before its children, which gives the bottom-first order. An early return drops
// the whole subtree, not just this object.
void collect(const DisplayObject& o, const Affine& parent, std::vector<Hotspot>& out) {
    if (!takesHits(o)) return;
    const Affine m = parent * o.localMatrix();
    // Determinants multiply down the tree, so a group scaled to zero flattens everything below it
    // as well.
    if (!m.invertible()) return;
    if (o.onTouch) {
        const Rect b = o.localBounds();
        // An empty box leaves out only this object; its children are still visited.
        if (b.w > 0 && b.h > 0)
            out.push_back({&o,
                           {m.apply({b.x, b.y}), m.apply({b.x + b.w, b.y}), m.apply({b.x + b.w, b.y + b.h}),
                            m.apply({b.x, b.y + b.h})}});
    }
    if (const auto* g = dynamic_cast<const Group*>(&o))
        for (const auto& c : g->children()) collect(*c, m, out);
}

}  // namespace

Rect Hotspot::bounds() const {
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Hotspot> findHotspots(const DisplayObject& root) {
    std::vector<Hotspot> out;
    collect(root, Affine{}, out);
    return out;
}

void drawHotspots(Canvas& canvas, const DisplayObject& root, Assets& assets) {
    constexpr double kLine = 2, kNameSize = 13;
    const Affine id;
    const double W = canvas.width(), H = canvas.height();
    std::vector<Hotspot> spots = findHotspots(root);
    // Those off the screen (parked buttons) are not there to be clicked.
    std::erase_if(spots, [&](const Hotspot& h) {
        // Merely touching an edge counts as off: on a canvas 800 wide, a box starting at x = 800
        // is dropped.
        const Rect b = h.bounds();
        return b.x >= W || b.y >= H || b.x + b.w <= 0 || b.y + b.h <= 0;
    });
    for (const Hotspot& h : spots) {
        const auto& c = h.corners;
        canvas.strokePolyline(id, {c[0], c[1], c[2], c[3], c[0]}, kLine, kHotspotColour, 1, BlendMode::Normal);
    }
    // Names after every outline, so no outline runs through a name; a name that would cover
    // one already placed (boxes sharing a corner) goes below it.
    std::vector<Rect> placed;
    for (const Hotspot& h : spots) {
        if (h.object->name.empty()) continue;
        TextStyle style;
        style.font = "sans";
        style.size = kNameSize;
        const TextMetrics m = assets.measure(h.object->name, style);
        const auto bmp = assets.text(h.object->name, style, 1.0);
        if (!bmp || bmp->width <= 0 || bmp->height <= 0) continue;
        // Inside the box's top left corner, kept on the screen where the box runs off it.
        const Rect b = h.bounds();
        // std::clamp needs its low bound not to exceed the high one, hence the inner max. With W =
        // 100 and a name 120 wide, the high bound becomes 2 instead of -22.
        const double x = std::round(std::clamp(b.x + kLine + 2, 2.0, std::max(2.0, W - m.width - 2)));
        double y = std::round(std::clamp(b.y + kLine + 1, 0.0, std::max(0.0, H - m.height)));
        Rect band{x - 2, y, m.width + 4, m.height};
        // A shift may land the band on one checked earlier, so the scan repeats until nothing
        // moves. It ends because each shift goes strictly down, past the band it hit: one at y 10,
        // 15 high, sends this one to 26.
        for (bool moved = true; moved;) {
            moved = false;
            for (const Rect& p : placed)
                if (band.x < p.x + p.w && p.x < band.x + band.w && band.y < p.y + p.h && p.y < band.y + band.h) {
                    band.y = y = p.y + p.h + 1;
                    moved = true;
                }
        }
        placed.push_back(band);
        canvas.fillRect(id, band, {0, 0, 0, 1}, 0.7, BlendMode::Normal);
        canvas.drawBitmap(*bmp, {0, 0, static_cast<double>(bmp->width), static_cast<double>(bmp->height)},
                          Affine::translate(x, y), m.width, m.height, {1, 1, 0.6, 1}, 1, BlendMode::Normal);
    }
}

}  // namespace eng
