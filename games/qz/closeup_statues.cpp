#include "games/qz/closeups.h"

namespace qz {

void registerStatueCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
