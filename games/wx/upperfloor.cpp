#include "games/wx/rooms.h"

namespace wx {

void registerUpperFloor(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
