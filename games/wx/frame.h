#pragma once
// The frame every room and close-up of game one is built on: the background, the lightning
// layer, overlays decided from wx_gameData at build time, invisible named hotspots, the bottom
// back strip, and the idioms the handlers share (take, use, refuse, key locks, the sound
// throttle, exits, hint retiring, journal notes, one-off shows, the map cell).
//
// Children are stacked in creation order, so a scene adds them in the frame's order:
// background, lightning layer, overlays, hotspots, back strip.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/timer.h"
#include "core/touch.h"
#include "games/wx/state.h"
#include "shell/scenarch.h"
#include "shell/scene.h"

namespace shell {
struct GameState;
}

namespace wx {

inline constexpr double kStageCX = 480, kStageCY = 320;
inline constexpr double kBackgroundW = 1440, kBackgroundH = 726;
inline constexpr double kStripX = 480, kStripY = 590, kStripW = 1440, kStripH = 200;
inline constexpr double kThrottleMs = 1200;

// An item picked up from a scene.
struct Take {
    int item = 0;            // row of the item-name table
    int takenSlot = 0;       // the slot that records the take
    int hint = 0;            // hint row retired, 0 when none
    int message = 0;         // take message row, 0 when none
    eng::DisplayObject* picture = nullptr;  // hidden (alpha 0) when taken
    eng::DisplayObject* emptied = nullptr;  // shown (alpha 1) when taken
    std::string sound = "sfx_takeitem";
};

// An item used on a spot that waits for it.
struct Use {
    int item = 0;            // the expected item's row
    int hint = 0;            // hint row retired, 0 when none
    bool hintOnlyIfOpen = false;
    int slot = 0;            // state slot set true, 0 when none
    std::string sound;       // action sound, "" when none
    int message = 0;         // success message row, 0 when none
    int replaceWith = 0;     // 0: the item is removed; else replaced in place by this row
    bool keep = false;       // the item stays in the satchel
    std::function<void()> animate;  // shows the changed overlays
};

// A spot waiting for an item: its messages when nothing or the wrong thing is held.
struct Lock {
    int emptyMessage = 0;    // row shown with nothing selected (0: none)
    std::string emptySound;  // e.g. "sfx_locked"
    bool takesKeys = false;  // refuses the house keys but its own with row 4
    int ownKey = 0;          // the key that opens it (0: none of the four)
};

enum class UseOutcome { Busy, Nothing, Used, WrongKey, Refused };

class WxScene : public shell::Scene {
public:
    // sceneName names the group and, by default, the background picture
    // images_wx/<sceneName>_bg.jpg.
    WxScene(shell::Shell& shell, std::string sceneName);
    ~WxScene() override;

    void cleanUp() override;
    const std::string& sceneName() const { return sceneName_; }

    // ---- Building -----------------------------------------------------------------------
    eng::Image* addBackground(const std::string& path = "");
    // A picture of the scene lit by lightning, right above the background at alpha 0.
    eng::Image* addLightningLayer(const std::string& path, double x = kStageCX, double y = kStageCY);
    // An overlay picture centred at (x, y), at alpha 1 when `shown`, else 0. A handler makes it
    // hit-testable, so the spot reacts while the overlay is invisible.
    eng::Image* addOverlay(const std::string& name, const std::string& path, double x, double y, bool shown,
                           eng::TouchHandler handler = {});
    // Shown while the slot holds true.
    eng::Image* addSlotOverlay(const std::string& name, const std::string& path, double x, double y, int slotNumber,
                               eng::TouchHandler handler = {});
    // An invisible, hit-testable rectangle given by centre and size. The handler sees only
    // "began" touches while busy is 0; it never claims the touch.
    eng::RectShape* addHotspot(const std::string& name, double cx, double cy, double w, double h,
                               std::function<void(eng::TouchEvent&)> onBegan, double rotation = 0);
    // A flavour spot: its row with nothing selected, a stock refusal otherwise.
    eng::RectShape* addFlavourHotspot(const std::string& name, double cx, double cy, double w, double h, int row,
                                      double rotation = 0);
    // A spot that leaves for `target` while gate() holds (no gate: always). For "zoomAndFade"
    // the zoom centres on the spot.
    eng::RectShape* addExit(const std::string& name, double cx, double cy, double w, double h,
                            const std::string& target, const std::string& effect, std::function<bool()> gate = {},
                            const std::string& sound = "");
    // The bottom back strip (1440 x 200 at (480, 590)), named "back"; created last, on top.
    eng::RectShape* addBackStrip(const std::string& target, const std::string& effect = "fade");
    // The last step of a room's build: records its cell(s); the last is the current cell.
    void recordMapCell(int cell);

    // ---- State --------------------------------------------------------------------------
    shell::GameState& game() const;
    bool slotTrue(int slotNumber) const;
    double slotNumber(int slotNumber, double fallback = 0) const;
    void setSlot(int slotNumber, shell::Value v);
    void saveGameData();
    bool holding(int itemRow) const;  // is the item selected?
    const std::string& itemName(int itemRow) const;

    // ---- Idioms -------------------------------------------------------------------------
    // False (nothing done) while the taken slot already holds true.
    bool take(const Take& t);
    // A handler's branch on the selected item at a spot waiting for `u`.
    UseOutcome use(const Lock& lock, const Use& u);
    // The same with several accepted items (the first that matches runs).
    UseOutcome use(const Lock& lock, const std::vector<Use>& uses);
    // Wrong item: a stock refusal; nothing: the lock's descriptive message (and sound).
    void refuse(const Lock& lock);
    void stockRefusal();
    // A house key that is not this lock's: row 4 and "sfx_locked". False for anything else.
    bool refuseWrongKey(const Lock& lock);
    // Plays the sound at most once per kThrottleMs; the flag lives for this visit.
    bool playThrottled(const std::string& sound);
    void retireHint(int row);
    // Stores 0 only while the entry is still open (so no save on later visits).
    void retireHintIfOpen(int row);
    void takeNote(const std::string& key);
    void popText(int row);
    void playSFX(const std::string& name);
    // cleanUp, then the sound (if any), then the change.
    void leave(const std::string& target, const std::string& effect, const std::string& sound = "",
               shell::EffectArgs args = {});

    // ---- Satchel ------------------------------------------------------------------------
    // The HUD's updateInventory forms by item row; without a HUD (scene tests) the satchel's
    // list and file are changed directly.
    void addItem(int itemRow);                   // appended, the satchel opens on it; never twice
    void removeItem(int itemRow);                // the first entry of that name; closes the satchel
    void replaceItem(int oldRow, int newRow);    // in place
    void lowerInventory();

    // ---- Busy holds ---------------------------------------------------------------------
    // busy + 1 and - 1 for an animation of this scene; holds still open when the scene is
    // destroyed are given back then, so a torn-down animation never locks input for good.
    void holdBusy();
    void releaseBusy();
    int busyHolds() const { return holds_; }

    // ---- Drags --------------------------------------------------------------------------
    struct Drag {
        // The finger in this scene's coordinates.
        std::function<void(eng::Vec2)> began, moved, ended;
    };
    // Makes obj a drag piece: hit-testable; every phase acts only while busy is 0; touch focus
    // is taken on "began" and every "moved" and released on "ended", also while busy is held
    // (a cancelled touch arrives as "ended"). The handler claims the touch.
    void addDrag(eng::DisplayObject* obj, Drag drag);
    // Releases the focus of the touch being dragged, if any (a solve starting).
    void releaseDrag();
    eng::Vec2 toScene(const eng::TouchEvent& e) const;

    // ---- Entry test ---------------------------------------------------------------------
    // Runs test once, 1000 ms after the build, only while this scene is shown or coming in;
    // cleanUp cancels it, so a solve never fires for a scene that has been left.
    void startEntryTest(std::function<void()> test, double delayMs = 1000);

    // ---- Lightning ----------------------------------------------------------------------
    // One flicker cycle on the layer, then the next, while the running flag is set.
    // thunderAlways: the thunder plays at every flash, even of the cycle in flight after
    // cleanUp (the front of the house); otherwise only while the flag is set.
    void animateLightning1(eng::Image* layer, bool thunderAlways = false);
    bool lightningRunning() const { return running_; }
    void stopLightning() { running_ = false; }

    // ---- One-off shows ------------------------------------------------------------------
    // Sets the seen slot and saves, holds busy for durationMs, runs the show; the hold is
    // released exactly once: at the end, or when the scene is cleaned up or destroyed first.
    void startShow(int seenSlot, double durationMs, const std::function<void()>& show,
                   std::function<void()> onEnd = {});
    bool showHeld() const { return showHeld_; }

protected:
    eng::RectShape* makeSpot(const std::string& name, double cx, double cy, double w, double h, double rotation);
    bool acts(const eng::TouchEvent& e) const;
    void releaseShow();
    bool inventoryFileHolds(const std::string& itemName) const;

private:
    std::string sceneName_;
    bool running_ = true;
    int holds_ = 0;
    int dragTouch_ = -1;  // touch id holding focus on a drag piece, -1 when none
    eng::TimerHandle entryTimer_ = 0;
    std::map<std::string, bool> soundReady_;
    bool showHeld_ = false;
    eng::TimerHandle showTimer_ = 0;
};

}  // namespace wx
