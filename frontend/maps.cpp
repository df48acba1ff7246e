/*
 * Registers one map scene per game; each factory keeps a pointer to that game's static layout and
 * builds the view on demand.
 */
#include <memory>
#include <string>

#include "frontend/frontend.h"
#include "frontend/map_view.h"

namespace shell {

void registerMapScenes(SceneRegistry& registry) {
    for (const char* game : {"wx", "qz", "vh"}) {
        const MapLayout* layout = mapLayout(game);
        registry.add(std::string(game) + "_map", SceneRole::Map, game,
                     [layout](Shell& sh) { return std::make_unique<MapView>(sh, *layout); });
    }
}

}  // namespace shell
