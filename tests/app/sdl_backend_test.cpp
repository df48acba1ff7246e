// The SDL backend's parts that need no window: text and picture decoding on the real
// libraries, input routing and the letterbox. Font-dependent cases skip when the machine has
// no fonts for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "core/touch.h"

#include "sdl/sdl_image.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_text.h"
#include "tests/temp_name.h"

namespace {

using eng::Align;
using eng::Bitmap;
using eng::TextStyle;

// Bounding box of the drawn pixels, both ends inclusive. It starts inside out, so the first pixel
// found sets all four bounds, and maxX stays -1 when nothing was drawn.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
};

// Counts a pixel as ink as soon as its alpha is above zero, so the faint edges of smoothed glyphs
// widen the box too. A bitmap without ink gives back the untouched starting values; check any()
// before using the bounds.
Ink inkOf(const Bitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.at(x, y)[3] > 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// The tests here share one rasterizer, built before the first and deleted after the last. Fonts
// opened by one test therefore stay open for the next, and a test that counts them has to compare
// with an earlier count instead of a fixed number.
class SdlText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { text_ = new eng::SdlTextRasterizer; }
    static void TearDownTestSuite() {
        delete text_;
        text_ = nullptr;
    }
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so the bodies may take it that
        // some font was found.
        if (!text_->hasFonts()) GTEST_SKIP() << "no fonts on this machine";
    }
    // Skip unless the language gets a face of its own rather than the Latin one.
    void requireFaceFor(const std::string& sample, const std::string& lang) {
        const std::string own = text_->fontFileFor(sample, style(lang));
        if (own.empty() || own == text_->fontFileFor("a", style("en"))) GTEST_SKIP() << "no font for " << lang;
    }
    // Size 20 throughout, so measurements from different calls can be compared. A wrap of 0 is
    // what the tests pass to get the natural width of a text, from which they then derive a
    // narrower box.
    static TextStyle style(const std::string& lang = "en", double wrap = 0, Align align = Align::Left) {
        TextStyle s;
        s.size = 20;
        s.wrapWidth = wrap;
        s.align = align;
        s.language = lang;
        return s;
    }
    static eng::SdlTextRasterizer* text_;
};
eng::SdlTextRasterizer* SdlText::text_ = nullptr;

TEST_F(SdlText, LinesStackAtTheLineSkipAndWidthIsTheWidestLine) {
    const auto one = text_->measure("Short", style());
    const auto two = text_->measure("Short\nA much longer line", style());
    const auto longLine = text_->measure("A much longer line", style());
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(two.lines, 2);
    EXPECT_GT(one.height, 0);
    // The height grows by whole lines: two lines are exactly twice one, with no extra gap between
    // them or margin around them.
    EXPECT_DOUBLE_EQ(two.height, 2 * one.height);
    // The shorter first line must not add to the width, so the pair is as wide as its longer line
    // measured alone.
    EXPECT_DOUBLE_EQ(two.width, longLine.width);
    // A newline at the end still opens a line, which stays empty: "a\n" counts as two.
    EXPECT_EQ(text_->measure("a\n", style()).lines, 2);
}

TEST_F(SdlText, WrapsAtSpacesWithinTheWidth) {
    const std::string s = "the quick brown fox jumps over the lazy dog";
    const auto flat = text_->measure(s, style());
    // At a third of the natural width two lines cannot hold the sentence, since they cover only
    // two thirds of it. That is why at least three lines are expected, and more are allowed
    // because breaks at spaces leave lines partly filled.
    const double wrap = flat.width / 3;
    const auto wrapped = text_->measure(s, style("en", wrap));
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(wrapped.width, wrap);
    // Breaks fall between words: two words that fit together stay on one line.
    const double both = text_->measure("fox jumps", style()).width;
    // One unit either side of the exact width tests the limit closely: with both + 1 the pair
    // stays together, with both - 1 it has to break at its only space.
    EXPECT_EQ(text_->measure("fox jumps", style("en", both + 1)).lines, 1);
    EXPECT_EQ(text_->measure("fox jumps", style("en", both - 1)).lines, 2);
    // A word wider than the box is cut rather than overflowing it.
    const auto cut = text_->measure("abcdefghijklmnopqrstuvwxyz", style("en", 60));
    // The alphabet holds no space to break at, so more than one line shows that the word itself
    // was split.
    EXPECT_GT(cut.lines, 1);
    EXPECT_LE(cut.width, 60);
}

TEST_F(SdlText, CjkWrapsBetweenCharactersWithoutSpaces) {
    const std::string s = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
    requireFaceFor(s, "ja");
    const auto flat = text_->measure(s, style("ja"));
    // The sentence has no spaces, so a wrapper that knew only those would leave it whole. A
    // quarter of its width needs four lines or more.
    const auto wrapped = text_->measure(s, style("ja", flat.width / 4));
    EXPECT_GE(wrapped.lines, 4);
    EXPECT_LE(wrapped.width, flat.width / 4);
}

// No line ends next to a no-break space or a word joiner: a glued group moves whole to the next
// line where its first part alone would have fitted after the text before it.
TEST_F(SdlText, NoBreakMarksKeepTheirGroupOnOneLine) {
    struct Case {
        const char* lang;
        std::string before, group, head;  // head: the group's part up to its first glue
    };
    // U+00A0 is a space that forbids a break on both sides; U+2060 forbids one as well but has no
    // width, which the last check of this test relies on.
    const std::string nb = "\u00a0", wj = "\u2060";
    const Case cases[] = {
        {"en", "Swap the bottles until every row adds up ", "left" + nb + "+" + nb + "middle" + nb + "=" + nb + "right",
         "left"},
        {"ja", "びんを入れ替えよう。上段は", "「左" + nb + "+" + nb + "中" + nb + "=" + nb + "右」", "「左"},
        {"ja", "左は赤1つ・青2つ・緑3つ、右は赤3つ・青2つ・", "緑" + wj + "1" + wj + "つ", "緑"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Only the Japanese rows need a face of their own; the English row runs on the font that
        // SetUp already asked for.
        if (std::string(c.lang) == "ja") requireFaceFor(c.before, "ja");
        const double before = text_->measure(c.before, style(c.lang)).width;
        const double head = text_->measure(c.head, style(c.lang)).width;
        // The box has room for the leading text and the head, plus one unit of slack. A wrapper
        // that ignored the marks would put "left" at the end of the first line and break after it.
        const auto m = text_->measure(c.before + c.group, style(c.lang, before + head + 1));
        EXPECT_EQ(m.lines, 2);
        // The width is that of the widest line, so a first line that had taken the head would
        // measure about before + head and fail. The bound also shows that the group, alone on the
        // second line, is no wider than the text before it.
        EXPECT_LT(m.width, before + 1) << "the first line ends before the group";
    }
    // The word joiner takes no room.
    requireFaceFor("緑1つ", "ja");
    EXPECT_NEAR(text_->measure("緑" + wj + "1" + wj + "つ", style("ja")).width, text_->measure("緑1つ", style("ja")).width,
                0.5);
}

TEST_F(SdlText, RenderedBoxIsTheMeasuredBoxTimesScaleInPremultipliedWhite) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // A wrap of 150 makes the text break, so the box is tested with several lines and not just
        // one.
        const auto st = style("en", 150);
        const auto m = text_->measure("several words to wrap inside the box", st);
        const auto bmp = text_->render("several words to wrap inside the box", st, scale);
        ASSERT_TRUE(bmp);
        // The bitmap is as wide as the wrap width, not as the widest line: 150 pixels at scale 1
        // and 300 at scale 2. Alignment needs this, as it places lines within the whole box.
        EXPECT_EQ(bmp->width, static_cast<int>(std::ceil(150 * scale)));
        // The measured height may be fractional while a bitmap has whole rows, hence one pixel of
        // tolerance.
        EXPECT_NEAR(bmp->height, m.height * scale, 1.0);
        // An empty bitmap would pass the colour check below, because four zeros are equal too.
        ASSERT_TRUE(inkOf(*bmp).any());
        for (size_t i = 0; i < bmp->px.size(); i += 4) {
            const uint8_t a = bmp->px[i + 3];
            // White multiplied by its alpha has the alpha in all four channels: a half covered
            // edge pixel is 128, 128, 128, 128. The assert stops at the first wrong pixel instead
            // of reporting thousands.
            ASSERT_TRUE(bmp->px[i] == a && bmp->px[i + 1] == a && bmp->px[i + 2] == a) << "at byte " << i;
        }
    }
}

TEST_F(SdlText, LinesAlignWithinTheBox) {
    struct Case {
        Align align;
        double expectCentre;  // of the ink, as a fraction of the box
    };
    // The box is 400 wide and the text short, so the three positions lie far apart. With the
    // tolerance of 0.1 the middle of the ink must fall within 0 to 80 pixels for left, 160 to 240
    // for centre and 320 to 400 for right.
    for (const Case& c : {Case{Align::Left, 0.1}, Case{Align::Center, 0.5}, Case{Align::Right, 0.9}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const auto bmp = text_->render("Hi there", style("en", 400, c.align), 1);
        const Ink ink = inkOf(*bmp);
        ASSERT_TRUE(ink.any());
        // The middle of the ink is compared, not its edges, because glyphs have blank space at
        // their sides that differs between fonts.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2.0 / bmp->width, c.expectCentre, 0.1);
    }
}

// Missing glyphs draw as identical boxes; a face that covers the script draws different
// pictures for different letters.
TEST_F(SdlText, ArabicAndJapaneseDrawRealGlyphs) {
    struct Case {
        std::string lang, a, b;
        std::vector<std::string> faces;  // languages that need a face of their own
    };
    const std::vector<Case> cases = {
        {"ar", "مرحبا", "سلام", {"ar"}},
        {"ja", "猫", "犬", {"ja"}},
        {"ko", "한", "국", {"ko"}},
        {"zh-Hans", "门", "马", {"zh-Hans"}},
        // a face of another script for what the first face lacks
        {"ar", "سلام 猫", "سلام 犬", {"ar", "ja"}},
    };
    // The file used for a Latin letter is the yardstick: a language that gets the same file has no
    // face of its own here.
    const std::string latin = text_->fontFileFor("a", style("en"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        // One missing face drops this row only, so the other scripts are still tested. Arabic is
        // probed with an Arabic word, the other languages with an ideograph; the mixed row needs
        // both to be found.
        if (std::any_of(c.faces.begin(), c.faces.end(), [&](const std::string& l) {
                const std::string f = text_->fontFileFor(l == "ar" ? "سلام" : "猫", style(l));
                return f.empty() || f == latin;
            }))
            continue;  // no font here
        const auto a = text_->render(c.a, style(c.lang), 1);
        const auto b = text_->render(c.b, style(c.lang), 1);
        EXPECT_TRUE(inkOf(*a).any());
        EXPECT_TRUE(inkOf(*b).any());
        // In the mixed row the Arabic word is the same on both sides and only the ideograph
        // differs. Different pixels there mean that the second face really drew it, as two
        // missing-glyph boxes would look alike.
        EXPECT_NE(a->px, b->px);
    }
}

TEST_F(SdlText, ArabicRunsRightToLeftWithLatinKeptInOrder) {
    requireFaceFor("مرحبا", "ar");
    // Left-aligned, the Latin run that ends the logical line comes first on the left,
    // drawn exactly as it is on its own.
    const auto latin = text_->render("ABC", style("ar"), 1);
    const auto mixed = text_->render("مرحبا ABC", style("ar"), 1);
    // These two checks also guard the loops below: with mixed wider and equally high, each pixel
    // position of latin exists in mixed as well.
    ASSERT_GT(mixed->width, latin->width);
    ASSERT_EQ(mixed->height, latin->height);
    const Ink latinInk = inkOf(*latin);
    ASSERT_TRUE(latinInk.any());
    // The comparison ends at the last inked column of "ABC". Beyond it mixed goes on with the
    // space and the Arabic word, where latin has nothing to compare.
    for (int y = 0; y < latin->height; ++y)
        for (int x = 0; x <= latinInk.maxX; ++x) ASSERT_EQ(mixed->at(x, y)[3], latin->at(x, y)[3]) << x << "," << y;
}

TEST_F(SdlText, FontsAreOpenedOncePerFileAndPixelSize) {
    auto st = style();
    // No other test here uses size 31. Size 20 would not do: another test renders it at scale 2,
    // so its doubled pixel size could already be open in the shared rasterizer and the count would
    // not rise at the end.
    st.size = 31;
    text_->render("cache", st, 1);
    // Taken after the first render, so fonts left open by earlier tests are part of the baseline.
    const int after = text_->openFonts();
    text_->render("cache again", st, 1);
    text_->measure("and measured", st);
    // Neither a different text nor measuring instead of rendering may open the font again at the
    // same size.
    EXPECT_EQ(text_->openFonts(), after);
    text_->render("cache", st, 2);  // a new pixel size
    // The scale counts towards the pixel size, so the same style at scale 2 needs one more font,
    // and exactly one.
    EXPECT_EQ(text_->openFonts(), after + 1);
}

// ---- pictures ---------------------------------------------------------------------------

// 2x2 RGBA: opaque red, green at alpha 128, blue at alpha 0, white at alpha 64.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00,
    0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0xc0, 0xf4,
    0xff, 0xff, 0x0e, 0x00, 0x3f, 0x18, 0x07, 0xba, 0x23, 0x7f, 0x62, 0xe6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// 8x8 solid red.
const unsigned char kJpeg[] = {
  0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
  0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05,
  0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d,
  0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f,
  0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04, 0x04, 0x05, 0x04, 0x05,
  0x09, 0x05, 0x05, 0x09, 0x14, 0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
  0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
  0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xff, 0xc0,
  0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
  0x1f, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
  0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0xff, 0xc4, 0x00, 0xb5, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03,
  0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00, 0x00, 0x01, 0x7d, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21,
  0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15,
  0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29,
  0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56,
  0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
  0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4,
  0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6,
  0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
  0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xff, 0xc4, 0x00, 0x1f, 0x01, 0x00, 0x03,
  0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
  0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0xff, 0xc4, 0x00, 0xb5, 0x11, 0x00, 0x02, 0x01, 0x02, 0x04, 0x04, 0x03, 0x04, 0x07,
  0x05, 0x04, 0x04, 0x00, 0x01, 0x02, 0x77, 0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51,
  0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15,
  0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35,
  0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
  0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84,
  0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6,
  0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
  0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
  0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11,
  0x00, 0x3f, 0x00, 0xf9, 0xd2, 0x8a, 0x28, 0xaf, 0xc3, 0x0f, 0xf5, 0x4c, 0xff, 0xd9};

// Gives each test a decoder of its own and real files to read, since decode takes a path and not
// bytes in memory. Paths handed out by write are remembered and their files removed when the test
// ends, also after a failed assertion.
class SdlImage : public ::testing::Test {
protected:
    // Stores the bytes under a temporary name and returns the path, ready to pass to decode. The
    // unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
    // before the path is returned. With n of 0 an empty file is made.
    std::string write(const std::string& name, const void* data, size_t n) {
        const auto path = std::filesystem::path(testtmp::path("sdl_image_test_" + name));
        std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        paths_.push_back(path);
        return path.string();
    }
    void TearDown() override {
        for (const auto& p : paths_) std::filesystem::remove(p);
    }
    eng::SdlImageDecoder decoder_;
    std::vector<std::filesystem::path> paths_;
};

TEST_F(SdlImage, PngDecodesToPremultipliedRgba) {
    const auto bmp = decoder_.decode(write("a.png", kPng, sizeof kPng));
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->width, 2);
    ASSERT_EQ(bmp->height, 2);
    // Row by row, with colour scaled by alpha: green 255 at alpha 128 becomes 128, blue at alpha 0
    // vanishes to four zeros, and white at alpha 64 becomes 64 in each channel.
    const std::vector<uint8_t> expect = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 64, 64, 64, 64};
    EXPECT_EQ(bmp->px, expect);
}

TEST_F(SdlImage, JpegDecodesOpaque) {
    const auto bmp = decoder_.decode(write("a.jpg", kJpeg, sizeof kJpeg));
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->width, 8);
    // JPEG is lossy, so red is checked with a margin and not for an exact 255, 0, 0. Alpha must
    // still be exactly 255, because the format carries none and the decoder has to fill it in.
    const uint8_t* p = bmp->at(3, 3);
    EXPECT_GT(p[0], 240);
    EXPECT_LT(p[1], 16);
    EXPECT_LT(p[2], 16);
    EXPECT_EQ(p[3], 255);
}

TEST_F(SdlImage, MissingOrDamagedFilesGiveNothing) {
    // The suffix is added after writing, so the path that is decoded names no file, while the
    // empty one that was written is still removed at the end.
    EXPECT_FALSE(decoder_.decode(write("nope.png", "", 0) + ".missing"));
    // 20 is the length of the text without its closing zero.
    EXPECT_FALSE(decoder_.decode(write("bad.png", "not a picture at all", 20)));
    // The first 40 bytes of the picture that decodes above: the start is right, but the pixel data
    // is cut off. No partly filled bitmap may come back.
    EXPECT_FALSE(decoder_.decode(write("cut.png", kPng, 40)));
}

// ---- input ------------------------------------------------------------------------------

struct Seen {
    // One call of the router's callback, kept so that a whole sequence can be compared at once.
    int phase;
    double x, y;
    bool cancelled;
    // Coordinates are compared exactly, which works because the router is expected to hand on the
    // small whole numbers unchanged.
    bool operator==(const Seen&) const = default;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Seen. Without it
// a failed comparison would print raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{" << s.phase << " " << s.x << "," << s.y << (s.cancelled ? " cancelled" : "") << "}";
}

// Plain integers, since the router's callback reports the phase as an int and the table below
// needs short names.
constexpr int B = static_cast<int>(eng::TouchPhase::Began);
constexpr int M = static_cast<int>(eng::TouchPhase::Moved);
constexpr int E = static_cast<int>(eng::TouchPhase::Ended);

TEST(SdlPointer, OneSourceAtATime) {
    using R = eng::PointerRouter;
    // A row drives a fresh router through input; expect lists the exact calls it must make, so an
    // extra call fails as surely as a lost one.
    struct Case {
        const char* name;
        std::function<void(R&)> input;
        std::vector<Seen> expect;
    };
    // Finger calls take an id before the position. The ids are arbitrary and only tell fingers
    // apart.
    const std::vector<Case> cases = {
        {"mouse press, drag, release",
         [](R& r) { r.mouseDown(1, 2); r.mouseMove(3, 4); r.mouseUp(5, 6); },
         {{B, 1, 2, false}, {M, 3, 4, false}, {E, 5, 6, false}}},
        {"mouse motion without a press is no touch",
         [](R& r) { r.mouseMove(3, 4); r.mouseUp(5, 6); },
         {}},
        {"fingers are ignored while the mouse holds the touch",
         [](R& r) { r.mouseDown(1, 1); r.fingerDown(7, 9, 9); r.fingerMove(7, 8, 8); r.fingerUp(7, 8, 8);
                    // The release reported is the mouse's at 2,2; the finger lifted at 8,8 must
                    // not end a touch that it does not hold.
                    r.mouseUp(2, 2); },
         {{B, 1, 1, false}, {E, 2, 2, false}}},
        {"the mouse is ignored while a finger holds the touch",
         [](R& r) { r.fingerDown(7, 1, 1); r.mouseDown(9, 9); r.mouseMove(8, 8); r.mouseUp(8, 8);
                    // The same rule the other way round: the mouse release at 8,8 is dropped and
                    // the touch ends with finger 7 at 2,2.
                    r.fingerUp(7, 2, 2); },
         {{B, 1, 1, false}, {E, 2, 2, false}}},
        {"only the first finger counts",
         [](R& r) { r.fingerDown(1, 1, 1); r.fingerDown(2, 5, 5); r.fingerMove(2, 6, 6); r.fingerUp(2, 6, 6);
                    // Finger 2 comes and goes while finger 1 is down. Its release must leave the
                    // touch running, or the later move to 3,3 would be lost.
                    r.fingerMove(1, 3, 3); r.fingerUp(1, 4, 4); },
         {{B, 1, 1, false}, {M, 3, 3, false}, {E, 4, 4, false}}},
        {"losing focus while pressed cancels where the touch last was",
         [](R& r) { r.fingerDown(1, 1, 1); r.fingerMove(1, 3, 3); r.cancel(); r.fingerUp(1, 4, 4); r.cancel(); },
         {{B, 1, 1, false}, {M, 3, 3, false}, {E, 3, 3, true}}},
        {"after a touch ends the other source may start",
         [](R& r) { r.mouseDown(1, 1); r.mouseUp(1, 1); r.fingerDown(4, 2, 2); r.fingerUp(4, 2, 2); },
         {{B, 1, 1, false}, {E, 1, 1, false}, {B, 2, 2, false}, {E, 2, 2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> seen;
        // A new router for each row, so a touch left over from one cannot disturb the next.
        R router([&](int phase, double x, double y, bool cancelled) { seen.push_back({phase, x, y, cancelled}); });
        c.input(router);
        // In the focus row, cancel ends the touch at 3,3, the last place reported. The late finger
        // release at 4,4 and the second cancel then find no touch and must add nothing.
        EXPECT_EQ(seen, c.expect);
        // Each row ends with the touch released or never begun, so a router that is still active
        // has missed an end.
        EXPECT_FALSE(router.active());
    }
}

TEST(SdlPointer, LetterboxMapsWindowPointsToCanvasPixels) {
    struct Case {
        // Window size, a point in the window, and the canvas point it should map to.
        double ww, wh, wx, wy, cx, cy;
    };
    // Canvas 1440x900 in windows of the same shape, wider and taller.
    for (const Case& c : {Case{1440, 900, 100, 200, 100, 200}, Case{720, 450, 360, 225, 720, 450},
                          Case{2000, 900, 280, 0, 0, 0}, Case{1440, 1100, 1440, 1000, 1440, 900}}) {
        SCOPED_TRACE(::testing::Message() << c.ww << "x" << c.wh);
        // The canvas keeps its shape and is centred. At 720x450 it is shown at half size, so 360
        // maps to 720. At 2000x900 the bars at the sides are (2000 - 1440) / 2 = 280 wide, so x
        // 280 maps to 0. At 1440x1100 the bars above and below are 100 high, so y 1000 maps to
        // 900.
        const auto lb = eng::Letterbox::fit(c.ww, c.wh, 1440, 900);
        EXPECT_DOUBLE_EQ(lb.toCanvasX(c.wx), c.cx);
        EXPECT_DOUBLE_EQ(lb.toCanvasY(c.wy), c.cy);
    }
}

TEST(SdlLocale, LanguageAndCountryFromTheEnvironment) {
    // The other three can take precedence over LANG in locale lookup, so they are cleared too;
    // otherwise the result would depend on the machine's own settings.
    const char* keep[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* k : keep) {
        const char* v = std::getenv(k);
        // The value is copied, since the pointer from getenv may not outlive the changes below. An
        // empty optional marks a variable that was not set, which differs from one set to an empty
        // string.
        saved.emplace_back(k, v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(k);
    }
    setenv("LANG", "fr_CA.UTF-8", 1);
    const std::string fr = eng::sdlPreferredLanguage();
    setenv("LANG", "ja_JP.UTF-8", 1);
    const std::string ja = eng::sdlPreferredLanguage();
    // The environment is put back before the results are checked, so later tests in this process
    // see it as it was.
    for (const auto& [k, v] : saved) {
        if (v) setenv(k.c_str(), v->c_str(), 1);
        else unsetenv(k.c_str());
    }
    // The encoding after the dot is dropped and the underscore becomes a hyphen: fr_CA.UTF-8 gives
    // fr-CA.
    EXPECT_EQ(fr, "fr-CA");
    EXPECT_EQ(ja, "ja-JP");
}

}  // namespace
