/*
 * Runs the options screen: two volume sliders, three exits to other scenes and a pop-up that
 * confirms a game reset. Dragging a slider changes its audio channel at once, but the value
 * reaches the saved settings only when the player leaves through one of the exits. The handlers
 * share the state's busy count as a lock: the pop-up holds it while it opens or closes and
 * releases it when the animation completes, so no second tap acts in between. The page, the veil
 * and the pop-up are created in that order, so that each lies over the one before.
 */
#include "frontend/options_screen.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "shell/hints.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320, kBackW = 1440, kBackH = 726;
// Art sizes the screen's images are drawn at (the tap areas are as large as their glows).
constexpr double kKnobW = 56, kKnobH = 56;
constexpr double kBlockW = 400, kBlockH = 230, kBlockX = 190, kBlockY = 150;
constexpr double kCaptionRight = 370, kCaptionBoxW = 300;  // the translated slider captions' box
constexpr double kMinCaptionSize = 12;
constexpr double kMainMenuW = 200, kMainMenuH = 60, kMainMenuX = 480, kMainMenuY = 580, kBracketTop = 560;
constexpr double kGlowW = 320, kGlowH = 90;
constexpr double kResetX = 260, kLanguageX = 700, kRowY = 340, kCreditsX = 480, kCreditsY = 450;
constexpr double kPanelW = 560, kPanelH = 340, kPopTitleY = -95, kPopTitleSize = 48;
constexpr double kPopGlowW = 200, kPopGlowH = 80, kCancelX = -130, kOkX = 130, kPopButtonY = 80;
constexpr int kRowOptionsReset = 6, kRowSelectLanguage = 7, kRowCredits = 8;
constexpr int kRowMusicVolume = 12, kRowEffectsVolume = 14, kRowMainMenu = 15, kRowOk = 16, kRowCancel = 17;

bool began(const eng::TouchEvent& e) { return e.phase == eng::TouchPhase::Began; }

// A caption beside its slider must stay one line: a wording too wide for its box is drawn
// smaller, at the largest whole size that fits.
void shrinkToWidth(eng::Text& label, double width) {
    // Width is only roughly proportional to size, so the label is measured again after each step.
    // At size 28 and 400 wide, a box of 300 gives floor(28 * 300 / 400) = 21. The size - 1 term
    // makes each round shrink, so the loop ends, at kMinCaptionSize at the latest, even if the
    // text is still too wide.
    double size = label.style().size;
    while (label.measuredWidth() > width && size > kMinCaptionSize) {
        size = std::max(kMinCaptionSize, std::min(size - 1, std::floor(size * width / label.measuredWidth())));
        label.setSize(size);
    }
}
}  // namespace

OptionsScreen::OptionsScreen(Shell& sh) : Scene(sh) {
    name = "options";
    ShellState& st = sh.state;
    // Fixed for the life of the screen; the exits build their scene names from it, such as
    // "wx_selectlanguage".
    game_ = st.current().id;
    english_ = sh.texts.currentLanguage() == "en";
    labelSize_ = english_ ? 34 : 28;
    // The volumes must be in place before buildSlider runs, because it positions the knobs from
    // them.
    music_.volume = sh.music.musicVolume();
    music_.channel = kMusicChannel;
    effects_.volume = sh.music.effectsVolume();
    effects_.channel = kEffectsChannel;

    eng::newImageRect(*this, "images_wx/options_bg.jpg", kBackW, kBackH, kStageCX, kStageCY)->name = "options_bg";

    // Other languages get a block image over part of the background, with the two slider captions
    // drawn on it as text. In English neither is created.
    if (!english_) {
        eng::newImageRect(*this, "images_wx/options_block.jpg", kBlockW, kBlockH, kBlockX, kBlockY)->name =
            "options_block";
        const int rows[] = {kRowMusicVolume, kRowEffectsVolume};
        const double ys[] = {kMusicY, kEffectsY};
        const char* names[] = {"options_musicCaption", "options_effectsCaption"};
        for (int i = 0; i < 2; ++i) {
            eng::Text* caption = buildLabel(*this, st.ui(rows[i]), kCaptionRight, ys[i], labelSize_);
            // The label is built centred, then anchored by its right edge, so captions of
            // different length end at the same x beside the sliders.
            caption->anchorX = 1;
            caption->setAlign(eng::Align::Right);
            shrinkToWidth(*caption, kCaptionBoxW);
            caption->name = names[i];
        }
    }

    buildSlider(music_, "options_musicSlider", kMusicY);
    buildSlider(effects_, "options_effectsSlider", kEffectsY);

    const double bottomY = kMainMenuY + st.yShift;
    eng::Image* mainMenu =
        eng::newImageRect(*this, "images_wx/mainmenu_btn.png", kMainMenuW, kMainMenuH, kMainMenuX, bottomY);
    mainMenu->name = "options_mainmenu";
    mainMenu->onTouch = [this](eng::TouchEvent& e) { return onMainMenu(e); };
    mainMenuPressed_ =
        eng::newImageRect(*this, "images_wx/mainmenu_btn_over.png", kMainMenuW, kMainMenuH, kMainMenuX, bottomY);
    mainMenuPressed_->name = "options_mainmenuPressed";
    mainMenuPressed_->isVisible = false;
    if (!english_) {
        eng::Text* bracket = buildLabel(*this, "(" + st.ui(kRowMainMenu) + ")", kMainMenuX + kMainMenuW / 2 + 5,
                                        kBracketTop + st.yShift, labelSize_);
        bracket->anchorX = 0;
        bracket->anchorY = 0;
        bracket->name = "options_mainmenuLabel";
    }

    resetGlow_ = buildTapArea("options_reset", kResetX, kRowY, kRowOptionsReset);
    resetGlow_->onTouch = [this](eng::TouchEvent& e) { return openResetPopup(e); };
    languageGlow_ = buildTapArea("options_selectlanguage", kLanguageX, kRowY, kRowSelectLanguage);
    languageGlow_->onTouch = [this](eng::TouchEvent& e) {
        return onLeaveTo(e, languageGlow_, game_ + "_selectlanguage", "slideRight");
    };
    creditsGlow_ = buildTapArea("options_credits", kCreditsX, kCreditsY, kRowCredits);
    creditsGlow_->onTouch = [this](eng::TouchEvent& e) {
        return onLeaveTo(e, creditsGlow_, game_ + "_credits2", "fade");
    };

    veil_ = eng::newRect(*this, kStageCX, kStageCY, kBackW, kBackH);
    veil_->name = "options_veil";
    veil_->fill = {0, 0, 0, 1};
    veil_->alpha = 0;
    veil_->markOwnsEngineWork();
    // The veil and the panel claim touches while nothing is busy, which keeps a tap beside the
    // pop-up's buttons from acting on the page below. While busy they pass touches on, and the
    // button handlers below refuse them by their own busy test.
    veil_->onTouch = [this](eng::TouchEvent&) { return shell().state.busy == 0; };

    popup_ = eng::newGroup(*this);
    popup_->name = "options_resetPopup";
    popup_->x = kStageCX;
    popup_->y = kStageCY;
    popup_->alpha = 0;
    popup_->xScale = popup_->yScale = kPopHiddenScale;
    popup_->markOwnsEngineWork();
    eng::Image* panel = eng::newImageRect(*popup_, "images_wx/resetpop_bg.png", kPanelW, kPanelH, 0, 0);
    panel->name = "options_resetPanel";
    panel->onTouch = [this](eng::TouchEvent&) { return shell().state.busy == 0; };
    buildLabel(*popup_, st.ui(kRowOptionsReset), 0, kPopTitleY, kPopTitleSize)->name = "options_resetTitle";
    // Positions are relative to the centre of the pop-up, so Cancel at (-130, 80) appears at stage
    // point (350, 400) once the group is at full scale.
    const auto popButton = [&](const std::string& nm, double x, int row) {
        eng::Image* glow = eng::newImageRect(*popup_, "images_wx/btn2_over.png", kPopGlowW, kPopGlowH, x, kPopButtonY);
        glow->name = nm;
        glow->blendMode = eng::BlendMode::Add;
        glow->alpha = 0;
        glow->isHitTestable = true;
        buildLabel(*popup_, st.ui(row), x, kPopButtonY, labelSize_)->name = nm + "Label";
        return glow;
    };
    cancelGlow_ = popButton("options_cancel", kCancelX, kRowCancel);
    cancelGlow_->onTouch = [this](eng::TouchEvent& e) { return cancelReset(e); };
    okGlow_ = popButton("options_ok", kOkX, kRowOk);
    okGlow_->onTouch = [this](eng::TouchEvent& e) { return confirmReset(e); };
}

eng::Text* OptionsScreen::buildLabel(eng::Group& parent, const std::string& text, double x, double y, double size) {
    eng::TextStyle style;
    style.font = shell().state.fontFace();
    style.size = size;
    style.align = eng::Align::Center;
    style.language = shell().texts.currentLanguage();
    eng::Text* label = eng::newText(parent, text, x, y, style);
    label->fill = {1, 1, 1, 1};
    return label;
}

void OptionsScreen::buildSlider(Slider& s, const std::string& nm, double y) {
    // Both knob images sit in one group, so moving the group moves the pressed look along with the
    // normal one.
    s.knob = eng::newGroup(*this);
    s.knob->name = nm;
    s.knob->x = kTrackLeft + s.volume * kTrackSpan;
    s.knob->y = y;
    eng::newImageRect(*s.knob, "images_wx/slider.png", kKnobW, kKnobH, 0, 0)->name = nm + "Knob";
    s.pressed = eng::newImageRect(*s.knob, "images_wx/slider_over.png", kKnobW, kKnobH, 0, 0);
    s.pressed->name = nm + "Pressed";
    s.pressed->isVisible = false;
    // The slider is captured by reference, so it must live as long as the knob. That holds for
    // music_ and effects_, which are members, but would not for a local.
    s.knob->onTouch = [this, &s](eng::TouchEvent& e) { return dragSlider(e, s); };
}

eng::Image* OptionsScreen::buildTapArea(const std::string& nm, double x, double y, int labelRow) {
    eng::Image* glow = eng::newImageRect(*this, "images_wx/btn_over.png", kGlowW, kGlowH, x, y);
    glow->name = nm;
    glow->blendMode = eng::BlendMode::Add;
    glow->alpha = 0;
    // The glow is the tap area and starts at alpha 0, so it must be hit-testable to be tapped
    // before it is ever seen.
    glow->isHitTestable = true;
    buildLabel(*this, shell().state.ui(labelRow), x, y, labelSize_)->name = nm + "Label";
    return glow;
}

bool OptionsScreen::dragSlider(eng::TouchEvent& e, Slider& s) {
    Shell& sh = shell();
    eng::TouchDispatcher& touch = sh.engine.touch();
    if (e.phase == eng::TouchPhase::Ended) {
        // Let go in any case: a knob that kept the focus would swallow the next touch.
        if (s.touchId == e.id) endDrag(s);
        return true;
    }
    if (sh.state.busy != 0) return true;
    const double x = contentToLocal(e.x, e.y).x;
    if (e.phase == eng::TouchPhase::Began) {
        s.touchId = e.id;
        // Keeps the finger's distance from the knob's centre, so the knob does not jump to the
        // finger when it is touched off centre.
        s.grab = x - s.knob->x;
        s.pressed->isVisible = true;
        touch.setFocus(s.knob, e.id);
        return true;
    }
    // Moves of another finger, or of a touch that began while busy, do not match the stored id and
    // leave the knob alone.
    if (s.touchId != e.id) return true;
    s.knob->x = std::clamp(x - s.grab, kTrackLeft, kTrackRight);
    // The volume moves in steps of one whole point of track: a knob 57.8 points from the left end
    // counts as 57 / kTrackSpan. The knob itself keeps its fractional position.
    s.volume = std::floor(s.knob->x - kTrackLeft) / kTrackSpan;
    sh.engine.audio().setVolume(s.channel, s.volume);
    touch.setFocus(s.knob, e.id);
    return true;
}

// Expects a drag in progress, since it releases the focus of the stored touch. Afterwards -1 marks
// the slider as idle.
void OptionsScreen::endDrag(Slider& s) {
    s.pressed->isVisible = false;
    shell().engine.touch().releaseFocus(s.touchId);
    s.touchId = -1;
}

// Both ways of leaving call this before they change the scene; without it a dragged volume would
// not get into the settings.
void OptionsScreen::storeVolumes() {
    Shell& sh = shell();
    sh.state.userSettings[slot::musicVolume] = Value(music_.volume);
    sh.state.userSettings[slot::sfxVolume] = Value(effects_.volume);
    sh.saveUserSettings();
}

bool OptionsScreen::onMainMenu(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!began(e) || sh.state.busy != 0) return true;
    sh.playSFX("sfx_button");
    mainMenuPressed_->isVisible = true;
    storeVolumes();
    sh.music.applyVolumes();
    cleanUp();
    sh.changeScene(game_ + "_mainmenu", "slideUp");
    return true;
}

// Shared by the language and credits buttons, which differ only in glow, target and effect. The
// glow stays lit while the scene changes.
bool OptionsScreen::onLeaveTo(eng::TouchEvent& e, eng::Image* glow, const std::string& scene,
                              const std::string& effect) {
    Shell& sh = shell();
    if (!began(e) || sh.state.busy != 0) return true;
    sh.playSFX("sfx_button");
    storeVolumes();
    glow->alpha = kGlowAlpha;
    cleanUp();
    sh.changeScene(scene, effect);
    return true;
}

// Both tests are needed because the elastic easing overshoots, so the scale can pass through 1
// before the animation has ended. A pop-up that is still moving therefore does not count as open.
bool OptionsScreen::popupOpen() const { return popup_->xScale == 1 && popup_->alpha >= 1; }

bool OptionsScreen::openResetPopup(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!began(e) || sh.state.busy != 0 || popup_->alpha != 0) return true;
    sh.playSFX("sfx_button");
    // Taken before the tweens start and given back in the pop tween's onComplete, so taps are
    // refused until the pop-up stands still.
    sh.state.hold();
    resetGlow_->alpha = kGlowAlpha;
    popup_->xScale = popup_->yScale = kPopHiddenScale;
    veil_->alpha = 0;
    // Closing leaves the tapped button's glow lit inside the hidden pop-up, so both are cleared
    // here before it shows again.
    okGlow_->alpha = 0;
    cancelGlow_->alpha = 0;
    eng::Transitions& tr = sh.engine.transitions();
    eng::Tween veil;
    veil.time = kVeilTime;
    veil.alpha = kVeilAlpha;
    tr.to(veil_, veil);
    eng::Tween pop;
    pop.time = kPopInTime;
    pop.easing = eng::easing::outElastic;
    pop.xScale = 1;
    pop.yScale = 1;
    pop.alpha = 1;
    pop.onComplete = [this] { shell().state.release(); };
    tr.to(popup_, pop);
    return true;
}

bool OptionsScreen::cancelReset(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!began(e) || sh.state.busy != 0 || !popupOpen()) return true;
    sh.playSFX("sfx_button");
    sh.state.hold();
    cancelGlow_->alpha = kGlowAlpha;
    closeResetPopup();
    return true;
}

bool OptionsScreen::confirmReset(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (!began(e) || sh.state.busy != 0 || !popupOpen()) return true;
    sh.playSFX("sfx_button");
    sh.state.hold();
    okGlow_->alpha = kGlowAlpha;
    // The reset runs while the lock is held and before the pop-up starts to close. A current game
    // that is neither "wx" nor "qz" is treated as "vh".
    if (sh.state.currentGame == "wx") wx_resetGame(sh);
    else if (sh.state.currentGame == "qz") qz_resetGame(sh);
    else vh_resetGame(sh);
    closeResetPopup();
    return true;
}

// The caller must have called hold, because the callback releases once. Both tweens take the same
// time, so the veil and the pop-up vanish together.
void OptionsScreen::closeResetPopup() {
    eng::Transitions& tr = shell().engine.transitions();
    eng::Tween veil;
    veil.time = kPopOutTime;
    veil.alpha = 0;
    tr.to(veil_, veil);
    eng::Tween pop;
    pop.time = kPopOutTime;
    pop.xScale = kPopHiddenScale;
    pop.yScale = kPopHiddenScale;
    pop.alpha = 0;
    pop.onComplete = [this] {
        // The screen looks as it did before the pop-up opened.
        resetGlow_->alpha = 0;
        shell().state.release();
    };
    tr.to(popup_, pop);
}

}  // namespace shell
