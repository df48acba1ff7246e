#include "games/vh/scenes.h"

namespace vh {

void registerScenes(shell::SceneRegistry& registry) {
    registerHome(registry);
}

}  // namespace vh
