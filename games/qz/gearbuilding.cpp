#include "games/qz/locations.h"

namespace qz {

void registerGearBuilding(shell::SceneRegistry& /*registry*/) {}

}  // namespace qz
