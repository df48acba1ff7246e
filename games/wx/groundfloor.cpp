/*
 * Enters five rooms through addRoom, each under the name that exits pass to reach it, such as
 * "foyer".
 */
#include "games/wx/room_ground.h"
#include "games/wx/rooms.h"

namespace wx {

void registerGroundFloor(shell::SceneRegistry& registry) {
    addRoom<FrontOfHouse>(registry, "frontofhouse");
    addRoom<Foyer>(registry, "foyer");
    addRoom<DiningRoom>(registry, "diningroom");
    addRoom<Kitchen>(registry, "kitchen");
    addRoom<Basement>(registry, "basement");
}

}  // namespace wx
