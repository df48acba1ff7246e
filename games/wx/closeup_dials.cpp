#include "games/wx/closeups.h"

namespace wx {

void registerBasementDials(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
