#include "games/wx/rooms.h"

namespace wx {

void registerShedAndStump(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
