#include "games/wx/closeups.h"

namespace wx {

void registerRuneRing(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
