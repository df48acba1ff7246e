// Game two's story: two captioned pictures, then the stone and the photographs that lead to the
// front gate.
#include <memory>

#include "core/engine.h"
#include "frontend/story_scenes.h"
#include "shell/shell.h"

namespace shell {

namespace {
// One layout serves all three scenes of this story, so the button keeps its place from page to
// page.
ContinueButton::Layout qzButton() {
    return {{"images_qz/continue_btn_up.png", "images_qz/continue_btn_over.png", StoryScene::kButtonW,
             StoryScene::kButtonH},
            480, 570, 645, 545, {1, 1, 1, 1}, true};
}
}  // namespace

// Values follow the field order of PageLayout: text row 159 in a box at x 485, y 24 that is 460
// wide and so ends at x 945.
const QzStoryPage::PageLayout QzStoryPage::kStory1{"qz_story1", "images_qz/story1_bg.jpg", 159, 485, 24, 460, true,
                                             "qz_story2"};
const QzStoryPage::PageLayout QzStoryPage::kStory2{"qz_story2", "images_qz/story2_bg.jpg", 160, 120, 80, 690, false,
                                             "qz_story3"};

// ---------------------------------------------------------------------------------------------
// qz_story1, qz_story2

QzStoryPage::QzStoryPage(Shell& sh, const PageLayout& button) : StoryScene(sh, button.scene, "qz"), layout_(button) {
    addPicture(button.picture, kArtW, kArtH, kStageCX, kStageCY, 1)->name = "qz_story_picture";
    caption_ = addCaption(sh.state.qz.gameTextRow(button.captionRow).text, button.left, button.top, button.width);
    caption_->name = "qz_story_caption";
    caption_->alpha = 0;
    addContinueButton(qzButton());
    if (button.startsMusic) sh.playMusic({6});
    // The caption fades in from 1000 to 2000 ms and the button from 3000 to 4000 ms, which leaves
    // a second with the full text alone.
    tween(caption_, fade(1, 1000, 1000));
    showButton(3000, 1000);
}

void QzStoryPage::onContinue() {
    // No wait for the whole button: a tap counts as soon as its fade-in begins.
    pressButton();
    cleanUp();
    shell().playSFX("sfx_button");
    shell().changeScene(layout_.next, "fadetocolor");
}

// ---------------------------------------------------------------------------------------------
// qz_story3

QzStory3::QzStory3(Shell& sh) : StoryScene(sh, "qz_story3", "qz") {
    addPicture("images_qz/story3_bg.jpg", kArtW, kArtH, kStageCX, kStageCY, 1)->name = "qz_story_picture";

    // With its border of 1 each frame takes 512 by 726, so the 2048 by 1452 sheet has four columns
    // and two rows; the five frames fill the first row and one cell of the second.
    auto sheet = std::make_shared<eng::ImageSheet>("images_qz/imagesheet_story3anim.jpg", 510, 724, 5, 2048, 1452, 1);
    eng::SpriteSequence roll;
    roll.name = "stone";
    roll.start = 1;
    roll.count = 5;
    // 600 ms is the time of the whole roll, so each of the five frames shows for 120 ms.
    roll.time = 600;
    roll.loopCount = 1;
    stone_ = eng::newSprite(*this, sheet, {roll}, 737, 320);
    stone_->name = "qz_story3_stone";
    stone_->alpha = 0;

    const GameState& qz = sh.state.qz;
    caption1_ = addCaption(qz.gameTextRow(161).text, 20, 20, 880);
    caption1_->name = "qz_story3_caption1";
    caption1_->alpha = 0;
    caption2_ = addCaption(qz.gameTextRow(162).text, 20, 20, 880);
    caption2_->name = "qz_story3_caption2";
    caption2_->alpha = 0;
    addContinueButton(qzButton());

    // The photographs lie above everything else.
    eng::Image* photos[2] = {};
    // Both photographs start at the same place, size and tilt, about 353 by 230 after scaling,
    // with the second one invisible. As raisePhotos moves them alike, the second can fade in over
    // the first without a jump.
    for (int i = 0; i < 2; ++i) {
        photos[i] = addPicture("images_qz/story3_photo" + std::to_string(i + 1) + ".jpg", kPhotoW, kPhotoH, 220, 425,
                               i == 0 ? 1 : 0);
        photos[i]->name = "qz_story3_photo" + std::to_string(i + 1);
        photos[i]->xScale = photos[i]->yScale = 0.3;
        photos[i]->rotation = -7;
    }
    photo1_ = photos[0];
    photo2_ = photos[1];

    tween(caption1_, fade(1, 1000, 1000));
    showButton(3000, 1000);
}

void QzStory3::onContinue() {
    // Alpha is exactly 1 only when the fade-in has ended, so unlike QzStoryPage this scene ignores
    // taps during the fade.
    if (button_.up->alpha != 1) return;
    Shell& sh = shell();
    // The first caption tells the two taps apart: it is at 1 on the first tap and has long faded
    // to 0 when the button returns 3000 ms later.
    if (caption1_->alpha == 1) {
        pressButton();
        sh.playSFX("sfx_button");
        tween(caption1_, fade(0, 500));
        tween(button_.pressed, fade(0, 500));
        tween(button_.label, fade(0, 500));
        // The stone rolls from 1000 to 1600 ms, the second caption fades in from 2000 to 3000 ms
        // and the button follows until 4000 ms.
        after(1000, [this] {
            stone_->alpha = 1;
            stone_->play();
        });
        after(1000, [this] { shell().playSFX("sfx_introstone"); });
        tween(caption2_, fade(1, 1000, 2000));
        showButton(3000, 1000);
        return;
    }
    sh.playSFX("sfx_button");
    pressButton();
    tween(button_.label, fade(0, 500));
    eng::Tween out = fade(0, 500);
    out.onComplete = [this] { raisePhotos(); };
    tween(button_.pressed, out);
}

void QzStory3::raisePhotos() {
    // Each photograph gets two tweens that share properties, so the second waits out the first: 0
    // to 500 ms turns it from -7 to 10 degrees, 500 to 2000 ms straightens it and grows it to full
    // size at the stage centre.
    for (eng::Image* photo : {photo1_, photo2_}) {
        eng::Tween tilt;
        tilt.time = 500;
        tilt.rotation = 10;
        tilt.x = 400;
        tilt.y = 360;
        tilt.easing = eng::easing::inQuad;
        tween(photo, tilt);
        eng::Tween grow;
        grow.delay = 500;
        grow.time = 1500;
        grow.rotation = 0;
        grow.xScale = grow.yScale = 1;
        grow.x = 480;
        grow.y = 320;
        grow.easing = eng::easing::outQuad;
        // Just the second photograph fades in and carries the callback, so finishStory runs once
        // and not once per photograph.
        if (photo == photo2_) {
            grow.alpha = 1;
            grow.onComplete = [this] { finishStory(); };
        }
        tween(photo, grow);
    }
}

void QzStory3::finishStory() {
    Shell& sh = shell();
    cleanUp();
    sh.hud().changeHUDtoGame();
    markGameStarted();
    sh.playMusic({8, 9, 10, 11});
    sh.changeScene("frontgate", "fade");
}

}  // namespace shell
