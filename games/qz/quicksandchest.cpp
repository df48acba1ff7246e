#include "games/qz/locations.h"

namespace qz {

void registerQuicksandChest(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
