#pragma once
// Registration of game two's locations, one function per area of the world.
#include "shell/scene.h"

namespace qz {

void registerFrontGate(shell::SceneRegistry& registry);       // the front gate area
void registerSeasons(shell::SceneRegistry& registry);         // the four statue scenes
void registerWell(shell::SceneRegistry& registry);            // well, shaft, secret chamber
void registerTreePond(shell::SceneRegistry& registry);        // tree, paths, pond
void registerLions(shell::SceneRegistry& registry);           // lion plaza, urn courtyard
void registerQuicksandChest(shell::SceneRegistry& registry);  // quicksand, chest building
void registerJungle(shell::SceneRegistry& registry);          // jungle paths, sun-moon temple
void registerIslands(shell::SceneRegistry& registry);         // lake islands
void registerCliffs(shell::SceneRegistry& registry);          // cliffs, rock face, windmill, altar room
void registerFalls(shell::SceneRegistry& registry);           // falls, cave, ladder
void registerGearBuilding(shell::SceneRegistry& registry);    // gear building, chain room
void registerEndgame(shell::SceneRegistry& registry);         // crystal chamber
void registerFirePit(shell::SceneRegistry& registry);         // fire pit, rocky path

// All of the above.
void registerLocations(shell::SceneRegistry& registry);

}  // namespace qz
