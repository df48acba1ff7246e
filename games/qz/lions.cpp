#include "games/qz/locations.h"

namespace qz {

void registerLions(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
