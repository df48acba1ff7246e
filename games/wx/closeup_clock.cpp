/*
 * Shows a clock face whose two knobs, dragged along arcs on either side, turn the hands. Each drag
 * move goes through moveKnob, which places the knob, stores its rounded position in slots, turns
 * its hand and tests for the solution. The slots are read back when the scene is built, and saved
 * on leaving or solving. A solved clock holds busy for a short delay, then leaves for the cuckoo.
 */
#include "games/wx/closeup_clock.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "shell/shell.h"

namespace wx {

ClockHands::ClockHands(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/clock_bg.jpg");
    hour_.slotX = slot::hourKnobX;
    hour_.slotY = slot::hourKnobY;
    hour_.hour = true;
    minute_.slotX = slot::minuteKnobX;
    minute_.slotY = slot::minuteKnobY;
    minute_.hour = false;
    hour_.image = addOverlay("closeup_clock_hourknob", "images_wx/clockbutton.png", slotNumber(slot::hourKnobX, 198),
                             slotNumber(slot::hourKnobY, 126), true);
    minute_.image = addOverlay("closeup_clock_minuteknob", "images_wx/clockbutton.png",
                               slotNumber(slot::minuteKnobX, 758), slotNumber(slot::minuteKnobY, 394), true);
    // The hands carry no handlers, so touches reach the knobs through them.
    minute_.hand = addOverlay("closeup_clock_minutehand", "images_wx/minutehand.png", kCentreX, kCentreY, true);
    minute_.hand->rotation = handAngle(slotNumber(slot::minuteKnobY, 394));
    hour_.hand = addOverlay("closeup_clock_hourhand", "images_wx/hourhand.png", kCentreX, kCentreY, true);
    hour_.hand->rotation = handAngle(slotNumber(slot::hourKnobY, 126));
    addKnob(hour_);
    addKnob(minute_);
}

std::unique_ptr<shell::Scene> ClockHands::make(shell::Shell& sh) { return std::make_unique<ClockHands>(sh); }

void ClockHands::cleanUp() {
    WxScene::cleanUp();
    // Moves write only the slots; the file catches up whenever the close-up is left.
    saveGameData();
}

// Heights 62 to 460 become -90 to 269 degrees. Flooring here makes the live angle match the one
// rebuilt from the floored slot.
double ClockHands::handAngle(double knobY) { return (std::floor(knobY) - kTopY) / (kBottomY - kTopY) * 359 - 90; }

void ClockHands::addKnob(Knob& k) {
    Knob* kp = &k;
    Drag d;
    d.began = [this, kp](eng::Vec2 p) {
        playSFX("sfx_tokenslot");
        // Keeping the offset from the knob's centre stops the knob jumping to the finger when a
        // drag begins.
        kp->grab = {p.x - kp->image->x, p.y - kp->image->y};
    };
    d.moved = [this, kp](eng::Vec2 p) { moveKnob(*kp, p); };
    addDrag(k.image, std::move(d));
}

void ClockHands::moveKnob(Knob& k, eng::Vec2 finger) {
    const double px = finger.x - k.grab.x, py = finger.y - k.grab.y;
    // atan2 is defined at the centre itself, so a finger there cannot break the track.
    const double a = std::atan2(py - kCentreY, px - kCentreX);
    double x = kCentreX + kTrackRadius * std::cos(a);
    // Keeps each knob on its own side: an hour knob pulled to (790, 260) stops at x 240 and still
    // takes its height, 260.
    x = k.hour ? std::min(x, kHourMaxX) : std::max(x, kMinuteMinX);
    const double y = std::clamp(kCentreY + kTrackRadius * std::sin(a), kTopY, kBottomY);
    k.image->x = x;
    k.image->y = y;
    setSlot(k.slotX, std::floor(x));
    setSlot(k.slotY, std::floor(y));
    k.hand->rotation = handAngle(y);
    checkClockHands();
}

void ClockHands::checkClockHands() {
    if (solving_ || !slotTrue(slot::runesSolved)) return;
    const double h = hour_.hand->rotation, m = minute_.hand->rotation;
    // In floored knob heights, the hour window is 322 to 336 and the minute window 223 to 233.
    if (!(h > 144 && h < 158 && m > 55 && m < 65)) return;
    solving_ = true;
    holdBusy();
    retireHint(hint::setClock);
    playSFX("sfx_click");
    releaseDrag();
    setSlot(slot::clockSolved, true);
    // Saved before the delay starts, so the solution is on file even if the scene ends early.
    saveGameData();
    shell().engine.timers().after(
        kSolveDelayMs,
        [this] {
            // Given back first: the scene manager refuses a change while busy is held.
            releaseBusy();
            leave("closeup_cuckoo", "slideUp");
        },
        this);
}

void registerClockHands(shell::SceneRegistry& registry) {
    registry.add(ClockHands::kName, shell::SceneRole::CloseUp, "wx", &ClockHands::make);
}

}  // namespace wx
