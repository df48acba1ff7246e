/*
 * Lets the player pick a game's language from a grid of buttons and shows the choice at once. The
 * constructor builds the screen from the game's own art. The saved language slot, read through
 * gameLanguage, drives the highlight, the script of the title and the label beside the Options
 * button, so all three are refreshed after a change. Handlers act only when a touch begins and
 * nothing is busy, but they report the touch as handled in any case.
 */
#include "frontend/options_language.h"

#include "core/engine.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320, kBackW = 1440, kBackH = 726;
constexpr double kButtonW = 220, kButtonH = 84;  // the glow, and so the tap area; clear of the Options button
constexpr double kColumnX0 = 121, kColumnStep = 240;
constexpr double kRowY[5] = {109, 207, 307, 407, 507};
constexpr double kTitleY = 40, kTitleSize = 40;
constexpr double kOptionsW = 200, kOptionsH = 60, kOptionsX = 480, kOptionsY = 580, kLabelTop = 560,
                 kLabelSize = 30;
constexpr int kRowOptions = 5, kRowSelectLanguage = 7;
}  // namespace

eng::Vec2 LanguageMenu::gridPosition(int i) {
    // Buttons run down a column before the next one starts. For i = 7, k is 6, which means column
    // 1 and row 1 counted from 0, so the centre is (361, 207). An i below 1 would index outside
    // kRowY.
    const int k = i - 1;
    return {kColumnX0 + kColumnStep * (k / 5), kRowY[k % 5]};
}

LanguageMenu::LanguageMenu(Shell& sh, std::string game) : Scene(sh), game_(std::move(game)) {
    name = game_ + "_selectlanguage";
    const std::string art = "images_" + game_ + "/";
    ShellState& st = sh.state;

    eng::newImageRect(*this, art + "selectlanguage_bg.jpg", kBackW, kBackH, kStageCX, kStageCY)->name =
        "selectlanguage_bg";

    const std::vector<std::string>& codes = languageMenu(game_);
    for (size_t i = 0; i < codes.size(); ++i) {
        const eng::Vec2 at = gridPosition(static_cast<int>(i) + 1);
        eng::Image* button = eng::newImageRect(*this, art + "btn3_over.png", kButtonW, kButtonH, at.x, at.y);
        const std::string code = codes[i];
        button->name = name + "_" + code;
        button->blendMode = eng::BlendMode::Add;
        // The highlight leaves unmarked buttons at alpha 0, so they need this to keep receiving
        // taps.
        button->isHitTestable = true;
        button->onTouch = [this, code](eng::TouchEvent& e) { return selectLanguage(e, code); };
        buttons_.emplace_back(code, button);
    }
    eng::newImageRect(*this, art + "selectlanguage_text.png", kBackW, kBackH, kStageCX, kStageCY)->name =
        "selectlanguage_text";
    highlightLanguage();

    eng::TextStyle titleStyle;
    titleStyle.font = st.fontFace();
    titleStyle.size = kTitleSize;
    titleStyle.align = eng::Align::Center;
    titleStyle.language = gameLanguage();
    title_ = eng::newText(*this, st.ui(kRowSelectLanguage), kStageCX, kTitleY, titleStyle);
    title_->name = "selectlanguage_title";
    title_->fill = {1, 1, 1, 1};

    const double bottomY = kOptionsY + st.yShift;
    eng::Image* options = eng::newImageRect(*this, art + "options_btn_up.png", kOptionsW, kOptionsH, kOptionsX, bottomY);
    options->name = name + "_options";
    options->onTouch = [this](eng::TouchEvent& e) { return onOptions(e); };
    optionsPressed_ =
        eng::newImageRect(*this, art + "options_btn_over.png", kOptionsW, kOptionsH, kOptionsX, bottomY);
    optionsPressed_->name = name + "_optionsPressed";
    optionsPressed_->isVisible = false;
    buildOptionsLabel();
}

// Yields "en" when the slot holds no text or names a language this game does not offer, so a
// damaged setting never reaches the text styles.
std::string LanguageMenu::gameLanguage() const {
    const ShellState& st = shell().state;
    const Value& v = st.userSettings[st.settingsBase(game_) + slot::language];
    return v.isText() && offersLanguage(game_, v.text()) ? v.text() : "en";
}

void LanguageMenu::highlightLanguage() {
    const std::string current = gameLanguage();
    for (auto& [code, button] : buttons_) button->alpha = code == current ? kMarkAlpha : 0;
}

void LanguageMenu::buildOptionsLabel() {
    // The old label goes first, so this can run again after each change of language. In English
    // there is none, and the pointer stays null.
    if (optionsLabel_) optionsLabel_->removeSelf();
    optionsLabel_ = nullptr;
    const ShellState& st = shell().state;
    const std::string language = gameLanguage();
    if (language == "en") return;
    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = kLabelSize;
    style.language = language;
    optionsLabel_ = eng::newText(*this, "(" + st.ui(kRowOptions) + ")", kOptionsX + kOptionsW / 2 + 5,
                                 kLabelTop + st.yShift, style);
    optionsLabel_->name = name + "_optionsLabel";
    optionsLabel_->anchorX = 0;
    optionsLabel_->anchorY = 0;
    optionsLabel_->fill = {1, 1, 1, 1};
}

bool LanguageMenu::selectLanguage(eng::TouchEvent& e, const std::string& code) {
    Shell& sh = shell();
    if (e.phase != eng::TouchPhase::Began || sh.state.busy != 0) return true;
    // changeLanguage switches the current game: this menu's buttons apply only to its own game.
    if (sh.state.current().id != game_) {
        sh.debugMessage(name + ": language tap ignored while '" + sh.state.currentGame + "' is the current game");
        return true;
    }
    sh.playSFX("sfx_button");
    // The calls below read the language and the captions back from the state, so they must come
    // after this one.
    sh.texts.changeLanguage(code);
    highlightLanguage();
    // The title keeps its font; only the words (and their script) change.
    title_->setText(sh.state.ui(kRowSelectLanguage));
    eng::TextStyle titleStyle = title_->style();
    titleStyle.language = gameLanguage();
    title_->setStyle(titleStyle);
    buildOptionsLabel();
    return true;
}

bool LanguageMenu::onOptions(eng::TouchEvent& e) {
    Shell& sh = shell();
    if (e.phase != eng::TouchPhase::Began || sh.state.busy != 0) return true;
    sh.playSFX("sfx_button");
    optionsPressed_->isVisible = true;
    // This class does not override cleanUp, so the base scene's version runs before the change.
    cleanUp();
    sh.changeScene("options", "slideLeft");
    return true;
}

}  // namespace shell
