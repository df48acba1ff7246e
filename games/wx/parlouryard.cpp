/*
 * Registers three scenes as locations under "wx", each with its own kName and its static make
 * function as the factory.
 */
#include "games/wx/rooms.h"

#include "games/wx/room_parlour.h"
#include "games/wx/room_yard.h"

namespace wx {

void registerParlourAndYard(shell::SceneRegistry& registry) {
    registry.add(Parlour::kName, shell::SceneRole::Location, "wx", &Parlour::make);
    registry.add(OutsideShed::kName, shell::SceneRole::Location, "wx", &OutsideShed::make);
    registry.add(BackYard::kName, shell::SceneRole::Location, "wx", &BackYard::make);
}

}  // namespace wx
