/*
 * Implements the busy hold shared by the study wing's rooms, and the hall corner where a jewel set
 * in the statue raises a wall panel. Placing the jewel takes the hold, shows the nook's contents
 * and starts the rise; endRise then releases the hold and shows the message. The constructor draws
 * the finished result directly when the jewel is already in place.
 */
#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/room_study.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kStudyDoorShut = 17, kHeartRecess = 72, kPanelRises = 73, kDecoration = 108;
constexpr double kPanelDown = 410, kPanelUp = 288;
}  // namespace

void HoldingRoom::takeHold() {
    // held_ limits each room to one share of the shell's hold, so a second call adds nothing that
    // a single release would leave behind.
    if (held_) return;
    held_ = true;
    shell().state.hold();
}

void HoldingRoom::releaseHold() {
    // The end of an animation and the destructor both come here; whichever is second finds held_
    // false and does nothing.
    if (!held_) return;
    held_ = false;
    shell().state.release();
}

AroundCorner::AroundCorner(shell::Shell& sh) : HoldingRoom(sh, "aroundcorner") {
    addBackground();
    const bool placed = slotTrue(slot::gargoyleJewelPlaced);
    knob_ = addOverlay("corner_knob", "images_wx/tinyknob.jpg", 600, 448, placed && !slotTrue(slot::silverKnobTaken));
    icePick_ = addOverlay("corner_icepick", "images_wx/tinyicepick.jpg", 642, 450,
                          placed && !slotTrue(slot::icePickTaken));
    // The panel rises out of its group's mask and so uncovers the nook.
    eng::Group* wall = eng::newGroup(*this);
    wall->name = "corner_wall";
    wall->setMask(eng::newMask(shell().engine, "images_wx/aroundcorner_panelmask.jpg", kBackgroundW, kBackgroundH));
    wall->maskX = kStageCX;
    wall->maskY = kStageCY;
    // In a room built after the jewel was placed, the panel stands at 288 and is hidden as well.
    // In the live show it stays visible and travels 122 up from 410, leaving the mask to cut it
    // off.
    panel_ = eng::newImage(*wall, "images_wx/hallpanel.jpg", 622, placed ? kPanelUp : kPanelDown);
    panel_->name = "corner_panel";
    panel_->alpha = placed ? 0 : 1;
    auto onBegan = [this](void (AroundCorner::*fn)()) {
        return [this, fn](eng::TouchEvent& e) {
            if (acts(e)) (this->*fn)();
            return false;
        };
    };
    jewel_ = addSlotOverlay("aroundcorner_statue", "images_wx/heartin.jpg", 656, 276, slot::gargoyleJewelPlaced,
                            onBegan(&AroundCorner::touchStatue));
    addSlotOverlay("aroundcorner_studydoor", "images_wx/opendoor_aroundcorner.jpg", 428, 320, slot::studyDoorOpen,
                   onBegan(&AroundCorner::touchDoor));
    addFlavourHotspot("aroundcorner_decoration", 228, 214, 152, 212, kDecoration);
    addExit("aroundcorner_right_edge", 930, 363, 240, 726, "upstairshall", "fade");
    addExit("aroundcorner_nook", 618, 420, 142, 136, "closeup_nook", "fade",
            [this] { return slotTrue(slot::gargoyleJewelPlaced); });
    addBackStrip("upstairshall");
    recordMapCell(28);
}

void AroundCorner::touchDoor() {
    if (slotTrue(slot::studyDoorOpen)) {
        leave("study", "fade");
        return;
    }
    // Nothing in this room opens the study door, so a held item gets the stock refusal and an
    // empty hand gets the sound and the text.
    if (!shell().state.currentInv.empty()) {
        stockRefusal();
        return;
    }
    playThrottled("sfx_study_door");
    popText(kStudyDoorShut);
}

void AroundCorner::touchStatue() {
    if (slotTrue(slot::gargoyleJewelPlaced)) return;
    Use u;
    u.item = item::jewel;
    u.hint = hint::placeJewel;
    u.slot = slot::gargoyleJewelPlaced;
    u.sound = "sfx_jeweldrop";
    u.animate = [this] {
        // Taken before the timer and the tween start, so the room is held for the full 2000 ms: a
        // delay of 500 and a rise of 1500. The knob and ice pick can show at once, since the panel
        // still covers the nook.
        takeHold();
        jewel_->alpha = 1;
        knob_->alpha = 1;
        icePick_->alpha = 1;
        eng::Engine& en = shell().engine;
        en.timers().after(500, [this] { playSFX("sfx_birddoor"); }, this);
        eng::Tween rise;
        rise.delay = 500;
        rise.time = 1500;
        rise.y = kPanelUp;
        rise.easing = eng::easing::outQuad;
        rise.onComplete = [this] { endRise(); };
        en.transitions().to(panel_, std::move(rise));
    };
    use(Lock{kHeartRecess, "", false, 0}, u);
}

void AroundCorner::endRise() {
    // Without a hold there is no rise to finish, so the message is not shown.
    if (!holdingBusy()) return;
    releaseHold();
    popText(kPanelRises);
}

}  // namespace wx
