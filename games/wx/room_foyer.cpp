/*
 * Builds the hub room, whose plain exits lead to neighbouring rooms and close-ups, while the rug
 * and the basement door change with play. Both of these are overlays tied to a saved slot, and
 * their handlers test that slot first: true means leave, false means try to change it.
 */
#include "games/wx/room_ground.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kRowDoorLocked = 14;
constexpr int kRowIronKeyWorks = 101;
}  // namespace

Foyer::Foyer(shell::Shell& sh) : GroundRoom(sh, "foyer") {
    addBackground();
    rug_ = addSlotOverlay("foyer_rug", "images_wx/rugflip.jpg", 338, 488, slot::foyerRugFlipped,
                          onBegan([this] { touchRug(); }));
    sizeIfMissing(rug_, 300, 150);
    basementDoor_ = addSlotOverlay("foyer_basementdoor", "images_wx/basementdoor_open.jpg", 208, 244,
                                   slot::basementDoorOpen, onBegan([this] { touchDoor(); }));
    sizeIfMissing(basementDoor_, 140, 280);

    addExit("foyer_left_edge", 0, 363, 200, 726, "diningroom", "slideLeft");
    addExit("foyer_right_part", 1015, 363, 402, 726, "parlour", "slideRight");
    addExit("foyer_keyhole", 662, 444, 140, 140, "closeup_keyhole", "fade");
    addExit("foyer_staircase", 526, 150, 260, 400, "upstairshall", "fade", {}, "sfx_stairs2");
    addExit("foyer_painting", 734, 70, 140, 140, "closeup_painting", "fade");

    recordMapCell(kCell);
}

void Foyer::touchRug() {
    // The first tap flips the rug and stays in the room; the next one finds the slot true and goes
    // to the grate.
    if (slotTrue(slot::foyerRugFlipped)) {
        leave("closeup_grate", "fade");
        return;
    }
    retireHint(hint::liftRug);
    playSFX("sfx_inv_close");
    rug_->alpha = 1;
    setSlot(slot::foyerRugFlipped, true);
    saveGameData();
}

void Foyer::touchDoor() {
    if (slotTrue(slot::basementDoorOpen)) {
        leave("basement", "fade", "sfx_stairs2");
        return;
    }
    Use u;
    u.item = item::ironKey;
    u.hint = hint::openBasementDoor;
    u.slot = slot::basementDoorOpen;
    u.sound = "sfx_halldoor";
    u.message = kRowIronKeyWorks;
    u.animate = [this] { basementDoor_->alpha = 1; };
    // Empty hands get row 14 and "sfx_locked", another house key the wrong-key message, other
    // items a stock refusal.
    use(Lock{kRowDoorLocked, "sfx_locked", true, item::ironKey}, u);
}

}  // namespace wx
