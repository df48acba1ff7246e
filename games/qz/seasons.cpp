#include "games/qz/locations.h"

namespace qz {

void registerSeasons(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
