#include "frontend/frontend.h"

namespace shell {

void registerMapScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
