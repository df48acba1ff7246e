// Game three's story: three captioned pictures in one scene; the third tap turns the light on and
// hands over to the first location.
#include "core/engine.h"
#include "frontend/story_scenes.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kTurnOut = 500, kFadeTime = 500;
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

    panel_.build(sh, *this, "vh_story", sh.state.vh.gameTextRow(kFirstCaptionRow).text, language_);
    const ContinueArt art{"images_vh/continue_btn.png", "images_vh/continue_btn_over.png", kButtonW, kButtonH};
    addContinueButton({art, 480, 580 + yShift, -1, 560 + yShift, {1, 1, 1, 1}, true});

    panel_.show(sh, 2000, kFadeTime);
    showButton(3500, kFadeTime);
}

VhStory::~VhStory() {
    // Taken down before the finish step ran: the lock must not outlive the scene.
    if (holding_) shell().state.release();
}

void VhStory::onContinue() {
    // The button is faded, not hidden, so it still takes a tap in the first 100 ms of a turn.
    if (button_.up->alpha <= 0.8 || page_ > 3) return;
    shell().playSFX("sfx_button");
    button_.pressed->alpha = 1;
    if (page_ < 3) {
        ++page_;
        tween(pictures_[page_ - 1], fade(1, 400));
        turnPage();
    } else {
        lightOn();
    }
}

void VhStory::turnPage() {
    // The text is picked when the old caption has gone, from the page reached by then.
    std::vector<eng::TransitionHandle> back = turnCaptionPage(shell(), panel_, button_, translated(), [this] {
        panel_.setCaption(shell().state.vh.gameTextRow(kFirstCaptionRow - 1 + page_).text);
    });
    pending_.insert(pending_.end(), back.begin(), back.end());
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
    fadeOutPage(sh, panel_, button_, kTurnOut);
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
