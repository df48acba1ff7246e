#pragma once
// The introductory stories: wx_story1 and wx_story2 (game one), qz_story1 to qz_story3 (game
// two), vh_story (game three). Each page is advanced by the continue button alone; the last scene
// of a story marks its game as started, saves the settings, switches the HUD to game mode and
// enters the game's first location. Nothing outlives a scene: each visit starts from page 1.
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/timer.h"
#include "core/transition.h"
#include "shell/continue_button.h"
#include "shell/scene.h"

namespace eng {
class Image;
class Sprite;
class Text;
struct TouchEvent;
}  // namespace eng

namespace shell {

// The game's own language code (its settings slot) when the game offers it, else "en". Story
// picture names are built from it, so a saved code is never used raw.
std::string storyLanguage(const Shell& shell, const std::string& game);

// What the story scenes share: the continue button with its pressed image and translated label,
// tweens and one-shot timers that die with the scene, and the started flag at the end.
class StoryScene : public Scene {
public:
    // Chosen sizes of the button art (the art itself is supplied with the pictures).
    static constexpr double kButtonW = 180, kButtonH = 60;
    static constexpr double kLabelSize = 30;
    static constexpr double kStageCX = 480, kStageCY = 320, kArtW = 1440, kArtH = 726;

    const std::string& language() const { return language_; }
    // The label shows (with the button) only when the game's language is not English.
    bool translated() const { return language_ != "en"; }

protected:
    StoryScene(Shell& shell, const std::string& sceneName, const std::string& game);

    // Builds the button (the stories put the pressed image on top) with the tap handler
    // onContinue on the up image, above what is built so far; all three pieces at alpha 0.
    void addContinueButton(const ContinueButton::Layout& layout);
    // A caption box anchored by its top-left corner, in myFont at size 30 in the game's language,
    // its lines flush where reading starts (at the right in Arabic).
    eng::Text* addCaption(const std::string& text, double x, double y, double wrapWidth);
    eng::Image* addPicture(const std::string& path, double w, double h, double x, double y, double alpha);

    // Fades the up image (and the label when translated) to 1 over `time` after `delay`.
    void showButton(double delay, double time = 500);
    // The accepted tap's first response: up image hidden at once, pressed image shown.
    void pressButton();

    // Touch phase "began" while the input lock is open.
    bool acceptsTouch(const eng::TouchEvent& e) const;
    virtual void onContinue() = 0;

    eng::TransitionHandle tween(eng::DisplayObject* obj, eng::Tween t);
    static eng::Tween fade(double alpha, double time, double delay = 0);
    eng::TimerHandle after(double ms, std::function<void()> fn);

    // The finish step's bookkeeping: the started flag (slot 1, 9 or 17) true and saved at once.
    void markGameStarted();

    std::string game_;
    std::string language_;
    ContinueButton button_;

private:
    bool onUpTouch(eng::TouchEvent& e);
};

class WxStory1 : public StoryScene {
public:
    explicit WxStory1(Shell& shell);
    static constexpr double kPictureW = 1360, kPictureH = 1040;

private:
    void onContinue() override;
    eng::Image* picture_ = nullptr;
};

class WxStory2 : public StoryScene {
public:
    explicit WxStory2(Shell& shell);
    int page() const { return page_; }

private:
    void onContinue() override;
    void untie();
    void liftLid();
    void takeOut();
    void showLetter();
    void zoomToHouse();
    void finishStory();

    int page_ = 1;
    eng::Image* contents_ = nullptr;
    eng::Image* lid_ = nullptr;
    eng::Image* string_ = nullptr;
    eng::Image* photo_ = nullptr;
    eng::Image* scroll_ = nullptr;
    eng::Image* letter_ = nullptr;
    eng::Image* house_ = nullptr;
};

// qz_story1 and qz_story2: a picture, one plain caption, the button.
class QzStoryPage : public StoryScene {
public:
    struct PageLayout {
        const char* scene;
        const char* picture;
        int captionRow;
        double left, top, width;
        bool startsMusic;
        const char* next;
    };
    static const PageLayout kStory1, kStory2;
    QzStoryPage(Shell& shell, const PageLayout& button);

private:
    void onContinue() override;
    const PageLayout& layout_;
    eng::Text* caption_ = nullptr;
};

class QzStory3 : public StoryScene {
public:
    explicit QzStory3(Shell& shell);
    static constexpr double kPhotoW = 1176, kPhotoH = 766;

private:
    void onContinue() override;
    void raisePhotos();
    void finishStory();

    eng::Sprite* stone_ = nullptr;
    eng::Text* caption1_ = nullptr;
    eng::Text* caption2_ = nullptr;
    eng::Image* photo1_ = nullptr;
    eng::Image* photo2_ = nullptr;
};

class VhStory : public StoryScene {
public:
    explicit VhStory(Shell& shell);
    ~VhStory() override;
    static constexpr int kFirstCaptionRow = 154;  // pages 1 to 3: rows 154 to 156
    static constexpr double kBandAlpha = CaptionPanel::kBandAlpha;
    int page() const { return page_; }

private:
    void onContinue() override;
    void turnPage();
    void lightOn();
    void finishStory();

    int page_ = 1;
    bool holding_ = false;  // the input lock taken by the last tap
    eng::Image* pictures_[3] = {};
    eng::Image* lightOn_ = nullptr;
    CaptionPanel panel_;
    // The page turn's delayed fade-ins, dropped when the last tap comes before they ran.
    std::vector<eng::TransitionHandle> pending_;
};

}  // namespace shell
