#include "games/qz/locations.h"

namespace qz {

void registerEndgame(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
