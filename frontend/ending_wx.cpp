/*
 * Plays game one's ending in one scene driven by page_. Taps on pages 1 to 3 turn the caption, the
 * tap on page 4 starts the time-machine show, and the tap on page 5 fades the page out and, half a
 * second later, resets the game and opens the credits. The show is a set of delayed tweens queued
 * together, so its order lies in the delays and not in the order of the calls.
 */
#include <utility>

#include "core/engine.h"
#include "core/timer.h"
#include "core/touch.h"
#include "frontend/ending_scenes.h"
#include "shell/hints.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320;
constexpr double kBgW = 1440, kBgH = 726, kBg2H = 1452, kBg2Y = -43;
// The stars' art has no stated size: a small glow that the show stretches into a beam, and a
// wide flare that it widens.
constexpr double kStar1W = 128, kStar1H = 128, kStar2W = 512, kStar2H = 128;
constexpr double kStarX = 620, kStar1Y = 500, kStar2Y = 320;
constexpr double kButtonY = 570, kLabelTop = 550;
constexpr ContinueArt kArt{"images_wx/continue_btn_up.png", "images_wx/continue_btn_over.png", 300, 80};

// Fills in the timing only; the caller then sets the properties that are to move.
eng::Tween timed(double delay, double time, eng::Easing curve) {
    eng::Tween t;
    t.delay = delay;
    t.time = time;
    t.easing = curve;
    return t;
}
}  // namespace

WxEnding::WxEnding(Shell& sh) : Scene(sh) {
    name = "ending";
    markOwnsEngineWork();
    const std::string language = endingLanguage(sh, "wx");
    english_ = language == "en";
    const double yShift = sh.state.yShift;

    eng::newImageRect(*this, "images_wx/finale_bg.jpg", kBgW, kBgH, kStageCX, kStageCY)->name = "ending_bg";
    bg2_ = eng::newImageRect(*this, "images_wx/ending_bg2.jpg", kBgW, kBg2H, kStageCX, kBg2Y);
    bg2_->name = "ending_bg2";
    bg2_->alpha = 0;
    star1_ = eng::newImageRect(*this, "images_wx/ending_star1.png", kStar1W, kStar1H, kStarX, kStar1Y);
    star1_->name = "ending_star1";
    star1_->blendMode = eng::BlendMode::Add;
    star1_->alpha = 0;
    star2_ = eng::newImageRect(*this, "images_wx/ending_star2.png", kStar2W, kStar2H, kStarX, kStar2Y);
    star2_->name = "ending_star2";
    star2_->blendMode = eng::BlendMode::Add;
    star2_->xScale = kStar2Narrow;
    star2_->alpha = 0;
    for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(bg2_), static_cast<eng::DisplayObject*>(star1_),
                                  static_cast<eng::DisplayObject*>(star2_)})
        o->markOwnsEngineWork();

    openCaptionedPage(sh, *this, panel_, button_, "ending", sh.state.game("wx").gameTextRow(kFirstRow).text, kArt,
                      kButtonY + yShift, kLabelTop + yShift, language, kCaptionAt, kButtonAt, kFadeTime);
    button_.up->onTouch = [this](eng::TouchEvent& e) { return onContinue(e); };
    sh.playMusic({3});
    sh.hud().changeHUDfromGameToMenu();
}

bool WxEnding::onContinue(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!acceptsTap(sh, e)) return true;
    // The final tap sets page_ to 6, past kLastPage, so a further tap cannot start a second finish
    // while the timer runs.
    if (page_ > kLastPage || button_.up->alpha <= kAcceptAlpha) return true;
    sh.playSFX("sfx_button");
    button_.press();
    button_.hideUp(sh);
    if (page_ <= 3) {
        ++page_;
        // page_ has already been raised: the first tap makes it 2 and reads row 118, the third
        // makes it 4 and reads row 120.
        pageTurn(kFirstRow - 1 + page_);
    } else if (page_ == 4) {
        page_ = 5;
        timeMachine();
    } else {
        // Held until finishEnding() releases it, so the two calls must stay paired.
        sh.state.hold();
        page_ = 6;
        fadeOutPage(sh, panel_, button_, kFadeTime);
        sh.engine.timers().after(kFinishDelay, [this] { finishEnding(); }, this);
    }
    return true;
}

void WxEnding::pageTurn(int row) {
    standardPageTurn(shell(), panel_, button_, english_, shell().state.game("wx").gameTextRow(row).text);
}

void WxEnding::timeMachine() {
    Shell& sh = shell();
    eng::Transitions& tr = sh.engine.transitions();
    sh.playSFX("sfx_wx_timemachine");

    // The caption has said its last: it fades without a page change and stays hidden.
    hidePanelForShow(sh, panel_, button_, english_, kFadeTime, kButtonBackAt);

    fadeTo(sh, bg2_, 1, kBgInTime);
    // The picture is twice the height of the first background. It starts spanning -769 to 683, its
    // lower half exactly over that background, and slides down until its top edge is at -46, from
    // 800 to 6800 ms.
    eng::Tween down = timed(kBgMoveAt, kBgMoveTime, eng::easing::inOutQuad);
    down.y = kBgEndY;
    tr.to(bg2_, std::move(down));

    fadeTo(sh, star1_, 1, kFadeTime, kStar1InAt);
    // Stretches the 128-point star to 1280 points tall while it climbs from 500 to 320. It ends at
    // 5700 ms, the moment the flare begins.
    eng::Tween rise = timed(kStar1RiseAt, kStar1RiseTime, eng::easing::inQuad);
    rise.y = kStar1EndY;
    rise.yScale = kStar1Stretch;
    tr.to(star1_, std::move(rise));

    eng::Tween flare = timed(kStar2InAt, kStar2InTime, eng::easing::outQuad);
    flare.alpha = 1;
    flare.xScale = kStar2Wide;
    tr.to(star2_, std::move(flare));

    fadeTo(sh, star1_, 0, kStar1OutTime, kStar1OutAt);
    // Starts at 6100 ms, well after the rise has ended, so two tweens never drive yScale together.
    // Keep that gap when changing the times; the flare, over at 5900 ms, and its dimming from 6100
    // need the same for alpha and xScale.
    eng::Tween shrink = timed(kStar1ShrinkAt, kStar1ShrinkTime, eng::easing::inQuad);
    shrink.yScale = 1;
    tr.to(star1_, std::move(shrink));

    eng::Tween dim = timed(kStar2OutAt, kStar2OutTime, eng::easing::inQuad);
    dim.alpha = 0;
    dim.xScale = kStar2Narrow;
    tr.to(star2_, std::move(dim));
}

// Runs from the timer set on the last tap. The hold is given back before the scene change is asked
// for, and the game is reset before its credits open.
void WxEnding::finishEnding() {
    Shell& sh = shell();
    sh.state.release();
    wx_resetGame(sh);
    cleanUp();
    sh.changeScene("wx_credits2", "fadetocolor", EffectArgs::named("black"));
}

}  // namespace shell
