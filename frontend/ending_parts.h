#pragma once
// The building blocks every ending shares with the stories: the continue button (an up image
// that takes the tap over a pressed image that does not), its translated label, and the cyan
// caption under a black band at the top of the visible area.
#include <functional>
#include <string>

#include "core/display.h"
#include "core/easing.h"
#include "core/transition.h"
#include "shell/scene.h"

namespace shell {

class Shell;

// The game's own language code from its settings slot ("en" unless it is a code the game offers).
std::string endingLanguage(const Shell& sh, const std::string& game);

// A linear (unless told) fade of one object's alpha, `delay` ms from now.
eng::TransitionHandle fadeTo(Shell& sh, eng::DisplayObject* obj, double alpha, double time, double delay = 0,
                             std::function<void()> done = {}, eng::Easing curve = eng::easing::linear);

struct ContinueArt {
    const char* up;
    const char* pressed;
    double w, h;  // the art's size: the Part gives none for the buttons
};

// The continue button with its label; both images and the label start at alpha 0.
class ContinueButton {
public:
    // Centred at (x, y). The label's top-left corner is at (labelLeft, labelTop); a negative
    // labelLeft puts its left edge 5 points right of the button's right edge.
    void build(Shell& sh, eng::Group& parent, const std::string& prefix, const ContinueArt& art, double x, double y,
               double labelLeft, double labelTop, const std::string& language);

    // An accepted tap: the pressed image shows at once.
    void press() { pressed->alpha = 1; }
    // Hides the up image at once; a fade-in still running would bring it back.
    void hideUp(Shell& sh);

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
    // Replaces the text in place and fits the band to it.
    void showNextCaption(const std::string& text);

    eng::RectShape* band = nullptr;
    eng::Text* caption = nullptr;

private:
    Shell* sh_ = nullptr;
};

// The standard page turn on an accepted tap: everything fades out, the caption's fade-out
// changes its text, the panel comes back at 2000 ms and the button at 3500 ms.
void standardPageTurn(Shell& sh, CaptionPanel& panel, ContinueButton& button, bool english, std::string next);

}  // namespace shell
