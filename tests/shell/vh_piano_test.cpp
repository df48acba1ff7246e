// The piano: the gap takes only the piano key, the winder plays the melody and empties whatever
// was keyed before it, a wrong key empties the entry, and a game stopped after the third melody
// was accepted finishes into the reward on the next opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/files.h"
#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

constexpr const char* kPiano = "vh_closeup_piano";
constexpr double kKeyX[] = {175, 330, 480, 630, 785};
constexpr eng::Vec2 kWinder{480, 560};

class VhPiano : public VhBoardTest {
protected:
    void key(int k) {
        tapAt(kKeyX[k - 1], 280);
        settle();
    }
    void keys(const std::vector<int>& ks) {
        for (int k : ks) key(k);
    }
    double round() { return slotNum(slot::pianoRound); }
    double green(int g) { return alphaOf(std::string(kPiano) + "_green" + std::to_string(g)); }
};

TEST_F(VhPiano, BeforeTheKeyIsFittedEveryKeyAndTheWinderAnswerWithTheGap) {
    enterWith(kPiano);
    for (int k = 1; k <= 5; ++k) {
        clearBanner();
        tapAt(kKeyX[k - 1], 280);
        expectMessage(89);
    }
    hold(item::oars);
    clearBanner();
    tapAt(kWinder.x, kWinder.y);
    expectMessage(89);
    EXPECT_EQ(sh->state.busy, 0);
    tapAt(kKeyX[0], 280);
    expectMessage(-1);
    hold(item::pianoKey);
    tapAt(kKeyX[2], 280);
    expectMessage(90);
    EXPECT_FALSE(has(item::pianoKey));
    EXPECT_EQ(savedSlot(slot::pianoKeyPlaced), "true");
    EXPECT_EQ(hintOpen(hint::fitPianoKey), 0);
    EXPECT_EQ(alphaOf(std::string(kPiano) + "_key4"), 1);
    EXPECT_EQ(alphaOf(std::string(kPiano) + "_shadow4"), 1);
}

TEST_F(VhPiano, AWrongKeyEmptiesTheEntryAndTheWinderDiscardsAPartialOne) {
    enterWith(kPiano, {{slot::pianoKeyPlaced, true}});
    hold(item::oars);  // ignored once the key is in
    keys({4, 5, 3, 2, 2});
    EXPECT_EQ(round(), 0);
    keys({4, 5, 3, 2, 1});
    EXPECT_EQ(round(), 1);
    EXPECT_EQ(savedSlot(slot::pianoRound), "1");
    EXPECT_EQ(green(1), 1);
    EXPECT_EQ(green(2), 0);
    EXPECT_EQ(plays("sfx_vh_lit_button"), 1);

    // Melody 2 keyed in part, then the winder: its demonstration lasts 300 + 4200 ms and
    // plays the six notes, and the part keyed before counts no more.
    keys({2, 5});
    const int notes = plays("sfx_vh_piano_note_1");
    const double t0 = engine->now();
    tapAt(kWinder.x, kWinder.y);
    settle();
    EXPECT_NEAR(engine->now() - t0, 4500, 40);
    EXPECT_EQ(plays("sfx_vh_piano_note_1") - notes, 1);
    keys({5, 4, 1, 3});
    EXPECT_EQ(round(), 1);
    keys({2, 5, 5, 4, 1, 3});
    EXPECT_EQ(round(), 2);
    // A visit later the round stands, and so do the lights.
    enter(kPiano);
    EXPECT_EQ(green(1), 1);
    EXPECT_EQ(green(2), 1);
    EXPECT_EQ(green(3), 0);
}

TEST_F(VhPiano, AGameStoppedAfterTheThirdMelodyWasAcceptedFinishesIntoTheRewardOnTheNextOpening) {
    enterWith(kPiano, {{slot::pianoKeyPlaced, true}, {slot::pianoRound, 2}});
    keys({1, 4, 3, 5, 1, 2});
    tapAt(kKeyX[0], 280);
    // From the acceptance to the change nothing is acted on.
    for (int i = 0; i < 60 && sh->scenarch.currentName() == kPiano; ++i) {
        EXPECT_GT(sh->state.busy, 0);
        step();
    }
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_piano2");
    EXPECT_EQ(effectShown(), "slideUp");
    EXPECT_EQ(plays("sfx_vh_solved_piano_sequence"), 1);
    settle();

    // The run stopped right after the write that saved the third melody.
    auto slotLine = [](const std::string& file, int n) {
        size_t at = 0;
        for (int i = 1; i < n && at != std::string::npos; ++i) at = file.find('\n', at) + 1;
        return file.substr(at, file.find('\n', at) - at);
    };
    int k = 0;
    for (int w = 1; w <= writes() && !k; ++w) {
        const auto& files = kept().history[static_cast<size_t>(w - 1)];
        const auto f = files.find(shell::Files::gameDataFile("vh"));
        if (f != files.end() && slotLine(f->second, slot::pianoRound) == "3") k = w;
    }
    ASSERT_GT(k, 0);
    auto run = nextRunAfterWrite(k);
    EXPECT_EQ(run->vh().gameData[slot::pianoDoorsOpen].isTrue(), false);
    run->sh->changeScene(kPiano);
    for (int i = 0; i < 120 && run->sh->scenarch.currentName() == kPiano; ++i) run->engine->step();
    EXPECT_EQ(run->sh->scenarch.currentName(), "vh_closeup_piano2");
    EXPECT_EQ(run->vh().removedHints[hint::playPiano - 1], 0);
}

}  // namespace
