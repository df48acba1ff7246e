// The codes: the mantel's blocks and the bell tower door's lights, which open only once their
// clue was met (also by themselves, on the first visit after it), and the knockers' sequence,
// which counts only once the flower code has been read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

// Where the cells stand (closeup_codes.cpp).
eng::Vec2 mantelBlock(int k) {
    const int g = (k - 1) / 4, i = (k - 1) % 4;
    return {240.0 + 240 * g + (i % 2 ? 55 : -55), 320.0 + (i < 2 ? -45 : 45)};
}
eng::Vec2 doorLight(int k) { return {360.0 + 120 * ((k - 1) % 3), 200.0 + 120 * ((k - 1) / 3)}; }
constexpr eng::Vec2 kLeftKnocker{330, 330}, kRightKnocker{630, 330};

struct Board {
    const char* scene;
    int firstSlot, cells;
    std::vector<int> code;
    int gate, solved, hint;
    const char* location;
    eng::Vec2 (*cell)(int);
};
const Board kMantel{"vh_closeup_mantel", slot::mantelBlock1, 12, {2, 3, 5, 6, 8, 10, 12}, slot::magicBoxOpened,
                    slot::mantelSolved, hint::setMantelBlocks, "vh_intro1", mantelBlock};
const Board kDoor{"vh_closeup_belltowerdoor", slot::belltowerLight1, 9, {2, 5, 7, 8, 9}, slot::jonruSeen,
                  slot::belltowerDoorOpen, hint::setBelltowerLights, "vh_belltower1", doorLight};

class VhCodes : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        for (const char* n : {"vh_belltower1", "vh_outside_planetarium"})
            sh->registry.add(n, shell::SceneRole::Location, "vh",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
        knowSounds({"sfx_vh_knocker", "sfx_vh_mantel_blocks", "sfx_vh_jonru_buttons", "sfx_vh_open_building"});
    }
    void tapCell(const Board& b, int k) {
        const eng::Vec2 p = b.cell(k);
        tapAt(p.x, p.y);
    }
    void knock(eng::Vec2 side) {
        tapAt(side.x, side.y);
        stepMs(820);
    }
    void knockSequence() {
        for (eng::Vec2 k : {kLeftKnocker, kLeftKnocker, kRightKnocker, kLeftKnocker, kLeftKnocker, kRightKnocker,
                            kRightKnocker})
            knock(k);
    }
};

TEST_F(VhCodes, ABoardOpensOnlyOnceItsClueIsMetAlsoByItself) {
    for (const Board* b : {&kMantel, &kDoor}) {
        SCOPED_TRACE(b->scene);
        // Set before the clue: every tap saved, nothing opens.
        enterWith(b->scene);
        for (int k : b->code) tapCell(*b, k);
        settle();
        stepMs(1200);
        EXPECT_EQ(sh->scenarch.currentName(), b->scene);
        for (int k = 1; k <= b->cells; ++k) {
            const bool lit = std::find(b->code.begin(), b->code.end(), k) != b->code.end();
            EXPECT_EQ(savedSlot(b->firstSlot + k - 1), lit ? "1" : "0") << k;
            EXPECT_EQ(alphaOf(std::string(b->scene) + "_cell" + std::to_string(k)), lit ? 1 : 0);
        }
        // The clue met, the next visit opens 1010 ms after the build without a tap.
        gs().gameData[b->gate] = shell::Value(true);
        goElsewhere();
        const double t0 = engine->now();
        sh->changeScene(b->scene);
        while (sh->scenarch.currentName() == b->scene && engine->now() - t0 < 3000) step();
        EXPECT_NEAR(engine->now() - t0, 1010, 40);
        EXPECT_EQ(sh->scenarch.currentName(), b->location);
        EXPECT_EQ(effectUnderWay(), "fade");
        EXPECT_EQ(savedSlot(b->solved), "true");
        EXPECT_EQ(hintOpen(b->hint), 0);
        settle();
    }
}

TEST_F(VhCodes, EveryCellCountsTheLightsThatShouldBeOffToo) {
    enterWith(kDoor.scene, asTrue({slot::jonruSeen}));
    stepMs(1200);
    for (int k = 1; k <= 9; ++k) tapCell(kDoor, k);
    stepMs(100);
    EXPECT_EQ(sh->scenarch.currentName(), kDoor.scene) << "all nine on";
    // A light coming on flashes its glow; one going off does not.
    EXPECT_GT(alphaOf("vh_closeup_belltowerdoor_glow9"), 0);
    stepMs(800);
    for (int k : {1, 3, 4, 6}) tapCell(kDoor, k);
    EXPECT_EQ(alphaOf("vh_closeup_belltowerdoor_glow6"), 0);
    stepMs(100);
    EXPECT_EQ(sh->scenarch.currentName(), kDoor.location);
}

TEST_F(VhCodes, TheKnockersOpenTheDoorToTheWholeSequenceOnceTheVinesWereRead) {
    enterWith("vh_closeup_knockers");
    auto* knockers = dynamic_cast<vh::VhFrame*>(current());
    ASSERT_NE(knockers, nullptr);
    // Knocks inside one swing are not taken.
    tapAt(kLeftKnocker.x, kLeftKnocker.y);
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(400);
    tapAt(kLeftKnocker.x, kLeftKnocker.y);
    settle();
    EXPECT_EQ(plays("sfx_vh_knocker"), 1);
    // The flower code still unread: the whole sequence opens nothing.
    knockSequence();
    knock(kLeftKnocker);
    stepMs(200);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_knockers");

    gs().removedHints[hint::readFlowerVines - 1] = 0;
    // Left, left, left empties the count: the try starts again.
    enter("vh_closeup_knockers");
    for (int i = 0; i < 3; ++i) knock(kLeftKnocker);
    for (eng::Vec2 k : {kRightKnocker, kLeftKnocker, kLeftKnocker, kRightKnocker, kRightKnocker}) knock(k);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_knockers");
    // Knocks of an earlier visit do not carry over; an item in hand changes nothing.
    enter("vh_closeup_knockers");
    knock(kLeftKnocker);
    enter("vh_closeup_knockers");
    hold(item::shovel);
    knockSequence();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_outside_planetarium");
    EXPECT_TRUE(slotTrue(slot::planetariumDoorOpen));
    EXPECT_EQ(hintOpen(hint::knockPlanetariumDoor), 0);
    EXPECT_TRUE(has(item::shovel));
}

}  // namespace
