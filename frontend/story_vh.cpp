// Game three's story: three captioned pictures in one scene; the third tap turns the light on and
// hands over to the first location.
#include "core/engine.h"
#include "frontend/story_scenes.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kCaptionWidth = 900, kCaptionTop = 5, kBandPad = 20;
constexpr double kTurnOut = 500, kCaptionBackAt = 2000, kButtonBackAt = 3500, kFadeTime = 500;
}  // namespace

VhStory::VhStory(Shell& sh) : StoryScene(sh, "vh_story", "vh") {
    const double yShift = sh.state.yShift;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        pictures_[i] = addPicture("images_vh/vh_story" + n + "_bg.jpg", kArtW, kArtH, kStageCX, kStageCY, i == 0 ? 1 : 0);
        pictures_[i]->name = "vh_story_picture" + n;
    }
    lightOn_ = addPicture("images_vh/vh_story3_lighton.jpg", 456, 664, 467, 320, 0);
    lightOn_->name = "vh_story_lighton";

    band_ = eng::newRect(*this, kStageCX, -yShift, kArtW, kBandPad);
    band_->name = "vh_story_band";
    band_->anchorY = 0;
    band_->fill = {0, 0, 0, 1};
    band_->alpha = 0;
    caption_ = addText(sh.state.vh.gameTextRow(kFirstCaptionRow).text, kStageCX, kCaptionTop - yShift, kCaptionWidth,
                       eng::Align::Center);
    caption_->name = "vh_story_caption";
    caption_->anchorX = 0.5;
    caption_->fill = {0, 1, 1, 1};
    caption_->alpha = 0;
    fitBand();

    ButtonSpec b;
    b.upPath = "images_vh/continue_btn.png";
    b.overPath = "images_vh/continue_btn_over.png";
    b.x = 480;
    b.y = 580 + yShift;
    b.labelRightOfButton = true;
    b.labelY = 560 + yShift;
    addContinueButton(b);

    tween(band_, fade(kBandAlpha, kFadeTime, 2000));
    tween(caption_, fade(1, kFadeTime, 2000));
    showButton(3500, kFadeTime);
}

VhStory::~VhStory() {
    // Taken down before the finish step ran: the lock must not outlive the scene.
    if (holding_) shell().state.release();
}

void VhStory::fitBand() { band_->setSize(kArtW, caption_->height() + kBandPad); }

void VhStory::onContinue() {
    // The button is faded, not hidden, so it still takes a tap in the first 100 ms of a turn.
    if (up_->alpha <= 0.8 || page_ > 3) return;
    shell().playSFX("sfx_button");
    over_->alpha = 1;
    if (page_ < 3) {
        ++page_;
        tween(pictures_[page_ - 1], fade(1, 400));
        turnPage();
    } else {
        lightOn();
    }
}

void VhStory::turnPage() {
    tween(band_, fade(0, kTurnOut));
    eng::Tween out = fade(0, kTurnOut);
    out.onComplete = [this] {
        caption_->setText(shell().state.vh.gameTextRow(kFirstCaptionRow - 1 + page_).text);
        fitBand();
    };
    tween(caption_, out);
    tween(up_, fade(0, kTurnOut));
    tween(over_, fade(0, kTurnOut));
    pending_.push_back(tween(band_, fade(kBandAlpha, kFadeTime, kCaptionBackAt)));
    pending_.push_back(tween(caption_, fade(1, kFadeTime, kCaptionBackAt)));
    pending_.push_back(tween(up_, fade(1, kFadeTime, kButtonBackAt)));
    if (translated()) {
        tween(label_, fade(0, kTurnOut));
        pending_.push_back(tween(label_, fade(1, kFadeTime, kButtonBackAt)));
    }
}

void VhStory::lightOn() {
    Shell& sh = shell();
    sh.state.hold();
    holding_ = true;
    page_ = 4;
    eng::Transitions& tr = sh.engine.transitions();
    for (eng::TransitionHandle h : pending_) tr.cancel(h);
    pending_.clear();
    sh.playSFX("sfx_vh_box_crash");
    tween(lightOn_, fade(1, 100, 1100));
    for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(band_), static_cast<eng::DisplayObject*>(caption_),
                                  static_cast<eng::DisplayObject*>(up_), static_cast<eng::DisplayObject*>(over_),
                                  static_cast<eng::DisplayObject*>(label_)})
        tween(o, fade(0, kTurnOut));
    after(2500, [this] { finishStory(); });
}

void VhStory::finishStory() {
    Shell& sh = shell();
    if (holding_) {
        holding_ = false;
        sh.state.release();
    }
    sh.hud().changeHUDtoGame();
    markGameStarted();
    cleanUp();
    sh.changeScene("vh_intro1", "fade");
}

}  // namespace shell
