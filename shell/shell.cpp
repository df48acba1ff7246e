#include "shell/shell.h"

#include "shell/hud.h"
#include "shell/hud_room.h"
#include "shell/weather.h"

#include <cmath>
#include <iostream>

namespace shell {

namespace {

// The weather layer's particle pictures, loaded once so the first emitter does not stall.
const char* const kParticlePictures[] = {
    "images_qz/smoke.png", "images_qz/fishkey_sparkle.png", "images_qz/drops.png",
    "images_qz/raindrop.png", "images_qz/snow.png", "images_qz/sparkle.png",
};

constexpr double kBusyWatchMs = 30000;

}  // namespace

Shell::Shell(eng::Engine& eng, ShellOptions opts)
    : engine(eng), files(*this), texts(*this), music(*this), scenarch(*this), opts_(opts) {}

Shell::~Shell() {
    // Scenes and their callbacks hold this shell; take them down while it still exists.
    if (busyWatch_) engine.frameListeners().remove(busyWatch_);
    for (auto& [obj, life] : onStage_)
        if (!life.expired()) obj->removeSelf();
}

void Shell::computeMetrics() {
    const eng::DeviceProfile& d = engine.device();
    // A profile without a content scale is taken as unscaled rather than dividing by zero.
    const double sx = d.contentScaleX > 0 ? d.contentScaleX : 1;
    const double sy = d.contentScaleY > 0 ? d.contentScaleY : 1;
    state.deviceWidth = (d.contentWidth - 2 * d.screenOriginX) / sx;
    state.deviceHeight = (d.contentHeight - 2 * d.screenOriginY) / sy;
    state.topInset = d.topInset;
    state.leftInset = d.leftInset;
    state.bottomInset = d.bottomInset;
    state.rightInset = d.rightInset;
    state.scaleFactorRatio = d.portraitPixelHeight / 480.0;

    const HudScale hs = hudScale(d.portraitPixelHeight, state.deviceWidth - (state.leftInset + state.rightInset));
    state.scaleFactor = hs.suffix;
    state.retinaMultiplier = hs.multiplier;
}

std::shared_ptr<const eng::ImageSheet> Shell::inventorySheet(const std::string& game, const std::string& scaleFactor,
                                                           double rm) {
    const int frames = game == "wx" ? 30 : game == "qz" ? 43 : 49;
    const int rows = game == "wx" ? 3 : 5;
    const std::string folder = game == "wx" ? "images_wx" : game == "qz" ? "images_qz" : "images_vh";
    const std::string path = folder + "/imagesheet_inv" + scaleFactor + ".png";
    int fw, fh, sw, sh;
    if (scaleFactor == "@3x") {
        // The "@3x" art has one fixed layout whichever multiplier chose it.
        fw = 104;
        fh = 108;
        sw = 1060;
        sh = rows == 3 ? 330 : 550;
    } else {
        fw = static_cast<int>(std::lround(46 * rm - 2));
        fh = static_cast<int>(std::lround(48 * rm - 2));
        sw = static_cast<int>(std::lround(460 * rm));
        sh = static_cast<int>(std::lround(rows * 48 * rm));
    }
    return std::make_shared<const eng::ImageSheet>(path, fw, fh, frames, sw, sh, 1);
}

void Shell::buildInventorySheets() {
    for (const char* id : {"wx", "qz", "vh"})
        state.game(id).invSheet = inventorySheet(id, state.scaleFactor, state.retinaMultiplier);
}

void Shell::startUp() {
    // A second run would stack a second scene manager and HUD over the first.
    if (started_) {
        debugMessage("start-up runs once; a second startUp() is ignored");
        return;
    }
    started_ = true;
    eng::DeviceProfile& d = engine.device();
    d.statusBarHidden = true;
    d.homeIndicatorHidden = true;

    computeMetrics();
    state.currentGame = "wx";
    buildInventorySheets();

    // Warm-up: the font and the particle pictures are loaded before the first scene shows.
    state.myFont = "Cochin";
    eng::TextStyle warm;
    warm.font = state.fontFace();
    warm.size = 16;
    eng::Text* warmText = eng::newText(engine.stage(), "", 0, -60, warm);
    onStage_.emplace_back(warmText, warmText->lifeToken());
    for (const char* path : kParticlePictures) {
        eng::Image* img = eng::newImage(engine.stage(), path);
        img->alpha = 0;
        onStage_.emplace_back(img, img->lifeToken());
    }

    // Saved resume scenes are checked against the registry while the settings load.
    registerAllScenes(registry);

    root_ = eng::newGroup(engine.stage());
    root_->name = "root";
    onStage_.emplace_back(root_, root_->lifeToken());
    scenarch.load(*root_);
    // The weather layer lives in the scene manager's weather view.
    weatherModule_ = std::make_unique<Weatherfx>(*this);
    weatherModule_->load(*scenarch.weatherView());
    // A stand-in installed before start-up (tests) stays in charge.
    if (weather_ == &nullWeather_) setWeather(weatherModule_.get());
    hudLayer_ = eng::newGroup(*root_);
    hudLayer_->name = "hudLayer";
    hudModule_ = std::make_unique<Hud>(*this);
    hudModule_->build(*hudLayer_);
    if (hud_ == &nullHud_) setHud(hudModule_.get());

    music.open();

    if (opts_.debug) {
        root_->markOwnsEngineWork();
        busyWatch_ = engine.frameListeners().add([this](const eng::FrameEvent& e) { watchBusy(e.time); }, root_);
    }

    startApp();
}

void Shell::startApp() {
    files.sweepTemporaries();
    files.loadUserSettings();
    texts.loadUIText();
    files.loadHintTimeRemaining();
    files.load_WX_CurrentHint();
    files.load_QZ_CurrentHint();
    files.load_VH_CurrentHint();
    texts.applyFont(texts.currentLanguage());  // currentGame is "wx" here
    music.applyVolumes();

    // The HUD covers every scene, pop-up and effect.
    if (root_) {
        if (eng::Group* view = scenarch.scenarchView()) root_->insert(view);
        if (hudLayer_) root_->insert(hudLayer_);
    }
    hud().changeHUDfromGameToMenu();
    scenarch.changeScene("vdk");
}

void Shell::enterGame(const std::string& game) {
    if (game != "wx" && game != "qz" && game != "vh") {
        debugMessage("unknown game '" + game + "'");
        return;
    }
    state.currentGame = game;
    // Item names before the satchel; the all-open hint marks before the file that corrects them.
    texts.loadUIText();
    texts.loadHintsText();
    texts.loadGameText();
    texts.loadInventoryNames();
    files.loadInventory();
    files.loadGameData();
    files.loadUnlockedJournalPages();
    files.loadUnlockedMapLocations();
    files.loadRemovedHints();
}

void Shell::debugMessage(const std::string& msg) {
    debugLog_.push_back(msg);
    if (opts_.debug) std::cerr << "triptych: " << msg << '\n';
}

void Shell::watchBusy(double nowMs) {
    if (state.busy <= 0) {
        busySince_ = -1;
        busyReported_ = false;
        return;
    }
    if (busySince_ < 0) busySince_ = nowMs;
    if (!busyReported_ && nowMs - busySince_ > kBusyWatchMs) {
        busyReported_ = true;
        debugMessage("busy has stayed at " + std::to_string(state.busy) + " for more than 30 s");
    }
}

}  // namespace shell
