/*
 * Registers the story pages of the three games, each under its game's code and with a factory that
 * makes a new scene object per call.
 */
#include <memory>

#include "frontend/frontend.h"
#include "frontend/story_scenes.h"
#include "shell/shell.h"

namespace shell {

void registerStoryScenes(SceneRegistry& registry) {
    registry.add("wx_story1", SceneRole::Front, "wx", [](Shell& sh) { return std::make_unique<WxStory1>(sh); });
    registry.add("wx_story2", SceneRole::Front, "wx", [](Shell& sh) { return std::make_unique<WxStory2>(sh); });
    // One class serves both pages; the layout must outlive the page, which keeps a reference to
    // it, and the static kStory1 and kStory2 do.
    registry.add("qz_story1", SceneRole::Front, "qz",
                 [](Shell& sh) { return std::make_unique<QzStoryPage>(sh, QzStoryPage::kStory1); });
    registry.add("qz_story2", SceneRole::Front, "qz",
                 [](Shell& sh) { return std::make_unique<QzStoryPage>(sh, QzStoryPage::kStory2); });
    registry.add("qz_story3", SceneRole::Front, "qz", [](Shell& sh) { return std::make_unique<QzStory3>(sh); });
    registry.add("vh_story", SceneRole::Front, "vh", [](Shell& sh) { return std::make_unique<VhStory>(sh); });
}

}  // namespace shell
