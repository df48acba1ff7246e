#include "games/qz/closeups.h"

namespace qz {

void registerSunGearCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
