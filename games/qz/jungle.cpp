#include "games/qz/locations.h"

namespace qz {

void registerJungle(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
