// The frames the window draws: none while nothing on the screen moves, and every skipped frame
// one that would have looked the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/redraw.h"
#include "core/render.h"
#include "frontend/mainmenu.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"

namespace {

class Frames : public ::testing::Test {
protected:
    explicit Frames(eng::DeviceProfile device = eng::DeviceProfile::desktop()) {
        eng::HeadlessOptions o;
        o.device = device;
        engine = eng::makeHeadlessEngine(o);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        engine->step();
    }
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    void tap(const std::string& name) {
        ASSERT_TRUE(harness->tapName(name)) << harness->error();
        settle();
    }
    // Steps frames as the window does and counts those it would draw.
    int framesDrawn(int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            engine->step();
            drawn += check.needsDraw(engine->stage(), engine->assets());
        }
        return drawn;
    }
    // The collection menu, with its clouds drifting.
    void toMenu() {
        engine->runFor(6000);
        settle();
        ASSERT_EQ(sh->scenarch.currentName(), "mainmenu");
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    eng::RedrawCheck check;
};

TEST_F(Frames, AnIdleRoomDrawsNoFrame) {
    toMenu();
    tap("mainmenu_wx_button");
    // As the game menu's Continue does, so the game's HUD buttons are on the screen.
    sh->hud().changeHUDtoGame();
    sh->changeScene("foyer", "fade");
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "foyer");
    engine->runFor(3000);  // the banner and the satchel come to rest
    framesDrawn(1);
    EXPECT_EQ(framesDrawn(600), 0) << "ten seconds of an idle room";
    // A tap that changes what shows draws again, and only while it changes.
    ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
    EXPECT_GT(framesDrawn(120), 0);
    EXPECT_EQ(framesDrawn(600), 0);
}

TEST_F(Frames, TheCollectionMenuDrawsOnlyWhileItsCloudsDrift) {
    toMenu();
    framesDrawn(1);
    EXPECT_EQ(framesDrawn(120), 120) << "the clouds move every frame";
    // The rest of the menu (background, buttons, HUD, music) is still: with the drift stopped
    // nothing is drawn.
    static_cast<shell::MainMenu*>(sh->scenarch.currentScene())->cleanUp();
    framesDrawn(1);
    EXPECT_EQ(framesDrawn(600), 0);
}

// A small screen keeps a fresh render of every frame cheap.
class SkippedFrames : public Frames {
protected:
    SkippedFrames() : Frames(eng::DeviceProfile::desktop(360, 225)) {}
};

TEST_F(SkippedFrames, AreTheSamePictureAsAFreshDraw) {
    const eng::DeviceProfile& d = engine->device();
    eng::Canvas kept(d.pixelWidth, d.pixelHeight);
    int compared = 0, skipped = 0;
    // Each frame: what the window shows (the kept canvas, drawn only when told) against a
    // fresh draw of the same stage.
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->step();
            if (check.needsDraw(engine->stage(), engine->assets())) {
                kept.clear({0, 0, 0, 1});
                eng::renderDisplayList(kept, engine->stage(), engine->assets());
            } else {
                ++skipped;
            }
            const eng::Bitmap fresh = harness->render();
            ASSERT_EQ(kept.target().px, fresh.px) << "frame " << engine->frame() << " in " << sh->scenarch.currentName();
            ++compared;
        }
    };
    run(450);  // the splash's fades, and its rests between them, to the collection menu
    ASSERT_TRUE(harness->tapName("mainmenu_wx_button"));
    run(240);  // the title, through a fade to colour
    // The close button is out of sight on the title: the logo leads on to the game's menu.
    ASSERT_TRUE(harness->tapName("wx_title_logo")) << harness->error();
    run(240);
    EXPECT_GT(skipped, 100);
    EXPECT_GT(compared - skipped, 100);
}

}  // namespace
