#include "frontend/frontend.h"

namespace shell {

void registerInstructionScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
