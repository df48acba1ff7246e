/*
 * Three sliders each choose one of eleven numbers, shown as a tens and a units digit. The slots
 * hold positions 1 to 11, not the numbers: a drag turns the slider's height into a position,
 * stores it, redraws the digits from the slots and tests the combination. The test also runs on
 * entry, and it passes only with both paper slots set. A solve lights the lamp, clears the note
 * from the inventory and, after a short delay, moves to the inside of the safe.
 */
#include "games/wx/closeup_safe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/engine.h"
#include "games/wx/closeups.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kValues[WallSafe::kPositions] = {0, 15, 23, 34, 42, 55, 64, 77, 83, 92, 99};
constexpr double kSliderX[3] = {270, 488, 706};
constexpr double kDigitY = 175;
constexpr double kTensX[3] = {237, 455, 677}, kUnitsX[3] = {287, 505, 727};
// The combination as slider positions: the display reads 42, 34, 15.
constexpr int kCombination[3] = {5, 4, 2};
// Eleven positions leave ten gaps, so a step is 200 / 10 = 20 units of height.
constexpr double kStep = (WallSafe::kBottomY - WallSafe::kTopY) / (WallSafe::kPositions - 1);

int sliderSlot(int n) { return slot::safeSlider1 + n - 1; }
}  // namespace

WallSafe::WallSafe(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/safe_bg.jpg");
    lamp_ = addOverlay(std::string(kName) + "_lamp", "images_wx/safe_greenon.jpg", 888, 392, false);
    for (int n = 1; n <= 3; ++n) {
        // The slider is rebuilt exactly on its step, so one dropped between two steps stands
        // slightly lower on the next visit.
        const double y = kBottomY - kStep * (positionOf(n) - 1);
        eng::Image* s = eng::newImage(*this, "images_wx/safehandle.png", kSliderX[n - 1], y);
        s->name = std::string(kName) + "_slider" + std::to_string(n);
        addDrag(s, Drag{[this, n](eng::Vec2 p) { grabSlider(n, p); }, [this, n](eng::Vec2 p) { dragSafeSlider(n, p); },
                        {}});
        sliders_[static_cast<size_t>(n - 1)] = s;
    }
    auto sheet = std::make_shared<eng::ImageSheet>("images_wx/imagesheet_safenumbers.jpg", 50, 70, 10, 520, 72);
    for (int n = 1; n <= 3; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        tens_[i] = eng::newSprite(*this, sheet, {eng::SpriteSequence{"digits", 1, 10}}, kTensX[i], kDigitY);
        tens_[i]->name = std::string(kName) + "_tens" + std::to_string(n);
        units_[i] = eng::newSprite(*this, sheet, {eng::SpriteSequence{"digits", 1, 10}}, kUnitsX[i], kDigitY);
        units_[i]->name = std::string(kName) + "_units" + std::to_string(n);
    }
    eng::Image* cover = eng::newImage(*this, "images_wx/safeoverlay.png", 478, 174);
    cover->name = std::string(kName) + "_overlay";
    updateSafeDigits();
    startEntryTest([this] { checkSafeCombination(); });
}

std::unique_ptr<shell::Scene> WallSafe::make(shell::Shell& sh) { return std::make_unique<WallSafe>(sh); }

// Dragging sets the slider slots without saving; this keeps the positions of a safe left unsolved.
void WallSafe::cleanUp() {
    WxScene::cleanUp();
    saveGameData();
}

int WallSafe::valueAt(int position) { return kValues[std::clamp(position, 1, kPositions) - 1]; }

// Rounds down to the last step reached going up: y 390 gives 1 + 80 / 20 = 5, and so does 375,
// while position 11 needs the very top, 270.
int WallSafe::positionAt(double y) {
    const double clamped = std::clamp(y, kTopY, kBottomY);
    return 1 + static_cast<int>(std::floor((kBottomY - clamped) / kStep));
}

int WallSafe::positionOf(int n) const {
    return std::clamp(static_cast<int>(slotNumber(sliderSlot(n), 1)), 1, kPositions);
}

// Keeps the gap between finger and slider centre, so the slider does not jump when grabbed off
// centre. Grabbed at 480 while standing at 470, the offset is 10, and a finger at 400 then puts it
// at 390.
void WallSafe::grabSlider(int n, eng::Vec2 finger) { grabOffset_ = finger.y - sliders_[static_cast<size_t>(n - 1)]->y; }

void WallSafe::dragSafeSlider(int n, eng::Vec2 finger) {
    eng::Image* s = sliders_[static_cast<size_t>(n - 1)];
    s->y = std::clamp(finger.y - grabOffset_, kTopY, kBottomY);
    setSlot(sliderSlot(n), positionAt(s->y));
    updateSafeDigits();
    checkSafeCombination();
}

void WallSafe::updateSafeDigits() {
    for (int n = 1; n <= 3; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        const int v = valueAt(positionOf(n));
        // Frame 1 is the digit 0, hence the added 1: 42 shows tens frame 5 and units frame 3, and
        // 0 shows as 00.
        tens_[i]->setFrame(1 + v / 10);
        units_[i]->setFrame(1 + v % 10);
    }
}

void WallSafe::checkSafeCombination() {
    // Once only: the entry test may come due while a solve by drag is already under way.
    if (solving_) return;
    // Without both halves the right positions do nothing, and the entry test picks them up once
    // the papers have been taken.
    if (!slotTrue(slot::paperOneTaken) || !slotTrue(slot::paperTwoTaken)) return;
    for (int n = 1; n <= 3; ++n)
        if (static_cast<int>(slotNumber(sliderSlot(n))) != kCombination[n - 1]) return;
    solving_ = true;
    // Ends the drag so that a finger still moving cannot shift a slider off the combination during
    // the delay.
    releaseDrag();
    holdBusy();
    retireHint(hint::openSafe);
    setSlot(slot::wallSafeOpen, true);
    saveGameData();
    lamp_->alpha = 1;
    playSFX("sfx_butterfly");
    // The note may be held as halves or as the joined item, so each is removed only if present.
    for (int it : {item::paperOne, item::paperTwo, item::combination})
        if (game().hasItem(itemName(it))) removeItem(it);
    shell().engine.timers().after(kSolveDelayMs, [this] { finishSolve(); }, this);
}

void WallSafe::finishSolve() {
    // Released first: the scene manager refuses a change while busy is above 0.
    releaseBusy();
    leave("closeup_insidesafe", "fade");
}

void registerWallSafe(shell::SceneRegistry& registry) {
    registry.add(WallSafe::kName, shell::SceneRole::CloseUp, "wx", WallSafe::make);
}

}  // namespace wx
