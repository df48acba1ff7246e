/*
 * Builds the attic and sends a tap on the trunk to its lock or to its inside, depending on
 * trunkOpen.
 */
#include "games/wx/room_upper.h"

namespace wx {

namespace {
constexpr int kAntiques = 109;
}  // namespace

Attic::Attic(shell::Shell& sh) : WxScene(sh, "attic") {
    addBackground();
    eng::Image* lightning = addLightningLayer("images_wx/attic_lightning.jpg");
    lightning->setSize(kBackgroundW, kBackgroundH);
    // The picture shows the open lid, but its handler serves the shut trunk too, since touchTrunk
    // has a branch for each state.
    addSlotOverlay("attic_trunk", "images_wx/trunklid.png", 572, 408, slot::trunkOpen, [this](eng::TouchEvent& e) {
        if (acts(e)) touchTrunk();
        return false;
    });
    addFlavourHotspot("attic_wall_left", 120, 320, 450, 726, kAntiques);
    addFlavourHotspot("attic_wall_right", 920, 320, 260, 726, kAntiques);
    addExit(sceneName() + "_back", kStripX, kStripY, kStripW, kStripH, "upstairshall", "fade", {}, "sfx_stairs2");
    // Thunder only while the attic is shown: cleanUp ends it.
    animateLightning1(lightning);
    recordMapCell(26);
}

void Attic::touchTrunk() {
    leave(slotTrue(slot::trunkOpen) ? "closeup_insidetrunk" : "closeup_trunklock", "fade");
}

}  // namespace wx
