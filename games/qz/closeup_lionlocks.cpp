#include "games/qz/closeups.h"

namespace qz {

void registerLionLockCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
