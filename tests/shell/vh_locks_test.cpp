// The code locks: the clue-gated boards wait for their clue and then open by themselves, the
// abacus slides runs of beads, the alchemy door waits for its missing wheel, wheels and ropes
// wrap round without ever saving their extra step, and the turtle's symbols follow its poses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

struct Gated {
    const char* scene;
    int first;
    std::vector<int> code;
    int clue, hint;
    const char* to;
};

TEST_F(VhBoardTest, ACluedBoardSetBeforeItsClueOpensByItselfOnTheFirstVisitAfterIt) {
    const std::vector<Gated> cases = {
        {"vh_closeup_abacus", slot::abacusBeadSide1, {0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1}, slot::birdseedPlaced,
         hint::setAbacus, "vh_blacksmith"},
        {"vh_closeup_books", slot::bookPos1, {2, 3, 4, 5, 6, 7, 1}, slot::ivyCut, hint::orderBooks, "vh_library1"},
        {"vh_closeup_ropes", slot::ropeMark1, {2, 0, 3, 1}, slot::stainedGlassPlaced, hint::setRopeSliders,
         "vh_ballooncontrol"},
        {"vh_closeup_turtle", slot::turtleLimbPos1, {2, 1, 1, 1, 1, 2}, slot::compassCircleDrawn, hint::setTurtle,
         "vh_mountain3"},
    };
    for (const Gated& c : cases) {
        SCOPED_TRACE(c.scene);
        scenetest::Slots code;
        for (size_t i = 0; i < c.code.size(); ++i) code.emplace_back(c.first + static_cast<int>(i), c.code[i]);
        enterWith(c.scene, code);
        stepMs(1500);
        EXPECT_EQ(sh->scenarch.currentName(), c.scene);
        EXPECT_EQ(hintOpen(c.hint), 1);
        gs().gameData[c.clue] = shell::Value(true);
        goElsewhere();
        const double t0 = engine->now();
        sh->changeScene(c.scene);
        while (sh->scenarch.currentName() == c.scene && engine->now() - t0 < 3000) step();
        EXPECT_NEAR(engine->now() - t0, 1010, 20);
        EXPECT_EQ(sh->scenarch.currentName(), c.to);
        EXPECT_EQ(effectShown(), "fade");
        EXPECT_EQ(hintOpen(c.hint), 0);
        settle();
    }
}

TEST_F(VhBoardTest, AnAbacusTapSlidesTheRunOfBeadsFromTheTappedOneSavedWhenTheSlideEnds) {
    enterWith("vh_closeup_abacus");
    hold(item::oars);  // ignored
    tapName("vh_closeup_abacus_bead1");
    // The whole red row goes right at once; on file only once it has slid.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(slotNum(slot::abacusBeadSide1 + k - 1), 1);
    EXPECT_EQ(savedSlot(slot::abacusBeadSide1), "0");
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_EQ(savedSlot(slot::abacusBeadSide1 + 3), "1");
    EXPECT_EQ(plays("sfx_vh_sliding_abacus"), 1);
    EXPECT_TRUE(piecesInside());
    // The rightmost bead brings back the whole run; a middle one only those up to it.
    tapName("vh_closeup_abacus_bead4");
    settle();
    EXPECT_EQ(saved(slot::abacusBeadSide1, 4), numbers({0, 0, 0, 0}));
    tapName("vh_closeup_abacus_bead3");
    settle();
    tapName("vh_closeup_abacus_bead3");
    settle();
    EXPECT_EQ(saved(slot::abacusBeadSide1, 4), numbers({0, 0, 0, 1}));
    EXPECT_TRUE(piecesInside());
}

TEST_F(VhBoardTest, TheAlchemyDoorTakesItsMissingWheelFirstThenEachWheelStepsRoundToZero) {
    enterWith("vh_closeup_alchemydoor");
    const std::string d = "vh_closeup_alchemydoor_";
    EXPECT_EQ(at(d + "strip3").alpha, 0);
    const double y1 = at(d + "strip1").y;
    tapAt(405, 320);  // wheel 2, an empty hand
    expectMessage(47);
    hold(item::oars);
    tapAt(555, 320);  // the missing wheel's own place
    expectMessage(-1);
    settle();
    EXPECT_EQ(at(d + "strip1").y, y1);
    EXPECT_EQ(plays("sfx_vh_code_wheel_turn"), 0);
    hold(item::symbolWheel);
    tapAt(255, 320);
    expectMessage(49);
    EXPECT_FALSE(has(item::symbolWheel));
    EXPECT_EQ(savedSlot(slot::symbolWheelPlaced), "true");
    EXPECT_EQ(hintOpen(hint::fitSymbolWheel), 0);
    for (const char* n : {"strip3", "overlay2", "shadow"}) EXPECT_EQ(at(d + n).alpha, 1) << n;
    // Fitted, the hand is ignored: wheel 1 stands at 2 and wraps to 0, saved as 0.
    hold(item::oars);
    tapAt(255, 320);
    settle();
    EXPECT_EQ(savedSlot(slot::alchemyDoorWheel1), "0");
    EXPECT_EQ(at(d + "strip1").y, 260);
    EXPECT_TRUE(piecesInside());
}

TEST_F(VhBoardTest, ARopeAtItsLastMarkStepsBackToTheFirstAndIsNeverSavedPastIt) {
    enterWith("vh_closeup_ropes");
    tapAt(810, 320);  // rope 4, at mark 3
    settle();
    EXPECT_EQ(savedSlot(slot::ropeMark1 + 3), "0");
    EXPECT_EQ(at("vh_closeup_ropes_strip4").y, -320);
    tapAt(810, 320);
    settle();
    EXPECT_EQ(savedSlot(slot::ropeMark1 + 3), "1");
    EXPECT_EQ(at("vh_closeup_ropes_strip4").y, -960);
    EXPECT_TRUE(piecesInside());
}

TEST_F(VhBoardTest, TheTurtlesSymbolsFollowItsPosesAndASolvedTurtleIgnoresTaps) {
    enterWith("vh_closeup_turtle");
    auto lit = [&] {
        std::vector<int> out;
        for (int s = 1; s <= 12; ++s)
            if (alphaOf("vh_closeup_turtle_symbol" + std::to_string(s)) == 1) out.push_back(s);
        return out;
    };
    EXPECT_EQ(lit(), (std::vector<int>{2, 4, 6, 8, 10, 11}));
    // The head's spot stands turned; a tap on its centre flips it, a second one back.
    const eng::Vec2 head{170, 330};
    tapAt(head.x, head.y);
    settle();
    EXPECT_EQ(savedSlot(slot::turtleLimbPos1 + 5), "2");
    EXPECT_EQ(lit(), (std::vector<int>{2, 4, 6, 8, 10, 12}));
    tapAt(head.x, head.y);
    settle();
    EXPECT_EQ(savedSlot(slot::turtleLimbPos1 + 5), "1");
    EXPECT_EQ(lit(), (std::vector<int>{2, 4, 6, 8, 10, 11}));
    EXPECT_TRUE(piecesInside());

    enter("vh_closeup_turtle", {{slot::turtleSolved, true}});
    tapAt(head.x, head.y);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(plays("sfx_vh_turtle_legs"), 2);
}

}  // namespace
