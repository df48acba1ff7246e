#pragma once
// The frame of game three's locations (VhLocation) and close-ups (VhCloseUp), on the shared scene
// frame, so that a scene reads as its table of pictures and spots. Each idiom is written once,
// here; a scene gives only its own values.
//
// Building. Everything is named "<scene>_<thing>" and placed by a Spot (centre and size on the
// 960 x 640 stage). Children stack in creation order: background, state pictures and masked
// layers in the order the scene lists them, then the spots (a later spot lies above an earlier
// one), the back strip last. A location's build ends with finishBuild() (the map cell).
//
// Touch. A spot's tap runs on "began" while busy is 0 and, unless the spot is told to stop it,
// the touch goes on to the spots below. A spot that stops the touch must leave part of every
// exit beneath it uncovered (blockedExits() lists those that are not). A spot that acts in place
// (a take, use or look) lies over no exit and no other such spot; a way out made with addSpot
// says so with markExit.
//
// Steps, in their write order, so that a stop between two writes never loses an item:
//   use:  hint retired, slot set and saved, then the item leaves (removed, swapped in place,
//         kept, or a two-job item removed only once its other job's slot is set too).
//   take: hint retired, the item added (satchel saved), then the slot set and saved.
//   creature's gift: the later hint retired, the fed slot saved, then the wanted item leaves.
//
// Motion. tween, fadeTo and after belong to the scene: after cleanUp no timer, listener or
// tween completion of it acts any more. A held animation takes a Hold (busy + 1) and releases it
// once at its named completion; a second release does nothing and a scene left or torn down
// first gives every hold back. reveal() is the one-shot reveal: its shown slot is saved before
// anything moves, and later visits draw the end state from the slots. ambientLoop() restarts a
// turn from its last completion while the scene is alive; everyFrame() adds a per-frame step.
//
// The rest, each with its table in frame.cpp: scene changes and their effects (goTo), the
// screen shake, the loop sound on channel 3, the music stages and the home music rule, the talk
// entry, the creature rules, the clue-gated win test, the checked board reader, and, in every
// location's build, the journal pages whose step is recorded but whose note went missing and the
// swaps and removals of uses whose slot is on file but whose item stayed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/display.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/common/frame.h"
#include "games/vh/state.h"
#include "shell/scenarch.h"

namespace vh {

using game::kBackgroundH;
using game::kBackgroundW;
using game::kStageCX;
using game::kStageCY;

inline constexpr int kLoopChannel = 3;
inline constexpr double kLoopFadeMs = 1000;
// The back strip across the bottom of most locations.
inline constexpr double kStripX = 480, kStripY = 610, kStripW = 1440, kStripH = 140;
// The clue-gated puzzles: the opening test after the build, the win after a passing test.
inline constexpr double kOpeningTestMs = 1000, kWinDelayMs = 10;
// The talk close-ups and the tops of the mirror's and summit's texts sit this much higher in a
// desktop build, where the 726-high background's top edge lies.
inline constexpr double kDesktopLift = 43;

// A place on the design stage: centre and size.
struct Spot {
    double x = kStageCX, y = kStageCY, w = 0, h = 0;
    eng::Vec2 centre() const { return {x, y}; }
};
inline constexpr Spot kWholeView{kStageCX, kStageCY, kBackgroundW, kBackgroundH};
// The one hotspot of most close-ups.
inline constexpr Spot kCloseUpSpot{kStageCX, kStageCY, 800, 600};

// "images_vh/" + file.
std::string picture(std::string_view file);
bool isCloseUpName(std::string_view name);

// How a scene change looks: the effect (and its arguments) from one scene to another, the zoom
// centred on `spot` (the tapped hotspot's centre) where the table zooms.
struct SceneChange {
    std::string effect;
    shell::EffectArgs args;
};
SceneChange changeBetween(std::string_view from, std::string_view to, eng::Vec2 spot);

// The screen shake of a scene: magnitude `start`, growing by `growth` a frame.
struct Shake {
    double start, growth;
};
Shake shakeOf(std::string_view scene);

// One step of a drifting picture: `step` points to the right; past `wrapAt` it goes back to
// `restartX` turned upside down, so each pass shows its other face.
void driftAndWrap(eng::DisplayObject& o, double step, double wrapAt, double restartX);

// A sprite sheet of equal frames with a border.
struct Sheet {
    std::string_view file;
    int frameW, frameH, frames, sheetW, sheetH;
    int border = 1;
};

class VhFrame;

// How a way out treats what the scene runs: cleaned up (the rule), cleaned up with the loop
// sound faded out over 1000 ms, or left running (the fountain's water goes on into its close-up).
enum class Leave { CleanUp, FadeLoopSound, KeepRunning };

// One busy hold of a held animation (see the header comment).
class Hold {
public:
    Hold() = default;
    void release();
    bool held() const { return state_ && state_->held; }

private:
    friend class VhFrame;
    struct State {
        VhFrame* scene;
        bool held;
    };
    std::shared_ptr<State> state_;
};

// An item used on a spot. The steps run in the header's write order.
struct Use {
    int item = 0;
    int slot = 0;                // set true and saved, 0 when none
    int hint = 0;                // retired first, 0 when none
    bool hintOnlyIfOpen = false;
    int swapTo = 0;              // the item is swapped in place for this one
    bool keep = false;           // stays in the satchel
    std::string sound;
    int message = 0;
    std::function<void()> then;  // the change shown; may start a held animation
};
enum class UseResult { Nothing, Used, Refused };

// An item taken from a scene.
struct Take {
    int item = 0;
    int slot = 0;  // records the take; nothing happens once it is true
    int hint = 0;
    bool hintOnlyIfOpen = false;
    eng::DisplayObject* picture = nullptr;  // hidden
    eng::DisplayObject* emptied = nullptr;  // shown: the place with the item gone
    int message = 0;
    std::string sound = "sfx_takeitem";
};

class VhFrame : public game::FrameScene {
public:
    VhFrame(shell::Shell& shell, std::string sceneName);
    ~VhFrame() override;

    // Clears the alive flag, stops the scene's timers, per-frame steps, ambient loops, pending
    // win tests and shake, and gives back any hold still open.
    void cleanUp() override;
    bool alive() const { return alive_; }

    // ---- Building -------------------------------------------------------------------------
    std::string named(std::string_view thing) const;
    // The scene's background (file "<scene>_bg.jpg" unless named), 1440 x 726 at the centre.
    eng::Image* addBackground(std::string_view file = "");
    // A picture at `at`, of the size given there; shown (alpha 1) or hidden (alpha 0).
    eng::Image* addPicture(std::string_view thing, std::string_view file, Spot at, bool shown = true,
                           eng::Group* in = nullptr);
    // A group clipped by a mask picture centred at (480, 320) over the background's size.
    eng::Group* addMaskedLayer(std::string_view thing, std::string_view maskFile, eng::Group* in = nullptr);
    eng::Group* addLayer(std::string_view thing, eng::Group* in = nullptr);
    eng::Sprite* addSprite(std::string_view thing, const Sheet& sheet, std::vector<eng::SpriteSequence> sequences,
                           Spot at, eng::Group* in = nullptr);
    // A hotspot. `stops`, when given, is asked at each touch: true ends the touch here.
    eng::RectShape* addSpot(std::string_view thing, Spot at, std::function<void()> tap,
                            std::function<bool()> stops = {});
    eng::RectShape* addStoppingSpot(std::string_view thing, Spot at, std::function<void()> tap);
    // A picture that is its own hotspot (a puzzle piece): taps as a spot's, also while invisible.
    void makePiece(eng::DisplayObject* piece, std::function<void()> tap);
    // A look text, whatever is held, while gate() holds (no gate: always).
    eng::RectShape* addLook(std::string_view thing, Spot at, int row, std::function<bool()> gate = {});
    // An exit to `target` while gate() holds, by the effect the table gives.
    eng::RectShape* addExit(std::string_view thing, Spot at, std::string target, std::function<bool()> gate = {},
                            Leave how = Leave::CleanUp);
    // Exits whose whole area lies under a spot that stops the touch (none in a sound scene).
    std::vector<std::string> blockedExits() const;

    // ---- Leaving --------------------------------------------------------------------------
    // cleanUp (as `how` says), then the change by the table's effect (a zoom centred on
    // `from`). A name the registry does not know changes nothing and the scene goes on.
    bool goTo(const std::string& target, eng::Vec2 from = {kStageCX, kStageCY}, Leave how = Leave::CleanUp);
    // The talk entry: the HUD slides off, then goTo.
    bool talkTo(const std::string& closeUp, eng::Vec2 from);

    // ---- Steps ----------------------------------------------------------------------------
    void stockRefusal() override;
    // Nothing held: `emptyRow` (0: nothing); an accepted item: its use; any other: a refusal.
    UseResult useStep(int emptyRow, const Use& use);
    UseResult useStep(int emptyRow, const std::vector<Use>& uses);
    // False, doing nothing, once the slot is true.
    bool takeStep(const Take& take);

    // ---- Motion ---------------------------------------------------------------------------
    eng::TransitionHandle tween(eng::DisplayObject* obj, eng::Tween t);
    eng::TransitionHandle fadeTo(eng::DisplayObject* obj, double alpha, double timeMs, double delayMs = 0,
                                 std::function<void()> done = {});
    eng::TimerHandle after(double ms, std::function<void()> fn);
    Hold hold();
    // The one-shot reveal: when `cause` is set (0: no cause) and `shown` is not, `shown` is set
    // and saved, busy held, and `play` runs after delayMs with the hold to release at its end.
    bool reveal(int cause, int shown, double delayMs, std::function<void(Hold)> play);
    // A turn now and, each time the turn calls `again`, the next one, while the scene is alive.
    void ambientLoop(std::function<void(const std::function<void()>& again)> turn);
    // A whole number of milliseconds from lo to hi, drawn from the seeded random.
    double randomMs(int lo, int hi);
    eng::ListenerHandle everyFrame(std::function<void()> step);
    // The two glows round a shrine's orb, turning opposite ways every frame.
    void spinOrbGlows(eng::DisplayObject* glow1, eng::DisplayObject* glow2);
    // A shrine's orb placed: orb and glows rise to highY in a second, the glows and the symbols
    // fading in on the way.
    void raiseOrb(eng::Image* orb, eng::Image* glow1, eng::Image* glow2, eng::Image* symbols, double highY);
    void stopFrame(eng::ListenerHandle& handle);
    int runningSteps() const;

    // ---- Screen shake ---------------------------------------------------------------------
    // Every frame the group's x and y each a random one of -1, 0, 1 times the magnitude, which
    // starts and grows as the scene's row of the table says.
    void startShake();
    void stopShake();
    bool shaking() const { return shake_ != 0; }
    double shakeMagnitude() const { return shakeK_; }

    // ---- Sound and music ------------------------------------------------------------------
    // Loops on channel 3, replacing whatever loops there; fadeLoopSound() ends it over 1000 ms.
    void startLoopSound(const std::string& name);
    void fadeLoopSound();
    // Settings slot 23 as a number, 1 to 4.
    int musicStage() const;
    // The crossing of stage k: below k (for k = 1, at most 1) the stage becomes k, is saved and
    // the list {k + 12} plays.
    void musicStageStep(int k);
    // The two home scenes: {stage + 12} from stage 3 on, else {12}.
    void homeMusic();

    // ---- Boards and counters --------------------------------------------------------------
    // The board that starts at firstSlot as the puzzle may trust it: a board any of whose pieces
    // is not a whole number in its range (or, for a rearrangement, not the reset layout's
    // pieces each once) reads as its reset layout.
    std::vector<int> readBoard(int firstSlot) const;
    void writeBoard(int firstSlot, const std::vector<int>& pieces);  // saved
    int readCounter(int slotNumber) const;                          // clamped to its range
    double readAngle(int slotNumber) const;                         // the reset angle unless finite

    // ---- Clue-gated win -------------------------------------------------------------------
    // `passes` (arrangement and clue) runs 1000 ms after the build (unless `openingTest` is
    // false: a board that is not clue-gated tests only its moves) and at each checkWin(); when
    // it passes, `win` runs 10 ms later, once. From then on winPending() is true and the pieces
    // ignore taps; neither runs for a scene being left.
    void setWinTest(std::function<bool()> passes, std::function<void()> win, bool openingTest = true);
    void checkWin();
    bool winPending() const { return winPending_; }

    // ---- Device and language --------------------------------------------------------------
    bool desktop() const;
    double yShift() const;
    std::string language() const;  // game three's, settings slot 21

    // Shown, or the scene the manager is bringing in.
    bool isShown() const;

private:
    friend class Hold;
    struct SpotInfo {
        std::string name;
        Spot at;
        bool exit;
        std::function<bool()> stops;
    };

    bool alive_ = true;
    std::vector<std::shared_ptr<Hold::State>> holdStates_;
    std::vector<std::shared_ptr<std::function<void()>>> loops_;
    std::vector<SpotInfo> spots_;
    eng::ListenerHandle shake_ = 0;
    double shakeK_ = 0;
    std::function<bool()> winPasses_;
    std::function<void()> win_;
    bool winPending_ = false;
};

// A location: notes the pages whose step a stopped run recorded without its note, and makes the
// swaps in place whose slot a stopped run saved while the old item stayed (kPendingSwaps), then
// the scene's build; finishBuild records its map cell.
class VhLocation : public VhFrame {
public:
    VhLocation(shell::Shell& shell, std::string sceneName);

    eng::RectShape* addBackStrip(const std::string& parent);
    void finishBuild();

    // ---- Creature -------------------------------------------------------------------------
    // The creature rules on one spot: the first tap is a talk; until fed, an empty hand pops
    // the bubble (never over one still showing), the wanted item is given and the talk opens
    // again, any other item is refused; once fed nothing, or (the squirrel) the gift's close-up
    // until the gift is taken. A build with the fed slot set and the given one not plays
    // `dropGift` as a one-shot reveal 500 ms in.
    eng::RectShape* addCreature(const Creature& creature, Spot at, eng::DisplayObject* bubble,
                                std::function<void(Hold)> dropGift);
    bool bubbleShowing() const { return bubbleShowing_; }
    // A blink: each turn a pause from minMs to maxMs, the picture in over 100 ms, out over
    // 100 ms openMs later; the next turn from that end.
    void blinkLoop(eng::DisplayObject* picture, int minMs, int maxMs, double openMs);
    // A cloud drifting right by `speed` a frame; past `wrapAt` it starts again from `restart`,
    // turned upside down on every other pass.
    void driftCloud(eng::DisplayObject* cloud, double speed, double wrapAt, double restart);

private:
    void popBubble(eng::DisplayObject* bubble);
    bool bubbleShowing_ = false;
};

// A close-up: no map cell, no back strip; left by the HUD's back button or by its own change.
class VhCloseUp : public VhFrame {
public:
    VhCloseUp(shell::Shell& shell, std::string sceneName);
};

}  // namespace vh
