#include "core/engine.h"
#include "core/touch.h"
#include "frontend/story_scenes.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

std::string storyLanguage(const Shell& sh, const std::string& game) {
    const ShellState& st = sh.state;
    const Value& v = st.userSettings[st.settingsBase(game) + slot::language];
    if (v.isText() && offersLanguage(game, v.text())) return v.text();
    return "en";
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

eng::Text* StoryScene::addText(const std::string& text, double x, double y, double wrapWidth, eng::Align align) {
    eng::TextStyle style;
    style.font = shell().state.fontFace();
    style.size = kLabelSize;
    style.wrapWidth = wrapWidth;
    style.align = align;
    style.language = language_;
    eng::Text* t = eng::newText(*this, text, x, y, style);
    t->anchorX = 0;
    t->anchorY = 0;
    return t;
}

void StoryScene::addContinueButton(const ButtonSpec& button) {
    up_ = addPicture(button.upPath, kButtonW, kButtonH, button.x, button.y, 0);
    up_->name = "story_continue";
    // Never hit-testable: an invisible button takes no tap before its fade-in begins.
    up_->onTouch = [this](eng::TouchEvent& e) { return onUpTouch(e); };
    over_ = addPicture(button.overPath, kButtonW, kButtonH, button.x, button.y, 0);
    over_->name = "story_continue_over";

    const double lx = button.labelRightOfButton ? button.x + kButtonW / 2 + 5 : button.labelX;
    label_ = addText("(" + shell().state.ui(3) + ")", lx, button.labelY, 0, eng::Align::Left);
    label_->name = "story_label";
    label_->fill = button.labelColour;
    label_->alpha = 0;
}

void StoryScene::showButton(double delay, double time) {
    tween(up_, fade(1, time, delay));
    if (translated()) tween(label_, fade(1, time, delay));
}

void StoryScene::pressButton() {
    up_->alpha = 0;
    over_->alpha = 1;
}

bool StoryScene::acceptsTouch(const eng::TouchEvent& e) const {
    return e.phase == eng::TouchPhase::Began && shell().state.busy == 0;
}

bool StoryScene::onUpTouch(eng::TouchEvent& e) {
    if (!acceptsTouch(e)) return false;
    onContinue();
    return true;
}

eng::TransitionHandle StoryScene::tween(eng::DisplayObject* obj, eng::Tween t) {
    return shell().engine.transitions().to(obj, std::move(t));
}

eng::Tween StoryScene::fade(double alpha, double time, double delay) {
    eng::Tween t;
    t.alpha = alpha;
    t.time = time;
    t.delay = delay;
    return t;
}

eng::TimerHandle StoryScene::after(double ms, std::function<void()> fn) {
    return shell().engine.timers().after(ms, std::move(fn), this);
}

void StoryScene::markGameStarted() {
    ShellState& st = shell().state;
    st.userSettings[st.settingsBase(game_) + slot::started] = Value(true);
    shell().saveUserSettings();
}

}  // namespace shell
