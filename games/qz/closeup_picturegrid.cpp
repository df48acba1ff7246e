#include "games/qz/closeups.h"

namespace qz {

void registerPictureGridCloseUp(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
