// The library's five-key piano: a key is missing until the piano key is fitted. The winder plays
// a melody on the keys' lights and the player plays it back; three melodies of growing length,
// a green light for each repeated, and after the third the view slides up inside the piano.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "games/vh/board.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

// The name serves twice, for the registry entry and for the base class, so a rename has to reach
// the scenes that open it too.
constexpr const char* kName = "vh_closeup_piano";
constexpr int kKeys = 5, kMissingKey = 4, kRounds = 3;
constexpr double kNoteMs = 700, kWinderOutMs = 300, kWinderShift = 140;
// Keys are numbered from 1 in the order they are to be pressed. The shorter rows are filled up
// with zeros, which are no keys; kLength says where a row really ends.
constexpr std::array<std::array<int, 7>, kRounds> kMelodies = {{
    {4, 5, 3, 2, 1},
    {2, 5, 5, 4, 1, 3},
    {1, 4, 3, 5, 1, 2, 1},
}};
// Has to match the rows above. A length one too long would make the winder reach a 0 and look up
// light -1.
constexpr std::array<int, kRounds> kLength = {5, 6, 7};

// Keys 1 and 5 are 160 wide, the three between 150, side by side.
constexpr std::array<double, kKeys> kKeyX = {175, 330, 480, 630, 785};
// The x values are centres: key 1 covers 95 to 255 and key 2 goes on from 255 to 405, so no gap or
// overlap is left between the tap spots.
constexpr std::array<double, kKeys> kKeyW = {160, 150, 150, 150, 160};
constexpr double kKeyY = 280, kKeyH = 400;
constexpr Spot kWinderRest{480, 560, 300, 150};

namespace msg {
constexpr int gapLook = 89, keyFitted = 90;
}

// round_ is at once the number of melodies repeated, the index of the one to play next and the
// number of green lights. tapKey collects notes in entry_, checkMelody judges them and moves
// round_ on, and finish leaves for the next scene. Since round_ ends at 3, one past the last
// melody, whatever calls melody() or length() has to rule that value out first.
class Piano : public BoardCloseUp {
public:
    explicit Piano(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        round_ = readRound();
        const bool fitted = slotTrue(slot::pianoKeyPlaced);
        for (int k = 1; k <= kKeys; ++k) {
            eng::Image* s = addPicture("shadow" + std::to_string(k), "vh_closeup_piano_shadow.png",
                                       {kKeyX[k - 1], kKeyY + 10, kKeyW[k - 1], kKeyH});
            s->alpha = k == 1 ? 0.5 : k == kMissingKey && !fitted ? 0 : 1;
            shadows_.push_back(s);
        }
        winder_ = addPicture("winder", "vh_closeup_piano_slider.png", kWinderRest);
        // With two melodies repeated, greens 1 and 2 come up lit and the third stays dark.
        for (int g = 1; g <= kRounds; ++g)
            greens_.push_back(addPicture("green" + std::to_string(g),
                                         "vh_closeup_piano_green" + std::to_string(g) + ".jpg",
                                         {380.0 + 100 * (g - 1), 40, 60, 40}, round_ >= g));
        for (int k = 1; k <= kKeys; ++k)
            lights_.push_back(addPicture("light" + std::to_string(k),
                                         "vh_closeup_piano_light" + std::to_string(k) + ".jpg",
                                         {kKeyX[k - 1], 60, kKeyW[k - 1], 40}, false));
        eng::Group* masked = addMaskedLayer("keys", "vh_closeup_piano_mask.jpg");
        for (int k = 1; k <= kKeys; ++k)
            keys_.push_back(addPicture("key" + std::to_string(k), "vh_closeup_piano_key" + std::to_string(k) + ".png",
                                       {kKeyX[k - 1], kKeyY, kKeyW[k - 1], kKeyH}, k != kMissingKey || fitted, masked));
        addSpot("windertap", kWinderRest, [this] { tapWinder(); });
        // The missing key gets a spot as well, and while it is missing every key's spot serves to
        // fit it. The spots are separate from the pictures, so a key's dip does not move its spot.
        for (int k = 1; k <= kKeys; ++k)
            addSpot("keytap" + std::to_string(k), {kKeyX[k - 1], kKeyY, kKeyW[k - 1], kKeyH}, [this, k] { tapKey(k); });
        // A game stopped between the third melody and the change reopens on the finish.
        winTest([this] { return round_ >= kRounds; }, [this] { finish(); },
                round_ >= kRounds ? Opening::Test : Opening::NoTest);
    }

    bool piecesInside() const override { return round_ >= 0 && round_ <= kRounds; }

private:
    // A count that is not a whole number from 0 reads as none repeated; past three, as three.
    int readRound() const {
        const shell::Value& v = game().gameData[slot::pianoRound];
        const double r = v.numberOr(0);
        // Infinity equals its own floor, so it needs the finite test. A stored 2.5, -1 or text
        // gives 0.
        if (!v.isNumber() || !std::isfinite(r) || std::floor(r) != r || r < 0) return 0;
        // Clamped before the cast, so a huge stored number is never turned into an int it does not
        // fit: 7 gives 3.
        return r > kRounds ? kRounds : static_cast<int>(r);
    }
    const std::array<int, 7>& melody() const { return kMelodies[static_cast<size_t>(round_)]; }
    int length() const { return kLength[static_cast<size_t>(round_)]; }
    void playNote(int k) { playSFX("sfx_vh_piano_note_" + std::to_string(k)); }

    // Without the fitted key the winder gives just the look text. The hold taken here lasts until
    // the winder is back at rest, when the melody has ended.
    void tapWinder() {
        if (!slotTrue(slot::pianoKeyPlaced)) return popText(msg::gapLook);
        if (round_ >= kRounds) return;
        Hold h = hold();
        playSFX("sfx_vh_piano_winder");
        // The way back takes as long as the melody: for five notes 3500 ms, after the 300 ms out.
        // The last note starts at 3100 and its light is dark at 3800, just as the winder arrives.
        const double back = kNoteMs * length();
        tween(winder_, {.time = kWinderOutMs, .x = kWinderRest.x + kWinderShift});
        tween(winder_, {.time = back, .delay = kWinderOutMs, .x = kWinderRest.x, .onComplete = [this, h]() mutable {
                            // Keys pressed before the demonstration do not count.
                            entry_.clear();
                            h.release();
                        }});
        // Everything is scheduled at once, by delays from now. A light takes 200 ms up and 500
        // down, together one note, so the double 5 in the second melody shows as two flashes: the
        // first is dark at 1700, when the second begins.
        for (int i = 0; i < length(); ++i) {
            const int k = melody()[static_cast<size_t>(i)];
            const double at = kWinderOutMs + kNoteMs * i;
            after(at, [this, k] { playNote(k); });
            eng::Image* light = lights_[static_cast<size_t>(k - 1)];
            fadeTo(light, 1, 200, at);
            fadeTo(light, 0, 500, at + 200);
        }
    }

    // Until the piano key is fitted a tap on any key is an attempt to use the item, and the tap
    // that fits it plays no note.
    void tapKey(int k) {
        if (!slotTrue(slot::pianoKeyPlaced)) {
            useStep(msg::gapLook, Use{.item = item::pianoKey,
                                      .slot = slot::pianoKeyPlaced,
                                      .hint = hint::fitPianoKey,
                                      .sound = "sfx_vh_place_piano_button",
                                      .message = msg::keyFitted,
                                      .then = [this] {
                                          keys_[kMissingKey - 1]->alpha = 1;
                                          shadows_[kMissingKey - 1]->alpha = 1;
                                      }});
            return;
        }
        // After the third melody there is no row left for checkMelody to compare with.
        if (round_ >= kRounds) return;
        Hold h = hold();
        playNote(k);
        // The note is entered at once but judged when the shadow is back, 450 ms later; the hold
        // covers that time, so notes are judged one by one.
        entry_.push_back(k);
        eng::Image* key = keys_[static_cast<size_t>(k - 1)];
        tween(key, {.time = 150, .y = kKeyY + 20});
        tween(key, {.time = 300, .delay = 150, .y = kKeyY});
        eng::Image* light = lights_[static_cast<size_t>(k - 1)];
        fadeTo(light, 1, 150);
        fadeTo(light, 0, 300, 150);
        eng::Image* shadow = shadows_[static_cast<size_t>(k - 1)];
        tween(shadow, {.time = 150, .xScale = 1.02, .yScale = 1.05, .alpha = 1});
        tween(shadow,
              {.time = 300, .delay = 150, .xScale = 1, .yScale = 1, .alpha = 0.5, .onComplete = [this, h]() mutable {
                   // The note's own hold ends before the check, which takes a separate one if the
                   // last melody is complete.
                   h.release();
                   checkMelody();
               }});
    }

    // A wrong key empties the entry and is not taken as the first note of a new try.
    void checkMelody() {
        // Run after every note, so entry_ is either empty or a correct beginning of the melody and
        // cannot outgrow it. In the first round 4, 5 is kept, then 2 instead of 3 empties it and
        // the player starts again from 4.
        for (size_t i = 0; i < entry_.size(); ++i)
            if (entry_[i] != melody()[i]) return entry_.clear();
        if (static_cast<int>(entry_.size()) < length()) return;
        entry_.clear();
        // Raised and saved before any light or scene change, so leaving right after a melody does
        // not lose it.
        ++round_;
        setSlot(slot::pianoRound, shell::Value(round_));
        saveGameData();
        if (round_ < kRounds) {
            playSFX("sfx_vh_lit_button");
            greens_[static_cast<size_t>(round_ - 1)]->alpha = 1;
            return;
        }
        // No fourth melody: nothing is acted on until the change.
        finishHold_ = hold();
        // round_ is 3 by now, so the test handed to winTest holds and its finish step follows.
        checkWin();
    }

    // Reached from play or from a reopened finished game. In the second case finishHold_ was never
    // taken and is still the default one.
    void finish() {
        retireHint(hint::playPiano);
        playSFX("sfx_vh_lit_button");
        playSFX("sfx_vh_solved_piano_sequence");
        greens_[kRounds - 1]->alpha = 1;
        finishHold_.release();
        goTo("vh_closeup_piano2");
    }

    int round_ = 0;
    std::vector<int> entry_;
    // A member because checkMelody takes it and finish, in another call, gives it back.
    Hold finishHold_;
    eng::Image* winder_ = nullptr;
    // Filled in key or round order, so number n is at index n - 1.
    std::vector<eng::Image*> shadows_, greens_, lights_, keys_;
};

}  // namespace

void registerPiano(shell::SceneRegistry& registry) {
    registry.add(kName, shell::SceneRole::CloseUp, "vh", [](shell::Shell& sh) { return std::make_unique<Piano>(sh); });
}

}  // namespace vh
