/*
 * Builds a room with stairs back to the foyer and one door, whose open picture and destination
 * both depend on finalDoorOpen.
 */
#include "games/wx/room_ground.h"
#include "shell/shell.h"

namespace wx {

Basement::Basement(shell::Shell& sh) : GroundRoom(sh, "basement") {
    addBackground();
    eng::Image* open = addSlotOverlay("finaldoor_open", "images_wx/finaldoor_open.jpg", 480, 320, slot::finalDoorOpen);
    sizeIfMissing(open, kBackgroundW, kBackgroundH);

    addExit("basement_stairs", 800, 363, 500, 726, "foyer", "fade", {}, "sfx_stairs2");
    addHotspot("basement_finaldoor", 220, 240, 280, 420, [this](eng::TouchEvent&) { touchDoor(); });

    recordMapCell(kCell);
}

void Basement::touchDoor() {
    // Until the slot is true a tap leads to the close-up; this room reads the slot but does not
    // set it.
    if (!slotTrue(slot::finalDoorOpen)) {
        leave("closeup_basementdoor", "fade");
        return;
    }
    leave("ending", "fadetocolor", "sfx_ancient", shell::EffectArgs::rgb(1, 1, 1));
}

}  // namespace wx
