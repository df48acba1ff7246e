#include "frontend/frontend.h"

namespace shell {

void registerTitleScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
