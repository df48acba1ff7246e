#include "games/wx/closeups.h"

namespace wx {

void registerTubCloseUp(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
