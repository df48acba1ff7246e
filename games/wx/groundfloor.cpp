#include "games/wx/rooms.h"

namespace wx {

void registerGroundFloor(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
