/*
 * Plays game three's ending in one scene, with page_ deciding what a tap does. Page 1 shows a
 * caption, page 2 is the balloon flight without one, and pages 3 and 4 each fade in a new picture
 * with a caption. The tap on page 4 resets the game and goes to the credits. The pictures are
 * created up front, the later two transparent, so a tap only has to start fades and moves.
 */
#include <string>
#include <utility>

#include "core/engine.h"
#include "core/touch.h"
#include "frontend/ending_scenes.h"
#include "shell/hints.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320;
constexpr double kPictureW = 1440, kPictureH = 960, kPictureY = 200, kPictureEndY = 440;
constexpr double kPageW = 1136, kPageH = 726;
// The cloud and the balloon have no stated size.
constexpr double kCloudW = 1024, kCloudH = 512, kBalloonW = 256, kBalloonH = 320;
constexpr double kCloudAX = 350, kCloudAY = -200, kCloudAEndX = 200, kCloudAEndY = -400;
constexpr double kCloudBX = 480, kCloudBY = -300, kCloudBEndX = 900, kCloudBEndY = -200;
// The balloon starts out of sight: 320 points tall and centred at -180, it spans -340 to -20. It
// ends at -10 to 310.
constexpr double kBalloonX = 280, kBalloonY = -180, kBalloonEndX = 560, kBalloonEndY = 150;
constexpr double kButtonY = 580, kLabelTop = 560;
constexpr ContinueArt kArt{"images_vh/continue_btn.png", "images_vh/continue_btn_over.png", 300, 80};

// Starts at once, with no delay, and leaves scale and alpha alone.
eng::TransitionHandle moveTo(Shell& sh, eng::DisplayObject* obj, double x, double y, double time) {
    eng::Tween t;
    t.time = time;
    t.x = x;
    t.y = y;
    return sh.engine.transitions().to(obj, std::move(t));
}
}  // namespace

VhEnding::VhEnding(Shell& sh) : Scene(sh) {
    name = "vh_ending";
    markOwnsEngineWork();
    const std::string language = endingLanguage(sh, "vh");
    english_ = language == "en";
    const double yShift = sh.state.yShift;

    picture_ = eng::newImageRect(*this, "images_vh/vh_ending1_bg.jpg", kPictureW, kPictureH, kStageCX, kPictureY);
    picture_->name = "vh_ending_bg1";
    cloudA_ = eng::newImageRect(*this, "images_vh/vh_title_cloud.png", kCloudW, kCloudH, kCloudAX, kCloudAY);
    cloudA_->name = "vh_ending_cloudA";
    cloudA_->blendMode = eng::BlendMode::Add;
    cloudA_->xScale = cloudA_->yScale = 2;
    balloon_ = eng::newImageRect(*this, "images_vh/vh_ending1_balloon.png", kBalloonW, kBalloonH, kBalloonX,
                                 kBalloonY);
    balloon_->name = "vh_ending_balloon";
    cloudB_ = eng::newImageRect(*this, "images_vh/vh_title_cloud.png", kCloudW, kCloudH, kCloudBX, kCloudBY);
    cloudB_->name = "vh_ending_cloudB";
    cloudB_->blendMode = eng::BlendMode::Add;
    // The negative scale mirrors the art, so the same file does not show the same cloud twice.
    cloudB_->xScale = -2;
    cloudB_->yScale = 2;
    picture2_ = eng::newImageRect(*this, "images_vh/vh_ending2_bg.jpg", kPageW, kPageH, kStageCX, kStageCY);
    picture2_->name = "vh_ending_bg2";
    picture2_->alpha = 0;
    picture3_ = eng::newImageRect(*this, "images_vh/vh_ending3_bg.jpg", kPageW, kPageH, kStageCX, kStageCY);
    picture3_->name = "vh_ending_bg3";
    picture3_->alpha = 0;
    for (eng::Image* o : {picture_, cloudA_, balloon_, cloudB_, picture2_, picture3_}) o->markOwnsEngineWork();

    openCaptionedPage(sh, *this, panel_, button_, "vh_ending", sh.state.game("vh").gameTextRow(kFirstRow).text,
                      kArt, kButtonY + yShift, kLabelTop + yShift, language, kCaptionAt, kButtonAt, kFadeTime);
    // Set after openCaptionedPage(), which builds the button this pointer belongs to.
    button_.up->onTouch = [this](eng::TouchEvent& e) { return onContinue(e); };
    sh.playMusic({17});
    sh.hud().changeHUDfromGameToMenu();
}

bool VhEnding::onContinue(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!acceptsTap(sh, e)) return true;
    // A button still fading in does not count as ready. On page 1 it fades in over 500 ms from
    // 3500 ms and passes 0.8 at about 3900 ms.
    if (page_ > kLastPage || button_.up->alpha <= kAcceptAlpha) return true;
    sh.playSFX("sfx_button");
    button_.press();
    if (page_ == kLastPage) {
        // No hold of its own: the scene change raises busy at once.
        vh_resetGame(sh);
        cleanUp();
        sh.changeScene("vh_credits2", "fadetocolor", EffectArgs::named("black"));
        return true;
    }
    // The up image fades rather than vanishing, so it takes a tap for another 100 ms.
    if (page_ == 1) {
        page_ = 2;
        flight();
    } else {
        ++page_;
        // Picture 2 is not faded out when picture 3 comes in; it stays underneath.
        fadeTo(sh, page_ == 3 ? picture2_ : picture3_, 1, kPictureInTime);
        // The flight page has no caption, so rows lag pages by one more than in a plain count:
        // page 3 reads row 162 and page 4 row 163.
        pageTurn(kFirstRow - 2 + page_);
    }
    return true;
}

// The background slides down by 240 points while the balloon comes down into view and the clouds
// drift apart. The four moves share one duration, and the button starts to return at 8000 ms, just
// as they end.
void VhEnding::flight() {
    Shell& sh = shell();
    moveTo(sh, picture_, kStageCX, kPictureEndY, kFlightTime);
    moveTo(sh, balloon_, kBalloonEndX, kBalloonEndY, kFlightTime);
    moveTo(sh, cloudA_, kCloudAEndX, kCloudAEndY, kFlightTime);
    moveTo(sh, cloudB_, kCloudBEndX, kCloudBEndY, kFlightTime);
    // Band and caption stay hidden through the flight; the next page turn brings them back.
    hidePanelForShow(sh, panel_, button_, english_, kFadeTime, kButtonBackAt);
}

void VhEnding::pageTurn(int row) {
    standardPageTurn(shell(), panel_, button_, english_, shell().state.game("vh").gameTextRow(row).text);
}

}  // namespace shell
