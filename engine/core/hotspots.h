#pragma once
// A tester's aid: the objects that take touches (those with a handler, in subtrees that can be
// hit), and an overlay that outlines each one with its name on a rendered frame.
#include <array>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/geometry.h"

namespace eng {

class Assets;
class Canvas;

struct Hotspot {
    const DisplayObject* object = nullptr;
    std::array<Vec2, 4> corners;  // the object's box on the canvas, clockwise from its top left
    Rect bounds() const;          // the corners' axis-aligned box
};

// Bottom first, as drawn. Objects whose box is empty or collapsed are left out.
std::vector<Hotspot> findHotspots(const DisplayObject& root);

// Outlines every hotspot under root on a canvas that root has just been drawn into.
void drawHotspots(Canvas& canvas, const DisplayObject& root, Assets& assets);

// The outline's colour, for tests that look for it.
inline constexpr Color kHotspotColour{1, 0, 1, 1};

}  // namespace eng
