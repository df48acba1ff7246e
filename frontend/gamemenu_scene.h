#pragma once
// A game's main menu (wx_mainmenu, qz_mainmenu, vh_mainmenu): Start or Continue, Instructions,
// Options and the maker's two social pages. One design for the three games; GameMenuDesign holds
// what differs. Every control acts on "began" while busy is 0 and only while its governing
// button stands exactly at its resting row, so nothing acts while the entrance still moves it.
#include <string>
#include <vector>

#include "core/timer.h"
#include "core/transition.h"
#include "shell/scene.h"

namespace eng {
class Image;
class RectShape;
class Sprite;
class Text;
struct TouchEvent;
}  // namespace eng

namespace shell {

struct GameMenuDesign {
    const char* game;        // "wx", "qz", "vh"
    double rows[3];          // top edges of rows 1..3 at rest
    double socialX[2];       // centres of the two social buttons
    double entranceDelay;    // extra delay of the whole entrance, ms
    double entranceHudDelay; // map mode after the entrance starts: 0 is at once
    const char* startArt;    // row 1 art (resting and pressed), under the game's folder
    const char* startOverArt;
    const char* continueArt;
    const char* continueOverArt;
    const char* background;
    int buildMusic;    // the menu's list (the title's, so the music runs on)
    int startMusic;    // the list the Start press asks for
    const char* story;       // Start leads here
    const char* firstLocation;  // Continue's fallback when the saved resume scene is not playable
    // Which presses hide the resting image under the pressed one (Start/Continue, Instructions, Options).
    bool hideOnRow[3];
    // The label sits at the button's right edge itself instead of 5 points beyond it.
    bool labelAtEdge[3];

    static const GameMenuDesign* of(const std::string& game);  // null for an unknown game
};

class GameMenu : public Scene {
public:
    GameMenu(Shell& shell, const GameMenuDesign& design);
    ~GameMenu() override;
    void cleanUp() override;

    // Layout, in points of the design stage. The button art carries no size of its own.
    static constexpr double kButtonX = 20, kButtonW = 240, kButtonH = 80;
    static constexpr double kLabelGap = 5, kLabelSize = 30;
    static constexpr double kSocialY = 557, kSocialSize = 80, kSocialStartScale = 0.6;
    static constexpr double kLinkNoteSize = 18, kLinkNoteShownMs = 4000, kLinkNoteFadeMs = 500;
    static constexpr double kEntranceY = 760;
    static constexpr double kBackW = 1440, kBackH = 726, kStageCX = 480, kStageCY = 320;
    static constexpr double kLightningW = 400, kLightningH = 300;
    static constexpr double kWaterfallW = 120, kWaterfallH = 200, kWaterfallX = 560;
    static constexpr double kWaterfallTop = 197, kWaterfallBottom = 292, kWaterfallTime = 1000;
    static constexpr double kWaterX = 470, kWaterY = 516, kWaterTime = 450;
    // Entrance timing (ms from the build, before the game's extra delay).
    static constexpr double kRowRiseTime = 1000, kRowDelay[3] = {200, 400, 600};
    static constexpr double kSocialScaleTime = 1800, kSocialScaleDelay[2] = {1400, 1600};
    static constexpr double kSocialAlphaTime = 400, kSocialAlphaDelay[2] = {1600, 1800};
    static constexpr double kMapModeDelay = 300;
    // Game one's Start zoom.
    static constexpr double kZoomFadeTime = 500, kZoomDelay = 500, kZoomTime = 2800;
    static constexpr double kZoomRotation = 30, kZoomScale = 8, kZoomX = 140, kZoomY = -140;
    static constexpr double kCoverDelay = 2000, kCoverTime = 800;

    const GameMenuDesign& design() const { return design_; }
    // Row 1 offers Continue (the started flag holds anything but false).
    bool offersContinue() const { return continue_; }
    // The scene Continue enters: the saved resume scene when it is a playable scene of this
    // game, else the game's first location when that is registered, else "".
    std::string continueTarget() const;

private:
    struct Row {
        eng::Image* button = nullptr;
        eng::Image* pressed = nullptr;
        eng::Text* label = nullptr;
        double restY = 0;
    };

    void buildBackground();
    void buildRow(int index, const std::string& art, const std::string& overArt, int uiRow,
                  const std::string& name);
    void buildSocial(int index);
    void slideInMenuButtons();
    void switchHudToMap();
    bool atRest(int row) const;
    bool acts(eng::TouchEvent& e, int governingRow) const;
    void showPressed(int row);
    // A scene the menu leads to must be registered; otherwise the control does nothing.
    bool canEnter(const std::string& name) const;

    bool onRow1(eng::TouchEvent& e);
    bool onInstructions(eng::TouchEvent& e);
    bool onOptions(eng::TouchEvent& e);
    bool onSocial(eng::TouchEvent& e, int index);
    // A link that could not be opened: its address shows above the buttons for a while, so the
    // player knows and can open it by hand.
    void showRefusedLink(const std::string& url);
    void start();
    void zoomIntoHouse();
    void continueGame();

    // Game one's lightning and game two's waterfall.
    void flicker(int loop);
    void runWaterfall();

    const GameMenuDesign& design_;
    bool continue_ = false;
    Row rows_[3];
    eng::Image* social_[2] = {};
    eng::Text* linkNote_ = nullptr;
    eng::Group* background_ = nullptr;
    eng::Image* lightning_[2] = {};
    bool lightningRunning_[2] = {false, false};
    eng::RectShape* cover_ = nullptr;
    eng::Sprite* water_ = nullptr;
    eng::Image* waterfall_ = nullptr;
    bool waterfallStopped_ = false;
    eng::TimerHandle hudTimer_ = 0;
    // Set once the menu is being left: a late landing must not clear fromVDK again after the
    // HUD's close button has set it.
    bool leaving_ = false;
    bool zoomHeld_ = false;
};

}  // namespace shell
