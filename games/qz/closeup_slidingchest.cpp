#include "games/qz/closeups.h"

namespace qz {

void registerSlidingChestCloseUp(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
