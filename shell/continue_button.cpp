/*
 * Builds a button made of two images and a text label, and a caption on a dark band, then drives
 * both purely by fading alpha. Nearly every fade goes through one helper that hands a tween to the
 * engine's transitions. The build methods must run first, since the other methods use the object
 * pointers they set. A page turn starts all its fades at once, using delays to order them, and
 * returns only the handles of those that bring things back.
 */
#include "shell/continue_button.h"

#include <utility>

#include "core/engine.h"
#include "core/touch.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480;
constexpr double kBandW = 1440, kBandPad = 20;
constexpr double kCaptionW = 900, kCaptionTop = 5, kTextSize = 30;
constexpr double kLabelGap = 5;
}  // namespace

bool acceptsTap(const Shell& sh, const eng::TouchEvent& e) {
    return e.phase == eng::TouchPhase::Began && sh.state.busy == 0;
}

eng::TransitionHandle fadeTo(Shell& sh, eng::DisplayObject* obj, double alpha, double time, double delay,
                             std::function<void()> done, eng::Easing curve) {
    eng::Tween t = eng::fadeTween(alpha, time, delay, std::move(done));
    // The curve has to be set before the tween is moved into the transition below.
    t.easing = curve;
    obj->markOwnsEngineWork();
    return sh.engine.transitions().to(obj, std::move(t));
}

eng::TextStyle frontTextStyle(const Shell& sh, const std::string& language, double wrapWidth, eng::Align align) {
    eng::TextStyle style;
    style.font = sh.state.fontFace();
    style.size = kTextSize;
    style.wrapWidth = wrapWidth;
    style.align = align;
    style.language = language;
    return style;
}

void ContinueButton::build(Shell& sh, eng::Group& parent, const Layout& layout, const std::string& language,
                           const Names& names) {
    const ContinueArt& art = layout.art;
    auto image = [&](const char* path, const std::string& name) {
        eng::Image* img = eng::newImageRect(parent, path, art.w, art.h, layout.x, layout.y);
        img->name = name;
        img->alpha = 0;
        return img;
    };
    // Creation order decides stacking: the image made second lies in front of the first.
    if (layout.pressedOnTop) {
        up = image(art.up, names.up);
        pressed = image(art.pressed, names.pressed);
    } else {
        pressed = image(art.pressed, names.pressed);
        up = image(art.up, names.up);
    }

    // With x 800, art 100 wide and a negative labelLeft, the label starts at 800 + 50 + 5 = 855. A
    // labelLeft of 0 counts as a real position.
    const double left = layout.labelLeft >= 0 ? layout.labelLeft : layout.x + art.w / 2 + kLabelGap;
    label = eng::newText(parent, "(" + sh.state.ui(3) + ")", left, layout.labelTop, frontTextStyle(sh, language));
    label->name = names.label;
    label->anchorX = 0;
    label->anchorY = 0;
    label->fill = layout.labelColour;
    label->alpha = 0;
}

void ContinueButton::build(Shell& sh, eng::Group& parent, const std::string& prefix, const ContinueArt& art,
                           double x, double y, double labelLeft, double labelTop, const std::string& language) {
    // The layout fields left out keep their defaults, so the label is white and the pressed image
    // lies under the up image.
    build(sh, parent, Layout{art, x, y, labelLeft, labelTop}, language,
          Names{prefix + "_continue", prefix + "_continue_over", prefix + "_continue_label"});
}

void ContinueButton::hideUp(Shell& sh) {
    // Cancelling by object means no caller has to hand over the handle of the fade that show
    // started.
    sh.engine.transitions().cancel(up);
    up->alpha = 0;
}

void ContinueButton::show(Shell& sh, double delay, double time, bool translated) {
    fadeTo(sh, up, 1, time, delay);
    if (translated) fadeTo(sh, label, 1, time, delay);
}

std::vector<eng::TransitionHandle> ContinueButton::fadeOutAndBack(Shell& sh, double out, double backAt,
                                                                  double backTime, bool translated) {
    // Both delays count from this call, so backAt must be no less than out, or the two fades of
    // one object overlap. The pressed image gets no fade back, so the button returns unpressed.
    fadeTo(sh, up, 0, out);
    fadeTo(sh, pressed, 0, out);
    std::vector<eng::TransitionHandle> back{fadeTo(sh, up, 1, backTime, backAt)};
    if (translated) {
        fadeTo(sh, label, 0, out);
        back.push_back(fadeTo(sh, label, 1, backTime, backAt));
    }
    return back;
}

void CaptionPanel::build(Shell& sh, eng::Group& parent, const std::string& prefix, const std::string& text,
                         const std::string& language) {
    // Kept for showNextCaption, which gets no Shell of its own; the Shell must therefore outlive
    // the panel's use.
    sh_ = &sh;
    const double yShift = sh.state.yShift;
    // The height is provisional, as the caption that decides it is not built yet.
    band = eng::newRect(parent, kStageCX, -yShift, kBandW, kBandPad);
    band->name = prefix + "_band";
    band->anchorY = 0;
    band->fill = {0, 0, 0, 1};
    band->alpha = 0;

    caption = eng::newText(parent, text, kStageCX, kCaptionTop - yShift,
                           frontTextStyle(sh, language, kCaptionW, eng::Align::Center));
    caption->name = prefix + "_caption";
    caption->anchorY = 0;
    caption->fill = {0, 1, 1, 1};
    caption->alpha = 0;
    // A caption 60 high gives a band of 80: the text starts 5 below the band's top, which leaves
    // 15 under it.
    band->setSize(kBandW, caption->height() + kBandPad);
}

void CaptionPanel::setCaption(const std::string& text) {
    caption->setText(text);
    // The caption was built just above the band and nothing restacks it, so it stays in front.
    band->setSize(kBandW, caption->height() + kBandPad);
}

void CaptionPanel::showNextCaption(const std::string& text) {
    caption->x = kStageCX;
    caption->y = kCaptionTop - sh_->state.yShift;
    setCaption(text);
}

std::vector<eng::TransitionHandle> CaptionPanel::show(Shell& sh, double delay, double time) {
    // The band stops at 0.85, so the scene behind stays faintly visible.
    return {fadeTo(sh, band, kBandAlpha, time, delay), fadeTo(sh, caption, 1, time, delay)};
}

void CaptionPanel::hide(Shell& sh, double time, std::function<void()> gone) {
    fadeTo(sh, band, 0, time);
    fadeTo(sh, caption, 0, time, 0, std::move(gone));
}

std::vector<eng::TransitionHandle> turnCaptionPage(Shell& sh, CaptionPanel& panel, ContinueButton& button,
                                                   bool translated, std::function<void()> changeCaption) {
    constexpr double kOut = 500, kPanelBackAt = 2000, kButtonBackAt = 3500, kBackTime = 500;
    // The text changes at about 500 ms, well before the panel starts back at 2000, so the new
    // wording and the band's resizing go unseen.
    panel.hide(sh, kOut, std::move(changeCaption));
    fadeTo(sh, button.up, 0, kOut);
    fadeTo(sh, button.pressed, 0, kOut);
    std::vector<eng::TransitionHandle> back = panel.show(sh, kPanelBackAt, kBackTime);
    back.push_back(fadeTo(sh, button.up, 1, kBackTime, kButtonBackAt));
    if (translated) {
        fadeTo(sh, button.label, 0, kOut);
        back.push_back(fadeTo(sh, button.label, 1, kBackTime, kButtonBackAt));
    }
    return back;
}

void fadeOutPage(Shell& sh, CaptionPanel& panel, ContinueButton& button, double time) {
    // The casts give the list one element type, which the loop needs to deduce it from mixed
    // pointers.
    for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(panel.band),
                                  static_cast<eng::DisplayObject*>(panel.caption),
                                  static_cast<eng::DisplayObject*>(button.up),
                                  static_cast<eng::DisplayObject*>(button.pressed),
                                  static_cast<eng::DisplayObject*>(button.label)})
        fadeTo(sh, o, 0, time);
}

}  // namespace shell
