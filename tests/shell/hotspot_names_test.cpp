// Every object a player can touch is named `<scene>_<thing>`, so scripts and tests find it by
// name. What counts: every registered scene but the tests' stand-ins, built from a fresh start,
// looked at once swapped in and again once settled; in its subtree, every object with a touch
// handler, shown or not (a hidden one is shown by some state). The prefix is the name the scene
// is registered under: a close-up's own name, a pop-up's name for its pieces, the scene's name for
// the shared back strip. The HUD and the satchel are no scene's: they live outside every scene's
// subtree and carry `hud_` and `inv_`, checked in each game.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/engine.h"
#include "headless/headless.h"
#include "shell/scenarch.h"
#include "shell/scene.h"
#include "shell/shell.h"

namespace {

void collectMisnamed(const eng::DisplayObject& o, const std::vector<std::string>& prefixes,
                     std::set<std::string>& out) {
    bool named = false;
    for (const std::string& p : prefixes) named = named || o.name.rfind(p, 0) == 0;
    if (o.onTouch && !named) out.insert(o.name.empty() ? "(unnamed)" : o.name);
    if (const auto* g = dynamic_cast<const eng::Group*>(&o))
        for (const auto& c : g->children()) collectMisnamed(*c, prefixes, out);
}

TEST(HotspotNames, EveryTouchableObjectOfEverySceneCarriesItsScenesName) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    auto settle = [&] {
        for (int i = 0; i < 3000 && sh.state.busy > 0; ++i) engine->step();
    };
    settle();
    std::string offenders;
    std::set<std::string> hudSeen;
    for (const std::string& n : sh.registry.names()) {
        const shell::SceneRole role = sh.registry.roleOf(n);
        if (role == shell::SceneRole::Test) continue;
        const std::string game = sh.registry.gameOf(n);
        if (!game.empty() && sh.state.currentGame != game) {
            sh.enterGame(game);
            settle();
        }
        if (!game.empty() && hudSeen.insert(game).second) {
            std::set<std::string> hud;
            collectMisnamed(*engine->stage().find("hudLayer"), {"hud_", "inv_"}, hud);
            for (const std::string& b : hud) offenders += "\nHUD in " + game + ": " + b;
        }
        std::set<std::string> bad;
        bool shown = false;
        if (role == shell::SceneRole::PopUp) {
            sh.scenarch.showInventoryPop(n);
            settle();
            collectMisnamed(*sh.scenarch.invPopUpView(), {n + "_"}, bad);
            shown = true;
            sh.scenarch.hideInventoryPop();
        } else {
            // Looked at once swapped in and again once settled: a cut scene may leave by itself,
            // and a scene may add spots once its entry ends.
            sh.changeScene(n);
            for (int i = 0; i < 3000 && sh.state.busy > 0; ++i) {
                engine->step();
                if (!shown && sh.scenarch.currentName() == n) {
                    collectMisnamed(*sh.scenarch.currentScene(), {n + "_"}, bad);
                    shown = true;
                }
            }
            if (sh.scenarch.currentName() == n) {
                collectMisnamed(*sh.scenarch.currentScene(), {n + "_"}, bad);
                shown = true;
            }
        }
        settle();
        if (!shown) offenders += "\n" + n + ": not shown";
        for (const std::string& b : bad) offenders += "\n" + n + ": " + b;
    }
    EXPECT_EQ(offenders, "");
}

}  // namespace
