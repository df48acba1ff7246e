// Every scene, entered as a player enters it, comes to rest: what moves for good is marked as an
// ambient loop, so the script's settle returns once a player would see nothing more happen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell_host.h"
#include "headless/headless.h"
#include "shell/scene.h"
#include "shell/shell.h"

namespace {

TEST(Stillness, EveryRegisteredSceneComesToRest) {
    constexpr int kFrames = 60 * 60;  // the script's default settle
    std::string failures;
    std::vector<std::string> names;
    {
        auto engine = eng::makeHeadlessEngine();
        shell::Shell sh(*engine);
        sh.startUp();
        names = sh.registry.names();
    }
    for (const std::string& name : names) {
        auto engine = eng::makeHeadlessEngine();
        shell::Shell sh(*engine);
        app::ShellHost host(sh);
        sh.startUp();
        for (int i = 0; i < 600 && sh.state.busy > 0; ++i) engine->step();
        const std::string game = sh.registry.gameOf(name);
        if (!game.empty()) sh.enterGame(game);
        sh.changeScene(name);
        std::string what;
        int f = 0;
        for (; f < kFrames; ++f) {
            engine->step();
            if (sh.state.busy == 0 && !host.effectShowing() && !host.moving(what)) break;
        }
        if (f == kFrames) failures += name + ": " + what + "\n";
    }
    EXPECT_EQ(failures, "");
}

}  // namespace
