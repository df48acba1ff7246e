// Game one played from a new game to its credits the way a player would, by the autoplayer: the
// collection menu, Start and the story, then every step of the hint walkthrough in order by taps,
// drags and satchel selections through the real hit test, each step retiring its own hint row
// and no other; the final door, the ending, the reset and the credits. At the end every file of
// game one holds what a fresh reset writes. The autoplayer also picks up a play left in a
// close-up, the journal or the game menu.
#include <string>
#include <vector>

#include "playthrough_fixture.h"
#include "scene_fixture.h"
#include "shell/hints.h"
#include "games/wx/state.h"

namespace {

namespace hint = wx::hint;

class WxPlayThrough : public playtest::PlayThrough {
protected:
    walk::Result play(walk::Options o = {}) { return PlayThrough::play("wx", o); }
    shell::GameState& wxs() { return game("wx"); }
    int hintOpen(int r) { return PlayThrough::hintOpen("wx", r); }
    void expectFreshFiles() { scenetest::expectFilesOfAFreshReset(engine->documents(), "wx", shell::wx_resetGame); }
};

TEST_P(WxPlayThrough, FromANewGameToTheCreditsByTheHintWalkthrough) {
    int expected = 1;
    walk::Options o;
    o.afterStep = [&](const walk::StepDone& d) {
        SCOPED_TRACE("the step of hint " + std::to_string(d.row) + " in " + d.scene);
        if (expected == 1) {
            // The story ran and a new game began.
            EXPECT_TRUE(sh->state.userSettings[shell::slot::wxGameStarted].isTrue());
            EXPECT_EQ(d.scene, "closeup_loosebrick");
        }
        ASSERT_EQ(d.row, expected) << "steps out of hint order";
        // The stair step's key tap also takes the rod lying beneath it.
        const std::vector<int> own = d.row == hint::openStairStep ? std::vector<int>{hint::openStairStep, hint::takeOrnateRod}
                                                                  : std::vector<int>{d.row};
        expected = own.back() + 1;
        if (d.row == hint::enterFinalDoor) {
            EXPECT_TRUE(d.retired.empty());
            return;
        }
        EXPECT_EQ(d.retired, own);
        for (int r = 1; r <= wx::kHintCount - 1; ++r)
            ASSERT_EQ(hintOpen(r), r < expected ? 0 : 1) << "hint " << r;
        EXPECT_EQ(wxs().currentHint, expected);
        EXPECT_EQ(lines(shell::Files::removedHintsFile("wx"))[static_cast<size_t>(own.back() - 1)], "0");
    };
    const walk::Result r = play(o);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(expected, wx::kHintCount + 1);
    EXPECT_EQ(r.rowsCompleted, wx::kHintCount - 1);
    EXPECT_EQ(sh->scenarch.currentName(), "wx_credits2");
    expectFreshFiles();
}

// Stopped after a step and left where a player might leave it, the play goes on from there.
TEST_P(WxPlayThrough, TakesUpAPlayLeftInACloseUpTheGameMenuOrTheJournal) {
    takeUpPlaysLeftAround("wx", "closeup_loosebrick", wx::kHintCount, wx::item::blankJournal, {20, 12});
}

INSTANTIATE_TEST_SUITE_P(Profiles, WxPlayThrough, ::testing::ValuesIn(playtest::kProfiles));

}  // namespace
