#include "games/vh/scenes.h"

namespace vh {

void registerScenes(shell::SceneRegistry& registry) {
    registerHome(registry);
    registerSummit(registry);
    registerClueViews(registry);
    registerTalks(registry);
    registerCodes(registry);
}

}  // namespace vh
