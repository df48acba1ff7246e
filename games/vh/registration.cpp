#include "games/vh/closeups.h"
#include "games/vh/scenes.h"

namespace vh {

void registerScenes(shell::SceneRegistry& registry) {
    registerHome(registry);
    registerSummit(registry);
    registerClueViews(registry);
    registerTalks(registry);
    registerCodes(registry);
    registerItemCloseUps(registry);
}

}  // namespace vh
