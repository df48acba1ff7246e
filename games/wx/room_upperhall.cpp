/*
 * Builds the upstairs hall and sends the player to the four rooms, round the corner or down the
 * stairs. Each door is an overlay bound to its slot, which shows the open door and decides between
 * opening and entering. The three room doors share touchRoomDoor, while the attic door needs the
 * silver key and goes through use.
 */
#include "games/wx/room_upper.h"

namespace wx {

namespace {
// Messages of the attic door.
constexpr int kAtticLocked = 14, kSilverKeyWorks = 41;
}  // namespace

UpstairsHall::UpstairsHall(shell::Shell& sh) : WxScene(sh, "upstairshall") {
    addBackground();
    auto onBegan = [this](void (UpstairsHall::*fn)()) {
        // The copied this and fn keep the handler valid after onBegan returns; a reference to fn
        // would dangle by the first touch.
        return [this, fn](eng::TouchEvent& e) {
            if (acts(e)) (this->*fn)();
            return false;
        };
    };
    bedroom1Door_ = addSlotOverlay("upstairshall_bedroom1_door", "images_wx/bedroom1door.jpg", 844, 351,
                                   slot::masterBedroomDoorOpen, onBegan(&UpstairsHall::touchBedroom1Door));
    bedroom2Door_ = addSlotOverlay("upstairshall_bedroom2_door", "images_wx/bedroom2door.jpg", 608, 305,
                                   slot::pinkBedroomDoorOpen, onBegan(&UpstairsHall::touchBedroom2Door));
    bathroomDoor_ = addSlotOverlay("upstairshall_bathroom_door", "images_wx/bathroomdoor.jpg", 352, 278,
                                   slot::bathroomDoorOpen, onBegan(&UpstairsHall::touchBathroomDoor));
    atticDoor_ = addSlotOverlay("upstairshall_attic_door", "images_wx/attic_door.jpg", 193, 285,
                                slot::atticDoorUnlocked, onBegan(&UpstairsHall::touchAtticDoor));
    addHotspot("upstairshall_corridor", 480, 240, 86, 480, [this](eng::TouchEvent&) { goAroundCorner(); });
    // No back strip: the staircase at the lower left is the way down.
    addHotspot("upstairshall_staircase", 240, 566, 300, 160, [this](eng::TouchEvent&) { descendStairs(); });
    // Two cells of the map, one above the other; the lower one stays current.
    recordMapCell(15);
    recordMapCell(21);
}

// The slot alone picks the branch, so a door opened on an earlier visit is entered at the first
// tap. Opening sets the slot before saving, so the save holds it.
void UpstairsHall::touchRoomDoor(eng::Image* openDoor, int doorSlot, const std::string& room) {
    if (slotTrue(doorSlot)) {
        leave(room, "fade");
        return;
    }
    playSFX("sfx_halldoor");
    openDoor->alpha = 1;
    setSlot(doorSlot, true);
    saveGameData();
}

void UpstairsHall::touchBedroom1Door() { touchRoomDoor(bedroom1Door_, slot::masterBedroomDoorOpen, "bedroom1"); }
void UpstairsHall::touchBedroom2Door() { touchRoomDoor(bedroom2Door_, slot::pinkBedroomDoorOpen, "bedroom2"); }
void UpstairsHall::touchBathroomDoor() { touchRoomDoor(bathroomDoor_, slot::bathroomDoorOpen, "bathroom"); }

void UpstairsHall::touchAtticDoor() {
    if (slotTrue(slot::atticDoorUnlocked)) {
        leave("attic", "fade", "sfx_stairs2");
        return;
    }
    Use u;
    u.item = item::silverKey;
    u.hint = hint::openAtticDoor;
    u.slot = slot::atticDoorUnlocked;
    u.sound = "sfx_halldoor";
    u.message = kSilverKeyWorks;
    u.animate = [this] { atticDoor_->alpha = 1; };
    // The true and the key's row make this a house-key lock with the silver key as its own; the
    // other house keys are refused.
    use(Lock{kAtticLocked, "sfx_locked", true, item::silverKey}, u);
}

void UpstairsHall::goAroundCorner() { leave("aroundcorner", "fade"); }

void UpstairsHall::descendStairs() { leave("foyer", "fade", "sfx_stairs2"); }

}  // namespace wx
