// Game two played from a new game to its credits the way a player would, by the autoplayer: the
// collection menu, the title, Start and the story, then every step of the hint walkthrough in
// order by taps, drags and satchel selections through the real hit test, each step retiring its
// own hint row and no other; the seasons changed at the statues, the crystal chamber, the
// endings, the reset and the credits. At the end every file of game two holds what a fresh reset
// writes. The autoplayer also picks up a play left in a close-up, the game menu or the journal.
#include <map>
#include <string>
#include <vector>

#include "games/qz/state.h"
#include "playthrough_fixture.h"
#include "scene_fixture.h"
#include "shell/hints.h"

namespace {

namespace hint = qz::hint;

class QzPlayThrough : public playtest::PlayThrough {
protected:
    walk::Result play(const walk::Options& o = {}) { return PlayThrough::play("qz", o); }
    int hintOpen(int r) { return PlayThrough::hintOpen("qz", r); }
    std::string season() {
        const shell::Value& v = sh->state.userSettings[shell::slot::season];
        return v.isText() ? v.text() : "";
    }
};

TEST_P(QzPlayThrough, FromANewGameToTheCreditsByTheHintWalkthrough) {
    // The season each change leaves.
    const std::map<int, std::string> changes = {{hint::changeToSpring, "spr"},
                                                {hint::changeToWinter, "win"},
                                                {hint::changeToSummer, "sum"},
                                                {hint::changeToAutumn, "aut"}};
    int expected = 1;
    walk::Options o;
    o.afterStep = [&](const walk::StepDone& d) {
        SCOPED_TRACE("the step of hint " + std::to_string(d.row) + " in " + d.scene);
        if (expected == 1) {
            // The story ran and a new game began, in autumn, with the first stone.
            EXPECT_TRUE(sh->state.userSettings[shell::slot::qzGameStarted].isTrue());
            EXPECT_EQ(d.scene, "closeup_flints");
        }
        ASSERT_EQ(d.row, expected) << "steps out of hint order";
        ++expected;
        if (d.row == hint::placeFourStones) {
            EXPECT_TRUE(d.retired.empty());
            return;
        }
        EXPECT_EQ(d.retired, std::vector<int>{d.row});
        for (int r = 1; r < qz::kHintCount; ++r) ASSERT_EQ(hintOpen(r), r < expected ? 0 : 1) << "hint " << r;
        EXPECT_EQ(lines(shell::Files::removedHintsFile("qz"))[static_cast<size_t>(d.row - 1)], "0");
        if (auto c = changes.find(d.row); c != changes.end()) {
            EXPECT_EQ(season(), c->second);
        }
    };
    const walk::Result r = play(o);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(expected, qz::kHintCount + 1);
    EXPECT_EQ(sh->scenarch.currentName(), "qz_credits2");
    scenetest::expectFilesOfAFreshReset(engine->documents(), "qz", shell::qz_resetGame);
}

// Stopped after a step and left where a player might leave it, the play goes on from there.
TEST_P(QzPlayThrough, TakesUpAPlayLeftInACloseUpTheGameMenuOrTheJournal) {
    takeUpPlaysLeftAround("qz", "closeup_flints", qz::kHintCount, qz::item::blankJournal, {30, 20});
}

INSTANTIATE_TEST_SUITE_P(Profiles, QzPlayThrough, ::testing::ValuesIn(playtest::kProfiles));

}  // namespace
