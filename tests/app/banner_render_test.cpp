// Banners in two scripts drawn by the real text renderer: an Arabic message of game two and a
// Japanese one of game three, every character found in a face, written out as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/display.h"
#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "sdl/sdl_text.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Draws one banner in Arabic and one in Japanese through a headless engine that is given the SDL
// text rasterizer, then checks words, language, font face and pixels in turn. Each case builds its
// own engine and shell; only the rasterizer is shared. The shell must be started, put into the
// game and switched to the language before the expected row is read and popped.
struct BannerCase {
    const char* game;
    const char* code;
    int row;
};

TEST(BannerRender, ArabicAndJapaneseBannersDrawEveryCharacter) {
    auto text = std::make_shared<eng::SdlTextRasterizer>();
    if (!text->hasFonts()) GTEST_SKIP() << "no fonts on this machine";
    const auto dir = std::filesystem::temp_directory_path() / "triptych_banner_test";
    std::filesystem::create_directories(dir);
    for (const BannerCase& c : {BannerCase{"qz", "ar", 5}, BannerCase{"vh", "ja", 5}}) {
        SCOPED_TRACE(std::string(c.game) + " " + c.code);
        // Comes before the new shell exists, so the second case does not start on tables the first
        // one filled.
        shell::clearTablesForTests();
        eng::HeadlessOptions o;
        o.text = text;
        auto engine = eng::makeHeadlessEngine(std::move(o));
        eng::Harness harness(*engine);
        shell::Shell sh(*engine);
        sh.startUp();
        sh.enterGame(c.game);
        sh.texts.changeLanguage(c.code);
        engine->runFor(1000);
        const std::string want = sh.state.game(c.game).gameTextRow(c.row).text;
        ASSERT_FALSE(want.empty());
        sh.popText(c.row);
        engine->runFor(100);

        // The cast gives null for an object of another type as well as for none.
        auto* banner = dynamic_cast<eng::Text*>(engine->stage().find("hud_bannerText"));
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->text(), want);
        EXPECT_EQ(banner->style().language, c.code);
        EXPECT_TRUE(text->missingGlyphs(banner->text(), banner->style()).empty())
            << "characters without a face in: " << banner->text();
        // Only the language differs from the banner's style. Equal file names would mean the
        // banner fell back to the Latin face.
        eng::TextStyle latin = banner->style();
        latin.language = "en";
        EXPECT_NE(text->fontFileFor(banner->text(), banner->style()), text->fontFileFor("a", latin))
            << "drawn with the Latin face";

        const auto png = dir / (std::string(c.game) + "_" + c.code + "_banner.png");
        ASSERT_TRUE(harness.screenshot(png.string()));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
        // The banner's text is drawn: gold or cyan pixels in the top band of the screen.
        const eng::Bitmap frame = harness.render();
        int lit = 0;
        for (int y = 0; y < 60 && y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                // Four bytes a pixel, row after row: in a frame 960 wide, x 2 of row 1 starts at
                // (960 + 2) * 4 = 3848.
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
                const bool gold = frame.px[i] > 150 && frame.px[i + 1] > 100 && frame.px[i + 2] < 80;
                const bool cyan = frame.px[i] < 80 && frame.px[i + 1] > 150 && frame.px[i + 2] > 150;
                lit += gold || cyan;
            }
        EXPECT_GT(lit, 50);
    }
}

}  // namespace
