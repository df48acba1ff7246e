/*
 * Runs a timed splash that ends in the main menu. The constructor stacks three transparent
 * pictures under a transparent black cover and queues all the fades at once, keeping their handles
 * in tweens_. The menu is requested when the cover turns black, either by the last queued fade or
 * by a shorter one that a tap starts after cancelling the queue.
 */
#include "frontend/vdk.h"

#include "core/engine.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320, kBackW = 1440, kBackH = 726;
}

Vdk::Vdk(Shell& sh) : Scene(sh) {
    name = "vdk";
    const char* paths[] = {"images_wx/vdk1.jpg", "images_wx/vdk2.jpg", "images_wx/vdk3.jpg"};
    eng::Image** pics[] = {&picture1_, &picture2_, &picture3_};
    for (int i = 0; i < 3; ++i) {
        eng::Image* img = eng::newImageRect(*this, paths[i], kBackW, kBackH, kStageCX, kStageCY);
        img->name = "vdk" + std::to_string(i + 1);
        img->alpha = 0;
        img->markOwnsEngineWork();
        *pics[i] = img;
    }
    fader_ = eng::newRect(*this, kStageCX, kStageCY, kBackW, kBackH);
    fader_->name = "vdk_fader";
    fader_->fill = {0, 0, 0, 1};
    fader_->alpha = 0;
    // Lets the cover take taps while its alpha is still 0.
    fader_->isHitTestable = true;
    fader_->markOwnsEngineWork();
    fader_->onTouch = [this](eng::TouchEvent& e) { return skipSplash(e); };
    playSplash();
}

void Vdk::playSplash() {
    eng::Transitions& tr = shell().engine.transitions();
    const auto fadeTo = [](double delay, double time, double alpha) {
        eng::Tween t;
        t.delay = delay;
        t.time = time;
        t.alpha = alpha;
        return t;
    };
    tweens_[0] = tr.to(picture1_, fadeTo(kPicture1At, kPicture1Time, 1));
    tweens_[1] = tr.to(picture2_, fadeTo(kPicture2At, kPicture2Time, 1));
    // Picture 3 flickers: shown by 3110 ms, gone by 3170, back by 3230, each fade ending before
    // the next begins.
    tweens_[2] = tr.to(picture3_, fadeTo(kFlickerOn, kFlickerTime, 1));
    tweens_[3] = tr.to(picture3_, fadeTo(kFlickerOff, kFlickerTime, 0));
    tweens_[4] = tr.to(picture3_, fadeTo(kFlickerOnAgain, kFlickerTime, 1));
    eng::Tween black = fadeTo(kFadeAt, kFadeTime, 1);
    black.onComplete = [this] {
        cancelTimeline(false);
        shell().changeScene("mainmenu", "fade");
    };
    tweens_[5] = tr.to(fader_, black);
}

void Vdk::cancelTimeline(bool keepPicture1) {
    eng::Transitions& tr = shell().engine.transitions();
    // Starting at 1 spares picture 1's fade; index 5, the automatic fade, must go or it would
    // request the menu too.
    for (int i = keepPicture1 ? 1 : 0; i < 6; ++i) {
        tr.cancel(tweens_[i]);
        tweens_[i] = 0;
    }
}

bool Vdk::skipSplash(eng::TouchEvent& e) {
    ShellState& st = shell().state;
    // Taps during the skip fade stop here, as the hold below lasts until it completes.
    if (e.phase != eng::TouchPhase::Began || st.busy != 0) return true;
    st.hold();
    // The first picture may run on under the black; nothing after it shows.
    cancelTimeline(true);
    eng::Tween black;
    black.time = kSkipFadeTime;
    black.alpha = 1;
    black.onComplete = [this] {
        Shell& sh = shell();
        sh.state.release();
        sh.changeScene("mainmenu", "fade");
    };
    shell().engine.transitions().to(fader_, black);
    return true;
}

}  // namespace shell
