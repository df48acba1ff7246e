#include "games/wx/closeups.h"

namespace wx {

void registerClockHands(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
