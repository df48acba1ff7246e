#pragma once
// The three game title screens: the logo with its glint, the pulsing prompt and, in a language
// other than English, the game's own title. A tap scrolls (games one and three) or slides (game
// two) into the game's main menu.
#include <string>

#include "shell/scene.h"

namespace eng {
class Image;
class RectShape;
class Text;
struct TouchEvent;
}  // namespace eng

namespace shell {

class TitleScreen : public Scene {
public:
    // game: "wx", "qz" or "vh".
    TitleScreen(Shell& shell, const std::string& game);

    // Times in ms.
    static constexpr double kFirstSweepAt = 1100, kSweepTime = 2400, kSweepPause = 3500;
    static constexpr double kVhSweepAt = 2500, kVhSweepTime = 3000;
    static constexpr double kVhWidenAt = 3000, kVhNarrowAt = 4000, kVhPulseTime = 500;
    static constexpr double kPromptAt = 3000, kPromptFadeTime = 1500, kPulseTime = 1200;
    static constexpr double kBandFadeTime = 500;
    static constexpr double kScrollTime = 5400, kScrollTo = -2560;
    static constexpr double kGlintOutTime = 200;

    // The main menu this title leads to.
    std::string mainMenuName() const { return game_ + "_mainmenu"; }
    bool leaving() const { return leaving_; }

private:
    void build();
    void addTranslatedTitle(eng::Group& parent);
    void sweepTitleGlint(double delay);
    void sweepVhGlint();
    void pulsePrompt();
    bool leaveTitle(eng::TouchEvent& e);
    void scrollAway();
    void slideAway();
    // The tap handler is gone by now: were the request refused because some other animation
    // holds the input lock, the screen would be stuck, so it is asked for again next frame.
    void enterMainMenu(const std::string& effect);

    std::string game_;
    eng::Group* content_ = nullptr;  // what scrolls: a child group (one, three) or the scene (two)
    eng::Image* logo_ = nullptr;
    eng::Image* glint_ = nullptr;
    eng::Image* prompt_ = nullptr;
    eng::RectShape* band_ = nullptr;
    eng::Image* background_ = nullptr;  // games one and three
    eng::Image* cloudA_ = nullptr;      // game three
    eng::Image* cloudB_ = nullptr;
    eng::Image* forest_ = nullptr;      // game two
    eng::Image* blurry_ = nullptr;
    bool leaving_ = false;
};

}  // namespace shell
