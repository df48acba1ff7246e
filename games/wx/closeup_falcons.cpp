#include "games/wx/closeups.h"

namespace wx {

void registerFalcons(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
