#include "frontend/frontend.h"

namespace shell {

void registerJournalScenes(SceneRegistry& registry) { (void)registry; }

}  // namespace shell
