/*
 * Registers two scenes per game, a credits roll and a hidden close-up, named by game id plus
 * suffix: "wx_credits2" is the name WxEnding passes to changeScene.
 */
#include <memory>

#include "frontend/credits_screens.h"
#include "frontend/frontend.h"

namespace shell {

void registerCreditsScenes(SceneRegistry& registry) {
    for (const char* game : {"wx", "qz", "vh"}) {
        const std::string id = game;
        registry.add(id + "_credits2", SceneRole::Front, id,
                     [id](Shell& sh) { return std::make_unique<CreditsScreen>(sh, id); });
        registry.add(id + "_closeup_easteregg", SceneRole::CloseUp, id,
                     [id](Shell& sh) { return std::make_unique<EasterEggCloseUp>(sh, id); });
    }
}

}  // namespace shell
