/*
 * Passes one scene registry through the nine puzzle families in turn, so registerScenes covers
 * them with a single call.
 */
#include "games/vh/puzzles.h"

namespace vh {

void registerPuzzles(shell::SceneRegistry& registry) {
    registerSwapBoards(registry);
    registerBottles(registry);
    registerGems(registry);
    registerPegs(registry);
    registerSlides(registry);
    registerLocks(registry);
    registerPiano(registry);
    registerPlanets(registry);
    registerScales(registry);
}

}  // namespace vh
