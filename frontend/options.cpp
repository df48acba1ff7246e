/*
 * Registers one options screen that is tied to no game, and for each game id a language menu whose
 * factory holds its own copy of the id.
 */
#include <memory>

#include "frontend/frontend.h"
#include "frontend/options_language.h"
#include "frontend/options_screen.h"
#include "shell/text.h"

namespace shell {

void registerOptionsScenes(SceneRegistry& registry) {
    registry.add("options", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<OptionsScreen>(sh); });
    for (const std::string& game : gameIds())
        registry.add(game + "_selectlanguage", SceneRole::Front, game,
                     [game](Shell& sh) { return std::make_unique<LanguageMenu>(sh, game); });
}

}  // namespace shell
