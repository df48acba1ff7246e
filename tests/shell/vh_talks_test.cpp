// The talking characters in three languages: the animals' first and later talks, the mirror's
// three pages and its shatter, the summit's talk; when their continue button takes a tap, and
// the HUD back in game mode after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace hint = vh::hint;

class VhTalks : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        for (const char* n : {"vh_balloonledge", "vh_squirreltree", "vh_library2"})
            sh->registry.add(n, shell::SceneRole::Location, "vh",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
        knowSounds({"sfx_vh_shattered_mirror"});
    }
    void language(const std::string& code) {
        sh->texts.changeLanguage(code);
        settle();
    }
    eng::Text& text(const std::string& name) { return dynamic_cast<eng::Text&>(at(name)); }
    // Taps the continue button where it stands, visible or not.
    void tapContinue(const std::string& scene) {
        const eng::DisplayObject& b = at(scene + "_continue");
        tapAt(b.x, b.y);
    }
    // Enters a talk the way its location does: the HUD slid off first.
    void talk(const std::string& scene, const Slots& slots = {}) {
        restart();
        hud().changeHUDfromGameToMenu();
        enter(scene, slots);
    }
};

TEST_F(VhTalks, AnimalsSpeakTheirRowInTheLayoutOfTheLanguage) {
    struct Case {
        const char* scene;
        const char* lang;
        bool first;
        int row;
        double x, y, width, size;
        eng::Align align;
    };
    const Case cases[] = {
        {"vh_closeup_frog", "en", true, 53, 20, 5, 600, 30, eng::Align::Left},
        {"vh_closeup_frog", "en", false, 54, 20, 60, 600, 30, eng::Align::Left},
        {"vh_closeup_frog", "ar", true, 53, 20, 5, 600, 28, eng::Align::Right},
        {"vh_closeup_owl", "en", true, 94, 350, 5, 600, 30, eng::Align::Left},
        {"vh_closeup_owl", "de", true, 94, 320, 5, 630, 28, eng::Align::Left},
        {"vh_closeup_owl", "de", false, 95, 350, 60, 600, 28, eng::Align::Left},
        {"vh_closeup_squirrel", "de", false, 128, 20, 60, 600, 28, eng::Align::Left},
        {"vh_closeup_squirrel", "ar", false, 128, 20, 60, 600, 28, eng::Align::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.lang + (c.first ? " first" : " later"));
        language(c.lang);
        const vh::Creature* cr = vh::creatureOf(c.scene);
        talk(c.scene, c.first ? Slots{} : asTrue({cr->met}));
        eng::Text& t = text(std::string(c.scene) + "_text");
        EXPECT_EQ(t.text(), row(c.row));
        EXPECT_EQ(t.x, c.x);
        EXPECT_EQ(t.y, c.y);
        EXPECT_EQ(t.anchorX, 0);
        EXPECT_EQ(t.style().wrapWidth, c.width);
        EXPECT_EQ(t.style().size, c.size);
        EXPECT_EQ(t.style().align, c.align);
        EXPECT_EQ(t.fill.r, 0);
        EXPECT_EQ(t.fill.b, 1);
        // The opening is recorded at once: the talk's own slot and hint, nothing else.
        EXPECT_EQ(savedSlot(c.first ? cr->met : cr->fed), "true");
        EXPECT_EQ(hintOpen(c.first ? cr->metHint : cr->fedHint), 0);
        EXPECT_EQ(hintOpen(c.first ? cr->fedHint : cr->metHint), 1);
        stepMs(1600);
        EXPECT_EQ(alphaOf(std::string(c.scene) + "_continue_label"), std::string(c.lang) == "en" ? 0 : 1);
    }
}

// The animals take a continue once the button is 0.8 in, 1400 ms after the opening; it brings
// the HUD back and returns to the location.
TEST_F(VhTalks, AnAnimalsContinueTakesATapOnlyOnceTheButtonIsAlmostIn) {
    talk("vh_closeup_owl");
    stepMs(900);
    tapContinue("vh_closeup_owl");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_owl");
    stepMs(400);
    tapContinue("vh_closeup_owl");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_owl") << "0.7 in";
    stepMs(200);
    tapContinue("vh_closeup_owl");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_balloonledge");
    EXPECT_EQ(effectUnderWay(), "fade");
    settle();
    EXPECT_TRUE(hudInGameMode());
}

TEST_F(VhTalks, TheMirrorTurnsThreePagesThenShattersIntoTheLibrary) {
    language("de");
    restart();
    hud().changeHUDfromGameToMenu();
    const double t0 = engine->now();
    enter("vh_closeup_mirror", {}, false);
    eng::Text& t = text("vh_closeup_mirror_caption");
    EXPECT_EQ(t.text(), row(153));
    EXPECT_EQ(t.style().size, 30);
    EXPECT_EQ(t.style().align, eng::Align::Center);
    EXPECT_EQ(t.style().wrapWidth, 900);
    // A desktop build shows the top of the background 43 higher.
    EXPECT_EQ(t.y, 5 - sh->state.yShift - 43);
    EXPECT_EQ(at("vh_closeup_mirror_band").y, -sh->state.yShift - 43);
    EXPECT_EQ(dynamic_cast<eng::RectShape&>(at("vh_closeup_mirror_band")).height(), t.height() + 20);
    EXPECT_EQ(current()->busyHolds(), 1);
    settle();
    EXPECT_NEAR(engine->now() - t0, 2500, 40) << "held until the words are in";

    until(t0, 3850);
    tapContinue("vh_closeup_mirror");
    stepMs(600);
    EXPECT_EQ(t.text(), row(153)) << "the button was not yet 0.8 in";
    for (int page = 2; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        stepMs(1500);
        tapContinue("vh_closeup_mirror");
        EXPECT_EQ(sh->state.busy, 0) << "a page turn holds nothing";
        stepMs(600);
        EXPECT_EQ(t.text(), row(162 + page));
        EXPECT_EQ(t.y, 5 - sh->state.yShift - 43);
    }
    stepMs(1500);
    EXPECT_FALSE(slotTrue(slot::mirrorShattered));
    const double shatter = engine->now();
    const int clicks = plays("sfx_button");
    tapContinue("vh_closeup_mirror");
    EXPECT_EQ(current()->busyHolds(), 1);
    const eng::DisplayObject& pressed = at("vh_closeup_mirror_continue_over");
    while (sh->scenarch.currentName() == "vh_closeup_mirror" && engine->now() - shatter < 3000) step();
    EXPECT_NEAR(engine->now() - shatter, 1100, 40);
    // The shatter's end adds no click of its own and leaves the faded button faded.
    EXPECT_EQ(plays("sfx_button"), clicks + 1);
    EXPECT_EQ(pressed.alpha, 0);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_library2");
    EXPECT_TRUE(slotTrue(slot::mirrorShattered));
    EXPECT_EQ(hintOpen(hint::talkToMirror), 0);
    settle();
    EXPECT_TRUE(hudInGameMode());
}

TEST_F(VhTalks, AQuickSecondTapOnTheMirrorDoesNotTurnPastTheNextPage) {
    talk("vh_closeup_mirror");
    eng::Text& t = text("vh_closeup_mirror_caption");
    for (int page = 2; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        settle();
        stepMs(1500);
        tapContinue("vh_closeup_mirror");
        tapContinue("vh_closeup_mirror");
        stepMs(1200);
        EXPECT_EQ(t.text(), row(162 + page));
    }
}

// On the summit the button takes a tap as soon as its fade has begun; there is no lock.
TEST_F(VhTalks, TheSummitsTalkRecordsItselfAndTakesAnyVisibleButton) {
    talk("vh_closeup_sorceress");
    EXPECT_EQ(savedSlot(slot::sorceressMet), "true");
    EXPECT_EQ(text("vh_closeup_sorceress_caption").text(), row(157));
    EXPECT_EQ(sh->state.busy, 0);
    stepMs(3400);
    tapContinue("vh_closeup_sorceress");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_sorceress") << "not yet shown";
    stepMs(200);
    tapContinue("vh_closeup_sorceress");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_mountain4");
    settle();
    EXPECT_TRUE(hudInGameMode());
}

class VhTalksOnATablet : public VhTalks {
protected:
    VhTalksOnATablet() { device = eng::DeviceProfile::tablet(); }
};

TEST_F(VhTalksOnATablet, TheMirrorsWordsSitAtTheTopOfTheVisibleArea) {
    talk("vh_closeup_mirror");
    ASSERT_GT(sh->state.yShift, 0);
    EXPECT_EQ(text("vh_closeup_mirror_caption").y, 5 - sh->state.yShift);
    EXPECT_EQ(at("vh_closeup_mirror_continue").y, 580 + sh->state.yShift);
}

}  // namespace
