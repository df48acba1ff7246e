#include <memory>

#include "games/wx/room_ground.h"
#include "games/wx/rooms.h"

namespace wx {

namespace {
template <class Room>
void addRoom(shell::SceneRegistry& registry, const char* name) {
    registry.add(name, shell::SceneRole::Location, "wx", [](shell::Shell& sh) { return std::make_unique<Room>(sh); });
}
}  // namespace

void registerGroundFloor(shell::SceneRegistry& registry) {
    addRoom<FrontOfHouse>(registry, "frontofhouse");
    addRoom<Foyer>(registry, "foyer");
    addRoom<DiningRoom>(registry, "diningroom");
    addRoom<Kitchen>(registry, "kitchen");
    addRoom<Basement>(registry, "basement");
}

}  // namespace wx
