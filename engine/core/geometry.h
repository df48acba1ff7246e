#pragma once
// Small value types shared by the whole engine.
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Colour channels in 0..1. Values above 1 are clamped when drawn.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;
};

// 2x3 affine matrix: [a c tx; b d ty]. Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Degrees, clockwise on screen (y grows downward).
    static Affine rotate(double degrees) {
        const double r = degrees * M_PI / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // (this * o)(p) == this(o(p))
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double det() const { return a * d - b * c; }
    bool invertible() const { return std::fabs(det()) > 1e-12; }
    Affine inverse() const {
        const double id = 1.0 / det();
        const double na = d * id, nb = -b * id, nc = -c * id, nd = a * id;
        return {na, nb, nc, nd, -(na * tx + nc * ty), -(nb * tx + nd * ty)};
    }
};

}  // namespace eng
