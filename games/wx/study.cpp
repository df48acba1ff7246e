#include <memory>

#include "games/wx/room_study.h"
#include "games/wx/rooms.h"

namespace wx {

namespace {
template <class Room>
void addRoom(shell::SceneRegistry& registry, const char* name) {
    registry.add(name, shell::SceneRole::Location, "wx", [](shell::Shell& sh) { return std::make_unique<Room>(sh); });
}
}  // namespace

void registerStudy(shell::SceneRegistry& registry) {
    addRoom<AroundCorner>(registry, "aroundcorner");
    addRoom<SecretPassage>(registry, "secretpassage");
    addRoom<Study>(registry, "study");
}

}  // namespace wx
