// The eight instruction pages: picture, caption row by device kind and its band; and the walk
// through them with the HUD's page buttons, dimmed and inert at both ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/engine.h"
#include "frontend/instructions_page.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/shell.h"

namespace {

// Starts a real shell on a headless engine with a chosen device profile, enters game wx and drives
// it from the test. The first test builds one such fixture per device and jumps straight to the
// pages by scene name. The second enters once and then moves by tapping the HUD's buttons through
// the harness. Both wait on the shell's busy count, the input lock, so settle must run before a
// new page is read.
class Pages {
public:
    explicit Pages(const eng::DeviceProfile& device) {
        eng::HeadlessOptions o;
        o.device = device;
        engine = eng::makeHeadlessEngine(std::move(o));
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        harness = std::make_unique<eng::Harness>(*engine);
        settle();
        sh->enterGame("wx");
    }
    void settle() {
        // Stops once no hold is left; the cap of 600 steps lets a hold that is never given back
        // fail a later check instead of hanging the test.
        for (int i = 0; i < 600 && sh->state.busy > 0; ++i) engine->step();
        engine->step();
    }
    void go(const std::string& scene, const std::string& effect = "") {
        sh->changeScene(scene, effect);
        settle();
        ASSERT_EQ(sh->scenarch.currentName(), scene);
    }
    template <class T>
    T* find(const std::string& name) {
        // The cast is unchecked, so T must be the object's real type; a null stays null for the
        // caller to assert on.
        return static_cast<T*>(sh->scenarch.currentView()->find(name));
    }
    shell::Hud& hud() { return *sh->hudModule(); }

    // Declared first so that it is destroyed last, after the shell and harness built on it.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

struct Device {
    const char* label;
    eng::DeviceProfile profile;
    // Added to the page number it gives the caption's row: page 3 reads row 34 on a phone, 43 on a
    // desktop.
    int rowBase;
    const char* verb;  // how every caption of the kind begins in English
};

TEST(Instructions, EveryPageShowsItsPictureAndTheDevicesCaptionOnABandThatFitsIt) {
    const Device devices[] = {{"phone", eng::DeviceProfile::phone(), 31, "Tap"},
                              {"tablet", eng::DeviceProfile::tablet(), 31, "Tap"},
                              {"desktop", eng::DeviceProfile::desktop(), 40, "Click"}};
    for (const Device& d : devices) {
        Pages p(d.profile);
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::string(d.label) + " page " + std::to_string(n));
            p.go("instructions_page" + std::to_string(n));
            auto* picture = p.find<eng::Image>("instructions_picture");
            auto* caption = p.find<eng::Text>("instructions_caption");
            auto* band = p.find<eng::RectShape>("instructions_band");
            ASSERT_TRUE(picture && caption && band);
            EXPECT_EQ(picture->path(), "images_wx/instructions_page" + std::to_string(n) + ".jpg");
            EXPECT_EQ(caption->text(), p.sh->state.ui(d.rowBase + n));
            EXPECT_EQ(caption->text().rfind(d.verb, 0), 0u) << caption->text();
            EXPECT_EQ(caption->style().wrapWidth, 700);
            EXPECT_EQ(caption->style().align, eng::Align::Center);
            EXPECT_DOUBLE_EQ(caption->localBounds().y + caption->y, 39);
            // From 5 above the caption's top to 15 below its bottom, however many lines it has.
            EXPECT_DOUBLE_EQ(band->localBounds().y + band->y, 34);
            // A caption 60 high gives a band of 80, from 34 to 114, which is 15 below the
            // caption's end at 99.
            EXPECT_DOUBLE_EQ(band->height(), caption->height() + 20);
            EXPECT_NEAR(band->alpha, 0.6, 1e-12);
            EXPECT_GE(band->width(), 1440);
        }
    }
}

TEST(Instructions, PageButtonsStepThroughTheEightPagesAndAreInertWhenDimmed) {
    Pages p(eng::DeviceProfile::phone());
    // As a game menu enters them.
    p.sh->state.currentInstructionsPage = 1;
    p.sh->state.isInstructions = true;
    p.go("instructions_page1", "fadetocolor");
    p.hud().changeHUDfromGameToJournal();
    p.engine->runFor(800);

    auto expectPage = [&](int n) {
        SCOPED_TRACE("page " + std::to_string(n));
        EXPECT_EQ(p.sh->scenarch.currentName(), "instructions_page" + std::to_string(n));
        EXPECT_EQ(p.sh->state.currentInstructionsPage, n);
        EXPECT_EQ(p.hud().prevPage->alpha, n == 1 ? 0.5 : 1);
        EXPECT_EQ(p.hud().nextPage->alpha, n == 8 ? 0.5 : 1);
    };
    expectPage(1);
    // The tap returns true even on a dimmed button, so the page number must show that nothing
    // moved.
    ASSERT_TRUE(p.harness->tapName("hud_prev"));
    p.settle();
    expectPage(1);

    for (int n = 2; n <= 8; ++n) {
        ASSERT_TRUE(p.harness->tapName("hud_next"));
        // A second tap while the page fades in is refused by the lock.
        ASSERT_TRUE(p.harness->tapName("hud_next"));
        // Had both taps counted, the first round would stand on page 3, not 2.
        p.settle();
        expectPage(n);
    }
    ASSERT_TRUE(p.harness->tapName("hud_next"));
    p.settle();
    expectPage(8);

    ASSERT_TRUE(p.harness->tapName("hud_prev"));
    p.settle();
    expectPage(7);
}

}  // namespace
