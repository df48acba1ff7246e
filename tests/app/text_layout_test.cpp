// Texts laid out by the real text renderer: the options screen's slider captions in their one-line
// box and every hint with a solution picture above the "Show Solution" label, in every language
// each game offers; game two's story and ending captions flush where reading starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/display.h"
#include "core/engine.h"
#include "headless/headless.h"
#include "sdl/sdl_text.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Lays out captions with the SDL text rasterizer inside an otherwise headless engine and checks
// the resulting boxes and pixels. The fixture builds rasterizer, engine and shell in that order; a
// test then enters a game, switches language, opens a scene through go and reads the laid-out text
// objects back by name. go relies on settle, which steps the engine until the shell is no longer
// busy, so positions are read after the scene change has ended. Two tests compare boxes in scene
// units; the third looks at rendered pixels.
class TextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        text = std::make_shared<eng::SdlTextRasterizer>();
        // A skip here leaves before engine and shell exist; gtest then passes over the test body
        // but still calls TearDown, where resetting the null pointers does nothing.
        if (!text->hasFonts()) GTEST_SKIP() << "no fonts on this machine";
        eng::HeadlessOptions o;
        o.text = text;
        engine = eng::makeHeadlessEngine(std::move(o));
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        settle();
    }
    void TearDown() override {
        // The shell was built on *engine, so it goes first, while the engine is still there.
        sh.reset();
        engine.reset();
    }

    void settle() {
        // At least two frames run even when busy is already 0. The ceiling of 900 frames is 15
        // seconds of virtual time, after which the assertion fails instead of the loop hanging.
        for (int i = 0; i < 900 && (sh->state.busy != 0 || i < 2); ++i) engine->step();
        ASSERT_EQ(sh->state.busy, 0);
    }
    void go(const std::string& scene, const std::string& effect) {
        ASSERT_TRUE(sh->changeScene(scene, effect)) << scene;
        settle();
        ASSERT_EQ(sh->scenarch.currentName(), scene);
    }
    // Null both when no object has the name and when the object found is not a Text, so callers
    // assert on the result.
    eng::Text* textNamed(const std::string& n) { return dynamic_cast<eng::Text*>(engine->stage().find(n)); }
    // The object's box in the scene's own stage units (none of these is turned).
    eng::Rect inScene(const eng::DisplayObject& o) {
        const eng::DisplayObject& scene = *sh->scenarch.currentScene();
        const eng::Rect b = o.localBounds();
        // Going through content coordinates and back cancels whatever offset or scale scene and
        // object share. Two opposite corners describe the box as long as nothing is turned.
        const eng::Vec2 a0 = o.localToContent(b.x, b.y), z0 = o.localToContent(b.x + b.w, b.y + b.h);
        const eng::Vec2 a = scene.contentToLocal(a0.x, a0.y), z = scene.contentToLocal(z0.x, z0.y);
        return {a.x, a.y, z.x - a.x, z.y - a.y};
    }

    std::shared_ptr<eng::SdlTextRasterizer> text;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
};

TEST_F(TextLayout, SliderCaptionsStayOnOneLineInsideTheirBoxInEveryLanguage) {
    constexpr double kBoxW = 300, kBoxRight = 370;
    sh->enterGame("vh");  // the one game that offers all 17 languages
    for (const std::string& code : shell::languageMenu("vh")) {
        if (code == "en") continue;  // English shows the captions of the art
        SCOPED_TRACE(code);
        sh->texts.changeLanguage(code);
        go("options", "slideDown");
        for (const char* name : {"options_musicCaption", "options_effectsCaption"}) {
            eng::Text* caption = textNamed(name);
            ASSERT_NE(caption, nullptr) << name;
            const eng::TextMetrics m = engine->assets().measure(caption->text(), caption->style());
            // A wrapped caption could still be narrower than the box, so the line count is checked
            // apart from the width.
            EXPECT_EQ(m.lines, 1) << name << ": " << caption->text();
            const eng::Rect b = inScene(*caption);
            EXPECT_LE(b.w, kBoxW) << name << ": " << caption->text();
            EXPECT_NEAR(b.x + b.w, kBoxRight, 0.5) << name;
        }
        go("vh_mainmenu", "slideUp");
    }
}

TEST_F(TextLayout, EveryHintWithASolutionFitsAboveTheShowSolutionLabel) {
    for (const std::string& game : shell::gameIds()) {
        sh->enterGame(game);
        for (const std::string& code : shell::languageMenu(game)) {
            sh->texts.changeLanguage(code);
            shell::GameState& g = sh->state.current();
            const int rows = static_cast<int>(g.hintstext.size());
            // hintRow counts from 1 while removedHints is indexed from 0, hence the r - 1 below.
            for (int k = 1; k <= rows; ++k) {
                if (g.hintRow(k).flag != 1) continue;
                SCOPED_TRACE(game + " " + code + " hint " + std::to_string(k));
                // Row k is the next hint and no cooldown runs: the guide shows it at once.
                for (int r = 1; r <= rows; ++r) g.removedHints[static_cast<size_t>(r - 1)] = r < k ? 0 : 1;
                g.currentHint = k;
                sh->state.hintTimeRemaining = 0;
                go("hints", "fade");
                eng::Text* hint = textNamed("hintText");
                eng::Text* label = textNamed("solutionLabel");
                ASSERT_NE(hint, nullptr);
                ASSERT_NE(label, nullptr);
                // Proves that row k is the one on screen; otherwise the box below would belong to
                // another hint.
                ASSERT_EQ(hint->text(), g.hintRow(k).text);
                const eng::Rect h = inScene(*hint), l = inScene(*label);
                EXPECT_LE(h.y + h.h, l.y) << hint->text();
                go(game + "_mainmenu", "fade");
            }
        }
    }
}

// The first and last inked column of each line of a rendered text.
std::vector<std::pair<int, int>> lineExtents(const eng::Bitmap& bmp, int lines) {
    std::vector<std::pair<int, int>> out;
    // Cuts the bitmap into equal bands, each ending where the next begins: 100 rows and 3 lines
    // give 0-32, 33-65 and 66-99. A band without ink adds no entry, so the result can be shorter
    // than lines.
    for (int line = 0; line < lines; ++line) {
        int first = bmp.width, last = -1;
        for (int y = line * bmp.height / lines; y < (line + 1) * bmp.height / lines; ++y)
            for (int x = 0; x < bmp.width; ++x)
                if (bmp.at(x, y)[3] > 128) first = std::min(first, x), last = std::max(last, x);
        if (last >= 0) out.emplace_back(first, last);
    }
    return out;
}

TEST_F(TextLayout, GameTwoCaptionsLineUpWhereReadingStarts) {
    struct Scene {
        const char* name;
        const char* effect;
        std::vector<const char*> captions;
    };
    const std::vector<Scene> scenes = {{"qz_story1", "fadetocolor", {"qz_story_caption"}},
                                       {"qz_story2", "fadetocolor", {"qz_story_caption"}},
                                       {"qz_story3", "fadetocolor", {"qz_story3_caption1", "qz_story3_caption2"}},
                                       {"ending1", "fade", {"ending1_caption"}},
                                       {"ending2", "fadetocolor", {"ending2_caption"}},
                                       {"ending3", "fadetocolor", {"ending3_caption"}}};
    constexpr int kSlack = 4;  // side bearings of the first or last glyph
    sh->enterGame("qz");
    for (const char* code : {"ar", "en"}) {
        sh->texts.changeLanguage(code);
        const bool rightToLeft = std::string(code) == "ar";
        for (const Scene& s : scenes)
            for (const char* name : s.captions) {
                SCOPED_TRACE(std::string(code) + " " + name);
                go(s.name, s.effect);
                eng::Text* caption = textNamed(name);
                ASSERT_NE(caption, nullptr);
                const eng::TextMetrics m = engine->assets().measure(caption->text(), caption->style());
                ASSERT_GT(m.lines, 1) << "one line shows no alignment: " << caption->text();
                auto bmp = engine->assets().text(caption->text(), caption->style(), 1);
                ASSERT_NE(bmp, nullptr);
                int ragged = 0;
                for (auto [first, last] : lineExtents(*bmp, m.lines)) {
                    EXPECT_LE(rightToLeft ? bmp->width - 1 - last : first, kSlack) << "a line starts off the edge";
                    // Counts lines that stop short on the far side: with a width of 200 and
                    // left-to-right text, a last inked column of 180 leaves 19, more than 4.
                    // Without one such line the text could be justified, and the edge check would
                    // prove nothing about alignment.
                    ragged += (rightToLeft ? first : bmp->width - 1 - last) > kSlack;
                }
                EXPECT_GT(ragged, 0) << "the far side should be ragged";
            }
    }
}

}  // namespace
