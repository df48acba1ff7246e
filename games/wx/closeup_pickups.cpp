#include "games/wx/closeups.h"

namespace wx {

void registerPickUpCloseUps(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
