/*
 * Shows a game's credits as a looping vertical roll, and a hidden picture that hands the HUD one
 * journal page. The credits constructor lays out the screen and starts a one-second timer;
 * scrollCredits() then queues a roll and an exit, and the exit's completion calls it again.
 * Nothing ends that loop from inside, so onOptions() is the way out. scrollStart_ links the two:
 * it holds the timer's handle until the timer fires or is cancelled.
 */
#include "frontend/credits_screens.h"

#include <vector>

#include "core/engine.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {

constexpr double kStageCX = 480, kStageCY = 320;
constexpr double kArtW = 1440, kArtH = 726;
constexpr double kBandH = 188, kBandY = 646;
constexpr double kButtonY = 580, kLabelTop = 560, kLabelGap = 5, kLabelSize = 30;

std::string languageOf(const ShellState& st, const std::string& game) {
    const Value& v = st.userSettings[st.settingsBase(game) + slot::language];
    return v.isText() && offersLanguage(game, v.text()) ? v.text() : std::string("en");
}

std::vector<int> menuMusic(const std::string& game) {
    if (game == "wx") return {1};
    if (game == "qz") return {5};
    return {18};
}

}  // namespace

CreditsScreen::CreditsScreen(Shell& sh, const std::string& game) : Scene(sh), game_(game) {
    name = game_ + "_credits2";
    markOwnsEngineWork();
    const ShellState& st = sh.state;
    const std::string folder = "images_" + game_ + "/";

    eng::newRect(*this, kStageCX, kStageCY, kArtW, kArtH)->fill = {0, 0, 0, 1};
    picture_ = eng::newImageRect(*this, folder + "credits.jpg", kPictureW, kPictureH, kStageCX, 0);
    picture_->name = game_ + "_credits_picture";
    // With the anchor on the top edge, y is the picture's top, which is what kRestAt, kOutAt and
    // kRestartAt are measured in.
    picture_->anchorY = 0;
    picture_->markOwnsEngineWork();
    eng::RectShape* band = eng::newRect(*this, kStageCX, kBandY + st.yShift, kArtW, kBandH);
    band->name = game_ + "_credits_band";
    band->fill = {0, 0, 0, 1};

    eng::Image* button =
        eng::newImageRect(*this, folder + "options_btn_up.png", kButtonW, kButtonH, kStageCX, kButtonY + st.yShift);
    button->name = name + "_options";
    button->onTouch = [this](eng::TouchEvent& e) { return onOptions(e); };
    buttonOver_ = eng::newImageRect(*this, folder + "options_btn_over.png", kButtonW, kButtonH, kStageCX,
                                    kButtonY + st.yShift);
    buttonOver_->name = name + "_options_over";
    buttonOver_->isVisible = false;

    const std::string code = languageOf(st, game_);
    // English needs no translated label beside the button, and without loaded interface text there
    // is none to show. The label starts 5 points right of the button, at 480 + 100 + 5 = 585.
    if (code != "en" && !st.uitext.empty()) {
        eng::TextStyle style;
        style.font = st.fontFace();
        style.size = kLabelSize;
        style.language = code;
        eng::Text* label = eng::newText(*this, "(" + st.ui(5) + ")", kStageCX + kButtonW / 2 + kLabelGap,
                                        kLabelTop + st.yShift, style);
        label->name = game_ + "_credits_label";
        label->anchorX = 0;
        label->anchorY = 0;
        label->fill = {1, 1, 1, 1};
    }

    sh.playMusic(menuMusic(game_));
    // Owned by the screen, and dropped by the Options button: leaving before it is due means
    // the roll never starts.
    scrollStart_ = sh.engine.timers().after(kScrollStartsAfter, [this] { scrollCredits(); }, this);
}

// Both tweens are queued at once and kept apart by the delay: the roll ends at 44000 ms and the
// exit starts at 46000, so the picture rests for two seconds. At rest its bottom edge is at -1712
// + 2048 = 336; the exit brings it to 0. A pass lasts 53200 ms.
void CreditsScreen::scrollCredits() {
    scrollStart_ = 0;
    eng::Transitions& tr = shell().engine.transitions();
    eng::Tween roll;
    roll.time = kRollTime;
    roll.y = kRestAt;
    tr.to(picture_, std::move(roll));
    eng::Tween out;
    out.delay = kOutDelay;
    out.time = kOutTime;
    out.y = kOutAt;
    out.onComplete = [this] {
        // The first pass starts from y 0, later ones from 480, so they cover 2192 points instead
        // of 1712 in the same time.
        picture_->y = kRestartAt;
        scrollCredits();
    };
    tr.to(picture_, std::move(out));
}

bool CreditsScreen::onOptions(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (e.phase != eng::TouchPhase::Began || sh.state.busy != 0) return true;
    sh.playSFX("sfx_button");
    buttonOver_->isVisible = true;
    // The pending start is cancelled only if "options" is the current scene after this call;
    // otherwise the timer stays and the roll still begins.
    sh.changeScene("options", "slideRight");
    // The screen stays on through the slide; a roll not yet begun should not begin on the way out.
    if (sh.scenarch.currentName() == "options" && scrollStart_) {
        sh.engine.timers().cancel(scrollStart_);
        scrollStart_ = 0;
    }
    return true;
}

std::string EasterEggCloseUp::pageKey(const std::string& game) {
    if (game == "wx") return "page6";
    if (game == "qz") return "page8";
    return "page11";
}

EasterEggCloseUp::EasterEggCloseUp(Shell& sh, const std::string& game) : Scene(sh) {
    name = game + "_closeup_easteregg";
    const char* path = game == "wx"   ? "images_wx/closeup_easteregg.jpg"
                       : game == "qz" ? "images_qz/closeup_easteregg_bg.jpg"
                                      : "images_vh/vh_closeup_easteregg_bg.jpg";
    eng::newImageRect(*this, path, kArtW, kArtH, kStageCX, kStageCY)->name = game + "_easteregg";
    // A key already unlocked makes this a quiet visit.
    if (Hud* hud = sh.hudModule()) hud->takeNote(pageKey(game));
}

}  // namespace shell
