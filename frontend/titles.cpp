/*
 * Registers a front scene for each game id, such as "wx_title", whose factory keeps its own copy
 * of the id.
 */
#include <memory>

#include "frontend/frontend.h"
#include "frontend/title_screens.h"

namespace shell {

void registerTitleScenes(SceneRegistry& registry) {
    for (const char* game : {"wx", "qz", "vh"}) {
        const std::string id = game;
        registry.add(id + "_title", SceneRole::Front, id,
                     [id](Shell& sh) { return std::make_unique<TitleScreen>(sh, id); });
    }
}

}  // namespace shell
