/*
 * Twelve stones toggle between lit and unlit, with one slot and one glow picture for each. A tap
 * writes and saves the slot at once, fades the glow while the scene is busy, and compares the
 * whole ring with the answer when the fade ends. A match sets the solved slot, which freezes the
 * stones, and fades in the beams; the journal page follows once they are fully shown.
 */
#include "games/wx/closeup_runes.h"

#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
constexpr int beams = 111;
}  // namespace row

// Needs the twelve stone slots to be numbered in a row, since stone n is found by offset from the
// first.
constexpr int stoneSlot(int n) { return slot::runeStone1Lit + n - 1; }
constexpr bool inAnswer(int n) { return n == 5 || n == 8 || n == 9 || n == 12; }
}  // namespace

const std::array<RuneRing::Stone, RuneRing::kStones> RuneRing::kLayout = {{
    {665, 78, 610, 120, 90, 120, 31},
    {837, 104, 688, 180, 80, 104, 55},
    {845, 293, 720, 304, 100, 150, -14},
    {833, 529, 688, 446, 100, 112, 40},
    {676, 564, 600, 514, 90, 112, -27},
    {455, 571, 464, 544, 106, 182, 90},
    {263, 561, 332, 516, 82, 112, 35},
    {152, 526, 270, 448, 100, 112, 65},
    {136, 281, 232, 306, 108, 160, 4},
    {164, 96, 276, 170, 82, 104, 120},
    {284, 72, 336, 116, 72, 104, 145},
    {479, 54, 472, 70, 106, 196, 90},
}};

RuneRing::RuneRing(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/runes_bg.jpg");
    for (int n = 1; n <= kStones; ++n) {
        const Stone& s = kLayout[static_cast<size_t>(n - 1)];
        glows_[static_cast<size_t>(n - 1)] = addSlotOverlay("closeup_runes_glow" + std::to_string(n),
                                                             "images_wx/r" + std::to_string(n) + ".png", s.glowX,
                                                             s.glowY, stoneSlot(n));
    }
    // Created in stone order, so where two areas overlap the higher-numbered one is on top.
    for (int n = 1; n <= kStones; ++n) {
        const Stone& s = kLayout[static_cast<size_t>(n - 1)];
        // The touch areas are separate shapes from the glows, so a stone can be tapped while its
        // glow is invisible.
        eng::RectShape* spot =
            makeSpot("closeup_runes_stone" + std::to_string(n), s.hitX, s.hitY, s.hitW, s.hitH, s.hitRotation);
        spot->onTouch = [this, n](eng::TouchEvent& e) { return toggleRuneStone(e, n); };
    }
    // Touchable only once shown: while hidden it must not answer for the stones beneath.
    beams_ = addSlotOverlay("closeup_runes_beams", "images_wx/runesolved.png", 446, 390, slot::runesSolved);
    beams_->onTouch = [this](eng::TouchEvent& e) { return touchBeams(e); };
}

std::unique_ptr<shell::Scene> RuneRing::make(shell::Shell& sh) { return std::make_unique<RuneRing>(sh); }

bool RuneRing::toggleRuneStone(eng::TouchEvent& e, int n) {
    // Claimed in every case, so only the topmost area under the finger reacts.
    if (!acts(e) || slotTrue(slot::runesSolved)) return true;
    holdBusy();
    playSFX("sfx_click");
    eng::Image* glow = glows_[static_cast<size_t>(n - 1)];
    // The glow's own alpha decides the direction. Taps are refused while a fade is running, so it
    // is read at 0 or 1, and 0.5 merely divides the two.
    const bool light = glow->alpha < 0.5;
    setSlot(stoneSlot(n), light);
    saveGameData();
    eng::Tween t;
    t.time = kFadeMs;
    t.alpha = light ? 1.0 : 0.0;
    t.onComplete = [this] {
        // Released before the test, because a solve takes its own hold for the length of the
        // beams.
        releaseBusy();
        checkRuneStones();
    };
    shell().engine.transitions().to(glow, std::move(t));
    return true;
}

// Unlit stones count as much as lit ones: with 5, 8, 9 and 12 lit and stone 3 lit too, the loop
// fails at stone 3.
bool RuneRing::solvable() const {
    if (slotTrue(slot::runesSolved)) return false;
    for (int n = 1; n <= kStones; ++n)
        if (slotTrue(stoneSlot(n)) != inAnswer(n)) return false;
    return true;
}

void RuneRing::checkRuneStones() {
    if (!solvable()) return;
    holdBusy();
    retireHint(hint::lightRunes);
    // Set before the beams fade in, so toggleRuneStone refuses taps from here on and a later visit
    // builds the scene with the beams shown.
    setSlot(slot::runesSolved, true);
    saveGameData();
    playSFX("sfx_ancient");
    eng::Tween t;
    t.time = kBeamsMs;
    t.alpha = 1;
    t.onComplete = [this] {
        releaseBusy();
        takeNote("page4");
    };
    shell().engine.transitions().to(beams_, std::move(t));
}

// Returns false, so the touch goes on to a stone beneath, which claims it and does nothing once
// the ring is solved.
bool RuneRing::touchBeams(eng::TouchEvent& e) {
    if (acts(e) && slotTrue(slot::runesSolved)) popText(row::beams);
    return false;
}

void registerRuneRing(shell::SceneRegistry& registry) {
    registry.add(RuneRing::kName, shell::SceneRole::CloseUp, "wx", &RuneRing::make);
}

}  // namespace wx
