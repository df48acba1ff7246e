/*
 * Registers the shed and stump rooms as locations of "wx", each under its own name with its make
 * function.
 */
#include "games/wx/rooms.h"

#include "games/wx/room_shed.h"

namespace wx {

void registerShedAndStump(shell::SceneRegistry& registry) {
    registry.add(InsideShed::kName, shell::SceneRole::Location, "wx", &InsideShed::make);
    registry.add(Stump::kName, shell::SceneRole::Location, "wx", &Stump::make);
    registry.add(InsideStump::kName, shell::SceneRole::Location, "wx", &InsideStump::make);
}

}  // namespace wx
