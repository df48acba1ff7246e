// Game one's story: the opening picture spins in, then the box is opened, the letter read and
// the photo of the house grows until it is the house itself.
#include "core/engine.h"
#include "frontend/story_scenes.h"
#include "shell/shell.h"

namespace shell {

namespace {
// Chosen sizes of the box pieces (their art is supplied with the pictures).
constexpr double kContentsW = 420, kContentsH = 300;
constexpr double kLidW = 560, kLidH = 400;
constexpr double kStringW = 300, kStringH = 200;
constexpr double kPhotoW = 300, kPhotoH = 220;
constexpr double kScrollW = 320, kScrollH = 240;

// The label colour is all that differs between the two scenes' buttons: black in wx_story1, white
// in wx_story2 until the letter shows.
ContinueButton::Layout wxButton(const eng::Color& labelColour) {
    return {{"images_wx/continue_btn_up.png", "images_wx/continue_btn_over.png", StoryScene::kButtonW,
             StoryScene::kButtonH},
            480, 570, 635, 555, labelColour, true};
}
constexpr eng::Color kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};
}  // namespace

// ---------------------------------------------------------------------------------------------
// wx_story1

WxStory1::WxStory1(Shell& sh) : StoryScene(sh, "wx_story1", "wx") {
    // The picture starts at alpha 0, so this rectangle is what shows during the first second and
    // around the picture while it is small.
    eng::RectShape* black = eng::newRect(*this, kStageCX, kStageCY, kArtW, kArtH);
    black->fill = kBlack;
    picture_ = addPicture("images_wx/story1_bg_" + language_ + ".jpg", kPictureW, kPictureH, kStageCX, kStageCY, 0);
    picture_->name = "story1_picture";
    // At a tenth of its size the picture starts as 136 by 104, two full turns away from upright;
    // the tween below brings rotation to 0 and scale to 1.
    picture_->xScale = picture_->yScale = 0.1;
    picture_->rotation = 720;
    addContinueButton(wxButton(kBlack));

    // The spin runs from 1000 to 2500 ms, so the picture is at rest before the button begins to
    // fade in at 3000 ms.
    eng::Tween in;
    in.delay = 1000;
    in.time = 1500;
    in.rotation = 0;
    in.xScale = in.yScale = 1;
    in.alpha = 1;
    in.easing = eng::easing::outQuad;
    tween(picture_, in);
    showButton(3000, 1000);
}

void WxStory1::onContinue() {
    // pressButton sets this alpha to 0, so the same test that ignores taps during the fade-in also
    // ignores a second tap.
    if (button_.up->alpha != 1) return;
    pressButton();
    cleanUp();
    shell().playSFX("sfx_button");
    shell().changeScene("wx_story2", "fadetocolor");
}

// ---------------------------------------------------------------------------------------------
// wx_story2

WxStory2::WxStory2(Shell& sh) : StoryScene(sh, "wx_story2", "wx") {
    addPicture("images_wx/story2_bg.jpg", kArtW, kArtH, kStageCX, kStageCY, 1)->name = "story2_bg";
    // The mask applies to this group alone and so clips the contents and the lid, also while the
    // lid slides. The pieces added to the scene afterwards are not clipped and lie above the box,
    // the house on top.
    eng::Group* box = eng::newGroup(*this);
    box->name = "story2_box";
    box->setMask(eng::newMask(sh.engine, "images_wx/story2_mask.jpg", kArtW, kArtH));
    box->maskX = kStageCX;
    box->maskY = kStageCY;
    contents_ = eng::newImageRect(*box, "images_wx/items_inside.jpg", kContentsW, kContentsH, 668, 272);
    contents_->name = "story2_contents";
    lid_ = eng::newImageRect(*box, "images_wx/lid.png", kLidW, kLidH, 478, 310);
    lid_->name = "story2_lid";
    string_ = addPicture("images_wx/string.jpg", kStringW, kStringH, 258, 420, 1);
    string_->name = "story2_string";
    photo_ = addPicture("images_wx/photo_outside.png", kPhotoW, kPhotoH, 400, 320, 0);
    photo_->name = "story2_photo";
    scroll_ = addPicture("images_wx/scroll_outside.png", kScrollW, kScrollH, 420, 290, 0);
    scroll_->name = "story2_scroll";
    letter_ = addPicture("images_wx/story2_letter_" + language_ + ".jpg", kArtW, kArtH, kStageCX, kStageCY, 0);
    letter_->name = "story2_letter";
    house_ = addPicture("images_wx/wx_story2_frontofhouse.jpg", kArtW, kArtH, kStageCX, kStageCY, 0);
    house_->name = "story2_house";
    addContinueButton(wxButton(kWhite));
    showButton(3000, 1000);
}

void WxStory2::onContinue() {
    // page_ is 1 at the closed box, 2 from the first accepted tap and 3 from the second. It
    // changes at the tap itself, before the pressed image has faded and the next step starts.
    if (button_.up->alpha != 1 || page_ > 2) return;
    pressButton();
    tween(button_.label, fade(0, 500));
    eng::Tween out = fade(0, 500);
    if (page_ == 1) {
        page_ = 2;
        out.onComplete = [this] { untie(); };
    } else {
        page_ = 3;  // no later tap counts
        out.onComplete = [this] { zoomToHouse(); };
    }
    tween(button_.pressed, out);
}

// Each step of the box opening starts when the last tween of the step before it has ended.
void WxStory2::untie() {
    // Sound and fade both wait 500 ms and so start together. Counted from here, the string is gone
    // at 1000 ms, the lid rests at 2500, the scroll is out at 3200, the letter is full at 4400 and
    // the button at 6200.
    after(500, [this] { shell().playSFX("sfx_inv_open"); });
    eng::Tween t = fade(0, 500, 500);
    t.onComplete = [this] { liftLid(); };
    tween(string_, t);
}

void WxStory2::liftLid() {
    after(500, [this] { shell().playSFX("sfx_inv_close"); });
    eng::Tween t;
    t.delay = 500;
    t.time = 1000;
    t.x = 350;
    t.y = 350;
    t.easing = eng::easing::inOutQuad;
    t.onComplete = [this] { takeOut(); };
    tween(lid_, t);
}

void WxStory2::takeOut() {
    after(500, [this] { shell().playSFX("sfx_takeitem"); });
    tween(contents_, fade(0, 200, 500));
    tween(photo_, fade(1, 200, 500));
    // The three fades end at the same moment, 700 ms from here; one of them carries the callback,
    // so showLetter runs once.
    eng::Tween t = fade(1, 200, 500);
    t.onComplete = [this] { showLetter(); };
    tween(scroll_, t);
}

void WxStory2::showLetter() {
    after(1000, [this] { shell().playSFX("sfx_note"); });
    // Letter and scroll cross-fade from 1000 to 1200 ms. The photo stays at alpha 1 beneath the
    // letter, ready for zoomToHouse.
    tween(letter_, fade(1, 200, 1000));
    tween(scroll_, fade(0, 200, 1000));
    button_.label->fill = kBlack;  // over the letter the white label would not read
    showButton(2000, 1000);
}

void WxStory2::zoomToHouse() {
    // Fading the letter uncovers the photo that takeOut left visible, which then rests for 500 ms
    // before it grows.
    tween(letter_, fade(0, 1000));
    eng::Tween grow;
    grow.delay = 1500;
    grow.time = 1500;
    grow.rotation = 25;
    grow.xScale = grow.yScale = 6;
    tween(photo_, grow);
    // The photo grows from 1500 to 3000 ms, to 1800 by 1320 at scale 6. The house fades in from
    // 2700 to 3200 ms, over the end of that growth, and is the last tween to finish, so it ends
    // the story.
    eng::Tween in = fade(1, 500, 2700);
    in.onComplete = [this] { finishStory(); };
    tween(house_, in);
}

void WxStory2::finishStory() {
    Shell& sh = shell();
    cleanUp();
    sh.hud().changeHUDtoGame();
    markGameStarted();
    sh.playMusic({4});
    sh.changeScene("frontofhouse");
}

}  // namespace shell
