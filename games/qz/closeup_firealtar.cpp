#include "games/qz/closeups.h"

namespace qz {

void registerFireAltarCloseUp(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
