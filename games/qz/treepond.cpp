#include "games/qz/locations.h"

namespace qz {

void registerTreePond(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
