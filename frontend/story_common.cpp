/*
 * Gives the story scenes their shared pieces: pictures, captions, the continue button, and tweens
 * and timers started on the shell's engine. A tap on the button's up image must pass acceptsTouch
 * and then reaches the subclass's onContinue, which may still ignore it. The constructor sets the
 * scene's name before the subclass builds its button, because the names of the button's pieces are
 * made from it.
 */
#include "core/engine.h"
#include "core/touch.h"
#include "frontend/ending_parts.h"
#include "frontend/story_scenes.h"
#include "shell/hints.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

std::string storyLanguage(const Shell& sh, const std::string& game) {
    return endingLanguage(sh, game);
}

StoryScene::StoryScene(Shell& sh, const std::string& sceneName, const std::string& game)
    : Scene(sh), game_(game), language_(storyLanguage(sh, game)) {
    name = sceneName;
    markOwnsEngineWork();
}

eng::Image* StoryScene::addPicture(const std::string& path, double w, double h, double x, double y, double alpha) {
    eng::Image* img = eng::newImageRect(*this, path, w, h, x, y);
    img->alpha = alpha;
    return img;
}

eng::Text* StoryScene::addCaption(const std::string& text, double x, double y, double wrapWidth) {
    eng::Text* t =
        eng::newText(*this, text, x, y, frontTextStyle(shell(), language_, wrapWidth, eng::startAlign(language_)));
    t->anchorX = 0;
    t->anchorY = 0;
    return t;
}

void StoryScene::addContinueButton(const ContinueButton::Layout& layout) {
    button_.build(shell(), *this, layout, language_,
                  {name + "_continue", name + "_continue_over", name + "_continue_label"});
    // Never hit-testable: an invisible button takes no tap before its fade-in begins.
    button_.up->onTouch = [this](eng::TouchEvent& e) { return onUpTouch(e); };
}

void StoryScene::showButton(double delay, double time) { button_.show(shell(), delay, time, translated()); }

void StoryScene::pressButton() {
    button_.up->alpha = 0;
    button_.press();
}

bool StoryScene::acceptsTouch(const eng::TouchEvent& e) const {
    return acceptsTap(shell(), e);
}

// Returns true once the tap has passed acceptsTouch, even if onContinue then ignores it, for
// example because the button is still fading in.
bool StoryScene::onUpTouch(eng::TouchEvent& e) {
    if (!acceptsTouch(e)) return false;
    onContinue();
    return true;
}

eng::TransitionHandle StoryScene::tween(eng::DisplayObject* obj, eng::Tween t) {
    return shell().engine.transitions().to(obj, std::move(t));
}

eng::Tween StoryScene::fade(double alpha, double time, double delay) { return eng::fadeTween(alpha, time, delay); }

eng::TimerHandle StoryScene::after(double ms, std::function<void()> fn) {
    return shell().engine.timers().after(ms, std::move(fn), this);
}

void StoryScene::markGameStarted() {
    ShellState& st = shell().state;
    finishStoppedReset(shell(), game_);
    // The games' started slots lie eight apart (1, 9 and 17), so one offset serves all three once
    // the game's base is added.
    st.userSettings[st.settingsBase(game_) + slot::started] = Value(true);
    shell().saveUserSettings();
}

}  // namespace shell
