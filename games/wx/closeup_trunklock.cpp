#include "games/wx/closeups.h"

namespace wx {

void registerTrunkLock(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
