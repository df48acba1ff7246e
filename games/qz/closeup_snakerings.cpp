#include "games/qz/closeups.h"

namespace qz {

void registerSnakeRingsCloseUp(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
