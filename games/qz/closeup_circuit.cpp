#include "games/qz/closeups.h"

namespace qz {

void registerCircuitCloseUp(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
