/*
 * Runs the secret passage, where a fitted fuse lets a handle raise and lower the door to the
 * study. The fuse box is opened first and then takes the fuse. After that each pull of the handle
 * flips studySecretDoorOpen, which the doorway exit also reads. HoldingRoom's hold spans the
 * movement, so one pull ends before another begins.
 */
#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/room_study.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kFuseBoxOpens = 67, kFuseMissing = 68, kFuseSnaps = 69, kHandleStuck = 70;
constexpr double kRaisedHandle = 60;  // degrees, clockwise
// The door moves 306 - 90 = 216, a little more than its height of 210, so when raised it fully
// clears the place it covered.
constexpr double kDoorDown = 306, kDoorUp = 90;
}  // namespace

SecretPassage::SecretPassage(shell::Shell& sh) : HoldingRoom(sh, "secretpassage") {
    addBackground();
    fuseBox_ = addOverlay("secretpassage_fusebox", "images_wx/fusebox_closed.jpg", 512, 210,
                          !slotTrue(slot::fuseBoxOpen), [this](eng::TouchEvent& e) {
                              if (acts(e)) touchFuseBox();
                              return false;
                          });
    fuse_ = addSlotOverlay("passage_fuse", "images_wx/fuseinbox.jpg", 478, 200, slot::fuseFitted);
    const bool raised = slotTrue(slot::studySecretDoorOpen);
    handle_ = addOverlay("passage_handle", "images_wx/handle.png", 330, 134, true);
    handle_->rotation = raised ? kRaisedHandle : 0;
    door_ = eng::newRect(*this, 104, raised ? kDoorUp : kDoorDown, 166, 210);
    door_->name = "passage_door";
    door_->fill = eng::Color{0, 0, 0, 1};
    addExit("secretpassage_doorway", 86, 342, 190, 276, "study", "fade",
            [this] { return slotTrue(slot::studySecretDoorOpen); });
    addHotspot("secretpassage_handle", 285, 148, 206, 258, [this](eng::TouchEvent&) { touchHandle(); });
    // No back strip: the way back to the bathroom is on the right.
    addExit("secretpassage_way_back", 862, 290, 146, 300, "bathroom", "fade");
    recordMapCell(33);
}

void SecretPassage::touchFuseBox() {
    if (!slotTrue(slot::fuseBoxOpen)) {
        // The rusty box opens whatever is held.
        playSFX("sfx_trunk");
        fuseBox_->alpha = 0;
        popText(kFuseBoxOpens);
        setSlot(slot::fuseBoxOpen, true);
        saveGameData();
        return;
    }
    if (slotTrue(slot::fuseFitted)) return;
    Use u;
    u.item = item::fuse;
    u.hint = hint::fitFuse;
    u.slot = slot::fuseFitted;
    u.sound = "sfx_electricity";
    u.message = kFuseSnaps;
    u.animate = [this] { fuse_->alpha = 1; };
    use(Lock{kFuseMissing, "", false, 0}, u);
}

void SecretPassage::touchHandle() {
    if (!slotTrue(slot::fuseFitted)) {
        popText(kHandleStuck);
        return;
    }
    // The slot gives the direction: a closed door is raised, an open one lowered.
    const bool raise = !slotTrue(slot::studySecretDoorOpen);
    takeHold();
    // The handle can be raised many times, so the hint is retired only if it is still open.
    if (raise) retireHintIfOpen(hint::raiseHandle);
    // Saved before anything moves. If the room is torn down halfway, the constructor next draws
    // the handle and door at the end positions that match the slot.
    setSlot(slot::studySecretDoorOpen, raise);
    saveGameData();
    playSFX("sfx_bolt_turn");

    eng::Engine& en = shell().engine;
    en.timers().after(400, [this] { playSFX("sfx_panelopen"); }, this);
    eng::Tween turn;
    turn.time = 1000;
    turn.rotation = raise ? kRaisedHandle : 0;
    turn.easing = eng::easing::outQuad;
    en.transitions().to(handle_, std::move(turn));
    eng::Tween slide;
    slide.delay = 400;
    slide.time = 1500;
    slide.y = raise ? kDoorUp : kDoorDown;
    slide.easing = eng::easing::inOutQuad;
    // The hold is released by the slide because it ends last, at 400 + 1500 = 1900 ms, while the
    // handle stops at 1000.
    slide.onComplete = [this] { releaseHold(); };
    en.transitions().to(door_, std::move(slide));
}

}  // namespace wx
