#include <memory>

#include "frontend/frontend.h"
#include "frontend/mainmenu.h"
#include "games/qz/closeups.h"
#include "games/qz/locations.h"
#include "games/wx/closeups.h"
#include "games/wx/rooms.h"
#include "frontend/vdk.h"
#include "shell/satchel.h"
#include "shell/hints.h"
#include "shell/shell.h"

namespace shell {

void registerAllScenes(SceneRegistry& registry) {
    registry.add("vdk", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<Vdk>(sh); });
    registry.add("mainmenu", SceneRole::Front, "", [](Shell& sh) { return std::make_unique<MainMenu>(sh); });
    registry.add("hints", SceneRole::Hints, "", [](Shell& sh) { return makeHintGuide(sh); });
    registerInventoryPopUps(registry);
    registerTitleScenes(registry);
    registerCreditsScenes(registry);
    registerGameMenuScenes(registry);
    registerOptionsScenes(registry);
    registerInstructionScenes(registry);
    registerStoryScenes(registry);
    registerEndingScenes(registry);
    registerMapScenes(registry);
    registerJournalScenes(registry);
    wx::registerGroundFloor(registry);
    wx::registerParlourAndYard(registry);
    wx::registerUpperFloor(registry);
    wx::registerStudy(registry);
    wx::registerShedAndStump(registry);
    wx::registerCloseUps(registry);
    qz::registerLocations(registry);
    qz::registerCloseUps(registry);
}

}  // namespace shell
