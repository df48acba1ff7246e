/*
 * Hands the registry a factory for each ending, so no scene is built here; the qz loop copies its
 * step into each factory, giving ending1 to ending3 their own number.
 */
#include <memory>
#include <string>

#include "frontend/ending_scenes.h"
#include "frontend/frontend.h"

namespace shell {

void registerEndingScenes(SceneRegistry& registry) {
    registry.add("ending", SceneRole::Front, "wx", [](Shell& sh) { return std::make_unique<WxEnding>(sh); });
    for (int step = 1; step <= 3; ++step)
        registry.add("ending" + std::to_string(step), SceneRole::Front, "qz",
                     [step](Shell& sh) { return std::make_unique<QzEnding>(sh, step); });
    registry.add("vh_ending", SceneRole::Front, "vh", [](Shell& sh) { return std::make_unique<VhEnding>(sh); });
}

}  // namespace shell
