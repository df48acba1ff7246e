#include "games/qz/locations.h"

namespace qz {

void registerIslands(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
