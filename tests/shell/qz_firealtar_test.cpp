// The fire altar: the bowl lit and fed the four flowers in their order, the flame and smoke of
// each stage, and the opened altar with its doors and two finds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "core/particles.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using namespace qz;
using Slots = std::vector<std::pair<int, shell::Value>>;

class QzFireAltar : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_fire", "sfx_flints", "sfx_driedflowers", "sfx_solvedrecipe_strap"});
        standIns({"closeup_book", "closeup_recipe"});
    }
    // The altar opened from its room, so the back button leads there.
    void openAltar(const Slots& slots = {}) {
        // The ASSERT at the end returns from this helper alone, not from the calling test, so a
        // failed opening shows up as that failure followed by others in the caller.
        enter("building3", slots);
        tapAt(460, 380);
        settle();
        ASSERT_EQ(sh->scenarch.currentName(), "closeup_altar");
    }
    // Looked up anew on each call, so no pointer is kept across a scene change. The result is null
    // if the object is absent or is not a sprite.
    eng::Sprite* flame() { return dynamic_cast<eng::Sprite*>(obj("closeup_altar_flame")); }
    bool smoking() { return engine->particles().isEmitting("SmokeEmitter2"); }
    // The fallback of -1 matches no stage in these tests, so a slot without a number cannot pass
    // for the unlit stage 0.
    int stage() { return static_cast<int>(qzs().gameData[slot::altarFireStage].numberOr(-1)); }
    // The item must be selected before the tap, because the bowl answers to what is held at that
    // moment. Passing 0 taps the bowl with a bare hand.
    void feed(int it) {
        select(it);
        tapAt(512, 250);
    }
};

TEST_F(QzFireAltar, EachStageShowsItsOfferingFlameSmokeAndFire) {
    struct Case {
        int stage;
        int offering;  // 0: none
        const char* sequence;
    };
    // From stage 1 on, the offering shown is the stage less one: stage 1 is the lit bowl without a
    // flower, and stage 3 shows offering 2 over a flame that is back to normal.
    const Case cases[] = {{0, 0, ""}, {1, 0, "normal"}, {2, 1, "green"}, {3, 2, "normal"}, {4, 3, "blue"}};
    eng::Audio& au = engine->audio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        restart();
        // The loop and the smoke are stopped by hand before entry, so what is found running
        // afterwards was started by this entry and not left over from the previous stage.
        au.stop(kAmbientChannel);
        engine->particles().stop("SmokeEmitter2");
        const int fires = plays("sfx_fire");
        setSeason("win");
        enter("closeup_altar", {{slot::altarFireStage, c.stage}});
        // The weather layer stays shown for the smoke, and whatever weather runs with it.
        EXPECT_EQ(weatherAlpha(), 1);
        // The comparison yields 1 or 0 and serves as the expected alpha. With offering 0 no n
        // matches, so all four must be hidden.
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(alphaOf("closeup_altar_offering" + std::to_string(n)), n == c.offering);
        ASSERT_NE(flame(), nullptr);
        EXPECT_EQ(flame()->x, 500);
        EXPECT_EQ(flame()->y, 380);
        EXPECT_EQ(flame()->anchorY, 1);
        EXPECT_EQ(flame()->blendMode, eng::BlendMode::Add);
        const bool lit = c.stage > 0;
        // An unlit altar still has its flame object, merely transparent, so the sequence and the
        // playing state are checked for the lit stages alone.
        EXPECT_EQ(flame()->alpha, lit ? 1 : 0);
        if (lit) {
            EXPECT_EQ(flame()->sequence(), c.sequence);
            EXPECT_TRUE(flame()->isPlaying());
        }
        EXPECT_EQ(smoking(), lit);
        EXPECT_EQ(plays("sfx_fire"), fires + (lit ? 1 : 0));
        EXPECT_EQ(au.isChannelPlaying(kAmbientChannel), lit);
    }
}

TEST_F(QzFireAltar, TheFlowersInTheirOrderOpenTheAltar) {
    restart();
    for (int it : {item::flints, item::redFlower, item::orangeFlower, item::blueFlower, item::pinkFlower}) give(it);
    openAltar();
    struct Step {
        int item, hint;
        const char* sound;
        const char* sequence;
        int offering;
    };
    // Starting from stage 0, these four steps lead to stage 4. The pink flower is left out because
    // it finishes the altar and holds the input, which the checks in this loop rule out.
    const Step steps[] = {
        {item::flints, hint::lightAltar, "sfx_flints", "normal", 0},
        {item::redFlower, hint::addRedFlower, "sfx_driedflowers", "green", 1},
        {item::orangeFlower, hint::addOrangeFlower, "sfx_driedflowers", "normal", 2},
        {item::blueFlower, hint::addBlueFlower, "sfx_driedflowers", "blue", 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        // Both counts are read before the feed since they add up over the loop: sfx_driedflowers
        // plays for three of the steps, so only the difference tells about one step.
        const int before = stage(), sounds = plays(s.sound);
        feed(s.item);
        EXPECT_EQ(stage(), before + 1);
        EXPECT_EQ(savedSlot(slot::altarFireStage), std::to_string(before + 1));
        EXPECT_EQ(hintOpen(s.hint), 0);
        EXPECT_EQ(plays(s.sound), sounds + 1);
        EXPECT_EQ(flame()->alpha, 1);
        EXPECT_EQ(flame()->sequence(), s.sequence);
        // The flare: squashed, then back to full height within 100 ms.
        EXPECT_LT(flame()->yScale, 1);
        stepMs(120);
        EXPECT_EQ(flame()->yScale, 1);
        if (s.offering) {
            EXPECT_EQ(alphaOf("closeup_altar_offering" + std::to_string(s.offering)), 1);
        }
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(banner(), "");
    }
    // The charcoal is still in the fire pit: the flints are needed there once more.
    EXPECT_TRUE(has(item::flints));
    for (int it : {item::redFlower, item::orangeFlower, item::blueFlower}) EXPECT_FALSE(has(it)) << it;
    EXPECT_TRUE(smoking());

    feed(item::pinkFlower);
    // Times below count from here, right after the last flower, so the frames spent on the back
    // button do not shift them. The checks at 950 and 1050 ms bracket the moment, near 1000 ms,
    // when the smoke stops and the scene starts to change.
    const double t0 = engine->now();
    EXPECT_EQ(stage(), 5);
    EXPECT_EQ(savedSlot(slot::altarComplete), "true");
    EXPECT_EQ(hintOpen(hint::addPinkFlower), 0);
    EXPECT_EQ(plays("sfx_solvedrecipe_strap"), 1);
    EXPECT_EQ(alphaOf("closeup_altar_offering4"), 1);
    EXPECT_EQ(flame()->sequence(), "purple");
    EXPECT_FALSE(has(item::pinkFlower));
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_TRUE(current()->shaking());
    tapBack();  // held: not even the back button leaves now
    until(t0, 950);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_altar");
    EXPECT_TRUE(smoking());
    until(t0, 1050);
    EXPECT_FALSE(smoking());
    // Sliding down into the open altar.
    EXPECT_EQ(sh->scenarch.nextView()->y, 726);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_altaropen");
    EXPECT_TRUE(slotTrue(slot::altarOpened));
}

TEST_F(QzFireAltar, TheBowlAnswersWhatIsHeldAtEachStage) {
    struct Case {
        int stage;
        int held;
        int message;  // -1: stock refusal, 0: none
    };
    // An unlit bowl gives a flower the stock refusal. Once lit, it answers row 120 to a flower out
    // of turn, to one already fed and to the flints. At stage 5 it stays silent, even for the pink
    // flower.
    const Case cases[] = {
        {0, 0, 119},
        {0, item::redFlower, -1},
        {1, 0, 0},
        {1, item::orangeFlower, 120},
        {1, item::flints, 120},
        {3, item::pinkFlower, 120},
        {4, item::blueFlower, 120},
        {5, item::pinkFlower, 0},
        {5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " holding " + std::to_string(c.held));
        restart();
        if (c.held) give(c.held);
        // altarComplete is set along with stage 5, the pair that the last flower leaves behind, so
        // the finished bowl is tested in a state that play can reach.
        enter("closeup_altar", {{slot::altarFireStage, c.stage}, {slot::altarComplete, c.stage == 5}});
        feed(c.held);
        settle();
        if (c.message > 0) {
            EXPECT_EQ(banner(), row(c.message));
        } else if (c.message < 0) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else {
            EXPECT_EQ(banner(), "");
        }
        EXPECT_EQ(stage(), c.stage);
        EXPECT_EQ(sh->scenarch.currentName(), "closeup_altar");
        // A refused item must stay with the player; losing it here would make the altar impossible
        // to finish.
        if (c.held) {
            EXPECT_TRUE(has(c.held));
        }
    }
}

// The flints have two uses, here and in the fire pit. With the charcoal already taken, lighting
// the altar is the last one and uses them up; in the flower test above the slot is unset and they
// stay.
TEST_F(QzFireAltar, LightingTakesTheFlintsOnlyOnceTheCharcoalIsTaken) {
    restart();
    give(item::flints);
    enter("closeup_altar", {{slot::charcoalTaken, true}});
    feed(item::flints);
    EXPECT_EQ(stage(), 1);
    EXPECT_FALSE(has(item::flints));
    EXPECT_TRUE(smoking());
    EXPECT_TRUE(engine->audio().isChannelPlaying(kAmbientChannel));
}

TEST_F(QzFireAltar, TheAltarsSpotsLeadToItsCluesAndEveryWayOutStopsTheSmoke) {
    struct Case {
        double x, y;
        const char* target;
    };
    const Case cases[] = {{180, 240, "closeup_book"}, {810, 420, "closeup_recipe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        restart();
        openAltar({{slot::altarFireStage, 2}});
        EXPECT_TRUE(smoking());
        tapAt(c.x, c.y);
        // Taken while the altar is still the current view, so its zoom can be measured as it
        // leaves.
        eng::Group* old = sh->scenarch.currentView();
        stepMs(600);
        EXPECT_GT(old->xScale, 1.05);
        // The zoom keeps the tapped point in place, which needs an offset of -c * (scale - 1). For
        // x = 180 at scale 1.1 the offset is -18, and 180 * 1.1 - 18 is 180 again.
        EXPECT_NEAR(old->x / (old->xScale - 1), -c.x, 0.5);
        EXPECT_NEAR(old->y / (old->yScale - 1), -c.y, 0.5);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
        EXPECT_FALSE(smoking());
        // Back from a clue view: to the altar's room, not the altar.
        tapBack();
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "building3");
    }

    restart();
    openAltar({{slot::altarFireStage, 1}});
    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "building3");
    EXPECT_FALSE(smoking());

    for (const auto& [x, y] : {std::pair{830.0, 170.0}, std::pair{220.0, 440.0}}) {
        enter("closeup_altar");
        clearBanner();
        tapAt(x, y);
        EXPECT_EQ(banner(), row(113));
    }
}

TEST_F(QzFireAltar, TheDoorsSlideApartOnceOnTheFirstVisitAfterTheLastFlower) {
    restart();
    goElsewhere();
    // altarOpened is left unset while the other two slots say the altar is finished, which makes
    // this the first visit.
    qzs().gameData[slot::altarFireStage] = 5;
    qzs().gameData[slot::altarComplete] = true;
    sh->changeScene("closeup_altaropen");
    const double t0 = engine->now();
    // The visit is recorded as soon as the scene is entered, before the doors have moved, so the
    // slide does not depend on being watched to its end.
    EXPECT_EQ(savedSlot(slot::altarOpened), "true");
    EXPECT_EQ(weatherAlpha(), 0);
    until(t0, 1000);  // the entry fade is through; the doors are about to move
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_TRUE(current()->shaking());
    EXPECT_EQ(obj("closeup_altaropen_door1")->x, 342);
    EXPECT_EQ(obj("closeup_altaropen_door2")->x, 628);
    // The slide ends near 2500 ms, between these two checks. Door 1 has then gone from 342 to 50,
    // 292 to the left, and door 2 from 628 to 900, 272 to the right.
    until(t0, 2450);
    EXPECT_GT(sh->state.busy, 0);
    until(t0, 2550);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj("closeup_altaropen_door1")->x, 50);
    EXPECT_EQ(obj("closeup_altaropen_door2")->x, 900);
    EXPECT_FALSE(current()->shaking());

    enter("closeup_altaropen");
    // A later visit does not build the doors at all, so the lookup gives null and nothing holds
    // the input.
    EXPECT_EQ(obj("closeup_altaropen_door1"), nullptr);
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzFireAltar, TheTrowelAndTheTileAreEachTakenOnce) {
    struct Find {
        const char* name;
        double x, y;
        int item, hint, message, slotNo;
        // The saved text differs by slot: the trowel's slot holds the number 3, the tile's a plain
        // true.
        const char* saved;
    };
    const Find finds[] = {
        {"closeup_altaropen_trowel", 322, 352, item::trowel, hint::takeTrowel, 121, slot::trowelTaken, "3"},
        {"closeup_altaropen_tile", 612, 400, item::brokenTile4, hint::takeAltarTile, 130, slot::altarTileTaken,
         "true"},
    };
    restart();
    // With altarOpened set as well, the scene comes up without its doors or their hold, and the
    // finds can be tapped at once.
    const Slots opened = {{slot::altarFireStage, 5}, {slot::altarComplete, true}, {slot::altarOpened, true}};
    for (const Find& f : finds) {
        SCOPED_TRACE(f.name);
        enter("closeup_altaropen", opened);
        EXPECT_EQ(alphaOf(f.name), 1);
        tapAt(f.x, f.y);
        EXPECT_EQ(banner(), row(f.message));
        EXPECT_EQ(alphaOf(f.name), 0);
        EXPECT_EQ(savedSlot(f.slotNo), f.saved);
        EXPECT_EQ(hintOpen(f.hint), 0);
        EXPECT_EQ(count(f.item), 1);
        settle();
        clearBanner();
        // The second tap falls in the same visit, where the sprite is merely hidden; the build
        // after it covers a return to the scene.
        tapAt(f.x, f.y);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(count(f.item), 1);

        // Taken for good: not drawn, and no touch for it.
        enter("closeup_altaropen");
        EXPECT_EQ(alphaOf(f.name), 0);
        EXPECT_FALSE(obj(f.name)->isHitTestable);
    }
}

}  // namespace
