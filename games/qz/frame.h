#pragma once
// The frame of game two's locations (QzScene) and close-ups (QzCloseUp), on the shared scene
// frame: backgrounds named by scene and season, the season's weather on entry, the item-use
// rule with its refusal popText(0), multi-use items, pick-ups, one-off reveals, the screen shake
// `shakeCamera`, the ambient loop on channel 3, seasonal objects, masked layers and text spots;
// for close-ups the hidden weather, the success exit with its shake, the season tint and the
// board-puzzle frame.
//
// Build order of a location: background, state overlays, masked layers, hotspots (the back
// strip last), reveal checks, ambient loop, then finishBuild (map cell, weather). A close-up:
// background, state art and tint, placed items, hotspots.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/display.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/common/frame.h"

namespace qz {

using game::kBackgroundH;
using game::kBackgroundW;
using game::kStageCX;
using game::kStageCY;
using game::kStripH;
using game::kStripW;
using game::kStripX;
using game::kStripY;

inline constexpr int kAmbientChannel = 3;
inline constexpr double kAmbientFadeMs = 1000;
inline constexpr double kCloseUpShakeMs = 1000;

// Where a location stands: out in the season's weather, or under a roof.
enum class Weather { Outdoor, Indoor };

// An item accepted at a spot; the steps run in the order of the numbers.
struct ItemUse {
    int item = 0;                // the accepted item's row
    int hint = 0;                // 1. retired, 0 when none
    bool hintOnlyIfOpen = false;
    std::string sound;           // 2. the action's sound, "" when none
    bool keep = false;           // 5. the item leaves the satchel unless kept
    // A multi-use item: the slots of all its uses. It stays until, after this use's slot is
    // set, every one of them is set; then it is removed.
    std::vector<int> usesOf;
    bool lowerWhenKept = false;  // a kept item is put away (and deselected)
    std::function<void()> show;  // 3. shows the changed images
    int slot = 0;                // 4. set true and saved, 0 when none
    int message = 0;             // 6. shown, 0 when none
    std::function<void()> animate;  // 7. follows, holding busy as long as it needs
};

enum class UseResult { Busy, Nothing, Used, Refused };

// An item taken from a scene; the steps run in this order.
struct PickUp {
    int item = 0;     // the item's row
    int slot = 0;     // records the take; nothing happens once it is true
    int hint = 0;     // retired first, 0 when none
    eng::DisplayObject* picture = nullptr;  // hidden (alpha 0)
    eng::DisplayObject* emptied = nullptr;  // shown (alpha 1): a close-up's taken-state image
    int message = 0;  // 0 when none
    std::string sound = "sfx_takeitem";
};

// A reveal played once, on the first build after `trigger` became true.
struct Reveal {
    int trigger = 0;
    int done = 0;     // set and saved before the animation starts
    int hint = 0;     // retired with the done slot, 0 when none
    bool shake = false;
    double shakeFactor = 1;
};

// The season code of settings slot 15 ("spr", "sum", "aut" or "win"; "aut" when it holds none).
std::string seasonOf(const shell::Shell& shell);
// The tint of a season: spring green, summer yellow, autumn orange, anything else winter blue.
eng::Color seasonTint(std::string_view season);
// Is `name` a close-up's scene name?
bool isCloseUpName(std::string_view name);

// What locations and close-ups of game two share.
class QzFrame : public game::FrameScene {
public:
    QzFrame(shell::Shell& shell, std::string sceneName);
    ~QzFrame() override;

    // Stops the shake (putting the group back at (0,0)) and the frame's timers.
    void cleanUp() override;

    // ---- Season -------------------------------------------------------------------------
    std::string season() const;
    bool isSeason(std::string_view code) const { return season() == code; }
    bool inSeason(std::initializer_list<std::string_view> codes) const;
    // "images_qz/" + stem + "_" + season + suffix.
    std::string seasonal(const std::string& stem, const std::string& suffix) const;

    // ---- Building -----------------------------------------------------------------------
    // A seasonal object: made only in the given seasons (else null, and handlers must not
    // touch it). Otherwise as addOverlay.
    eng::Image* addSeasonalObject(const std::string& name, const std::string& path, double x, double y,
                                  std::initializer_list<std::string_view> seasons, bool shown = true,
                                  eng::TouchHandler handler = {});
    // A group clipped by "images_qz/<name>_mask.jpg" (or maskPath), centred at (480, 320).
    eng::Group* addMaskedLayer(const std::string& name, const std::string& maskPath = "");
    // A spot that shows its row whatever is held (row() is asked at the tap).
    eng::RectShape* addTextSpot(const std::string& name, double cx, double cy, double w, double h,
                                std::function<int()> row, double rotation = 0);
    eng::RectShape* addTextSpot(const std::string& name, double cx, double cy, double w, double h, int row,
                                double rotation = 0);

    // ---- Idioms -------------------------------------------------------------------------
    // popText(0): one of the three refusals with equal chance.
    void stockRefusal() override;
    // The item-use rule at a spot: nothing held shows emptyMessage (0: none); an accepted
    // item (the first of `uses` that matches) runs its use; anything else is refused.
    UseResult useItem(int emptyMessage, const ItemUse& use);
    UseResult useItem(int emptyMessage, const std::vector<ItemUse>& uses);
    // False, doing nothing, while the slot is already true.
    bool pickUp(const PickUp& p);

    // ---- Animation ----------------------------------------------------------------------
    // A tween on obj, cancelled with it (obj is marked as owning engine work).
    eng::TransitionHandle tween(eng::DisplayObject* obj, eng::Tween t);
    // The commonest tween: alpha to `alpha` over timeMs after delayMs.
    eng::TransitionHandle fadeTo(eng::DisplayObject* obj, double alpha, double timeMs, double delayMs = 0,
                                 std::function<void()> onComplete = {});
    // A one-shot timer owned by this scene, so it never fires into a destroyed one.
    eng::TimerHandle after(double ms, std::function<void()> fn);
    // A picture inside `parent` (a masked group, a layer): named, at `alpha`, owning its work.
    eng::Image* addImageIn(eng::Group& parent, const std::string& name, const std::string& path, double x, double y,
                           double alpha = 1);
    // A sprite of one sequence "normal" over the whole sheet (frames of fw x fh in a sheetW x
    // sheetH picture), timeMs a pass, `loops` passes (0: for ever); not yet playing.
    eng::Sprite* addSheetSprite(eng::Group& parent, const std::string& name, const std::string& path, int fw, int fh,
                                int frames, int sheetW, int sheetH, double timeMs, int loops, double x, double y);

    // ---- One-off reveal -----------------------------------------------------------------
    // At the end of a build: when the trigger is set and the done slot is not, sets the done
    // slot and saves, retires the hint, holds busy, starts the shake if asked and runs play.
    // The animation's last completion calls endReveal. Returns whether it started.
    bool startReveal(const Reveal& r, const std::function<void()>& play);
    // Lowers busy once and stops the shake (the group back at (0,0)); then `closing`.
    void endReveal(const std::function<void()>& closing = {});
    bool revealing() const { return revealing_; }

    // ---- Screen shake -------------------------------------------------------------------
    // The per-frame listener shakeCamera: the group's x and y each a random one of -1, 0, 1
    // times the factor, every frame.
    void startShake(double factor = 1);
    void setShakeFactor(double factor) { shakeFactor_ = factor; }
    double shakeFactor() const { return shakeFactor_; }
    // Removes the listener; the group goes back to (0,0) unless it is about to be discarded.
    void stopShake(bool backToOrigin = true);
    bool shaking() const { return shake_ != 0; }

private:
    eng::ListenerHandle shake_ = 0;
    double shakeFactor_ = 1;
    bool revealing_ = false;
};

// A location of game two.
class QzScene : public QzFrame {
public:
    // stem names the seasonal pictures (the scene name unless told).
    QzScene(shell::Shell& shell, std::string sceneName, Weather weather, std::string stem = "");

    Weather weather() const { return weather_; }
    const std::string& stem() const { return stem_; }

    // ---- Building -----------------------------------------------------------------------
    // Outdoor: "images_qz/<stem>_<season>_bg.jpg"; indoor: "images_qz/<scene>_bg.jpg".
    std::string backgroundPath() const;
    eng::Image* addBackground();
    // An exit into a close-up, zooming about the spot's centre; the ambient loop plays on.
    eng::RectShape* addZoomExit(const std::string& name, double cx, double cy, double w, double h,
                                const std::string& closeUp, std::function<bool()> gate = {});
    // The last steps of a build: the map cell (0: none) and the entry weather.
    void finishBuild(int mapCell);
    // Outdoor: the season's weather (kept running when it already is); indoor: hidden.
    void startEntryWeather();

    // ---- Ambient loop -------------------------------------------------------------------
    // Channel 3 is stopped and the sound loops there. Exits to other locations fade it out
    // (or, when they play a move sound of their own, stop it); exits into close-ups keep it.
    void startAmbientLoop(const std::string& sound);
    bool ambientStarted() const { return ambient_; }

    void leave(const std::string& target, const std::string& effect, const std::string& sound = "",
               shell::EffectArgs args = {}) override;

private:
    Weather weather_;
    std::string stem_;
    bool ambient_ = false;
};

// How a close-up treats the weather layer while it is built.
enum class CloseUpWeather { Hidden, Shown };

// A close-up of game two. Left by the HUD's back button, or by succeed.
class QzCloseUp : public QzFrame {
public:
    QzCloseUp(shell::Shell& shell, std::string sceneName, CloseUpWeather weather = CloseUpWeather::Hidden);
    ~QzCloseUp() override;

    void cleanUp() override;

    // ---- Building -----------------------------------------------------------------------
    // "images_qz/closeup_<name without closeup_>_bg.jpg" unless a path is given.
    std::string defaultBackgroundPath() const;
    eng::Image* addBackground(const std::string& path = "");
    // A 1440 x 726 rectangle of the season's colour at `alpha`, alone in a group masked by
    // maskPath, so only the mask's light parts are tinted.
    eng::Group* addSeasonTint(double alpha, const std::string& maskPath);

    // ---- Success exit -------------------------------------------------------------------
    // Holds busy, plays the sound and shakes the group; after shakeMs runs atEnd, stops the
    // shake where it is, lowers busy, cleans up and fades to `target` (the last location,
    // settings slot 12, when empty).
    void succeed(const std::string& sound, std::function<void()> atEnd = {}, const std::string& target = "",
                 double shakeMs = kCloseUpShakeMs);
    // The last location visited.
    std::string resumeScene() const;

    // ---- Board-puzzle frame -------------------------------------------------------------
    std::vector<int> readBoard(int firstSlot, int count) const;
    // Writes every cell back and saves.
    void writeBoard(int firstSlot, const std::vector<int>& cells);
    // The test run when a move's animation ends, and what a winning board does (it may call
    // succeed; the move's hold is given back just before).
    void setWinTest(std::function<bool()> solved, std::function<void()> onSolved);
    // A move starts: false while busy; else busy is held and the sound played.
    bool beginMove(const std::string& sound);
    // A move's animation ended: the win test; busy is lowered unless the board won.
    void endMove();
    // The opening check: busy is held at the build and the win test runs delayMs later (at
    // once for 0), so a board left solved counts as solved on opening.
    void openingCheck(double delayMs = 1000);
    // A winning board's usual end: the solved slot set and saved, the hint retired, then the
    // success exit with the sound.
    void solveAndLeave(int solvedSlot, int hint, const std::string& sound, const std::string& target = "");

private:
    void runWinTest();

    std::function<bool()> solved_;
    std::function<void()> onSolved_;
    bool moveHeld_ = false;
    eng::TimerHandle checkTimer_ = 0;
    eng::TimerHandle exitTimer_ = 0;
};

}  // namespace qz
