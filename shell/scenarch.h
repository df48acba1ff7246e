#pragma once
// The scene manager: the view stack fitted to the screen, scene changes with their transition
// effects under the input lock, and the item pop-up host.
//
// scenarchView (fit: one uniform scale and an offset in device pixels) holds, bottom to top:
// currentView, nextView, the weather layer, effectView, invPopUpView (origin at the stage centre).
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/display.h"
#include "core/geometry.h"
#include "core/timer.h"
#include "core/transition.h"

namespace shell {

class Shell;
class Scene;

struct ScreenFit {
    double scale = 1, x = 0, y = 0, yShift = 0;
    // A shake's offset in design points put on whole device pixels, where its size (the
    // largest offset) is a pixel or more, so the step does not show and the scene's samples
    // move whole; a smaller one as it is.
    double wholePixels(double offset, double size) const {
        if (!(size * scale >= 1) || !(scale > 0)) return offset;
        return std::round(offset * scale) / scale;
    }
};
// The fit of the design stage to a screen of w x h device pixels (identity for an empty screen).
ScreenFit fitScreen(double w, double h, bool desktop);

// Extra arguments of an effect: the tapped point for "zoomAndFade", a colour name or numbers for
// "fadetocolor".
struct EffectArgs {
    std::string colour;      // a colour name, "" when none
    bool hasNumbers = false; // a, b, c given as numbers (r, g, b, or x, y for zoomAndFade)
    double a = 0, b = 0, c = 0;
    int numbers = 0;         // how many numbers were given
    static EffectArgs point(double x, double y) { EffectArgs e; e.hasNumbers = true; e.a = x; e.b = y; e.numbers = 2; return e; }
    static EffectArgs named(std::string c) { EffectArgs e; e.colour = std::move(c); return e; }
    static EffectArgs rgb(double r, double g, double b) { EffectArgs e; e.hasNumbers = true; e.a = r; e.b = g; e.c = b; e.numbers = 3; return e; }
};

// The close-ups whose talk ends with their own continue button: no back button, and the HUD
// stays in the menu mode their talk entry left it in.
bool isTalkCloseUp(const std::string& name);

class Scenarch {
public:
    static constexpr double kBaseTime = 600;
    explicit Scenarch(Shell& shell) : shell_(shell) {}
    // Takes the view stack down (if its parent has not already) so that no completion outlives us.
    ~Scenarch();
    Scenarch(const Scenarch&) = delete;
    Scenarch& operator=(const Scenarch&) = delete;

    // Build scenarchView in parent with its five views, add the sizing image and fit the stack
    // to the screen (sets yShift).
    void load(eng::Group& parent);
    eng::Group* scenarchView() const { return loaded() ? scenarchView_ : nullptr; }
    eng::Group* currentView() const { return loaded() ? currentView_ : nullptr; }
    eng::Group* nextView() const { return loaded() ? nextView_ : nullptr; }
    eng::Group* weatherView() const { return loaded() ? weatherView_ : nullptr; }
    eng::Group* effectView() const { return loaded() ? effectView_ : nullptr; }
    eng::Group* invPopUpView() const { return loaded() ? invPopUpView_ : nullptr; }
    // The current scene (the first child of currentView), or null.
    Scene* currentScene() const;
    const std::string& currentName() const { return currentName_; }

    // Always returns true, accepted or refused, as callers ignore it.
    bool changeScene(const std::string& name, const std::string& effect = "", EffectArgs args = {});
    // Is `scene` the one a change in flight is bringing in, under the change's own hold?
    bool entering(const Scene* scene) const;
    // Runs fn once the change bringing `scene` in has swapped it in and given back its hold, if
    // `scene` is then the current one. (A change the scene asks for before then would be refused.)
    void afterEntry(const Scene* scene, std::function<void()> fn);
    bool showInventoryPop(const std::string& name);
    bool hideInventoryPop();

    const ScreenFit& fit() const { return fit_; }
    // Device pixels of a design-stage point (for tests and the script's taps).
    eng::Vec2 designToDevice(double x, double y) const;
    // The same as a matrix (for the test harness's design taps).
    eng::Affine designMatrix() const;

    // The colour a "fadetocolor" request fades through.
    static eng::Color fadeColour(const EffectArgs& args);

private:
    enum class PopMotion { None, Opening, Closing };

    bool loaded() const { return scenarchView_ && !viewsLife_.expired(); }
    void dropViews();
    void completeSceneChange();
    // Places nextView, builds the scene and starts the motions; false when the name is no effect.
    bool startEffect(const std::string& effect, const EffectArgs& args, const std::string& name);
    void loadNextScene(const std::string& name);
    void loadPopUp(const std::string& name);
    void completePopUpOpen();
    void completePopUpClose();
    // Settles a pop-up motion still running before another starts: an opening is dropped, a
    // closing is finished at once; either way its hold is released exactly once.
    void settlePopUpMotion();

    Shell& shell_;
    eng::Group* scenarchView_ = nullptr;
    eng::Group* currentView_ = nullptr;
    eng::Group* nextView_ = nullptr;
    eng::Group* weatherView_ = nullptr;
    eng::Group* effectView_ = nullptr;
    eng::Group* invPopUpView_ = nullptr;
    std::weak_ptr<void> viewsLife_;
    std::string currentName_ = "main";
    ScreenFit fit_;
    // The hold of the change in flight, released by the swap and only once.
    bool swapPending_ = false;
    std::vector<std::pair<const Scene*, std::function<void()>>> afterEntry_;
    PopMotion popMotion_ = PopMotion::None;
    eng::TransitionHandle popAlpha_ = 0, popScale_ = 0;
};

}  // namespace shell
