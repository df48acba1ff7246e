#include "frontend/frontend.h"

namespace shell {

void registerGameMenuScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
