#include "games/qz/locations.h"

namespace qz {

void registerWell(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
