/*
 * Adds the five upstairs room scenes to the registry, each pairing a room type with the string id
 * beside it.
 */
#include "games/wx/room_upper.h"
#include "games/wx/rooms.h"

namespace wx {

void registerUpperFloor(shell::SceneRegistry& registry) {
    addRoom<UpstairsHall>(registry, "upstairshall");
    addRoom<Bedroom1>(registry, "bedroom1");
    addRoom<Bedroom2>(registry, "bedroom2");
    addRoom<Bathroom>(registry, "bathroom");
    addRoom<Attic>(registry, "attic");
}

}  // namespace wx
