#pragma once
// Registration of game three's board and mechanism puzzles, on the board frame (board.h).
#include "shell/scene.h"

namespace vh {

void registerSwapBoards(shell::SceneRegistry& registry);  // door tiles, octopus, books
void registerBottles(shell::SceneRegistry& registry);     // the alchemy bottle grid
void registerGems(shell::SceneRegistry& registry);        // the gem memory board
void registerPegs(shell::SceneRegistry& registry);        // the three peg boards
void registerSlides(shell::SceneRegistry& registry);      // shell tray, pipe grid
void registerLocks(shell::SceneRegistry& registry);       // abacus, alchemy door, ropes, turtle
void registerPiano(shell::SceneRegistry& registry);
void registerPlanets(shell::SceneRegistry& registry);
void registerScales(shell::SceneRegistry& registry);

// All of the above.
void registerPuzzles(shell::SceneRegistry& registry);

}  // namespace vh
