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

// Longer than any hold of play (placing the birdseed holds input 11 s).
constexpr double kIdleLimitMs = 30000;
constexpr uint64_t kShares = 6;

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
            if (opt_.jumps && rng_.range(1, 100) <= 80) jump();
            for (int i = 0; i < opt_.burst && report_.events < opt_.events && report_.ok; ++i) event();
            if (report_.ok && opt_.beforeCheck) opt_.beforeCheck(*sh_);
            if (report_.ok) check();
        }
        return report_;
    }

private:
    // ---- Input ----------------------------------------------------------------------------
    eng::Vec2 randomPoint() {
        // Mostly the design stage, sometimes anywhere on the screen, margins included.
        const bool wide = rng_.range(1, 10) == 1;
        if (wide) {
            const eng::DeviceProfile& d = engine_->device();
            const double x = rng_.range(0, d.pixelWidth - 1), y = rng_.range(0, d.pixelHeight - 1);
            return {x, y};
        }
        const double x = rng_.range(0, 960), y = rng_.range(0, 640);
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
            (void)harness_->tap(p.x, p.y);  // always on the screen
        } else if (kind <= 72) {
            const eng::Vec2 a = randomPoint(), b = randomPoint();
            (void)harness_->drag(a.x, a.y, b.x, b.y, rng_.range(30, 1200));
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
        // A button of another HUD mode is off the screen: a press of nothing.
        (void)harness_->tapName(n);
    }

    // A burst that starts in a random scene of the current game or of the front end, the
    // HUD in the mode that scene is entered with, the state sometimes stirred first.
    void jump() {
        idle();
        if (sh_->state.busy > 0) return;
        // A game's scenes are reached only through its entry, which loads its files. Games are
        // chosen in proportion to their scenes not yet reached, so every world gets its share.
        if (rng_.range(1, 4) == 1 || !entered_) {
            std::vector<std::string> games;
            for (const std::string& n : sh_->registry.names())
                if (const std::string g = sh_->registry.gameOf(n); !g.empty() && !report_.scenes.count(n))
                    games.push_back(g);
            for (const std::string& g : shell::gameIds()) games.push_back(g);
            sh_->enterGame(games[static_cast<size_t>(rng_.range(0, static_cast<int>(games.size()) - 1))]);
            // The collection menu goes on to the game's title, its return scene until the next.
            sh_->state.current().returnScene = sh_->state.currentGame + "_title";
            entered_ = true;
        }
        const std::string game = sh_->state.currentGame;
        std::vector<std::string> targets, unseen, share, locations;
        for (const std::string& n : sh_->registry.names()) {
            const shell::SceneRole role = sh_->registry.roleOf(n);
            if (role == shell::SceneRole::Test || role == shell::SceneRole::PopUp) continue;
            const std::string g = sh_->registry.gameOf(n);
            if (!g.empty() && g != game) continue;
            targets.push_back(n);
            const bool world = role == shell::SceneRole::Location || role == shell::SceneRole::CloseUp;
            if (world && !report_.scenes.count(n)) {
                unseen.push_back(n);
                // Neighbouring seeds start from different parts of the world.
                if (unseen.size() % kShares == opt_.seed % kShares) share.push_back(n);
            }
            if (role == shell::SceneRole::Location && g == game) locations.push_back(n);
        }
        if (targets.empty()) return;
        // Mostly somewhere of the game's world not yet reached in this run, this seed's share first.
        const bool somewhereNew = !unseen.empty() && rng_.range(1, 10) <= 9;
        const std::vector<std::string>& from = !somewhereNew ? targets : !share.empty() ? share : unseen;
        const std::string target = from[static_cast<size_t>(rng_.range(0, static_cast<int>(from.size()) - 1))];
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
            comeFromTheGame(locations);
            break;
        case shell::SceneRole::Map:
        case shell::SceneRole::Hints:
            if (hud) hud->changeHUDfromGameToMap();
            comeFromTheGame(locations);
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

    // A player opens the journal, the map or the hint guide from the game's own scenes, which the
    // close button then returns to: one of them, unless the return scene is already the game's.
    void comeFromTheGame(const std::vector<std::string>& locations) {
        std::string& back = sh_->state.current().returnScene;
        if (locations.empty() || sh_->registry.gameOf(back) == sh_->state.currentGame) return;
        back = locations[static_cast<size_t>(rng_.range(0, static_cast<int>(locations.size()) - 1))];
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
            fail("busy still " + std::to_string(sh_->state.busy) + " after " +
                 std::to_string(static_cast<int>(kIdleLimitMs / 1000)) + " s without input" + held);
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
        // Game one's puzzle close-ups keep their pieces in memory until they are left (their
        // clean-up saves them), so its files are held against memory outside close-ups only;
        // game two's close-ups save every move at once.
        const std::string& here = sh_->scenarch.currentName();
        if (here.find("closeup") != std::string::npos && sh_->registry.gameOf(here) == "wx") return;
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

std::map<std::string, Coverage> coverage(const std::map<std::string, int>& scenes) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    std::map<std::string, Coverage> out;
    for (const std::string& n : sh.registry.names()) {
        const std::string game = sh.registry.gameOf(n);
        if (game.empty()) continue;
        const shell::SceneRole role = sh.registry.roleOf(n);
        const bool reached = scenes.count(n) > 0;
        Coverage& c = out[game];
        if (role == shell::SceneRole::Location) {
            ++c.locations;
            c.locationsReached += reached;
        } else if (role == shell::SceneRole::CloseUp) {
            ++c.closeUps;
            c.closeUpsReached += reached;
        }
    }
    return out;
}

}  // namespace robust
