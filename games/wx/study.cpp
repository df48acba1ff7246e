/*
 * Adds three room scenes to the registry, each pairing a room type with its string id.
 */
#include "games/wx/room_study.h"
#include "games/wx/rooms.h"

namespace wx {

void registerStudy(shell::SceneRegistry& registry) {
    addRoom<AroundCorner>(registry, "aroundcorner");
    addRoom<SecretPassage>(registry, "secretpassage");
    addRoom<Study>(registry, "study");
}

}  // namespace wx
