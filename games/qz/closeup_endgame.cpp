#include "games/qz/closeups.h"

namespace qz {

void registerEndgameCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
