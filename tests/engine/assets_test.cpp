/*
 * Checks how Assets maps relative paths to files, caches pictures, placeholders and text, and
 * frees them again. Fakes that record or count their calls stand behind the cache where a test
 * must see whether a lookup got past it. The built-in text rasterizer is first tested alone, since
 * the later text tests rely on its simple metrics. Tests of drawing and reclaiming go through an
 * Engine and renderDisplayList, which fill the cache as a real frame does; reclaim then goes by
 * what the stage uses, while the budget goes by how recently an entry was used.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/particles.h"
#include "core/render.h"

namespace eng {
namespace {

// Decodes only the files it was given, recording every request.
struct FakeDecoder : ImageDecoder {
    // Keyed by the full path, root included, as that is what decode is given.
    std::map<std::string, Bitmap> files;
    std::vector<std::string> asked;
    std::shared_ptr<Bitmap> decode(const std::string& file) override {
        // Recorded before the lookup, so requests for missing files are listed too.
        asked.push_back(file);
        auto it = files.find(file);
        // Hands out a copy, so changes to the result, such as clamping, do not reach the stored
        // picture.
        return it == files.end() ? nullptr : std::make_shared<Bitmap>(it->second);
    }
};

// Resolving needs neither a decoder nor a rasterizer. ".." is refused as a whole path part, so
// "a..b/c.png" passes, while "rooms/.." is refused although it would end at the root itself. The
// case with a zero byte passes its length of 7, because a plain literal would end after "a".
TEST(AssetsResolve, RefusesPathsThatLeaveTheRoot) {
    const Assets assets("data/assets", nullptr, nullptr);
    struct Case {
        std::string rel;
        const char* want;  // nullptr: refused
    };
    const Case cases[] = {
        {"rooms/hall.png", "data/assets/rooms/hall.png"},
        {"a..b/c.png", "data/assets/a..b/c.png"},
        {".hidden", "data/assets/.hidden"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"..", nullptr},
        {"../x.png", nullptr},
        {"rooms/../../x.png", nullptr},
        {"rooms/..", nullptr},
        {"rooms\\hall.png", nullptr},
        {"C:/x.png", nullptr},
        {std::string("a\0b.png", 7), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        const auto got = assets.resolve(c.rel);
        if (c.want) {
            // Stops here on an empty result, which the next line would otherwise dereference.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.want);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
    // A root that already ends in a slash does not get a second one.
    EXPECT_EQ(*Assets("root/", nullptr, nullptr).resolve("a.png"), "root/a.png");
}

TEST(AssetsImages, HitsAndMissesAreCachedAndRefusedPathsNeverReachTheDecoder) {
    auto dec = std::make_shared<FakeDecoder>();
    Bitmap pic(2, 1);
    pic.px = {200, 10, 10, 100, 1, 2, 3, 255};  // first pixel's red exceeds its alpha
    dec->files["root/a.png"] = pic;
    Assets assets("root", dec, nullptr);

    const auto a = assets.image("a.png");
    ASSERT_TRUE(a);
    // Equal pointers, not just equal pixels: the second lookup returns the cached object.
    EXPECT_EQ(a, assets.image("a.png"));
    EXPECT_EQ(a->px[0], 100) << "colour clamped to alpha, as premultiplied data must be";
    EXPECT_EQ(assets.image("gone.png"), nullptr);
    EXPECT_EQ(assets.image("gone.png"), nullptr);
    EXPECT_EQ(assets.image("../a.png"), nullptr);
    // One decode for a.png and one for gone.png. The miss is remembered like a hit, and the
    // refused path is not counted.
    EXPECT_EQ(assets.imageDecodes(), 2);
    EXPECT_EQ(dec->asked, (std::vector<std::string>{"root/a.png", "root/gone.png"}));

    // A new root is a new set of files.
    assets.setRoot("other");
    // The fake has no "other/a.png", so a picture here could only be left over from the old root.
    EXPECT_EQ(assets.image("a.png"), nullptr);
    EXPECT_EQ(assets.imageDecodes(), 3);

    // Without a decoder everything is missing.
    Assets none("root", nullptr, nullptr);
    EXPECT_EQ(none.image("a.png"), nullptr);
}

TEST(AssetsPlaceholder, GreyBoxWithDarkerBorderCachedAndClamped) {
    Assets assets("root", nullptr, nullptr);
    const auto p = assets.placeholder(50, 40);
    ASSERT_EQ(p->width, 50);
    ASSERT_EQ(p->height, 40);
    EXPECT_EQ(p, assets.placeholder(50, 40));
    // Row 20 is half way down. At x = 5 the diagonals pass near rows 4 and 36, so the inside
    // sample meets neither the border nor the cross.
    const uint8_t* border = p->at(0, 20);
    const uint8_t* inside = p->at(5, 20);
    EXPECT_EQ(border[3], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_LT(border[0], inside[0]);
    EXPECT_NEAR(inside[0], 128, 2);
    // This is (13, 10). The diagonal of a 50 x 40 box falls 0.8 rows per column, and 13 * 0.8 =
    // 10.4 lies in row 10.
    EXPECT_LT(p->at(25 - 12, 20 - 10)[0], 100) << "on the diagonal cross";

    // Asking for a placeholder directly clamps its sides to the range 1 to 4096.
    EXPECT_EQ(assets.placeholder(0, -5)->width, 1);
    EXPECT_EQ(assets.placeholder(100000, 2)->width, 4096);
    // Zero sizes mean something else here: with no size to go by, the default size is used rather
    // than a side of 1.
    const auto fallback = assets.imageOrPlaceholder("missing.png", 0, 0);
    EXPECT_EQ(fallback->width, static_cast<int>(Assets::kPlaceholderSize));
    EXPECT_EQ(fallback, assets.placeholder(64, 64));
}

// The directory goes first and then the extension, so the dot in "a.b/noext" does not count. A
// name that starts with its only dot, as ".hidden" does, is kept whole.
TEST(AssetsPlaceholder, LabelIsThePicturesFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"images_wx/frontofhouse_loosebrick.jpg", "frontofhouse_loosebrick"},
        {"hall.png", "hall"},
        {"a.b/noext", "noext"},
        {"dir/.hidden", ".hidden"},
        {"", ""},
    };
    for (const auto& [path, label] : cases) EXPECT_EQ(Assets::placeholderLabel(path), label) << path;
}

// ---------------------------------------------------------------------------------------------
// Built-in text

TEST(BuiltinText, MeasuresByCodePointsLinesAndWrapping) {
    BuiltinTextRasterizer t;
    struct Case {
        const char* what;
        // UTF-8: the second case is 10 bytes but 7 code points, hence 70 px. A break at the end of
        // a text opens one more, empty line, which gives "ab\ncdef\n" three.
        std::string text;
        // 0 turns wrapping off.
        double wrap;
        // The widest line, not the wrap width: "aaa bbb ccc" at 80 splits into "aaa bbb" and "ccc"
        // and measures 70, without the space at the split.
        double width;
        // A word too long for a line starts on a new one before it is broken, so "ab abcdefghijk"
        // gives "ab", "abcdefgh" and "ijk".
        int lines;
    };
    // Size 20: 10 px per character, 25 px lines; a wrap of 80 holds 8 characters.
    const Case cases[] = {
        {"one line", "abcd", 0, 40, 1},
        {"code points, not bytes", "h\xC3\xA9llo \xE2\x82\xAC", 0, 70, 1},
        {"embedded breaks", "ab\ncdef\n", 0, 40, 3},
        {"wrap at spaces", "aaa bbb ccc", 80, 70, 2},
        {"exact fit", "aaaa bbb", 80, 80, 1},
        {"long word broken", "abcdefghijk", 80, 80, 2},
        {"long word after a short one", "ab abcdefghijk", 80, 80, 3},
        {"breaks and wrapping", "aaa bbb\nccc", 50, 30, 3},
        {"no wrap ignores width", "aaa bbb ccc", 0, 110, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextStyle s;
        s.size = 20;
        s.wrapWidth = c.wrap;
        const TextMetrics m = t.measure(c.text, s);
        EXPECT_DOUBLE_EQ(m.width, c.width);
        EXPECT_EQ(m.lines, c.lines);
        EXPECT_DOUBLE_EQ(m.height, c.lines * 25.0);
    }
}

TEST(BuiltinText, RendersWhiteBoxesAlignedInTheBox) {
    BuiltinTextRasterizer t;
    TextStyle s;
    s.size = 20;
    s.wrapWidth = 60;
    // Columns holding glyph pixels in the first row of boxes.
    const auto litColumns = [](const Bitmap& b) {
        std::vector<int> xs;
        // At size 20 the boxes cover about y = 7 to 19, so row 12 cuts through them and row 3,
        // checked further down, lies above.
        const int y = 12;  // inside 0.35..0.95 em of the first line
        for (int x = 0; x < b.width; ++x)
            if (b.at(x, y)[3]) xs.push_back(x);
        return xs;
    };
    struct Case {
        Align align;
        // Each character takes 10 px and its box 7 of them, so left-aligned text lights columns 2
        // to 8 and 12 to 18. The 40 px left over in the 60 px box shift that by 20 when centred
        // and by 40 when right-aligned.
        int first, last;
    };
    for (const Case& c : {Case{Align::Left, 2, 18}, Case{Align::Center, 22, 38}, Case{Align::Right, 42, 58}}) {
        s.align = c.align;
        const auto b = t.render("ab", s, 1.0);
        ASSERT_EQ(b->width, 60);
        ASSERT_EQ(b->height, 25);
        const auto xs = litColumns(*b);
        ASSERT_FALSE(xs.empty());
        EXPECT_EQ(xs.front(), c.first);
        EXPECT_EQ(xs.back(), c.last);
        EXPECT_EQ(xs.size(), 14u) << "two boxes 0.35 em wide";
        const uint8_t* p = b->at(xs.front(), 12);
        // The AND is 255 only if all four bytes are, which means opaque white.
        EXPECT_EQ(p[0] & p[1] & p[2] & p[3], 255);
        EXPECT_EQ(b->at(xs.front(), 3)[3], 0) << "above the box";
    }
    // Scale multiplies the bitmap, not the layout.
    s.align = Align::Left;
    // The 60 x 25 box becomes 120 x 50 pixels, with the wrap width still counted in unscaled
    // units.
    const auto big = t.render("ab", s, 2.0);
    EXPECT_EQ(big->width, 120);
    EXPECT_EQ(big->height, 50);
}

// ---------------------------------------------------------------------------------------------
// Text cache through the renderer

TEST(AssetsText, RendersAgainOnlyWhenTextStyleOrScaleChange) {
    EngineConfig cfg;
    Engine engine(std::move(cfg));
    Assets& assets = engine.assets();
    TextStyle style;
    style.size = 10;
    Text* label = newText(engine.stage(), "Hello", 50, 20, style);
    Canvas canvas(100, 40);
    // Draws the stage once. The tests below compare textRenders before and after, so a frame
    // served from the cache leaves the count alone.
    const auto frame = [&] { renderDisplayList(canvas, engine.stage(), assets); };

    frame();
    const int first = assets.textRenders();
    EXPECT_EQ(first, 1);
    frame();
    frame();
    EXPECT_EQ(assets.textRenders(), first) << "unchanged text comes from the cache";

    label->setText("World");
    frame();
    EXPECT_EQ(assets.textRenders(), first + 1);
    label->setText("Hello");
    // Changing the text did not discard the earlier rendering: both strings are held, and going
    // back finds the first.
    frame();
    EXPECT_EQ(assets.textRenders(), first + 1) << "the earlier rendering is still cached";

    label->xScale = label->yScale = 2;
    frame();
    EXPECT_EQ(assets.textRenders(), first + 2) << "a new on-screen scale is a new rendering";
    label->setAlign(Align::Right);
    frame();
    EXPECT_EQ(assets.textRenders(), first + 3);

    // Drawn where the anchors put the box: 5 glyphs at 10 px make a 25 x 12.5 box, centred on
    // (50, 20) and doubled.
    label->setAlign(Align::Left);
    // A blank target, because pixels left by the earlier frames would widen the range measured
    // below.
    canvas.target() = Bitmap(100, 40);
    frame();
    // Started the wrong way round so that the first lit pixel sets both. If nothing is drawn, the
    // last two checks fail.
    int x0 = 100, x1 = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.target().at(x, y)[3]) x0 = std::min(x0, x), x1 = std::max(x1, x);
    // The doubled box is 50 px wide around x = 50, so it spans 25 to 75. The first two checks keep
    // the text inside it; the other two allow for the gap between a glyph box and its cell.
    EXPECT_GE(x0, 25);
    EXPECT_LE(x1, 75);
    EXPECT_LE(x0, 27);
    EXPECT_GE(x1, 72);

}

// Measures as the built-in rasterizer does and counts the calls, so measurements answered from
// Assets' cache do not show up here.
struct CountingText : BuiltinTextRasterizer {
    int measures = 0;
    TextMetrics measure(const std::string& text, const TextStyle& style) override {
        ++measures;
        return BuiltinTextRasterizer::measure(text, style);
    }
};

TEST(AssetsText, MeasurementsAreCachedByTheWholeStyle) {
    auto counting = std::make_shared<CountingText>();
    Assets assets("root", nullptr, counting);
    TextStyle s;
    s.size = 20;
    EXPECT_DOUBLE_EQ(assets.measure("abc", s).width, 30);
    EXPECT_DOUBLE_EQ(assets.measure("abc", s).width, 30);
    EXPECT_EQ(counting->measures, 1);
    // Each variant differs from s in one field. One call for s and four for these make 5; a field
    // left out of the cache key would give fewer.
    TextStyle variants[4] = {s, s, s, s};
    variants[0].font = "sans";
    variants[1].wrapWidth = 100;
    variants[2].language = "ar";
    variants[3].size = 21;
    for (const TextStyle& v : variants) assets.measure("abc", v);
    EXPECT_EQ(counting->measures, 5);
}

// ---------------------------------------------------------------------------------------------
// Freeing

TEST(AssetsReclaim, KeepsWhatTheStageUsesShownOrNotAndFreesTheRest) {
    auto dec = std::make_shared<FakeDecoder>();
    // gone.png, old_gone.png and spark.png are left out on purpose, so they are missing and stand
    // for pictures drawn as placeholders.
    for (const char* f : {"root/kept.png", "root/hidden.png", "root/mask.png", "root/old.png"}) dec->files[f] = Bitmap(8, 8);
    EngineConfig cfg;
    cfg.assetRoot = "root";
    cfg.images = dec;
    Engine engine(std::move(cfg));
    Assets& assets = engine.assets();
    Group& stage = engine.stage();
    newImage(stage, "kept.png", 10, 10);
    newImage(stage, "hidden.png", 20, 10)->isVisible = false;
    newImageRect(stage, "gone.png", 30, 20, 40, 20);  // missing: its placeholder
    // mask.png is named by a shape's mask and by no image, so reclaim has to look at masks as
    // well.
    newRect(stage, 50, 50, 10, 10)->setMask(newMask(engine, "mask.png"));
    newText(stage, "hello", 50, 50, TextStyle{});
    ParticleType spark;
    spark.image = "spark.png";
    spark.width = spark.height = 7;
    engine.particles().newParticleType("spark", spark);
    engine.particles().newEmitter("sparks", stage);
    assets.imageOrPlaceholder("spark.png", 7, 7);  // what a live spark draws with
    // What must go sits under one group: a picture, a placeholder with its label, and a text.
    // Removing the group leaves the stage with no use for them.
    Group* old = newGroup(stage);
    newImage(*old, "old.png", 10, 10);
    newImageRect(*old, "old_gone.png", 50, 40, 60, 30);
    newText(*old, "bye", 50, 50, TextStyle{});
    Canvas canvas(100, 60);
    renderDisplayList(canvas, stage, assets);
    // Asked for directly, as the draw cannot be relied on to load a picture that is not visible.
    assets.image("hidden.png");
    // Makes sure the old entries were there, since the later checks that they are gone would pass
    // just as well for things never loaded.
    ASSERT_TRUE(assets.holdsPicture("old.png") && assets.holdsPlaceholder(50, 40) && assets.holdsText("bye"));
    // A weak pointer, so the test itself does not keep the picture alive.
    std::weak_ptr<const Bitmap> oldPic = assets.image("old.png");
    const size_t before = assets.heldBytes();

    // The group has to leave the stage first, because reclaim keeps whatever the stage still uses.
    old->removeSelf();
    engine.reclaim();
    for (const char* path : {"kept.png", "hidden.png", "gone.png", "mask.png", "spark.png"})
        EXPECT_TRUE(assets.holdsPicture(path)) << path;
    EXPECT_TRUE(assets.holdsPlaceholder(30, 20));
    EXPECT_TRUE(assets.holdsPlaceholder(7, 7)) << "particle types";
    EXPECT_TRUE(assets.holdsText("hello"));
    EXPECT_TRUE(assets.holdsText("gone")) << "a placeholder's label";
    EXPECT_FALSE(assets.holdsPicture("old.png"));
    EXPECT_FALSE(assets.holdsPicture("old_gone.png"));
    EXPECT_FALSE(assets.holdsPlaceholder(50, 40));
    EXPECT_FALSE(assets.holdsText("bye"));
    EXPECT_FALSE(assets.holdsText("old_gone"));
    EXPECT_TRUE(oldPic.expired()) << "the decoded picture itself is freed";
    EXPECT_LT(assets.heldBytes(), before);

    const int decodes = assets.imageDecodes();
    renderDisplayList(canvas, stage, assets);
    // This covers the missing files too: their failed decodes were kept, so the draw does not ask
    // for them again.
    EXPECT_EQ(assets.imageDecodes(), decodes) << "nothing the stage uses is decoded again";
}

TEST(AssetsBudget, PastTheBoundTheLeastRecentlyUsedGoFirst) {
    // Placeholders of 100 pixels each, so each entry counts the same.
    Assets assets("root", nullptr, nullptr);
    assets.placeholder(10, 10);
    const size_t one = assets.heldBytes();
    // Four entries fill the bound exactly, and reaching it frees nothing.
    assets.setBudget(4 * one);
    assets.placeholder(20, 5);
    assets.placeholder(5, 20);
    assets.placeholder(25, 4);
    assets.placeholder(10, 10);  // used again: now the most recent
    EXPECT_EQ(assets.heldBytes(), 4 * one);

    // The fifth entry makes 5 * one, and freeing goes on down to 3 * one, so two must go. After
    // the repeat of 10 x 10 the oldest are 20 x 5 and then 5 x 20.
    assets.placeholder(4, 25);  // over the bound: down to three quarters of it
    EXPECT_TRUE(assets.holdsPlaceholder(10, 10));
    EXPECT_FALSE(assets.holdsPlaceholder(20, 5));
    EXPECT_FALSE(assets.holdsPlaceholder(5, 20));
    EXPECT_TRUE(assets.holdsPlaceholder(25, 4));
    EXPECT_TRUE(assets.holdsPlaceholder(4, 25));
    EXPECT_EQ(assets.heldBytes(), 3 * one);

    // Text counts against the same bound; an entry larger than the bound outlives the others.
    TextStyle s;
    assets.text("a line of text", s, 1);
    EXPECT_TRUE(assets.holdsText("a line of text"));
    // 40000 pixels against 100 for the others, so it exceeds the bound alone. Everything older is
    // freed, yet the entry just made stays and is found again below.
    const auto big = assets.placeholder(200, 200);
    EXPECT_TRUE(assets.holdsPlaceholder(200, 200));
    EXPECT_FALSE(assets.holdsPlaceholder(4, 25));
    EXPECT_FALSE(assets.holdsText("a line of text"));
    EXPECT_EQ(big, assets.placeholder(200, 200));
}

}  // namespace
}  // namespace eng
