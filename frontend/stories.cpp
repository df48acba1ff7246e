#include "frontend/frontend.h"

namespace shell {

void registerStoryScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
