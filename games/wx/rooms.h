#pragma once
// Registration of game one's rooms, one function per part of the house.
#include "games/common/register.h"
#include "shell/scene.h"

namespace wx {

void registerGroundFloor(shell::SceneRegistry& registry);   // frontofhouse, foyer, diningroom, kitchen, basement
void registerParlourAndYard(shell::SceneRegistry& registry);  // parlour, outsideshed, backyard
void registerUpperFloor(shell::SceneRegistry& registry);    // upstairshall, bedroom1, bedroom2, bathroom, attic
void registerStudy(shell::SceneRegistry& registry);         // aroundcorner, secretpassage, study
void registerShedAndStump(shell::SceneRegistry& registry);  // insideshed, stump, insidestump

// A room of game one under its scene name.
template <class Room>
void addRoom(shell::SceneRegistry& registry, const char* name) {
    game::addScene<Room>(registry, shell::SceneRole::Location, "wx", name);
}

}  // namespace wx
