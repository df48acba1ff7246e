#include "games/qz/locations.h"

namespace qz {

void registerCliffs(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
