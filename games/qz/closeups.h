#pragma once
// Registration of game two's close-ups, one function per group.
#include "shell/scene.h"

namespace qz {

void registerPickUpCloseUps(shell::SceneRegistry& registry);       // pick-ups and clue views
void registerStatueCloseUps(shell::SceneRegistry& registry);       // the four statues
void registerSeasonSwapCloseUps(shell::SceneRegistry& registry);   // the four season swap puzzles
void registerCircuitCloseUp(shell::SceneRegistry& registry);       // the circuit under the urn
void registerPictureGridCloseUp(shell::SceneRegistry& registry);   // the picture grid
void registerToggleDialPostCloseUps(shell::SceneRegistry& registry);  // toggles, dials, posts
void registerSnakeRingsCloseUp(shell::SceneRegistry& registry);    // the snake rings
void registerSlidingChestCloseUp(shell::SceneRegistry& registry);  // the sliding-block chest
void registerLionLockCloseUps(shell::SceneRegistry& registry);     // lion locks, shard wall, coins, trapdoor
void registerFireAltarCloseUp(shell::SceneRegistry& registry);     // the fire altar
void registerSunGearCloseUps(shell::SceneRegistry& registry);      // sun dial, nook, gears, jungle door
void registerEndgameCloseUps(shell::SceneRegistry& registry);      // the crystal chamber's close-ups

// All of the above.
void registerCloseUps(shell::SceneRegistry& registry);

}  // namespace qz
