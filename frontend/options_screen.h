#pragma once
// The options screen shared by the three games: the two shared volumes, the current game's
// language menu, its credits, its main menu and the reset of its progress behind a
// confirmation pop-up. The sliders change only working values and the live channels; the
// stored volumes change when the screen is left through one of its exits.
#include <string>

#include "shell/scene.h"

namespace eng {
class Image;
class RectShape;
class Text;
struct TouchEvent;
}  // namespace eng

namespace shell {

class OptionsScreen : public Scene {
public:
    explicit OptionsScreen(Shell& shell);

    // The slider track, in the screen's own stage coordinates.
    static constexpr double kTrackLeft = 416, kTrackRight = 880, kTrackSpan = 464;
    static constexpr double kMusicY = 92, kEffectsY = 208;
    static constexpr int kMusicChannel = 1, kEffectsChannel = 3;
    // Pop-up motion.
    static constexpr double kVeilTime = 200, kVeilAlpha = 0.7;
    static constexpr double kPopInTime = 1500, kPopOutTime = 200, kPopHiddenScale = 0.8;
    static constexpr double kGlowAlpha = 0.4;

    double workingMusicVolume() const { return music_.volume; }
    double workingEffectsVolume() const { return effects_.volume; }

private:
    struct Slider {
        eng::Group* knob = nullptr;  // the knob and its pressed image, moved together
        eng::Image* pressed = nullptr;
        double volume = 0;
        int channel = 0;
        double grab = 0;  // touch x minus knob x at "began"
        int touchId = -1; // the touch that holds the knob, -1 when none
    };

    void buildSlider(Slider& s, const std::string& name, double y);
    bool dragSlider(eng::TouchEvent& e, Slider& s);
    void endDrag(Slider& s);

    // A tap area: the glow over the art's button, with its label.
    eng::Image* buildTapArea(const std::string& name, double x, double y, int labelRow);
    eng::Text* buildLabel(eng::Group& parent, const std::string& text, double x, double y, double size);

    // Exits: the working volumes are stored first.
    void storeVolumes();
    bool onMainMenu(eng::TouchEvent& e);
    bool onLeaveTo(eng::TouchEvent& e, eng::Image* glow, const std::string& scene, const std::string& effect);

    bool openResetPopup(eng::TouchEvent& e);
    bool cancelReset(eng::TouchEvent& e);
    bool confirmReset(eng::TouchEvent& e);
    bool popupOpen() const;
    void closeResetPopup();

    std::string game_;  // "wx", "qz" or "vh"
    bool english_ = true;
    double labelSize_ = 34;
    Slider music_, effects_;
    eng::Image* mainMenuPressed_ = nullptr;
    eng::Image* resetGlow_ = nullptr;
    eng::Image* languageGlow_ = nullptr;
    eng::Image* creditsGlow_ = nullptr;
    eng::RectShape* veil_ = nullptr;
    eng::Group* popup_ = nullptr;
    eng::Image* cancelGlow_ = nullptr;
    eng::Image* okGlow_ = nullptr;
};

}  // namespace shell
