#include "frontend/frontend.h"

namespace shell {

void registerCreditsScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
