#include "games/wx/room_ground.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kRowKnock = 5;     // a knock, nobody answers
constexpr int kRowDoorOpens = 8; // the key fits
}  // namespace

FrontOfHouse::FrontOfHouse(shell::Shell& sh) : GroundRoom(sh, "frontofhouse") {
    addBackground();
    eng::Image* lightning = addLightningLayer("images_wx/frontofhouse_lightning.jpg");
    doorOpen_ = addSlotOverlay("frontofhouse_frontdoor", "images_wx/frontdoor_open.jpg", 414, 236, slot::frontDoorOpen,
                               onBegan([this] { touchFrontDoor(); }));
    sizeIfMissing(doorOpen_, 150, 250);
    eng::Image* brick = addOverlay("frontofhouse_loosebrick", "images_wx/loosebrick.jpg", 738, 372,
                                   !slotTrue(slot::looseBrickRemoved), onBegan([this] { goLooseBrick(); }));
    sizeIfMissing(brick, 70, 40);

    addFlavourHotspot("frontofhouse_sky", 50, 140, 280, 300, 10);
    addFlavourHotspot("frontofhouse_walls", 850, 140, 500, 280, 11);
    addFlavourHotspot("frontofhouse_steps", 350, 510, 400, 240, 13);
    addFlavourHotspot("frontofhouse_frog_left", 46, 400, 85, 80, 12);
    addFlavourHotspot("frontofhouse_frog_right", 600, 430, 80, 80, 12);

    // Its thunder keeps rolling through the cycle in flight after the room is left.
    animateLightning1(lightning, true);
    recordMapCell(kCell);
}

void FrontOfHouse::knock() {
    popText(kRowKnock);
    playThrottled("sfx_knock");
}

void FrontOfHouse::touchFrontDoor() {
    if (slotTrue(slot::frontDoorOpen)) {
        leave("foyer", "fade");
        return;
    }
    // Before the key is found every tap knocks, whatever is held.
    if (!slotTrue(slot::skeletonKeyTaken) || shell().state.currentInv.empty()) {
        knock();
        return;
    }
    Use u;
    u.item = item::skeletonKey;
    u.hint = hint::openFrontDoor;
    u.slot = slot::frontDoorOpen;
    u.sound = "sfx_frontdoor";
    u.message = kRowDoorOpens;
    u.animate = [this] { doorOpen_->alpha = 1; };
    // Not one of the key locks: any other item, house keys included, is a stock refusal.
    use(Lock{}, u);
}

void FrontOfHouse::goLooseBrick() {
    // The spot outlives the brick's picture: it leads on until the key is taken.
    if (!slotTrue(slot::skeletonKeyTaken)) leave("closeup_loosebrick", "fade");
}

}  // namespace wx
