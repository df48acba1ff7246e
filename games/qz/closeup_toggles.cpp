#include "games/qz/closeups.h"

namespace qz {

void registerToggleDialPostCloseUps(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
