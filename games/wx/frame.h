#pragma once
// The frame every room and close-up of game one is built on: the shared scene frame
// (games/common/frame.h) with game one's background naming, the lightning layer and the idioms
// only game one has (take, use, refuse, the house keys' locks, the sound throttle).
//
// Children are stacked in creation order, so a scene adds them in the frame's order:
// background, lightning layer, overlays, hotspots, back strip.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "games/common/frame.h"
#include "core/timer.h"
#include "core/touch.h"
#include "games/wx/state.h"
#include "shell/scenarch.h"
#include "shell/scene.h"

namespace shell {
struct GameState;
}

namespace wx {

inline constexpr double kStageCX = game::kStageCX, kStageCY = game::kStageCY;
inline constexpr double kBackgroundW = game::kBackgroundW, kBackgroundH = game::kBackgroundH;
inline constexpr double kStripX = game::kStripX, kStripY = game::kStripY, kStripW = game::kStripW,
                        kStripH = game::kStripH;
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

class WxScene : public game::FrameScene {
public:
    // sceneName names the group and, by default, the background picture
    // images_wx/<sceneName>_bg.jpg.
    WxScene(shell::Shell& shell, std::string sceneName);
    ~WxScene() override;

    void cleanUp() override;

    // ---- Building -----------------------------------------------------------------------
    eng::Image* addBackground(const std::string& path = "");
    // A picture of the scene lit by lightning, right above the background at alpha 0.
    eng::Image* addLightningLayer(const std::string& path, double x = kStageCX, double y = kStageCY);

    // ---- Idioms -------------------------------------------------------------------------
    // False (nothing done) while the taken slot already holds true.
    bool take(const Take& t);
    // A handler's branch on the selected item at a spot waiting for `u`.
    UseOutcome use(const Lock& lock, const Use& u);
    // The same with several accepted items (the first that matches runs).
    UseOutcome use(const Lock& lock, const std::vector<Use>& uses);
    // Wrong item: a stock refusal; nothing: the lock's descriptive message (and sound).
    void refuse(const Lock& lock);
    // Row 0 to 2 at random.
    void stockRefusal() override;
    // A house key that is not this lock's: row 4 and "sfx_locked". False for anything else.
    bool refuseWrongKey(const Lock& lock);
    // Plays the sound at most once per kThrottleMs; the flag lives for this visit.
    bool playThrottled(const std::string& sound);

    // ---- Lightning ----------------------------------------------------------------------
    // One flicker cycle on the layer, then the next, while the running flag is set.
    // thunderAlways: the thunder plays at every flash, even of the cycle in flight after
    // cleanUp (the front of the house); otherwise only while the flag is set.
    void animateLightning1(eng::Image* layer, bool thunderAlways = false);
    bool lightningRunning() const { return running_; }
    void stopLightning() { running_ = false; }

private:
    bool running_ = true;
    std::map<std::string, bool> soundReady_;
};

}  // namespace wx
