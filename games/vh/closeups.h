#pragma once
// Registration of game three's close-ups that hand out, take or combine an item: the takes,
// the item uses, the use-and-takes, the crafting devices and the rewards of solved puzzles.
#include "shell/scene.h"

namespace vh {

void registerTakeCloseUps(shell::SceneRegistry& registry);        // 14 takes
void registerUseCloseUps(shell::SceneRegistry& registry);         // 12 item uses
void registerUseAndTakeCloseUps(shell::SceneRegistry& registry);  // barrel, floorboard, trunk, pedestal
void registerCraftingCloseUps(shell::SceneRegistry& registry);    // 8 devices
void registerRewardCloseUps(shell::SceneRegistry& registry);      // 7 rewards

// All of the above.
void registerItemCloseUps(shell::SceneRegistry& registry);

}  // namespace vh
