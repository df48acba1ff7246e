#include "frontend/frontend.h"

namespace shell {

void registerOptionsScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
