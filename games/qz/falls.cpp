#include "games/qz/locations.h"

namespace qz {

void registerFalls(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
