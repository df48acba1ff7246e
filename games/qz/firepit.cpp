#include "games/qz/locations.h"

namespace qz {

void registerFirePit(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
