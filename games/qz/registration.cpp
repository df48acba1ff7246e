/*
 * Passes one scene registry through the registration functions of each group of locations and each
 * group of close-ups, so that both kinds of scene end up in the same registry.
 */
#include "games/qz/closeups.h"
#include "games/qz/locations.h"

namespace qz {

void registerLocations(shell::SceneRegistry& registry) {
    registerFrontGate(registry);
    // Adds springstatue, vista, island3 and winterstatue; their exits name targets by string, so a
    // renamed scene must change in both places.
    registerSeasons(registry);
    registerWell(registry);
    registerTreePond(registry);
    registerLions(registry);
    registerQuicksandChest(registry);
    registerJungle(registry);
    registerIslands(registry);
    registerCliffs(registry);
    registerFalls(registry);
    registerGearBuilding(registry);
    registerEndgame(registry);
    registerFirePit(registry);
}

void registerCloseUps(shell::SceneRegistry& registry) {
    registerPickUpCloseUps(registry);
    registerStatueCloseUps(registry);
    registerSeasonSwapCloseUps(registry);
    registerCircuitCloseUp(registry);
    registerPictureGridCloseUp(registry);
    registerToggleDialPostCloseUps(registry);
    registerSnakeRingsCloseUp(registry);
    registerSlidingChestCloseUp(registry);
    registerLionLockCloseUps(registry);
    registerFireAltarCloseUp(registry);
    registerSunGearCloseUps(registry);
    registerEndgameCloseUps(registry);
}

}  // namespace qz
