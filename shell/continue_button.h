#pragma once
// What the stories, the endings and game three's talks share: the continue button (an up image
// with a pressed image and the translated label), the cyan caption under a black band at the top
// of the visible area, and the page turn between captions.
#include <functional>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/easing.h"
#include "core/transition.h"

namespace eng {
struct TouchEvent;
}

namespace shell {

class Shell;

// A tap the front end's buttons take: touch phase "began" while the input lock is open.
bool acceptsTap(const Shell& sh, const eng::TouchEvent& e);

// A linear (unless told) fade of one object's alpha, `delay` ms from now.
eng::TransitionHandle fadeTo(Shell& sh, eng::DisplayObject* obj, double alpha, double time, double delay = 0,
                             std::function<void()> done = {}, eng::Easing curve = eng::easing::linear);

// The front end's text: myFont at size 30 in the given language.
eng::TextStyle frontTextStyle(const Shell& sh, const std::string& language, double wrapWidth = 0,
                              eng::Align align = eng::Align::Left);

struct ContinueArt {
    const char* up;
    const char* pressed;
    double w, h;  // the art's size: none is given for the buttons
};

// The continue button with its label; both images and the label start at alpha 0.
class ContinueButton {
public:
    struct Layout {
        ContinueArt art;
        double x, y;  // the images' centre
        // The label's top-left corner; a negative labelLeft puts its left edge 5 points right of
        // the button's right edge.
        double labelLeft, labelTop;
        eng::Color labelColour{1, 1, 1, 1};
        // The stories stack the pressed image over the up image, the endings under it.
        bool pressedOnTop = false;
    };
    struct Names {
        std::string up, pressed, label;
    };

    void build(Shell& sh, eng::Group& parent, const Layout& layout, const std::string& language, const Names& names);
    // The endings' button: named prefix_continue, prefix_continue_over and prefix_continue_label.
    void build(Shell& sh, eng::Group& parent, const std::string& prefix, const ContinueArt& art, double x, double y,
               double labelLeft, double labelTop, const std::string& language);

    // An accepted tap: the pressed image shows at once.
    void press() { pressed->alpha = 1; }
    // Hides the up image at once; a fade-in still running would bring it back.
    void hideUp(Shell& sh);

    // Fades the up image (and the label when translated) in over `time` after `delay`.
    void show(Shell& sh, double delay, double time, bool translated);
    // Fades both images (and the label when translated) out over `out`, then the up image (and
    // label) back in over `backTime` from `backAt`. Returns the fade-ins.
    std::vector<eng::TransitionHandle> fadeOutAndBack(Shell& sh, double out, double backAt, double backTime,
                                                      bool translated);

    eng::Image* up = nullptr;
    eng::Image* pressed = nullptr;
    eng::Text* label = nullptr;
};

// The caption with its band; both start at alpha 0.
class CaptionPanel {
public:
    static constexpr double kBandAlpha = 0.85;
    void build(Shell& sh, eng::Group& parent, const std::string& prefix, const std::string& text,
               const std::string& language);
    // Replaces the text and fits the band to it.
    void setCaption(const std::string& text);
    // Puts the caption back in place for the current visible area, then setCaption.
    void showNextCaption(const std::string& text);

    // Band and caption in over `time` after `delay`; returns their fades.
    std::vector<eng::TransitionHandle> show(Shell& sh, double delay, double time);
    // Band and caption out over `time`; `gone` runs when the caption has faded.
    void hide(Shell& sh, double time, std::function<void()> gone = {});

    eng::RectShape* band = nullptr;
    eng::Text* caption = nullptr;

private:
    Shell* sh_ = nullptr;
};

// The page turn on an accepted tap: everything fades out over 500 ms, `changeCaption` runs when
// the caption is gone, the panel comes back at 2000 ms and the button at 3500 ms. Returns the
// delayed fade-ins.
std::vector<eng::TransitionHandle> turnCaptionPage(Shell& sh, CaptionPanel& panel, ContinueButton& button,
                                                   bool translated, std::function<void()> changeCaption);

// Every piece of the page out over `time` (the label too, shown or not).
void fadeOutPage(Shell& sh, CaptionPanel& panel, ContinueButton& button, double time);

}  // namespace shell
