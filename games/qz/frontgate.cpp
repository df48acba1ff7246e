#include "games/qz/locations.h"

namespace qz {

void registerFrontGate(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
