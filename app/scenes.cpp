// The composition root of the scenes: every module registers its own through its registration
// header, and this is the one place that calls them all. The shell's start-up runs it before
// the settings load, so saved scene names are checked against the whole program.
#include <memory>

#include "frontend/frontend.h"
#include "games/qz/closeups.h"
#include "games/qz/locations.h"
#include "games/vh/scenes.h"
#include "games/wx/closeups.h"
#include "games/wx/rooms.h"
#include "journal/journal.h"
#include "shell/hints.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace shell {

void registerAllScenes(SceneRegistry& registry) {
    registry.add("hints", SceneRole::Hints, "", [](Shell& sh) { return makeHintGuide(sh); });
    registerInventoryPopUps(registry);
    registerFrontEndScenes(registry);
    registerJournalScenes(registry);
    wx::registerGroundFloor(registry);
    wx::registerParlourAndYard(registry);
    wx::registerUpperFloor(registry);
    wx::registerStudy(registry);
    wx::registerShedAndStump(registry);
    wx::registerCloseUps(registry);
    qz::registerLocations(registry);
    qz::registerCloseUps(registry);
    vh::registerScenes(registry);
}

}  // namespace shell
