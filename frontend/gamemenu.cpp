/*
 * Registers one main menu factory per game; each captures a pointer into the static design table,
 * which stays valid for the whole run.
 */
#include <memory>

#include "frontend/frontend.h"
#include "frontend/gamemenu_scene.h"

namespace shell {

void registerGameMenuScenes(SceneRegistry& registry) {
    for (const char* game : {"wx", "qz", "vh"}) {
        const GameMenuDesign* design = GameMenuDesign::of(game);
        registry.add(std::string(game) + "_mainmenu", SceneRole::Front, game,
                     [design](Shell& sh) { return std::make_unique<GameMenu>(sh, *design); });
    }
}

}  // namespace shell
