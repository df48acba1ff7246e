/*
 * Fills the scene registry with the front end: two scenes tied to no single game are added here
 * with an empty game code, the rest through one register function per family of scenes.
 */
#include <memory>

#include "frontend/frontend.h"
#include "frontend/mainmenu.h"
#include "frontend/vdk.h"
#include "shell/shell.h"

namespace shell {

void registerFrontEndScenes(SceneRegistry& registry) {
    registry.add("vdk", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<Vdk>(sh); });
    registry.add("mainmenu", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<MainMenu>(sh); });
    registerTitleScenes(registry);
    registerCreditsScenes(registry);
    registerGameMenuScenes(registry);
    registerOptionsScenes(registry);
    registerInstructionScenes(registry);
    registerStoryScenes(registry);
    registerEndingScenes(registry);
    registerMapScenes(registry);
}

}  // namespace shell
