#pragma once
// Software rendering: the display list is drawn into an RGBA (or BGRA) bitmap. Both backends
// use it: the window shows the bitmap, headless runs write it to PNG on demand.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/geometry.h"

namespace eng {

class Assets;

// Premultiplied RGBA, 8 bits a channel, rows top to bottom, bytes R, G, B, A (or B, G, R, A
// where it is drawn into a BGRA canvas, see PixelOrder).
// Whole pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return px.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return px.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Which loops draw. Fastest, the default, takes the widest the CPU has; the others are for tests
// and measurements. Reference is the general per-pixel path alone (no shortcuts, nothing left
// undrawn under an opaque picture, no caches): every other choice gives the same bytes.
enum class DrawPath { Fastest, Avx2, Simd, Plain, Reference };

// The byte order of a canvas. The blender treats the three colour channels alike, so a canvas
// can be kept in the order a window shows, with no conversion per frame: the colours given as
// Color are put in its order, and the pictures drawn into it must already be in it (Assets
// makes them so, see Assets::setPixelOrder).
enum class PixelOrder { RGBA, BGRA };
// Swaps the red and blue bytes: a bitmap from one order to the other.
void swapRedBlue(Bitmap& bmp);

class Canvas {
public:
    Canvas(int w, int h, PixelOrder order = PixelOrder::RGBA);
    ~Canvas();
    static bool drawPathAvailable(DrawPath p);
    void setDrawPath(DrawPath p);  // one the CPU lacks falls back to Fastest
    Bitmap& target();
    int width() const;
    int height() const;
    PixelOrder order() const;
    void clear(Color c);

    // Draw src's srcRect stretched over the local box (0,0)-(w,h), mapped to the canvas by m.
    void drawBitmap(const Bitmap& src, Rect srcRect, const Affine& m, double w, double h, Color tint, double alpha,
                    BlendMode blend);
    // Filled shapes in local coordinates mapped by m.
    void fillRect(const Affine& m, Rect r, Color c, double alpha, BlendMode blend);
    void fillRoundedRect(const Affine& m, Rect r, double radius, Color c, double alpha, BlendMode blend);
    void fillEllipse(const Affine& m, Vec2 centre, double rx, double ry, Color c, double alpha, BlendMode blend);
    // Outlines of the same shapes, and polylines, with a stroke width in local units.
    void strokeRect(const Affine& m, Rect r, double width, Color c, double alpha, BlendMode blend);
    void strokeRoundedRect(const Affine& m, Rect r, double radius, double width, Color c, double alpha,
                           BlendMode blend);
    void strokeEllipse(const Affine& m, Vec2 centre, double rx, double ry, double width, Color c, double alpha,
                       BlendMode blend);
    void strokePolyline(const Affine& m, const std::vector<Vec2>& pts, double width, Color c, double alpha,
                        BlendMode blend);

    // Copies the rects of the canvas into a surface of its size (rows pitch bytes apart), as a
    // window shows what changed.
    void copyRects(uint8_t* dst, size_t pitch, const std::vector<PixelRect>& rects);

    // Masked drawing: everything drawn between pushLayer and popLayer goes to an offscreen
    // layer, which is then composited through the mask. maskToCanvas maps the mask's own
    // space (origin at its centre) to the canvas. Layers nest.
    void pushLayer();
    void popLayer(const Mask& mask, const Affine& maskToCanvas);

private:
    friend struct RenderPass;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draw the tree rooted at root (the stage) with its own transforms.
void renderDisplayList(Canvas& canvas, const DisplayObject& root, Assets& assets);

// The frames of one canvas as a window shows them: the stage over a background colour, each
// frame redrawn only inside the rectangles where it can differ from the frame before (what an
// object drew there and where, in order), with the bytes a whole redraw would give.
class FrameDrawer {
public:
    FrameDrawer();
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Draws root's frame; returns the rectangles redrawn (none: the frame is the last one),
    // which do not overlap.
    const std::vector<PixelRect>& draw(Canvas& canvas, const DisplayObject& root, Assets& assets, Color background);
    // The canvas's pixels were written by something else: the next frame is drawn whole.
    void forget();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Write a bitmap as a PNG file (through libpng, png.cpp), replacing it whole. Returns false if
// the file cannot be written or the bitmap is empty.
bool writePng(const Bitmap& bmp, const std::string& path);
// The same, with the reason of a failure in why ("No such file or directory").
bool writePng(const Bitmap& bmp, const std::string& path, std::string& why);
// Encode to memory; empty when the bitmap is.
std::vector<uint8_t> encodePng(const Bitmap& bmp);

}  // namespace eng
