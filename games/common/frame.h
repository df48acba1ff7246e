#pragma once
// What every game's rooms, locations and close-ups are built on: a named scene group serving one
// game's state, overlays, invisible hotspots that act only on "began" while busy is 0 and pass
// the touch on, exits, the back strip, the map cell, busy holds that outlive no scene, drags
// that never keep the touch focus, the entry test, one-off shows and the satchel forms.
//
// Children are stacked in creation order, so a scene adds them in its frame's order.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/timer.h"
#include "core/touch.h"
#include "shell/scenarch.h"
#include "shell/scene.h"
#include "shell/value.h"

namespace shell {
struct GameState;
}

namespace game {

inline constexpr double kStageCX = 480, kStageCY = 320;
inline constexpr double kBackgroundW = 1440, kBackgroundH = 726;
inline constexpr double kStripX = 480, kStripY = 590, kStripW = 1440, kStripH = 200;

class FrameScene : public shell::Scene {
public:
    // gameId picks the state the scene reads and writes ("wx", "qz", "vh"); sceneName names
    // the group and the map of the scene manager.
    FrameScene(shell::Shell& shell, std::string gameId, std::string sceneName);
    ~FrameScene() override;

    void cleanUp() override;
    const std::string& sceneName() const { return sceneName_; }
    const std::string& gameId() const { return gameId_; }

    // ---- Building -----------------------------------------------------------------------
    // A 1440 x 726 picture centred on the stage, named <sceneName>_bg.
    eng::Image* addBackgroundImage(const std::string& path);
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
    // The same guard for a handler of any object: fn runs on "began" while busy is 0; the
    // touch is claimed (goes no further down) only when `claims`, whether fn ran or not.
    eng::TouchHandler guarded(std::function<void()> fn, bool claims = false);
    // A flavour spot: its row with nothing selected, otherwise row 0 to 2 at random (so the
    // refusals come 4:4:1). Through the HUD's handler when there is one.
    eng::RectShape* addFlavourHotspot(const std::string& name, double cx, double cy, double w, double h, int row,
                                      double rotation = 0);
    // A spot that leaves for `target` while gate() holds (no gate: always). For "zoomAndFade"
    // the zoom centres on the spot, not on the finger.
    eng::RectShape* addExit(const std::string& name, double cx, double cy, double w, double h,
                            const std::string& target, const std::string& effect, std::function<bool()> gate = {},
                            const std::string& sound = "");
    // The bottom back strip (1440 x 200 at (480, 590)), named <sceneName>_back.
    eng::RectShape* addBackStrip(const std::string& target, const std::string& effect = "fade");
    // A group clipped by a mask picture centred at (cx, cy), sized as the background unless
    // told (0: the picture's own size).
    eng::Group* addMaskedGroup(const std::string& name, const std::string& maskPath, double cx = kStageCX,
                               double cy = kStageCY, double w = kBackgroundW, double h = kBackgroundH);
    // Records the cell with the map: added to the visited cells if new, and made current.
    void recordMapCell(int cell);
    // Spots whose tap leaves the scene (nothing beneath them acts any more), told apart from
    // those that act in it and pass the touch on: a layout check reads them.
    void markExit(const eng::DisplayObject* spot) { exits_.push_back(spot); }
    bool isExit(const eng::DisplayObject* spot) const;

    // ---- State --------------------------------------------------------------------------
    shell::GameState& game() const;
    bool slotTrue(int slotNumber) const;
    double slotNumber(int slotNumber, double fallback = 0) const;
    void setSlot(int slotNumber, shell::Value v);
    void saveGameData();
    bool holding(int itemRow) const;  // is the item selected?
    bool holdingNothing() const;
    const std::string& itemName(int itemRow) const;

    // ---- Idioms -------------------------------------------------------------------------
    // The game's reply to an item that has no effect.
    virtual void stockRefusal() = 0;
    void retireHint(int row);
    // Stores 0 only while the entry is still open (so no save on later visits).
    void retireHintIfOpen(int row);
    // An item use's hint step: either of the two above.
    void retireHint(int row, bool onlyIfOpen);
    bool hintOpen(int row) const;
    void takeNote(const std::string& key, bool again = false);
    void popText(int row);
    void playSFX(const std::string& name, int loops = 0);
    // cleanUp, then the sound (if any), then the change. Asked while the scene manager is still
    // bringing this scene in (a success found at the build), all of it waits for the swap.
    virtual void leave(const std::string& target, const std::string& effect, const std::string& sound = "",
                       shell::EffectArgs args = {});

    // ---- Satchel ------------------------------------------------------------------------
    // The HUD's updateInventory forms by item row; without a HUD (scene tests) the satchel's
    // list and file are changed directly.
    void addItem(int itemRow);                   // appended, the satchel opens on it; never twice
    void removeItem(int itemRow);                // the first entry of that name; closes the satchel
    void replaceItem(int oldRow, int newRow);    // in place
    void lowerInventory();

    // A take and a use each write two files; these keep them in the order that never loses an
    // item to a stop between the two writes.
    // A take: the item into the satchel and its file first (re-saved when already held, from a
    // take cut short between its writes); then `record` (the slots that record the take, saved).
    // The documents folder writes in order and never past a failed write, so a cut-short take
    // stays open on the disk with the item held once.
    void takeItem(int itemRow, const std::function<void()>& record);
    // The same with another way into the satchel (`put`).
    void takeItem(int itemRow, const std::function<void()>& put, const std::function<void()>& record);
    // A use: `record` (the slots the use leaves, saved) first, then the item leaves the satchel
    // (or gives way to `replacement` in place), so a cut-short use is done with the item held.
    void useUpItem(int itemRow, const std::function<void()>& record, int replacement = 0);
    // What a location's build finishes of a use stopped between those writes: once every slot
    // of a row (up to three jobs, 0 unused) is set, its counting slot (0: none) has reached
    // `reached`, and its item is still held, the item leaves, or gives way to `replacement`.
    struct PendingUse {
        int item;
        std::array<int, 3> slots;
        int replacement = 0;
        int counter = 0;
        double reached = 0;
    };
    void finishPendingUses(std::span<const PendingUse> uses);
    // The same for items that serve any of `placed` places alike (stars, coins): as many taken
    // ones stay held as were taken and not yet placed.
    struct Interchangeable {
        int item, takenSlot;
    };
    void finishPendingPlacements(std::span<const Interchangeable> set, int placed);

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
    // Runs test once, delayMs after the build, only while this scene is shown or coming in;
    // cleanUp cancels it, so a solve never fires for a scene that has been left.
    void startEntryTest(std::function<void()> test, double delayMs = 1000);

    // ---- One-off shows ------------------------------------------------------------------
    // Sets the seen slot and saves, holds busy for durationMs, runs the show; the hold is
    // released exactly once: at the end, or when the scene is cleaned up or destroyed first.
    void startShow(int seenSlot, double durationMs, const std::function<void()>& show,
                   std::function<void()> onEnd = {});
    bool showHeld() const { return showHeld_; }

protected:
    // True when the scene manager is still bringing this scene in: the leave is then queued
    // until the swap.
    bool leaveOnceEntered(const std::string& target, const std::string& effect, const std::string& sound,
                          const shell::EffectArgs& args);
    eng::RectShape* makeSpot(const std::string& name, double cx, double cy, double w, double h, double rotation);
    bool acts(const eng::TouchEvent& e) const;
    void releaseShow();

private:
    std::string gameId_;
    std::string sceneName_;
    int holds_ = 0;
    int dragTouch_ = -1;  // touch id holding focus on a drag piece, -1 when none
    eng::TimerHandle entryTimer_ = 0;
    bool showHeld_ = false;
    eng::TimerHandle showTimer_ = 0;
    std::vector<const eng::DisplayObject*> exits_;
};

}  // namespace game
