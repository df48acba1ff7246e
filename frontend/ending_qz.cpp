/*
 * Plays game two's ending as three separate scenes built by one class, with the step choosing the
 * picture, caption row, button height and timeline. The constructor queues all the fades at once,
 * told apart by their delays. A tap on the button then leads to the next step's scene, or from
 * step 3 through the game reset to the credits. No state passes between the scenes except through
 * the scene name.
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
constexpr double kBgW = 1440, kBgH = 726;
constexpr double kPhotoW = 1024, kPhotoH = 682, kPhotoX = 520, kPhotoY = 140, kPhotoTurn = 10, kPhotoScale = 0.47;
constexpr double kCaptionLeft = 20, kCaptionTop = 20, kCaptionW = 880;
constexpr double kButtonY = 570, kLastButtonY = 580, kLabelLeft = 645, kLabelTop = 545;
constexpr ContinueArt kArt{"images_qz/continue_btn_up.png", "images_qz/continue_btn_over.png", 320, 80};

// Any step other than 1 or 2 gives "ending3", so step 4 would name the last scene again;
// onContinue() handles step 3 before it adds one.
const char* sceneName(int step) { return step == 1 ? "ending1" : step == 2 ? "ending2" : "ending3"; }
}  // namespace

QzEnding::QzEnding(Shell& sh, int step) : Scene(sh), step_(step) {
    name = sceneName(step);
    markOwnsEngineWork();
    const std::string prefix = name;
    const std::string language = endingLanguage(sh, "qz");
    const bool english = language == "en";

    // Stays null for steps 1 and 2, whose backgrounds do not move; the timeline below uses it
    // under step 3 only.
    eng::Image* photo = nullptr;
    if (step == 1) {
        eng::newImageRect(*this, "images_qz/ending1_bg.jpg", kBgW, kBgH, kStageCX, kStageCY)->name = prefix + "_bg";
    } else if (step == 2) {
        eng::newImageRect(*this, "images_qz/frontgate_spr_bg.jpg", kBgW, kBgH, kStageCX, kStageCY)->name =
            prefix + "_bg";
    } else {
        photo = eng::newImageRect(*this, "images_qz/ending3_bg.jpg", kPhotoW, kPhotoH, kPhotoX, kPhotoY);
        photo->name = prefix + "_photo";
        photo->rotation = kPhotoTurn;
        photo->markOwnsEngineWork();
    }
    eng::Image* vignette =
        eng::newImageRect(*this, "images_qz/ending3_vignette.png", kBgW, kBgH, kStageCX, kStageCY);
    vignette->name = prefix + "_vignette";
    vignette->alpha = 0;

    // Steps 1, 2 and 3 read rows 163, 164 and 165.
    eng::Text* caption = eng::newText(*this, sh.state.game("qz").gameTextRow(kFirstRow - 1 + step).text,
                                      kCaptionLeft, kCaptionTop,
                                      frontTextStyle(sh, language, kCaptionW, eng::startAlign(language)));
    caption->name = prefix + "_caption";
    caption->anchorX = 0;
    caption->anchorY = 0;
    caption->fill = {1, 1, 1, 1};
    caption->alpha = 0;

    button_.build(sh, *this, prefix, kArt, kStageCX, step == 3 ? kLastButtonY : kButtonY, kLabelLeft, kLabelTop,
                  language);
    button_.up->onTouch = [this](eng::TouchEvent& e) { return onContinue(e); };

    // The later steps start no music of their own.
    if (step == 1) sh.playMusic({7});

    // The last step darkens the edges from the start while the photo straightens, centres and
    // shrinks to 0.47 of its size, about 481 by 321 points. Its fade runs from 8000 to 10000 ms,
    // ending together with the 10000 ms move. The two tweens can share the photo because one
    // drives alpha and the other position, turn and scale.
    if (step == 3) {
        fadeTo(sh, vignette, 1, kLastVignetteTime);
        eng::Tween settle;
        settle.time = kPhotoTime;
        settle.rotation = 0;
        settle.x = kStageCX;
        settle.y = kStageCY;
        settle.xScale = kPhotoScale;
        settle.yScale = kPhotoScale;
        sh.engine.transitions().to(photo, std::move(settle));
        fadeTo(sh, photo, 0, kPhotoFadeTime, kPhotoFadeAt);
    } else {
        fadeTo(sh, vignette, kVignetteAlpha, kVignetteTime, kVignetteAt);
    }
    fadeTo(sh, caption, 1, kCaptionTime, kCaptionAt);
    button_.show(sh, kButtonAt, kButtonTime, !english);
}

bool QzEnding::onContinue(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!acceptsTap(sh, e)) return true;
    // The up image takes taps as soon as it shows at all.
    if (step_ == 3) {
        qz_resetGame(sh);
        button_.hideUp(sh);
        button_.press();
        cleanUp();
        sh.playSFX("sfx_button");
        sh.changeScene("qz_credits2", "fadetocolor", EffectArgs::named("black"));
        return true;
    }
    button_.hideUp(sh);
    button_.press();
    cleanUp();
    sh.playSFX("sfx_button");
    sh.changeScene(sceneName(step_ + 1), "fadetocolor");
    return true;
}

}  // namespace shell
