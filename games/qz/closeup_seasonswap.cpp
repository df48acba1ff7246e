#include "games/qz/closeups.h"

namespace qz {

void registerSeasonSwapCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
