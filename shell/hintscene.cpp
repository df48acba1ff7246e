// The hint guide scene `hints`: the current game's next hint, or the countdown to it while the
// cooldown runs, and the solution picture behind a button for hints that have one.
#include <memory>
#include <string>

#include "core/engine.h"
#include "shell/hints.h"
#include "shell/hud.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr double kCX = 480, kCY = 320;
constexpr double kBgW = 1440, kBgH = 726;
constexpr double kTitleY = 120, kTitleSize = 60;
constexpr double kBoxY = 200, kBoxW = 700, kBoxSize = 38;
constexpr double kLabelY = 500, kLabelSize = 30, kButtonY = 520;
constexpr double kTargetW = 550, kTargetH = 140;
constexpr double kPictureX = 478, kPictureY = 309, kPictureW = 860, kPictureH = 530;
constexpr double kHintFadeMs = 500, kPictureFadeMs = 400;
// The last tick sets the time to 0, but the chain's closing step comes 1000 ms later and lowers
// hintIsDecrementing. Waiting 1100 ms puts the new cooldown after that step; started earlier, it
// would find the flag still up and do nothing.
constexpr double kShowHintAfterMs = 100, kNewCooldownAfterMs = 1100;

const eng::Color kBlack{0, 0, 0, 1};

// Picks between hint and countdown once, on construction. The countdown path later turns into the
// hint path in place, without a scene change, and then asks for the next cooldown.
class HintGuide : public Scene {
public:
    explicit HintGuide(Shell& sh) : Scene(sh) {
        name = "hints";
        markOwnsEngineWork();
        eng::newImageRect(*this, "images_wx/hints_bg.jpg", kBgW, kBgH, kCX, kCY)->name = "hints_bg";

        eng::Text* title = eng::newText(*this, sh.state.ui(9), kCX, kTitleY, style(kTitleSize, 0));
        title->anchorY = 0;
        title->fill = kBlack;
        title->name = "hints_title";

        hintGroup_ = eng::newGroup(*this);
        hintGroup_->name = "hintGroup";
        box_ = eng::newText(*hintGroup_, "00:00", kCX, kBoxY, style(kBoxSize, kBoxW));
        box_->anchorY = 0;
        box_->fill = kBlack;
        box_->name = "hintText";

        chooseHintOrCountdown();
        // Opening the guide starts a cooldown when none is running, whether a hint or the
        // countdown is on show.
        startHintCooldown();
    }

    void cleanUp() override {
        // Timers and frame callbacks that still arrive test this flag and leave the display
        // objects alone.
        running_ = false;
        if (countdown_) shell().engine.frameListeners().remove(countdown_);
        countdown_ = 0;
    }

private:
    eng::TextStyle style(double size, double wrap) const {
        eng::TextStyle s;
        s.font = shell().state.fontFace();
        s.size = size;
        s.wrapWidth = wrap;
        s.align = eng::Align::Center;
        s.language = shell().texts.currentLanguage();
        return s;
    }

    GameState& game() const { return shell().state.current(); }

    void chooseHintOrCountdown() {
        const GameState& g = game();
        // Without a hint list there is nothing to show or count, and the box keeps its starting
        // text.
        if (g.removedHints.empty()) return;
        // The two match while the current hint is still open. Once it is retired, the first open
        // hint lies further on, and currentHint catches up when the cooldown ends.
        if (firstOpenHint(g) == g.currentHint) {
            showHint();
            return;
        }
        countdown_ = shell().engine.frameListeners().add([this](const eng::FrameEvent&) { updateCountdown(); }, this);
    }

    void updateCountdown() {
        if (!running_) return;
        Shell& sh = shell();
        // The time drops a second per tick and stops at 0. In a cooldown of whole seconds, 0:01 is
        // therefore the last time shown.
        if (sh.state.hintTimeRemaining > 1) {
            box_->setText(countdownText(sh.state.ui(19), sh.state.hintTimeRemaining));
            return;
        }
        // Removed before the timers are set, or each further frame would queue another hint and
        // another cooldown.
        sh.engine.frameListeners().remove(countdown_);
        countdown_ = 0;
        sh.engine.timers().after(kShowHintAfterMs, [this] {
            if (running_) showHint();
        }, this);
        // The next cooldown starts even when the guide has been left by then.
        if (Hud* hud = sh.hudModule()) hud->hints().startGuideCooldownAfter(kNewCooldownAfterMs);
        else sh.engine.timers().after(kNewCooldownAfterMs, [this] { startHintCooldown(); }, this);
    }

    void showHint() {
        Shell& sh = shell();
        const GameState& g = game();
        // Uses the first open hint rather than currentHint, which the chain's closing step has not
        // yet moved when the countdown path gets here.
        const int k = firstOpenHint(g);
        if (k == 0) return;
        const TextRow& row = g.hintRow(k);
        box_->setText(row.text);
        // picture_ doubles as the sign that the solution button exists, so a second call adds no
        // second set.
        if (row.flag == 1 && !picture_) addSolution(k);
        // The whole group fades in, so the new text and the solution button appear together.
        hintGroup_->alpha = 0;
        eng::Tween fade;
        fade.time = kHintFadeMs;
        fade.alpha = 1;
        sh.engine.transitions().to(hintGroup_, fade);
    }

    void addSolution(int k) {
        Shell& sh = shell();
        eng::Group& group = *hintGroup_;
        eng::Text* label = eng::newText(group, sh.state.ui(10), kCX, kLabelY, style(kLabelSize, 0));
        label->anchorY = 0;
        label->fill = kBlack;
        label->name = "solutionLabel";

        eng::Image* middle = eng::newImage(group, "images_wx/showsolution_middle.png", kCX, kButtonY);
        // The middle piece is stretched to the measured label, and the end pieces are anchored to
        // its edges. A label 200 wide puts them at x 380 and 580.
        middle->setSize(label->width(), middle->height());
        middle->name = "solutionMiddle";
        const double half = middle->width() / 2;
        eng::Image* left = eng::newImage(group, "images_wx/showsolution_left.png", kCX - half, kButtonY);
        left->anchorX = 1;
        left->name = "solutionLeft";
        eng::Image* right = eng::newImage(group, "images_wx/showsolution_right.png", kCX + half, kButtonY);
        right->anchorX = 0;
        right->name = "solutionRight";
        // The label had to be created first to be measured, so it is brought back above the button
        // pieces here.
        group.toFront(label);

        eng::RectShape* target = eng::newRect(group, kCX, kButtonY, kTargetW, kTargetH);
        // Invisible but still touchable: the touch area has a fixed size, whatever the width of
        // the label.
        target->alpha = 0;
        target->isHitTestable = true;
        target->name = "solutionButton";
        target->onTouch = [this](eng::TouchEvent&) { return onShowSolution(); };

        const std::string folder = "images_" + game().id + "/";
        // The number in the file name is the 1-based hint: hint 3 of game "wx" loads
        // images_wx/hint_3.jpg.
        picture_ = eng::newImageRect(group, folder + "hint_" + std::to_string(k) + ".jpg", kPictureW, kPictureH,
                                     kPictureX, kPictureY);
        picture_->alpha = 0;
        picture_->name = "solutionPicture";
    }

    bool onShowSolution() {
        // Every phase of a touch lands here; the picture is revealed once, with one click.
        if (revealed_ || !picture_ || picture_->alpha != 0) return true;
        // Set before the tween starts, because alpha can still be 0 when the next phase of the
        // same touch arrives.
        revealed_ = true;
        shell().playSFX("sfx_click");
        eng::Tween fade;
        fade.time = kPictureFadeMs;
        fade.alpha = 1;
        shell().engine.transitions().to(picture_, fade);
        return true;
    }

    void startHintCooldown() {
        Shell& sh = shell();
        if (Hud* hud = sh.hudModule()) {
            hud->hints().startGuideCooldown();
            return;
        }
        // Without the HUD (the shell's core alone) the state is kept all the same.
        ShellState& st = sh.state;
        // Follows the same rule as Hints::startGuideCooldown: a running cooldown keeps its time,
        // otherwise a full one is stored and saved before the start is requested.
        if (!st.hintIsDecrementing) {
            st.hintTimeRemaining = ShellState::hintDelay;
            sh.files.saveHintTimeRemaining();
        }
        if (st.hintTimeRemaining > 0 && !st.hintIsDecrementing) sh.hud().startHintCooldown();
    }

    eng::Group* hintGroup_ = nullptr;
    eng::Text* box_ = nullptr;
    eng::Image* picture_ = nullptr;
    // 0 whenever no countdown is listening, so cleanUp removes the listener once at most.
    eng::ListenerHandle countdown_ = 0;
    bool running_ = true;
    bool revealed_ = false;
};

}  // namespace

std::unique_ptr<Scene> makeHintGuide(Shell& shell) { return std::make_unique<HintGuide>(shell); }

}  // namespace shell
