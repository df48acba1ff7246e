/*
 * Runs ten registration functions on one shared registry, so that a single call enters the
 * close-ups of game one, family by family.
 */
#include "games/wx/closeups.h"

namespace wx {

void registerCloseUps(shell::SceneRegistry& registry) {
    registerPickUpCloseUps(registry);
    registerDeviceCloseUps(registry);
    registerTubCloseUp(registry);
    registerTrunkLock(registry);
    registerRuneRing(registry);
    registerClockHands(registry);
    registerFalcons(registry);
    registerGlobeHandles(registry);
    registerWallSafe(registry);
    registerBasementDials(registry);
}

}  // namespace wx
