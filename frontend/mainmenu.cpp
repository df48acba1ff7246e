/*
 * Shows the menu where the player picks one of three games, with two cloud images drifting behind
 * a mask. A frame listener moves the clouds until cleanUp() removes it; a button press enters the
 * chosen game, cleans up and changes to that game's title scene.
 */
#include "frontend/mainmenu.h"

#include "core/engine.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320;
constexpr double kArtW = 1136, kArtH = 726;
// The mask covers the design stage; the clouds show only through it.
constexpr double kMaskW = 960, kMaskH = 640;
constexpr double kButtonW = 240, kButtonH = 240, kButtonY = 420;
struct ButtonSpec {
    const char* game;
    const char* path;
    double x;
};
// Centres are 290 apart and the buttons 240 wide, which leaves gaps of 50 and keeps the row
// symmetric about the stage centre at 480.
constexpr ButtonSpec kButtons[] = {
    {"wx", "images_wx/mainmenu_wx_button.png", 190},
    {"qz", "images_wx/mainmenu_qz_button.png", 480},
    {"vh", "images_wx/mainmenu_vh_button.png", 770},
};
}  // namespace

MainMenu::MainMenu(Shell& sh) : Scene(sh) {
    name = "mainmenu";
    eng::newImageRect(*this, "images_wx/og_bg.jpg", kArtW, kArtH, kStageCX, kStageCY)->name = "og_bg";

    clouds_ = eng::newGroup(*this);
    clouds_->name = "clouds";
    cloud1_ = eng::newImageRect(*clouds_, "images_wx/mainmenu_cloud.png", kArtW, kArtH, kCloud1Start, kStageCY);
    cloud1_->name = "cloud1";
    cloud2_ = eng::newImageRect(*clouds_, "images_wx/mainmenu_cloud.png", kArtW, kArtH, kCloud2Start, kStageCY);
    cloud2_->name = "cloud2";
    clouds_->setMask(eng::newMask(sh.engine, "images_wx/mainmenu_sparklemask.jpg", kMaskW, kMaskH));
    clouds_->maskX = kStageCX;
    clouds_->maskY = kStageCY;

    for (const ButtonSpec& b : kButtons) {
        eng::Image* button = eng::newImageRect(*this, b.path, kButtonW, kButtonH, b.x, kButtonY);
        button->name = "mainmenu_" + std::string(b.game) + "_button";
        button->isHitTestable = true;
        const std::string game = b.game;
        button->onTouch = [this, game](eng::TouchEvent& e) { return onGameButton(e, game); };
    }

    sh.playMusic({19});
    markOwnsEngineWork();
    drift_ = sh.engine.frameListeners().add([this](const eng::FrameEvent&) { animateClouds(); }, this);
}

void MainMenu::cleanUp() {
    // The flag stops animateClouds() even if the listener is called once more, and zeroing the
    // handle makes a second call harmless.
    running_ = false;
    if (drift_) shell().engine.frameListeners().remove(drift_);
    drift_ = 0;
}

void MainMenu::animateClouds() {
    if (!running_) return;
    cloud1_->x += kCloudStep;
    cloud2_->x += kCloudStep;
    // Each cloud wraps on its own limit and jumps back to its own start, so the two need not wrap
    // in the same frame.
    if (cloud1_->x > kCloud1Wrap) cloud1_->x = kCloud1Start;
    if (cloud2_->x > kCloud2Wrap) cloud2_->x = kCloud2Start;
}

bool MainMenu::onGameButton(eng::TouchEvent& e, const std::string& game) {
    Shell& sh = shell();
    // A press while the shell is busy is dropped, not kept for later.
    if (e.phase != eng::TouchPhase::Began || sh.state.busy != 0) return true;
    sh.playSFX("sfx_button");
    sh.enterGame(game);
    cleanUp();
    // The title's name is built from the game's, so "qz" leads to "qz_title"; a new button needs a
    // scene registered under that pattern.
    sh.changeScene(game + "_title", "fadetocolor");
    return true;
}

}  // namespace shell
