#include "frontend/frontend.h"

namespace shell {

void registerEndingScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
