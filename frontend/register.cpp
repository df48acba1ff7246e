#include <memory>

#include "frontend/mainmenu.h"
#include "frontend/vdk.h"
#include "shell/shell.h"

namespace shell {

void registerAllScenes(SceneRegistry& registry) {
    registry.add("vdk", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<Vdk>(sh); });
    registry.add("mainmenu", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<MainMenu>(sh); });
}

}  // namespace shell
