#include "games/wx/closeups.h"

namespace wx {

void registerGlobeHandles(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
