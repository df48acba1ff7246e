#include "frontend/ending_parts.h"

#include <utility>

#include "core/engine.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {
constexpr double kStageCX = 480;
constexpr double kBandW = 1440, kBandPad = 20;
constexpr double kCaptionW = 900, kCaptionTop = 5, kTextSize = 30;
constexpr double kLabelGap = 5;
}  // namespace

std::string endingLanguage(const Shell& sh, const std::string& game) {
    const ShellState& st = sh.state;
    const Value& v = st.userSettings[st.settingsBase(game) + slot::language];
    // A saved value: only a code the game offers counts, as the text loaders treat it.
    return v.isText() && offersLanguage(game, v.text()) ? v.text() : "en";
}

eng::TransitionHandle fadeTo(Shell& sh, eng::DisplayObject* obj, double alpha, double time, double delay,
                             std::function<void()> done, eng::Easing curve) {
    eng::Tween t;
    t.alpha = alpha;
    t.time = time;
    t.delay = delay;
    t.easing = curve;
    t.onComplete = std::move(done);
    obj->markOwnsEngineWork();
    return sh.engine.transitions().to(obj, std::move(t));
}

void ContinueButton::build(Shell& sh, eng::Group& parent, const std::string& prefix, const ContinueArt& art,
                           double x, double y, double labelLeft, double labelTop, const std::string& language) {
    pressed = eng::newImageRect(parent, art.pressed, art.w, art.h, x, y);
    pressed->name = prefix + "_continue_over";
    pressed->alpha = 0;
    up = eng::newImageRect(parent, art.up, art.w, art.h, x, y);
    up->name = prefix + "_continue";
    up->alpha = 0;

    eng::TextStyle style;
    style.font = sh.state.fontFace();
    style.size = kTextSize;
    style.language = language;
    label = eng::newText(parent, "(" + sh.state.ui(3) + ")", 0, labelTop, style);
    label->name = prefix + "_continue_label";
    label->anchorX = 0;
    label->anchorY = 0;
    label->x = labelLeft >= 0 ? labelLeft : x + art.w / 2 + kLabelGap;
    label->fill = {1, 1, 1, 1};
    label->alpha = 0;
}

void ContinueButton::hideUp(Shell& sh) {
    sh.engine.transitions().cancel(up);
    up->alpha = 0;
}

void CaptionPanel::build(Shell& sh, eng::Group& parent, const std::string& prefix, const std::string& text,
                         const std::string& language) {
    sh_ = &sh;
    const double yShift = sh.state.yShift;
    band = eng::newRect(parent, kStageCX, -yShift, kBandW, kBandPad);
    band->name = prefix + "_band";
    band->anchorY = 0;
    band->fill = {0, 0, 0, 1};
    band->alpha = 0;

    eng::TextStyle style;
    style.font = sh.state.fontFace();
    style.size = kTextSize;
    style.wrapWidth = kCaptionW;
    style.align = eng::Align::Center;
    style.language = language;
    caption = eng::newText(parent, text, kStageCX, kCaptionTop - yShift, style);
    caption->name = prefix + "_caption";
    caption->anchorY = 0;
    caption->fill = {0, 1, 1, 1};
    caption->alpha = 0;
    band->setSize(kBandW, caption->height() + kBandPad);
}

void CaptionPanel::showNextCaption(const std::string& text) {
    caption->setText(text);
    caption->x = kStageCX;
    caption->y = kCaptionTop - sh_->state.yShift;
    // The caption was built just above the band and nothing restacks it, so it stays in front.
    band->setSize(kBandW, caption->height() + kBandPad);
}

void standardPageTurn(Shell& sh, CaptionPanel& panel, ContinueButton& button, bool english, std::string next) {
    constexpr double kOut = 500, kPanelBackAt = 2000, kButtonBackAt = 3500, kBackTime = 500;
    fadeTo(sh, panel.band, 0, kOut);
    CaptionPanel* p = &panel;
    fadeTo(sh, panel.caption, 0, kOut, 0, [p, text = std::move(next)] { p->showNextCaption(text); });
    fadeTo(sh, button.up, 0, kOut);
    fadeTo(sh, button.pressed, 0, kOut);
    fadeTo(sh, panel.band, CaptionPanel::kBandAlpha, kBackTime, kPanelBackAt);
    fadeTo(sh, panel.caption, 1, kBackTime, kPanelBackAt);
    fadeTo(sh, button.up, 1, kBackTime, kButtonBackAt);
    if (!english) {
        fadeTo(sh, button.label, 0, kOut);
        fadeTo(sh, button.label, 1, kBackTime, kButtonBackAt);
    }
}

}  // namespace shell
