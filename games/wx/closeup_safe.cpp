#include "games/wx/closeups.h"

namespace wx {

void registerWallSafe(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
