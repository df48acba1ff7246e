/*
 * Draws small scenes into in-memory bitmaps and checks the resulting pixels, from PNG encoding
 * through single draws, blending, shapes and masks up to frames redrawn in part. The early tests
 * state expected boxes, colours and areas worked out by hand, using helpers that read and write
 * premultiplied RGBA bytes and measure what was covered. The later ones draw the same thing twice,
 * once through DrawPath::Reference and once through the path or frame drawer under test, and
 * demand equal bytes. Their input comes from seeded noise, so a failure repeats. Scenes name
 * pictures that are not loaded, so the renderer draws placeholders for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/particles.h"
#include "core/render.h"
#include "tests/png_read.h"

namespace eng {
namespace {

// Channels are ints rather than bytes so that near() can subtract two of them and get a negative
// difference instead of a wrapped one.
struct Px {
    int r, g, b, a;
};

// Reads the four bytes in memory order r, g, b, a, with the colour channels still premultiplied.
// Coordinates must lie inside the bitmap.
Px px(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Stores the channels as given, without multiplying by alpha, so callers pass premultiplied
// values. A channel outside 0..255 would wrap in the cast to a byte.
void setPx(Bitmap& b, int x, int y, Px c) {
    uint8_t* p = b.at(x, y);
    p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b),
    p[3] = static_cast<uint8_t>(c.a);
}

Bitmap solid(int w, int h, Px c) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setPx(b, x, y, c);
    return b;
}

::testing::AssertionResult near(Px got, Px want, int tol = 1) {
    // The tolerance applies to each channel on its own. The default of 1 absorbs rounding, such as
    // half of 255 landing on 127 or 128; passing 0 asks for exact equality.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
        std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << "," << want.a
                                         << ")";
}

// Box of the pixels with any alpha, as x0, y0, x1, y1 (exclusive); and their count.
struct Coverage {
    // Starts as an inside-out box, so the first covered pixel sets all four sides through min and
    // max. A blank bitmap keeps these values with count 0, so tests for blankness look at count.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
Coverage coverage(const Bitmap& b) {
    Coverage c;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // Only alpha decides, so opaque black counts as covered, and so does the faintest
            // antialiased edge.
            if (b.at(x, y)[3] == 0) continue;
            c.x0 = std::min(c.x0, x), c.y0 = std::min(c.y0, y);
            // The + 1 makes the far sides exclusive, so x1 - x0 is the width and a solid box has
            // count equal to width times height.
            c.x1 = std::max(c.x1, x + 1), c.y1 = std::max(c.y1, y + 1);
            ++c.count;
        }
    return c;
}

// The full picture as a source rectangle for drawBitmap, in the picture's own pixels.
Rect whole(const Bitmap& b) { return {0, 0, static_cast<double>(b.width), static_cast<double>(b.height)}; }

const Px kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// ---------------------------------------------------------------------------------------------
// PNG

TEST(Png, EncodesStraightRgbaThatDecodesBack) {
    // The width matters: 7 shares no factor with 256, so any 256 neighbouring columns give every
    // alpha from 0 to 255, and a 300-pixel row meets them all.
    Bitmap bmp(300, 60);
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            // The three channels become a / 2, a and a / 3, covering part-strength colour as well
            // as the limit where a channel equals alpha.
            const int a = (x * 7 + y) % 256, c = a / 2;
            setPx(bmp, x, y, {c, a, a / 3, a});  // premultiplied: channels <= alpha
        }
    const auto d = testpng::decode(encodePng(bmp));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->width, 300);
    ASSERT_EQ(d->height, 60);
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            const Px s = px(bmp, x, y);
            const uint8_t* o = d->at(x, y);
            ASSERT_EQ(o[3], s.a);
            // With zero alpha there is no colour to recover, and the division that undoes the
            // premultiplying has no result, so the expected output is plain zeros.
            if (s.a == 0) {
                ASSERT_EQ(o[0] | o[1] | o[2], 0);
                continue;
            }
            // Un-premultiplied values re-premultiply to the originals.
            ASSERT_NEAR(o[0] * s.a / 255.0, s.r, 0.5) << x << "," << y;
            ASSERT_NEAR(o[1] * s.a / 255.0, s.g, 0.5) << x << "," << y;
            ASSERT_NEAR(o[2] * s.a / 255.0, s.b, 0.5) << x << "," << y;
        }
    // A bitmap without pixels has no PNG form here; the encoder answers with an empty buffer,
    // which writePng must turn into a failure.
    EXPECT_TRUE(encodePng(Bitmap()).empty());
}

TEST(Png, CompressesAPlainScreen) {
    // A screen-sized frame of flat colour with a little detail: compressed, not stored.
    Bitmap bmp = solid(1440, 900, {128, 128, 128, 255});
    // Draws a diagonal from the top left to row 899 in the last column, so neighbouring rows
    // differ slightly and are not plain repeats.
    for (int x = 0; x < 1440; ++x) setPx(bmp, x, x * 900 / 1440, kRed);
    // The raw pixels take 1440 * 900 * 4 = 5,184,000 bytes, so the limit of 102,400 is about 2% of
    // them and stored data could not pass.
    EXPECT_LT(encodePng(bmp).size(), 100u * 1024);
}

TEST(Png, WritesThroughATemporaryFileAndReportsFailure) {
    // mkdtemp overwrites the six X characters in place to make a unique name, so the template has
    // to be a writable string and is read as the path only afterwards.
    std::string templ = (std::filesystem::temp_directory_path() / "render_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    const std::filesystem::path dir = templ;
    const std::string path = (dir / "shot.png").string();
    const Bitmap bmp = solid(3, 2, kRed);
    ASSERT_TRUE(writePng(bmp, path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing with a second encoding also relies on the encoder giving the same bytes for the
    // same bitmap.
    EXPECT_EQ(bytes, encodePng(bmp));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The parent directories do not exist and are not expected to be created, so the write has to
    // report failure.
    EXPECT_FALSE(writePng(bmp, (dir / "no" / "such" / "dir.png").string()));
    EXPECT_FALSE(writePng(Bitmap(), (dir / "empty.png").string()));
    // The refusal must also leave nothing behind under the final name, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps through affine maps

// 10 x 20, green in column 0, blue in row 0 (green wins at the corner), red elsewhere.
Bitmap marked() {
    // The two marked edges have different colours and the sides different lengths, so a turn, a
    // flip or swapped axes each put a mark on a pixel where the test does not expect it.
    Bitmap b = solid(10, 20, kRed);
    for (int x = 0; x < 10; ++x) setPx(b, x, 0, kBlue);
    for (int y = 0; y < 20; ++y) setPx(b, 0, y, kGreen);
    return b;
}

TEST(CanvasBitmap, AffineMapsLandOnTheExpectedPixels) {
    const Bitmap src = marked();
    struct Case {
        const char* what;
        Affine m;
        Coverage box;     // expected x0, y0, x1, y1
        int gx, gy;       // a pixel of the green column
        int bx, by;       // a pixel of the blue row (away from the corner)
    };
    // The quarter turn sends local (x, y) to (50 - y, 50 + x), so the 10 x 20 box fills x 30..50
    // and y 50..60, with the green column on row 50 and the blue row on column 49. The mirror
    // sends x to 30 - x, which puts the green column at 29.
    const Case cases[] = {
        {"copy", Affine::translate(5, 7), {5, 7, 15, 27}, 5, 20, 10, 7},
        // Clockwise quarter turn: local x runs down, local y runs left.
        {"rotate 90", Affine::translate(50, 50) * Affine::rotate(90), {30, 50, 50, 60}, 40, 50, 49, 55},
        {"mirror x", Affine::translate(30, 0) * Affine::scale(-1, 1), {20, 0, 30, 20}, 29, 10, 25, 0},
        {"scale 2 x 1.5", Affine::translate(0, 4) * Affine::scale(2, 1.5), {0, 4, 20, 34}, 0, 20, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(64, 64);
        // The map takes a local box of 10 x 20 to the canvas, and the source rectangle is
        // stretched over that box. Here both have the same size, so scaling comes from the map
        // alone.
        canvas.drawBitmap(src, whole(src), c.m, 10, 20, Color{}, 1, BlendMode::Normal);
        const Coverage got = coverage(canvas.target());
        EXPECT_EQ(got.x0, c.box.x0);
        EXPECT_EQ(got.y0, c.box.y0);
        EXPECT_EQ(got.x1, c.box.x1);
        EXPECT_EQ(got.y1, c.box.y1);
        EXPECT_EQ(got.count, (c.box.x1 - c.box.x0) * (c.box.y1 - c.box.y0)) << "no holes";
        EXPECT_EQ(px(canvas.target(), c.gx, c.gy).g, 255);
        EXPECT_EQ(px(canvas.target(), c.bx, c.by).b, 255);
    }
}

TEST(CanvasBitmap, SheetFramesNeverBleedIntoTheirNeighbours) {
    // Three 4x4 frames with a 1 px border: red | green | blue, borders magenta.
    const ImageSheet sheet("s.png", 4, 4, 3);
    // Magenta has both red and blue, and the outer frames have one of them each. A sample taken
    // outside the green middle frame therefore shows up in the red or blue channel.
    Bitmap pic = solid(sheet.sheetWidth(), sheet.sheetHeight(), {255, 0, 255, 255});
    const Px colours[3] = {kRed, kGreen, kBlue};
    // Frames are numbered from 1 while the colour array starts at 0, hence the f - 1 below.
    for (int f = 1; f <= 3; ++f) {
        const Rect r = sheet.frame(f);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) setPx(pic, static_cast<int>(r.x) + x, static_cast<int>(r.y) + y, colours[f - 1]);
    }
    // A whole-pixel enlargement, a turned one and a shrink at a fractional offset, where 4 units
    // become 2.8 pixels; the filter meets the frame's edge differently in each.
    const Affine maps[] = {Affine::translate(10, 10) * Affine::scale(12, 12),
                           Affine::translate(40, 5) * Affine::rotate(33) * Affine::scale(9, 11),
                           Affine::translate(30.3, 20.7) * Affine::scale(0.7, 0.9)};
    for (const Affine& m : maps) {
        Canvas canvas(100, 100);
        canvas.drawBitmap(pic, sheet.frame(2), m, 4, 4, Color{}, 1, BlendMode::Normal);
        const Bitmap& t = canvas.target();
        int drawn = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const Px p = px(t, x, y);
                ASSERT_EQ(p.r, 0) << x << "," << y;
                ASSERT_EQ(p.b, 0) << x << "," << y;
                // Counts pixels with green in them, because the two checks above would also pass
                // on a canvas where nothing was drawn.
                drawn += p.g > 0;
            }
        EXPECT_GT(drawn, 0);
    }
}

TEST(CanvasBlend, NormalAddTintAndClampedAlpha) {
    struct Case {
        const char* what;
        Px dst, src;
        Color tint;
        double alpha;
        BlendMode blend;
        Px want;
    };
    // Alpha is clamped to 0..1 and scales all four premultiplied channels of the source. Half of
    // red over blue gives 127.5 red plus 127.5 blue, so (128, 0, 128, 255). Source (100, 0, 0,
    // 128) leaves 127 / 255 of the blue, so (100, 0, 127, 255). Add at half gives 10 + 200 / 2 =
    // 110.
    const Case cases[] = {
        {"opaque over", kBlue, kRed, {}, 1, BlendMode::Normal, kRed},
        {"half over", kBlue, kRed, {}, 0.5, BlendMode::Normal, {128, 0, 128, 255}},
        {"alpha above 1 is opaque", kBlue, kRed, {}, 3, BlendMode::Normal, kRed},
        {"negative alpha draws nothing", kBlue, kRed, {}, -1, BlendMode::Normal, kBlue},
        {"premultiplied source over", kBlue, {100, 0, 0, 128}, {}, 1, BlendMode::Normal, {100, 0, 127, 255}},
        {"over transparent", kClear, kRed, {}, 0.25, BlendMode::Normal, {64, 0, 0, 64}},
        {"add saturates", {100, 50, 0, 255}, {200, 100, 10, 255}, {}, 1, BlendMode::Add, {255, 150, 10, 255}},
        {"add at half", {10, 10, 10, 255}, {200, 100, 0, 255}, {}, 0.5, BlendMode::Add, {110, 60, 10, 255}},
        {"tint", kClear, {255, 255, 255, 255}, {1, 0.5, 0, 1}, 1, BlendMode::Normal, {255, 128, 0, 255}},
        {"tint alpha", kClear, {255, 255, 255, 255}, {1, 1, 1, 0.5}, 1, BlendMode::Normal, {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap src = solid(2, 2, c.src);
        // Both the whole-pixel copy and the sampling path.
        for (const Affine& m : {Affine::translate(2, 2), Affine::translate(1.5, 1.5) * Affine::scale(2, 2)}) {
            Canvas canvas(8, 8);
            // Replaces the canvas's pixels outright to set the backdrop without going through a
            // blend; the new bitmap keeps the canvas's size.
            canvas.target() = solid(8, 8, c.dst);
            canvas.drawBitmap(src, whole(src), m, 2, 2, c.tint, c.alpha, c.blend);
            // Pixel (3, 3) lies inside both boxes, 2..4 for the copy and 1.5..5.5 for the scaled
            // draw, and the source has one colour, so both maps must give the same result.
            EXPECT_TRUE(near(px(canvas.target(), 3, 3), c.want));
        }
    }
}

TEST(CanvasShapes, FillsCoverTheirAreaWithAntialiasedEdges) {
    Canvas canvas(40, 40);
    // The box covers x 5..15 and y 5..9.5, so row 9 is half covered and gets alpha 128. The alpha
    // of 5 has to be clamped to 1, or that row would come out too strong.
    canvas.fillRect(Affine::translate(5, 5), {0, 0, 10, 4.5}, {0, 0, 1, 1}, 5, BlendMode::Normal);
    const Bitmap& t = canvas.target();
    EXPECT_TRUE(near(px(t, 5, 5), kBlue));
    EXPECT_TRUE(near(px(t, 14, 8), kBlue));
    EXPECT_TRUE(near(px(t, 10, 9), {0, 0, 128, 128})) << "half-covered row";
    EXPECT_EQ(px(t, 15, 5).a, 0);
    EXPECT_EQ(px(t, 4, 5).a, 0);

    // A turned square keeps its area; a circle's is pi r^2.
    const auto totalAlpha = [](const Bitmap& b) {
        // Adds up alpha as an area in pixels: an opaque pixel counts 1 and an edge pixel its
        // covered share. The sum can then be held against the exact area of the shape.
        double s = 0;
        for (size_t i = 3; i < b.px.size(); i += 4) s += b.px[i] / 255.0;
        return s;
    };
    Canvas turned(40, 40);
    // The 16 x 16 square is centred on the point it turns around, so it stays on the canvas and
    // keeps its area of 256.
    turned.fillRect(Affine::translate(20, 20) * Affine::rotate(30), {-8, -8, 16, 16}, {}, 1, BlendMode::Normal);
    EXPECT_NEAR(totalAlpha(turned.target()), 256, 2);
    EXPECT_EQ(px(turned.target(), 20, 20).a, 255);
    Canvas round(40, 40);
    round.fillEllipse(Affine{}, {20, 20}, 10, 10, {}, 1, BlendMode::Normal);
    EXPECT_NEAR(totalAlpha(round.target()), M_PI * 100, 3);
    EXPECT_EQ(px(round.target(), 20, 20).a, 255);
    EXPECT_EQ(px(round.target(), 20, 9).a, 0);
    EXPECT_EQ(px(round.target(), 3, 3).a, 0);

    // Outlines leave their inside empty; a polyline covers its segments with round joins.
    Canvas ring(40, 40);
    // The stroke of 4 is centred on the radius of 10, so the ring runs from radius 8 to 12 and its
    // area is pi * (12^2 - 8^2). Pixel (20, 9) is about 10.5 from the centre, outside the filled
    // circle above but inside this ring.
    ring.strokeEllipse(Affine{}, {20, 20}, 10, 10, 4, {}, 1, BlendMode::Normal);
    EXPECT_EQ(px(ring.target(), 20, 20).a, 0);
    EXPECT_EQ(px(ring.target(), 20, 9).a, 255);
    EXPECT_NEAR(totalAlpha(ring.target()), M_PI * (144 - 64), 3);
    Canvas line(40, 40);
    line.strokePolyline(Affine{}, {{5, 5}, {30, 5}, {30, 30}}, 4, {}, 1, BlendMode::Normal);
    EXPECT_EQ(px(line.target(), 17, 5).a, 255);
    EXPECT_EQ(px(line.target(), 30, 17).a, 255);
    EXPECT_EQ(px(line.target(), 17, 17).a, 0);
    // Two 25 x 4 bars sharing a 2 x 2 corner, two half-disc caps and a quarter disc at the join.
    EXPECT_NEAR(totalAlpha(line.target()), 196 + 5 * M_PI, 2) << "overlaps count once";
}

// ---------------------------------------------------------------------------------------------
// Layers and masks

TEST(CanvasMask, LayersClipToTheMaskAndNest) {
    Mask box;  // no picture: a white box
    // A mask box is centred on the origin of the map given to popLayer, so width 10 placed at 25
    // covers 20..30.
    box.width = 10, box.height = 10;
    Canvas canvas(40, 40);
    // Layers form a stack: the inner pop masks the green and puts it onto the outer layer, and
    // only the outer pop reaches the canvas. Green is therefore clipped by both masks and red by
    // the outer one alone.
    canvas.pushLayer();
    canvas.fillRect(Affine{}, {0, 0, 40, 40}, {1, 0, 0, 1}, 1, BlendMode::Normal);
    canvas.pushLayer();
    canvas.fillRect(Affine{}, {0, 0, 40, 40}, {0, 1, 0, 1}, 1, BlendMode::Normal);
    canvas.popLayer(box, Affine::translate(25, 25));  // green on [20,30)^2
    canvas.popLayer(box, Affine::translate(20, 20) * Affine::scale(2, 1));  // all on [10,30)x[15,25)
    const Bitmap& t = canvas.target();
    EXPECT_TRUE(near(px(t, 12, 16), kRed));
    EXPECT_TRUE(near(px(t, 25, 22), kGreen));
    EXPECT_TRUE(near(px(t, 25, 27), kClear)) << "green outside the outer mask";
    EXPECT_TRUE(near(px(t, 9, 20), kClear));
    EXPECT_TRUE(near(px(t, 20, 14), kClear));
    // The outer mask is 20 x 10 pixels and the red beneath fills it, so the count shows that
    // nothing escaped it and that the inner pop left no gaps.
    const Coverage c = coverage(t);
    EXPECT_EQ(c.count, 20 * 10);

    // Luminance of the picture stretched over the mask box: left white, right black.
    Mask pic;
    auto bw = std::make_shared<Bitmap>(solid(2, 1, {255, 255, 255, 255}));
    // The black pixel is opaque too, so a mask that read alpha instead of luminance would let both
    // halves through.
    setPx(*bw, 1, 0, {0, 0, 0, 255});
    pic.picture = bw;
    pic.width = 20, pic.height = 10;
    Canvas second(40, 40);
    second.pushLayer();
    second.fillRect(Affine{}, {0, 0, 40, 40}, {1, 0, 0, 1}, 1, BlendMode::Normal);
    second.popLayer(pic, Affine::translate(20, 20));
    EXPECT_TRUE(near(px(second.target(), 11, 20), kRed));
    EXPECT_TRUE(near(px(second.target(), 21, 20), kClear));
    // The box covers x 10..30, and only its white half, x 10..20, may show. The count of 100 also
    // demands a sharp change in the middle, since a blended column would add pixels.
    EXPECT_EQ(coverage(second.target()).count, 10 * 10);

    // Layers are reused: a second pass starts transparent.
    canvas.target() = Bitmap(40, 40);
    canvas.pushLayer();
    canvas.popLayer(box, Affine::translate(20, 20));
    EXPECT_EQ(coverage(canvas.target()).count, 0);
}

// ---------------------------------------------------------------------------------------------
// Display list

struct Probe : DisplayObject {
    // An object of the custom kind is drawn by a call to drawCustom. This one paints nothing and
    // records the matrix and alpha it was handed, so it leaves coverage counts alone.
    Probe() : DisplayObject(Kind::Custom) {}
    mutable Affine seen;
    // The fields are mutable because drawCustom is const. The -1 lies outside the range of an
    // alpha, so an object that was not drawn can be told from one drawn at 0.
    mutable double seenAlpha = -1;
    void drawCustom(Canvas&, const Affine& m, double a) const override { seen = m, seenAlpha = a; }
};

TEST(RenderDisplayList, MissingImagesDrawAsPlaceholdersOfTheirSize) {
    Engine engine;
    // The position is the centre, since anchors default to the middle: 40 x 30 at (100, 80) covers
    // x 80..120 and y 65..95.
    Image* img = newImageRect(engine.stage(), "rooms/hall.png", 40, 30, 100, 80);
    Canvas canvas(200, 200);
    renderDisplayList(canvas, engine.stage(), engine.assets());
    const Coverage c = coverage(canvas.target());
    EXPECT_EQ(c.x0, 80);
    EXPECT_EQ(c.y0, 65);
    EXPECT_EQ(c.x1, 120);
    EXPECT_EQ(c.y1, 95);
    EXPECT_EQ(c.count, 40 * 30);
    // The placeholder picture, its label across the middle.
    const auto ph = engine.assets().placeholder(40, 30);
    // Only the top and bottom four rows are compared, with no tolerance, because the label crosses
    // the rows between them.
    for (int y : {0, 1, 2, 3, 26, 27, 28, 29})
        for (int x = 0; x < 40; ++x) ASSERT_TRUE(near(px(canvas.target(), 80 + x, 65 + y), px(*ph, x, y), 0));

    // Anchors, group transforms and alpha.
    Group* g = newGroup(engine.stage());
    g->x = 10, g->alpha = 0.5;
    // The image has to leave the stage, or its placeholder would add to the coverage counts that
    // follow.
    img->removeSelf();
    RectShape* r = newRect(*g, 0, 0, 20, 10);
    // Anchor (0, 1) puts the origin at the bottom left corner, so the box reaches from y -10 up to
    // 0 in the group.
    r->anchorX = 0, r->anchorY = 1, r->fill = {1, 0, 0, 1};
    Canvas second(50, 50);
    renderDisplayList(second, engine.stage(), engine.assets());
    EXPECT_EQ(coverage(second.target()).count, 0) << "the box (10,-10)-(30,0) is off the canvas";
    g->y = 20;
    // Draws on the same canvas without clearing it, which works because the first pass left it
    // blank. With the group at y 20 the box covers (10, 10)-(30, 20), and the group's alpha of 0.5
    // halves the red.
    renderDisplayList(second, engine.stage(), engine.assets());
    EXPECT_TRUE(near(px(second.target(), 15, 15), {128, 0, 0, 128}));
    EXPECT_EQ(coverage(second.target()).count, 200);
}

TEST(RenderDisplayList, PlaceholderLabelsKeepALegibleSizeInsideTheirBox) {
    // Glyph pixels (the built-in text draws white boxes 0.6 em tall) and the rows they span.
    const auto glyphs = [](const Bitmap& b, int& rows) {
        // Finds text by brightness: all three channels above 200 count as glyph. With no such
        // pixel, rows comes out negative, so it is read only in the labelled cases.
        int count = 0, top = b.height, bottom = -1;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (const uint8_t* p = b.at(x, y); p[0] > 200 && p[1] > 200 && p[2] > 200)
                    ++count, top = std::min(top, y), bottom = std::max(bottom, y);
        rows = bottom - top + 1;
        return count;
    };
    struct Case {
        double w, h, scale;  // the picture's box and the scale it is shown at
        bool labelled;
    };
    const Case cases[] = {
        {100, 60, 0.5, true},  // shrunk on screen: the label keeps its size and is cut at the box's sides
        {180, 120, 1, true},   // roomy
        {100, 60, 0.2, false}, // 20 x 12 on screen: no room for a legible line
    };
    for (const Case& c : cases) {
        Engine engine;
        Group* g = newGroup(engine.stage());
        g->xScale = g->yScale = c.scale;
        // The position is divided by the scale because the group multiplies it back: 100 / 0.5 =
        // 200 in the group is 100 on the canvas. The picture is thus centred in each case.
        newImageRect(*g, "images/a_rather_long_picture_name.png", c.w, c.h, 100 / c.scale, 100 / c.scale);
        Canvas canvas(200, 200);
        renderDisplayList(canvas, engine.stage(), engine.assets());
        const Coverage cov = coverage(canvas.target());
        // At scale 0.5 the box is 50 x 30, so 1500 pixels. A label running past the sides would
        // raise the count, which matters because its size does not shrink with the picture.
        EXPECT_EQ(cov.count, static_cast<int>(std::lround(c.w * c.scale) * std::lround(c.h * c.scale)))
            << c.w << "x" << c.h << ": nothing drawn outside the box";
        int rows = 0;
        const int lit = glyphs(canvas.target(), rows);
        if (c.labelled) {
            EXPECT_GT(lit, 0) << c.w << "x" << c.h;
            // Glyph boxes are 0.6 em tall, so the rows they span reveal the font size on the
            // canvas. The cast drops the fraction, leaving a slightly lenient lower bound.
            EXPECT_GE(rows, static_cast<int>(0.6 * Assets::kMinLabelPixels)) << c.w << "x" << c.h;
        } else {
            EXPECT_EQ(lit, 0) << c.w << "x" << c.h;
        }
    }
}

TEST(RenderDisplayList, MasksSheetsAndCustomObjects) {
    Engine engine;
    Group* masked = newGroup(engine.stage());
    // A quarter turn about (30, 30) sends local (x, y) to (30 - y, 30 + x). The mask covers local
    // x 0..10 and y -2..2, which becomes x 28..32 and y 30..40 on the canvas.
    masked->x = 30, masked->y = 30, masked->rotation = 90;
    auto mask = std::make_shared<Mask>();
    mask->width = 10, mask->height = 4;
    masked->setMask(mask);
    masked->maskX = 5;  // in the group's space: turned with it
    RectShape* r = newRect(*masked, 0, 0, 40, 40);
    r->fill = {0, 0, 1, 1};
    // The group takes ownership of the probe; the returned pointer is for setting and reading it
    // and is used only while the group is on the stage.
    auto* probe = masked->add(std::make_unique<Probe>());
    probe->alpha = 0.25;
    Canvas canvas(60, 60);
    renderDisplayList(canvas, engine.stage(), engine.assets());
    // Mask centre at local (5, 0) -> canvas (30, 35); after the quarter turn it is 4 wide, 10 tall.
    const Coverage c = coverage(canvas.target());
    EXPECT_EQ(c.x0, 28);
    EXPECT_EQ(c.x1, 32);
    EXPECT_EQ(c.y0, 30);
    EXPECT_EQ(c.y1, 40);
    EXPECT_EQ(c.count, 40);
    EXPECT_DOUBLE_EQ(probe->seenAlpha, 0.25);
    EXPECT_NEAR(probe->seen.tx, 30, 1e-9);
    // After the quarter turn the local x axis points down the canvas, which b = 1 records; without
    // the turn it would be 0.
    EXPECT_NEAR(probe->seen.b, 1, 1e-9) << "the world matrix, turned";

    // A missing sheet picture: a placeholder of the frame size, labelled with path and frame.
    auto sheet = std::make_shared<ImageSheet>("sheets/cat.png", 16, 12, 4);
    masked->removeSelf();
    // The two zeros leave the size to the sheet, so the image takes the frame's 16 x 12, as the
    // coverage below confirms.
    Image* frame = newImageFromSheet(engine.stage(), sheet, 3, 0, 0, 20, 20);
    frame->anchorX = 0, frame->anchorY = 0;
    Canvas second(60, 60);
    renderDisplayList(second, engine.stage(), engine.assets());
    const auto ph = engine.assets().placeholder(16, 12);  // too small on the canvas for a label
    EXPECT_EQ(coverage(second.target()).count, 16 * 12);
    // Unlike the first placeholder test this compares every pixel, since there is no label to
    // leave out.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_TRUE(near(px(second.target(), 20 + x, 20 + y), px(*ph, x, y), 0));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// ---------------------------------------------------------------------------------------------
// Fast paths against the general path

// Premultiplied noise with clear, translucent and opaque runs, as sprites and overlays have.
Bitmap noise(int w, int h, uint32_t seed, bool opaque = false) {
    Bitmap b(w, h);
    uint32_t s = seed;
    for (size_t i = 0; i < b.px.size(); i += 4) {
        // A linear congruential step that wraps at 32 bits, so a given seed yields the same
        // picture on each run. The high bits vary best, which is why pick comes from them.
        s = s * 1664525u + 1013904223u;
        const int pick = static_cast<int>((s >> 28) & 3);
        // Of the four values of pick, 0 gives an opaque pixel, 1 a clear one, and 2 and 3 an alpha
        // taken from other bits. The opaque flag overrides this, for pictures used as masks by
        // their brightness.
        const int a = opaque || pick == 0 ? 255 : pick == 1 ? 0 : static_cast<int>((s >> 8) & 255);
        // Scaling by a / 255 keeps the premultiplied rule that no channel exceeds alpha: 200 at
        // alpha 128 becomes 100.
        for (int c = 0; c < 3; ++c) b.px[i + c] = static_cast<uint8_t>(((s >> (c * 7)) & 255) * a / 255);
        b.px[i + 3] = static_cast<uint8_t>(a);
    }
    return b;
}

// One drawBitmap call as data: src is stretched over a local box of w x h, and m takes that box to
// the canvas.
struct Draw {
    const char* what;
    Affine m;
    double w, h;
    Rect src;  // of the 37 x 23 picture
    Color tint;
    double alpha;
    BlendMode blend;
};

const Rect kAll{0, 0, 37, 23};
const Color kWhite{};
// The draws meet different edges and steps: clipping at the canvas, fractional starts, negative
// scales and turns. The frame at (25, 15) of size 20 x 12 finds only 12 x 8 pixels in the 37 x 23
// picture, and the rest lies past its end.
const Draw kDraws[] = {
    {"unscaled, whole pixels", Affine::translate(5, 6), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"unscaled, off the left and top", Affine::translate(-9, -4), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"unscaled, between pixels", Affine::translate(5.3, 6.6), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"stage scale of the desktop", Affine::translate(3.2, 1.7) * Affine::scale(1.2397, 1.2397), 37, 23, kAll, kWhite, 1,
     BlendMode::Normal},
    {"stage scale of the phone", Affine::translate(-2.5, 3.1) * Affine::scale(1.7578, 1.7578), 37, 23, kAll, kWhite, 1,
     BlendMode::Normal},
    {"large upscale", Affine::translate(1, 2) * Affine::scale(4.3, 3.1), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"downscale", Affine::translate(7.5, 4.25) * Affine::scale(0.45, 0.7), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"mirrored", Affine::translate(70.4, 3) * Affine::scale(-1.5, 1.3), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"upside down", Affine::translate(4, 60.6) * Affine::scale(1.1, -2.2), 37, 23, kAll, kWhite, 1, BlendMode::Normal},
    {"a frame inside the picture", Affine::translate(10.2, 8.9) * Affine::scale(2.6, 2.6), 11, 9, {13, 7, 11, 9}, kWhite, 1,
     BlendMode::Normal},
    {"a frame reaching past the picture", Affine::translate(6, 5), 20, 12, {25, 15, 20, 12}, kWhite, 1,
     BlendMode::Normal},
    {"tinted and translucent", Affine::translate(2.5, 3.5) * Affine::scale(1.9, 1.9), 37, 23, kAll, {1, 0.6, 0.3, 1}, 0.7,
     BlendMode::Normal},
    {"faded copy", Affine::translate(8, 9), 37, 23, kAll, kWhite, 0.4, BlendMode::Normal},
    {"additive", Affine::translate(1.5, 2.5) * Affine::scale(1.6, 1.6), 37, 23, kAll, kWhite, 0.8, BlendMode::Add},
    {"additive copy, tinted", Affine::translate(3, 3), 37, 23, kAll, {0.5, 1, 1, 1}, 1, BlendMode::Add},
    {"turned", Affine::translate(40, 30) * Affine::rotate(33) * Affine::translate(-18, -11), 37, 23, kAll, kWhite, 1,
     BlendMode::Normal},
    {"turned, scaled, tinted", Affine::translate(45, 35) * Affine::rotate(-71) * Affine::scale(1.8, 1.4), 37, 23, kAll,
     {0.9, 0.9, 0.2, 1}, 0.9, BlendMode::Normal},
    {"quarter turn, additive", Affine::translate(60, 5) * Affine::rotate(90) * Affine::scale(2.2, 2.2), 37, 23, kAll,
     kWhite, 1, BlendMode::Add},
};

TEST(CanvasPaths, EveryLoopGivesTheBytesOfTheGeneralPath) {
    // A width of 37 is no multiple of 4 or 8, so a loop that takes pixels in such groups also has
    // to get the leftover ones right.
    const Bitmap pic = noise(37, 23, 7);
    const Bitmap ground = noise(90, 70, 11);
    for (const DrawPath path : {DrawPath::Fastest, DrawPath::Avx2, DrawPath::Simd, DrawPath::Plain}) {
        // A path this machine cannot run is passed over without failing, so a green result covers
        // only the paths available here.
        if (!Canvas::drawPathAvailable(path)) continue;
        SCOPED_TRACE(static_cast<int>(path));
        for (const Draw& d : kDraws) {
            SCOPED_TRACE(d.what);
            Canvas want(90, 70), got(90, 70);
            want.setDrawPath(DrawPath::Reference);
            got.setDrawPath(path);
            // Both canvases start from the same noise, so blending is checked over clear,
            // translucent and opaque pixels, not just over blank ones.
            want.target() = ground, got.target() = ground;
            want.drawBitmap(pic, d.src, d.m, d.w, d.h, d.tint, d.alpha, d.blend);
            got.drawBitmap(pic, d.src, d.m, d.w, d.h, d.tint, d.alpha, d.blend);
            // Without this, a draw that missed the canvas would leave both sides equal and the
            // comparison would prove nothing.
            ASSERT_NE(want.target().px, ground.px) << "the draw shows";
            const auto& a = want.target().px;
            const auto& b = got.target().px;
            // Both buffers are 90 * 70 * 4 bytes, so walking them side by side is in range. The
            // index over 4 counts pixels row by row: byte 365 is in pixel 91, which is x 1, y 1.
            const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
            ASSERT_TRUE(diff.first == a.end()) << "first difference at pixel " << (diff.first - a.begin()) / 4;
        }
    }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The canvas against the stage drawn whole through the general path over black.
testing::AssertionResult sameAsWholeDraw(Canvas& got, const Group& stage, Engine& engine) {
    // Built afresh for each comparison, so nothing kept from earlier frames can affect the
    // expected picture.
    Canvas want(got.width(), got.height());
    want.setDrawPath(DrawPath::Reference);
    // Must match the background colour the tests hand to the frame drawer, or uncovered pixels
    // would differ.
    want.clear({0, 0, 0, 1});
    renderDisplayList(want, stage, engine.assets());
    const auto& a = want.target().px;
    const auto& b = got.target().px;
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    if (diff.first == a.end()) return testing::AssertionSuccess();
    const auto at = (diff.first - a.begin()) / 4;
    return testing::AssertionFailure() << "first difference at " << at % got.width() << ", " << at / got.width();
}

// Frames drawn in part, over what the canvas kept, against each frame drawn whole through the
// general path, where what is left stands over the parts redrawn: sub-pixel moves, a recolour,
// a turning picture, a soft mask sliding under its group and then staying,
// objects added, removed and reordered, and frames in which nothing changed.
TEST(FrameDrawerParts, EachFrameHasTheBytesOfAWholeDraw) {
    Engine engine;
    Group& stage = engine.stage();
    Image* back = newImageRect(stage, "rooms/back.jpg", 170, 130, 100, 75);
    // Scaled, the picture is 221 x 156 around the centre, so it covers the whole 200 x 150 canvas
    // and lies behind whatever is redrawn.
    back->xScale = 1.3, back->yScale = 1.2;  // sampled, not copied
    newImageRect(stage, "rooms/tilted.png", 70, 50, 50, 40)->rotation = 20;  // the box passes over it
    RectShape* box = newRect(stage, 20, 20, 30, 20);
    box->fill = {1, 0.5, 0, 0.8};
    Circle* dot = newCircle(stage, 150, 40, 12);
    dot->fill = {0, 0.4, 1, 1};
    Group* masked = newGroup(stage);
    masked->x = 120, masked->y = 100;
    auto soft = std::make_shared<Mask>();
    // The noise is opaque, so the mask's strength varies through brightness alone; stretching 16 x
    // 12 over 60 x 40 gives gradual changes between its pixels.
    soft->picture = std::make_shared<Bitmap>(noise(16, 12, 5, true));
    soft->width = 60, soft->height = 40;
    masked->setMask(soft);
    newRect(*masked, -30, -20, 60, 40)->fill = {0.2, 1, 0.2, 1};
    RectShape* inner = newRect(*masked, -10, -10, 12, 12);
    Image* turned = newImageRect(stage, "sprites/turned.png", 40, 24, 60, 110);
    // Changes the scene before frame f is drawn, with one-off events in chosen frames on top of
    // the steady motion. The dot is not touched after its removal in frame 6.
    const auto step = [&](int f) {
        box->x = 20 + f * 1.5;
        if (f == 3) dot->fill = {1, 1, 1, 1};
        turned->rotation = f * 7;
        // Runs 0, 0.75, 1.5, 2.25 and then holds, while the inner rectangle keeps moving beneath
        // the resting mask.
        masked->maskX = std::min(f, 3) * 0.75;  // then stays, as what it masks moves
        inner->x = -10 + f * 2.25;
        if (f == 5) newRect(stage, 5, 120, 20, 20)->fill = {0.5, 0, 0.5, 1};
        if (f == 6) dot->removeSelf();
        if (f == 7) stage.toBack(box);  // now under the background
        if (f == 9) back->x = 101;
    };
    const PixelRect all{0, 0, 200, 150};
    // The canvas and the drawer live across all frames, because a partial redraw relies on the
    // pixels and the scene left by the previous one.
    Canvas got(200, 150);
    FrameDrawer drawer;
    int partial = 0;
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE(f);
        // Frames 10 and 11 change nothing, so the drawer has to report no rectangles for them.
        if (f < 10) step(f);
        const std::vector<PixelRect>& rects = drawer.draw(got, stage, engine.assets(), {0, 0, 0, 1});
        if (f >= 10) {
            EXPECT_TRUE(rects.empty()) << "nothing changed";
            continue;
        }
        ASSERT_FALSE(rects.empty());
        // A frame counts as partial if it has several rectangles or a single one other than the
        // full canvas.
        partial += rects.size() > 1 || rects[0] != all;
        ASSERT_TRUE(sameAsWholeDraw(got, stage, engine));
    }
    // Ten frames change something. Asking for six leaves room for full redraws, such as frame 0,
    // with nothing drawn before it, and frame 9, which moves the background.
    EXPECT_GE(partial, 6) << "most frames are redrawn in part";
}

// A few turning, growing, additive particles falling over a background are redrawn around
// themselves alone, with the bytes of a whole draw, as they are born, move and die.
TEST(FrameDrawerParts, SparseParticlesRedrawAroundThemselves) {
    Engine engine;
    Group& stage = engine.stage();
    newImageRect(stage, "rooms/back.jpg", 170, 130, 100, 75)->xScale = 1.2;
    Particles& ps = engine.particles();
    // Lets runFor advance the particles, as the loop below makes no update call of its own.
    ps.setAutoUpdate(true);
    ParticleType t;
    t.image = "images/flake.png";
    t.width = 9, t.height = 5;
    t.weight = 0.3, t.spin = 140, t.growthRate = 0.6, t.alphaStart = 0.8;
    t.shape = EmissionShape::Line, t.shapeSize = 80;
    t.blend = BlendMode::Add, t.lifetime = 700;
    ps.newParticleType("flake", t);
    ps.newEmitter("snow", *newGroup(stage), 100, 15, 0, true);
    // Attaching refers to the emitter and the particle type by name, so both are set up first and
    // the emitter is started last.
    ASSERT_TRUE(ps.attach("snow", "flake", 6, 100000, 0));
    ps.start("snow");
    const PixelRect all{0, 0, 200, 150};
    Canvas got(200, 150);
    FrameDrawer drawer;
    int partial = 0;
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE(f);
        // Forty steps of 50 make 2000, almost three lifetimes of 700, so the frames see particles
        // born, moving and dying.
        engine.runFor(50);
        const std::vector<PixelRect>& rects = drawer.draw(got, stage, engine.assets(), {0, 0, 0, 1});
        int64_t area = 0;
        for (const PixelRect& r : rects) area += r.area();
        // Counts a frame only if something was redrawn and the rectangles together cover less than
        // half the canvas, that is under 15,000 of 30,000 pixels.
        partial += !rects.empty() && area * 2 < all.area();
        ASSERT_TRUE(sameAsWholeDraw(got, stage, engine));
    }
    EXPECT_GE(partial, 30) << "frames are redrawn around the particles";
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A screen-sized scene shaken by whole device pixels under a fitted stage (a scale that is not
// whole), drawn frame after frame on one canvas, gives the bytes of the general path; so does
// the same scene shaken by fractions of a pixel. Its soft mask moves with it, so the mask's
// factors worked out at one place are used at the others.
TEST(CanvasLayers, AShakenSceneKeepsTheBytesOfTheGeneralPath) {
    Engine engine;
    Group* fit = newGroup(engine.stage());
    // Binary fractions, so that a shake of five pixels lands on exactly whole pixels.
    const double scale = 1.25;
    fit->xScale = fit->yScale = scale;
    // The fractional offset keeps the scene between device pixels even when the shake itself is
    // whole, so the pictures are sampled rather than copied.
    fit->x = 3.25;
    Group* scene = newGroup(*fit);
    Image* back = newImageRect(*scene, "rooms/wide.jpg", 170, 110, 80, 50);
    back->alpha = 0.9;  // blended, so a wrong sample shows in every pixel
    newImageRect(*scene, "rooms/overlay.png", 120, 80, 70, 45)->alpha = 0.6;
    Group* masked = newGroup(*scene);
    masked->x = 85, masked->y = 55;
    auto soft = std::make_shared<Mask>();
    soft->picture = std::make_shared<Bitmap>(noise(16, 12, 5, true));
    soft->width = 130, soft->height = 90;
    masked->setMask(soft);
    newImageRect(*masked, "rooms/under.png", 120, 80, 0, 0)->alpha = 0.8;
    // Kept across the frames and both kinds of shake, so anything it remembers from one position
    // is put to use at the next; the expected canvas is new each time.
    Canvas fast(200, 140);
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole pixels" : "fractions");
        // Restarting the seed gives both passes the same sequence of directions.
        uint32_t seed = 9;
        for (int f = 0; f < 10; ++f) {
            SCOPED_TRACE(f);
            seed = seed * 1664525u + 1013904223u;
            // The top three bits give 0..7, so each direction runs from -3 to 4.
            const double dx = static_cast<int>(seed >> 29) - 3.0, dy = static_cast<int>((seed >> 26) & 7) - 3.0;
            // Dividing by the scale cancels the one on the fitted group: dx = 2 gives 8 in the
            // scene and 8 * 1.25 = 10 pixels on the canvas. The other branch moves 0.4625 of a
            // pixel for each unit of dx.
            scene->x = whole ? dx * 5 / scale : dx * 0.37;
            scene->y = whole ? dy * 5 / scale : dy * 0.29;
            Canvas want(200, 140);
            want.setDrawPath(DrawPath::Reference);
            for (Canvas* c : {&want, &fast}) {
                // Clearing to opaque black wipes the last frame's pixels, so the reused canvas
                // differs from the new one only in what it keeps besides them.
                c->clear({0, 0, 0, 1});
                renderDisplayList(*c, engine.stage(), engine.assets());
            }
            const auto& a = want.target().px;
            const auto& b = fast.target().px;
            const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
            ASSERT_TRUE(diff.first == a.end()) << "first difference at " << (diff.first - a.begin()) / 4 % 200 << ", "
                                               << (diff.first - a.begin()) / 4 / 200;
        }
    }
}

}  // namespace
}  // namespace eng
