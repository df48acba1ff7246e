#include "tools/randomplayer/random_player.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "core/documents.h"
#include "core/engine.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/common/frame.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace robust {

namespace {

constexpr double kIdleLimitMs = 10000;

bool onStage(const eng::DisplayObject* o, const eng::Group& stage) {
    for (const eng::DisplayObject* p = o; p; p = p->parent())
        if (p == &stage) return true;
    return false;
}

std::string describe(const eng::DisplayObject* o) {
    std::string path;
    for (const eng::DisplayObject* p = o; p; p = p->parent()) {
        const std::string n = p->name.empty() ? "?" : p->name;
        path = path.empty() ? n : n + "/" + path;
    }
    return path;
}

class Player {
public:
    explicit Player(const PlayerOptions& o) : opt_(o), rng_(o.seed) {
        eng::HeadlessOptions h;
        h.seed = o.seed;
        engine_ = eng::makeHeadlessEngine(std::move(h));
        sh_ = std::make_unique<shell::Shell>(*engine_);
        harness_ = std::make_unique<eng::Harness>(*engine_);
        sh_->startUp();
    }

    PlayerReport run() {
        idle();
        while (report_.ok && report_.events < opt_.events) {
            if (opt_.jumps && rng_.range(1, 100) <= 25) jump();
            for (int i = 0; i < opt_.burst && report_.events < opt_.events && report_.ok; ++i) event();
            if (report_.ok) check();
        }
        return report_;
    }

private:
    // ---- Input ----------------------------------------------------------------------------
    eng::Vec2 randomPoint() {
        // Mostly the design stage, sometimes the margins the fitted stage leaves.
        const bool wide = rng_.range(1, 10) == 1;
        const double x = wide ? rng_.range(-240, 1200) : rng_.range(0, 960);
        const double y = wide ? rng_.range(-43, 683) : rng_.range(0, 640);
        return sh_->scenarch.designToDevice(x, y);
    }

    void trace(const std::string& what) {
        if (opt_.traceFrom >= 0 && report_.events >= opt_.traceFrom)
            std::fprintf(stderr, "%d %s: %s\n", report_.events, sh_->scenarch.currentName().c_str(), what.c_str());
    }

    void event() {
        const int kind = rng_.range(1, 100);
        trace("event " + std::to_string(kind));
        if (kind <= 55) {
            const eng::Vec2 p = randomPoint();
            harness_->tap(p.x, p.y);
        } else if (kind <= 72) {
            const eng::Vec2 a = randomPoint(), b = randomPoint();
            harness_->drag(a.x, a.y, b.x, b.y, rng_.range(30, 1200));
        } else if (kind <= 75) {
            // A touch the system takes away half-way.
            const eng::Vec2 a = randomPoint(), b = randomPoint();
            engine_->touch().dispatch(eng::TouchPhase::Began, a.x, a.y);
            engine_->step(rng_.range(1, 5));
            engine_->touch().dispatch(eng::TouchPhase::Moved, b.x, b.y);
            engine_->step();
            engine_->touch().dispatch(eng::TouchPhase::Ended, b.x, b.y, 0, true);
        } else if (kind <= 95) {
            pressHud();
        } else {
            engine_->runFor(rng_.range(0, 3000));
        }
        engine_->step(rng_.range(1, 40));
        ++report_.events;
        ++report_.scenes[sh_->scenarch.currentName()];
    }

    void pressHud() {
        std::vector<std::string> names = {"hud_menu", "hud_map",  "hud_satchel", "hud_back", "hud_close",
                                          "hud_prev", "hud_next", "hud_magnifierOff", "inv_left", "inv_right"};
        const shell::GameState& g = sh_->state.current();
        for (const std::string& held : g.inv)
            for (int r = 1; r <= static_cast<int>(g.invnames.size()); ++r)
                if (g.invname(r) == held) names.push_back("inv_item_" + std::to_string(r));
        const std::string& n = names[static_cast<size_t>(rng_.range(0, static_cast<int>(names.size()) - 1))];
        trace("press " + n);
        harness_->tapName(n);
    }

    // A burst that starts in a random scene of the current game or of the front end, the
    // HUD in the mode that scene is entered with, the state sometimes stirred first.
    void jump() {
        idle();
        if (sh_->state.busy > 0) return;
        // A game's scenes are reached only through its entry, which loads its files.
        if (rng_.range(1, 10) == 1 || !entered_) {
            const auto games = shell::gameIds();
            sh_->enterGame(games[static_cast<size_t>(rng_.range(0, static_cast<int>(games.size()) - 1))]);
            entered_ = true;
        }
        const std::string game = sh_->state.currentGame;
        std::vector<std::string> targets;
        for (const std::string& n : sh_->registry.names()) {
            const shell::SceneRole role = sh_->registry.roleOf(n);
            if (role == shell::SceneRole::Test || role == shell::SceneRole::PopUp) continue;
            const std::string g = sh_->registry.gameOf(n);
            if (!g.empty() && g != game) continue;
            targets.push_back(n);
        }
        if (targets.empty()) return;
        const std::string target = targets[static_cast<size_t>(rng_.range(0, static_cast<int>(targets.size()) - 1))];
        if (rng_.range(1, 3) == 1) stir();
        // The flags the menus' own buttons set and the close button clears.
        sh_->state.isMainMenu = false;
        sh_->state.isInstructions = target.rfind("instructions", 0) == 0;
        shell::Hud* hud = sh_->hudModule();
        if (sh_->state.isInstructions) {
            if (hud) hud->changeHUDfromGameToJournal();
        } else switch (sh_->registry.roleOf(target)) {
        case shell::SceneRole::Location:
            if (hud) hud->changeHUDtoGame();
            break;
        case shell::SceneRole::CloseUp:
            // A talk is entered with the HUD slid off, as its location's talk entry leaves it.
            if (hud) {
                if (shell::isTalkCloseUp(target))
                    hud->changeHUDfromGameToMenu();
                else
                    hud->changeHUDtoGame();
            }
            break;
        case shell::SceneRole::Journal:
            if (hud) hud->changeHUDfromGameToJournal();
            break;
        case shell::SceneRole::Map:
        case shell::SceneRole::Hints:
            if (hud) hud->changeHUDfromGameToMap();
            break;
        default:
            if (hud) hud->changeHUDfromGameToMenu();
            break;
        }
        // Every way out of a scene runs its cleanUp first, as the HUD's buttons do.
        if (shell::Scene* s = sh_->scenarch.currentScene()) s->cleanUp();
        trace("jump to " + target);
        sh_->changeScene(target, "fade");
    }

    // Flips some boolean slots of the current game and hands over an item, as a damaged or
    // foreign state file could.
    void stir() {
        shell::GameState& g = sh_->state.current();
        const int flips = rng_.range(1, 12);
        for (int i = 0; i < flips && g.slotCount > 0; ++i) {
            const int n = rng_.range(1, g.slotCount);
            if (g.gameData.has(n) && g.gameData[n].isBool()) g.gameData[n] = !g.gameData[n].isTrue();
        }
        sh_->saveGameData();
        if (!g.invnames.empty() && rng_.range(1, 2) == 1) {
            const int row = rng_.range(1, static_cast<int>(g.invnames.size()));
            if (!g.hasItem(g.invname(row)) && sh_->hudModule()) sh_->hudModule()->satchel().updateInventory(row);
        }
    }

    // ---- Checks ---------------------------------------------------------------------------
    bool idle() {
        const double until = engine_->now() + kIdleLimitMs;
        while (sh_->state.busy > 0 && engine_->now() < until) engine_->step();
        return sh_->state.busy == 0;
    }

    void fail(const std::string& what) {
        std::ostringstream s;
        s << "seed " << opt_.seed << ", event " << report_.events << ", scene '" << sh_->scenarch.currentName()
          << "': " << what;
        report_.ok = false;
        report_.failure = s.str();
    }

    void check() {
        ++report_.checks;
        if (!idle()) {
            std::string held;
            if (auto* f = dynamic_cast<game::FrameScene*>(sh_->scenarch.currentScene()))
                held += ", the scene holds " + std::to_string(f->busyHolds() + (f->showHeld() ? 1 : 0));
            if (eng::Group* next = sh_->scenarch.nextView(); next && next->numChildren() > 0)
                held += ", a change under way";
            if (!sh_->state.currentInventoryPop.empty()) held += ", pop-up " + sh_->state.currentInventoryPop;
            fail("busy still " + std::to_string(sh_->state.busy) + " after 10 s without input" + held);
            return;
        }
        const eng::Group& stage = engine_->stage();
        auto stray = [&](const std::vector<const eng::DisplayObject*>& objs, const char* kind) {
            for (const eng::DisplayObject* o : objs)
                if (!onStage(o, stage)) {
                    fail(std::string(kind) + " still running on '" + describe(o) + "', which is off stage");
                    return true;
                }
            return false;
        };
        if (stray(engine_->timers().liveOwners(), "a timer") ||
            stray(engine_->frameListeners().liveOwners(), "a frame listener") ||
            stray(engine_->transitions().liveObjects(), "a transition"))
            return;
        checkFiles();
    }

    // The files as saved, loaded by a fresh shell, give the state in memory.
    void checkFiles() {
        // Puzzle close-ups keep their pieces in memory until they are left (their clean-up
        // saves them), so the files are held against memory outside close-ups only.
        if (sh_->scenarch.currentName().find("closeup") != std::string::npos) return;
        auto* docs = dynamic_cast<eng::MemoryDocuments*>(&engine_->documents());
        if (!docs || !entered_) return;
        const std::string game = sh_->state.currentGame;
        eng::EngineConfig cfg;
        auto copy = std::make_unique<eng::MemoryDocuments>();
        copy->files = docs->files;
        cfg.documents = std::move(copy);
        eng::Engine other(std::move(cfg));
        shell::Shell fresh(other);
        fresh.startUp();
        other.step();
        fresh.enterGame(game);
        shell::ShellState &a = sh_->state, &b = fresh.state;
        for (int n = 1; n <= a.userSettings.size(); ++n)
            if (a.userSettings[n].saved() != b.userSettings[n].saved()) {
                fail("settings slot " + std::to_string(n) + " is '" + a.userSettings[n].saved() +
                     "' in memory but loads as '" + b.userSettings[n].saved() + "'");
                return;
            }
        const shell::GameState &ga = a.game(game), &gb = b.game(game);
        for (int n = 1; n <= ga.gameData.size(); ++n)
            if (ga.gameData[n].saved() != gb.gameData[n].saved()) {
                fail(game + " state slot " + std::to_string(n) + " is '" + ga.gameData[n].saved() +
                     "' in memory but loads as '" + gb.gameData[n].saved() + "'");
                return;
            }
        auto list = [](const std::vector<std::string>& v) {
            std::string out;
            for (const auto& e : v) out += (out.empty() ? "" : ", ") + e;
            return "[" + out + "]";
        };
        if (ga.inv != gb.inv) fail(game + " satchel " + list(ga.inv) + " loads as " + list(gb.inv));
        else if (ga.unlockedJournalPages != gb.unlockedJournalPages) fail(game + " journal pages load differently");
        else if (!sameCells(game, ga.unlockedMapLocations, gb.unlockedMapLocations))
            fail(game + " map cells load differently");
        else if (ga.removedHints != gb.removedHints) fail(game + " retired hints load differently");
        else if (ga.currentHint != gb.currentHint)
            fail(game + " current hint " + std::to_string(ga.currentHint) + " loads as " +
                 std::to_string(gb.currentHint));
    }

    // Game two's map view sorts its cells in memory and its file takes that order only at the
    // next write, so for game two the order does not count.
    static bool sameCells(const std::string& game, std::vector<int> a, std::vector<int> b) {
        if (game == "qz") {
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
        }
        return a == b;
    }

    PlayerOptions opt_;
    eng::Random rng_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<shell::Shell> sh_;
    std::unique_ptr<eng::Harness> harness_;
    PlayerReport report_;
    bool entered_ = false;
};

}  // namespace

PlayerReport runRandomPlayer(const PlayerOptions& options) {
    Player p(options);
    return p.run();
}

}  // namespace robust
