#include "games/wx/closeups.h"

namespace wx {

void registerDeviceCloseUps(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
