#pragma once
// The shell: every lasting value (state), the savers and loaders (files), the text tables
// (texts), music and effects (music), the scene manager (scenarch) and the scene registry.
// Scenes get the Shell and reach everything through it. One Shell per engine.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "shell/files.h"
#include "shell/hud_api.h"
#include "shell/music.h"
#include "shell/scenarch.h"
#include "shell/scene.h"
#include "shell/state.h"
#include "shell/text.h"

namespace shell {

class Hud;
class Weatherfx;

struct ShellOptions {
    // Report refused scene names, a busy hold longer than 30 s and the like on stderr.
    bool debug = false;
    // The maker's two social pages, opened from each game's main menu.
    std::string socialLink1 = "https://triptych.example/community";
    std::string socialLink2 = "https://triptych.example/news";
};

class Shell {
public:
    Shell(eng::Engine& engine, ShellOptions opts = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    eng::Engine& engine;
    ShellState state;
    SceneRegistry registry;
    Files files;
    Texts texts;
    Music music;
    Scenarch scenarch;

    // The HUD and weather layer; null stand-ins until they are attached.
    HudApi& hud() { return *hud_; }
    WeatherApi& weather() { return *weather_; }
    void setHud(HudApi* h) { hud_ = h ? h : &nullHud_; }
    void setWeather(WeatherApi* w) { weather_ = w ? w : &nullWeather_; }

    // The whole start-up sequence, ending with startApp() and the splash.
    void startUp();
    void startApp();
    // Screen metrics and the image-size variant from the engine's device profile.
    void computeMetrics();
    void buildInventorySheets();
    // A game's satchel icon sheet for an image-size variant: 10 frames a row, a 1-pixel border.
    static std::shared_ptr<const eng::ImageSheet> inventorySheet(const std::string& game,
                                                                 const std::string& scaleFactor, double rm);

    // Global entry points the scenes call.
    void popText(int row) { hud().popText(row); }
    void playSFX(const std::string& name, int loops = 0) { music.playSFX(name, loops); }
    void playMusic(const std::vector<int>& list) { music.playMusic(list); }
    bool changeScene(const std::string& name, const std::string& effect = "", EffectArgs args = {}) {
        return scenarch.changeScene(name, effect, args);
    }
    void saveGameData() { files.saveGameData(); }
    void saveRemovedHints() { files.saveRemovedHints(); }
    void saveMapLocation(int cell) { files.saveMapLocation(cell); }
    void saveUserSettings() { files.saveUserSettings(); }

    // The collection menu's game entry: set currentGame and run the loaders in their order.
    void enterGame(const std::string& game);

    // The app's root group: scenarchView, then the HUD's group above it.
    eng::Group* root() const { return root_; }
    const ShellOptions& options() const { return opts_; }
    // A debug-run message (stderr when debug is on); also kept for tests.
    void debugMessage(const std::string& msg);
    const std::vector<std::string>& debugMessages() const { return debugLog_; }

    // The HUD's group slot above scenarchView (the HUD inserts its localGroup here).
    eng::Group* hudLayer() const { return hudLayer_; }

    // The real HUD and weather layer, made by startUp() (null before).
    Hud* hudModule() const { return hudModule_.get(); }
    Weatherfx* weatherModule() const { return weatherModule_.get(); }

private:
    ShellOptions opts_;
    std::unique_ptr<Weatherfx> weatherModule_;
    std::unique_ptr<Hud> hudModule_;
    HudApi nullHud_;
    WeatherApi nullWeather_;
    HudApi* hud_ = &nullHud_;
    WeatherApi* weather_ = &nullWeather_;
    eng::Group* root_ = nullptr;
    eng::Group* hudLayer_ = nullptr;
    std::vector<std::string> debugLog_;
    // What start-up put on the stage (the root group, the warm-up text and particle pictures),
    // with life tokens, so the destructor takes down only what still stands.
    std::vector<std::pair<eng::DisplayObject*, std::weak_ptr<void>>> onStage_;
    // Debug runs: one report when busy has stayed above 0 too long.
    void watchBusy(double nowMs);
    eng::ListenerHandle busyWatch_ = 0;
    double busySince_ = -1;
    bool busyReported_ = false;
    bool started_ = false;
};

// Registers every scene the program has (the shell's own, the front end, the journal and the
// games) with the registry. Defined by the program (app/scenes.cpp), the one place that knows
// every module; start-up calls it.
void registerAllScenes(SceneRegistry& registry);

}  // namespace shell
