/*
 * Hands the shell's scene registry to one family of places after another, with the board puzzles
 * joining through registerPuzzles. A new family needs its own call here, since declaring it in a
 * header registers nothing by itself.
 */
#include "games/vh/closeups.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"

namespace vh {

void registerScenes(shell::SceneRegistry& registry) {
    registerHome(registry);
    registerSummit(registry);
    registerClueViews(registry);
    registerTalks(registry);
    registerCodes(registry);
    registerLake(registry);
    registerChasm(registry);
    registerBelltower(registry);
    registerMountains(registry);
    registerItemCloseUps(registry);
    registerPuzzles(registry);
    registerPlanetarium(registry);
    registerGarden(registry);
    registerBlacksmith(registry);
    registerWaterworks(registry);
    registerBalloon(registry);
    registerBirdBalcony(registry);
    registerAlchemy(registry);
    registerLibrary(registry);
}

}  // namespace vh
