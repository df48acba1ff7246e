#include "games/qz/closeups.h"

namespace qz {

void registerPickUpCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
