/*
 * Turns a finger's drag around a dial into angles for the coupled dials and tests them against
 * their marks. grab takes a snapshot of the angles, and turn works out every new position from
 * that snapshot, so small errors do not pile up over a long drag. Each move ends in
 * checkBasementDials, which fades the lamps and, once all three are lit, saves the open door and
 * holds busy. A timer then lets finishSolve release busy and leave.
 */
#include "games/wx/closeup_dials.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/closeups.h"
#include "shell/shell.h"

namespace wx {

namespace {
struct DialLayout {
    const char* name;
    eng::Vec2 centre;
    double markLow, markHigh;  // open window
    int sameWay, oppositeWay;  // driven dials, -1 when none
};
constexpr DialLayout kDials[3] = {
    {"left", {170, 178}, 48, 52, BasementDials::Right, BasementDials::Middle},
    {"middle", {480, 238}, 268, 272, -1, BasementDials::Left},
    {"right", {790, 178}, 128, 132, -1, BasementDials::Middle},
};

// Brings an angle into 0 up to but not including 360, so -10 becomes 350 and 370 becomes 10.
double wrap360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative remainder rounds up to 360 when shifted.
    return r >= 360.0 ? 0.0 : r;
}

double directionTo(eng::Vec2 centre, eng::Vec2 p) {
    return std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / std::numbers::pi;
}
}  // namespace

BasementDials::BasementDials(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/basementpuzzle_bg.jpg");
    for (int d = 0; d < 3; ++d) {
        const DialLayout& lay = kDials[d];
        eng::Image* dial = eng::newImage(*this, "images_wx/basementcircle1.png", lay.centre.x, lay.centre.y);
        dial->name = std::string(kName) + "_" + lay.name;
        // A copy for this pass of the loop, so each dial's handlers keep their own index.
        const Dial which = static_cast<Dial>(d);
        addDrag(dial, Drag{[this, which](eng::Vec2 p) { grab(which, p); }, [this, which](eng::Vec2 p) { turn(which, p); },
                           [this](eng::Vec2) { checkBasementDials(); }});
        dials_[static_cast<size_t>(d)] = dial;
    }
    eng::Image* hl = eng::newImage(*this, "images_wx/basement_hl.png", 480, 208);
    hl->name = std::string(kName) + "_highlight";
    for (int d = 0; d < 3; ++d) {
        const DialLayout& lay = kDials[d];
        eng::Image* lamp = addOverlay(std::string(kName) + "_lamp_" + lay.name, "images_wx/basement_glow.png",
                                      lay.centre.x, lay.centre.y, false);
        lamps_[static_cast<size_t>(d)] = lamp;
    }
    showAngles();
}

std::unique_ptr<shell::Scene> BasementDials::make(shell::Shell& sh) { return std::make_unique<BasementDials>(sh); }

void BasementDials::cleanUp() {
    WxScene::cleanUp();
    saveGameData();
}

bool BasementDials::atMark(Dial d, double a) { return a > kDials[d].markLow && a < kDials[d].markHigh; }

void BasementDials::showAngles() {
    for (size_t d = 0; d < 3; ++d) dials_[d]->rotation = angles_[d];
}

void BasementDials::grab(Dial d, eng::Vec2 finger) {
    // Keeps the dial from jumping to the finger. A dial at 90 grabbed at direction 30 gives -60;
    // when the finger reaches 50, turn sets 50 + 60 = 110.
    grabOffset_ = directionTo(kDials[d].centre, finger) - angles_[d];
    startAngles_ = angles_;
}

void BasementDials::turn(Dial d, eng::Vec2 finger) {
    if (slotTrue(slot::finalDoorOpen)) return;
    angles_[d] = wrap360(directionTo(kDials[d].centre, finger) - grabOffset_);
    // Crossing 0 needs no special case: from 350 to 10 this is -340, and wrap360 makes that the
    // same as +20 for the driven dials. Turning the left dial by 50 from the starting angles gives
    // 50, 40 and 230.
    const double t = angles_[d] - startAngles_[d];
    if (const int s = kDials[d].sameWay; s >= 0) angles_[static_cast<size_t>(s)] = wrap360(startAngles_[static_cast<size_t>(s)] + t);
    if (const int o = kDials[d].oppositeWay; o >= 0)
        angles_[static_cast<size_t>(o)] = wrap360(startAngles_[static_cast<size_t>(o)] - t);
    showAngles();
    checkBasementDials();
}

void BasementDials::checkBasementDials() {
    // Busy is held from the solve on, so the check at the end of the drag cannot start a second
    // one.
    if (shell().state.busy != 0) return;
    eng::Transitions& tr = shell().engine.transitions();
    bool all = true;
    for (int d = 0; d < 3; ++d) {
        const bool lit = atMark(static_cast<Dial>(d), angles_[static_cast<size_t>(d)]);
        all = all && lit;
        eng::Image* lamp = lamps_[static_cast<size_t>(d)];
        // A fade still running toward the other state must not overwrite this one.
        tr.cancel(lamp);
        eng::Tween fade;
        fade.time = kLampFadeMs;
        fade.alpha = lit ? 1 : 0;
        tr.to(lamp, std::move(fade));
    }
    if (!all) return;
    holdBusy();
    retireHint(hint::solveDials);
    setSlot(slot::finalDoorOpen, true);
    saveGameData();
    playSFX("sfx_butterfly");
    // The fades just started would leave the lamps dim for part of the 400 ms wait, so they are
    // stopped and the lamps set fully lit.
    for (eng::Image* lamp : lamps_) {
        tr.cancel(lamp);
        lamp->alpha = 1;
    }
    shell().engine.timers().after(kSolveDelayMs, [this] { finishSolve(); }, this);
}

void BasementDials::finishSolve() {
    // Released first: the scene manager refuses a change while busy is above 0.
    releaseBusy();
    releaseDrag();
    leave("basement", "fade");
}

void registerBasementDials(shell::SceneRegistry& registry) {
    registry.add(BasementDials::kName, shell::SceneRole::CloseUp, "wx", BasementDials::make);
}

}  // namespace wx
