// The island in the lake: its shore (the stone chest, the unreadable wall) and its middle (lion
// lock 2's riser with the metal hook, the cut to the frozen lake where the stepping stones rise,
// and the spot the spyglass looks out from).
#include <memory>
#include <string>

#include "core/audio.h"
#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
constexpr int chestFrozen = 52, chestClosed = 51, wallRubbed = 68, spyglassSpot = 83, islandView = 82;
}  // namespace row

// Every use of the pry bar; the last one to find all three set takes it.
const std::vector<int> kPryBarUses = {slot::cliffBricksPried, slot::islandChestPried, slot::jungleSlabPried};

// ---- The shore ---------------------------------------------------------------------------

class Island1 : public QzScene {
public:
    static constexpr const char* kName = "island1";
    static constexpr int kMapCell = 28;

    explicit Island1(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        chestOpen_ = addOverlay("island1_chestopen", seasonal("island1", "_open.jpg"), 236, 390,
                                slotTrue(slot::islandChestPried));

        addHotspot("island1_chest", 260, 400, 300, 200, [this](eng::TouchEvent&) { touchChest(); });
        addHotspot("island1_wall", 540, 320, 200, 200, [this](eng::TouchEvent&) {
            if (slotTrue(slot::wallCodeRevealed))
                popText(row::wallRubbed);
            else
                leave("closeup_unreadablewall", "zoomAndFade", "", shell::EffectArgs::point(540, 320));
        });
        addExit("island1_path", 810, 250, 300, 500, "island2", "fade");
        markExit(addHotspot("island1_back", kStripX, kStripY, kStripW, kStripH,
                            [this](eng::TouchEvent&) { touchBack(); }));

        // Winter's lake is ice: no water to hear.
        if (!isSeason("win")) startAmbientLoop("sfx_water");
        finishBuild(kMapCell);
    }

private:
    void touchChest() {
        if (slotTrue(slot::spyglassTaken) && slotTrue(slot::islandCoinTaken)) return;
        if (slotTrue(slot::islandChestPried)) {
            leave("closeup_islandchest", "zoomAndFade", "", shell::EffectArgs::point(260, 400));
            return;
        }
        const bool winter = isSeason("win");
        std::vector<ItemUse> uses;
        if (!winter) {
            // Kept selected while other uses remain: the bar stays as the player left it.
            ItemUse pry;
            pry.item = item::pryBar;
            pry.hint = hint::pryIslandChest;
            pry.sound = "sfx_openisland1chest";
            pry.usesOf = kPryBarUses;
            pry.show = [this] { chestOpen_->alpha = 1; };
            pry.slot = slot::islandChestPried;
            uses.push_back(std::move(pry));
        }
        useItem(winter ? row::chestFrozen : row::chestClosed, uses);
    }

    // Back over the ice in winter; otherwise only over the stepping stones.
    void touchBack() {
        const bool stones = slotTrue(slot::lion2Activated);
        if (isSeason("win"))
            leave("lakeside", "fade", stones ? "sfx_steps_reg" : "sfx_steps_snow");
        else if (stones)
            leave("lakeside", "fade", "sfx_steps_reg");
    }

    eng::Image* chestOpen_ = nullptr;
};

// ---- The middle of the island ------------------------------------------------------------

class Island2 : public QzScene {
public:
    static constexpr const char* kName = "island2";
    static constexpr int kMapCell = 34;
    static constexpr double kRiseDelayMs = 500;
    static constexpr double kRiserLowY = 600, kRiserHighY = 490, kHookLowY = 636, kHookHighY = 526;
    static constexpr double kStonesLowY = 548, kStonesHighY = 528;

    explicit Island2(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool raised = slotTrue(slot::islandRiserRaised);
        shadow_ = addSeasonalObject("island2_shadow", "images_qz/island2_shadow.png", 774, 546, {"win"}, raised);

        eng::Group* recess = addMaskedLayer("island2_recess", "images_qz/island2_mask.jpg");
        if (isSeason("win")) {
            riser_ = addImageIn(*recess, "island2_riser", "images_qz/island2_riser.png", 714,
                                raised ? kRiserHighY : kRiserLowY);
        }
        hook_ = addImageIn(*recess, "island2_hook", "images_qz/hook_sm.png", 716, raised ? kHookHighY : kHookLowY);
        hook_->alpha = slotTrue(slot::lion2Activated) && !slotTrue(slot::hookTaken) ? 1 : 0;

        // The cut to the frozen lake always shows winter: that is when the stones were first seen.
        lake_ = eng::newImageRect(*this, "images_qz/lakeside_win_bg.jpg", kBackgroundW, kBackgroundH, kStageCX,
                                  kStageCY);
        lake_->name = "island2_lake";
        lake_->alpha = 0;
        lake_->markOwnsEngineWork();
        cracks_ = addOverlay("island2_cracks", "images_qz/steppingstones_cracks.jpg", 434, 522, false);
        eng::Group* ice = addMaskedLayer("island2_ice", "images_qz/steppingstones_mask.jpg");
        stones_ = addImageIn(*ice, "island2_stones", "images_qz/steppingstones_win.png", 444, kStonesLowY);
        stones_->alpha = 0;

        addExit("island2_lion", 830, 300, 260, 360, "closeup_lion2", "fade",
                [this] { return !slotTrue(slot::lion2Activated); });
        addExit("island2_wayup", 500, 190, 360, 380, "island3", "fade");
        addHotspot("island2_spyglass", 100, 280, 120, 120, [this](eng::TouchEvent&) { touchSpyglassSpot(); });
        addTextSpot("island2_text", 240, 220, 120, 120, row::islandView);
        addBackStrip("island1");
        // Above the strip: a tap it does not take falls through to the way back.
        addExit("island2_riser_spot", 710, 490, 240, 180, "closeup_island2riser", "fade",
                [this] { return slotTrue(slot::islandRiserRaised) && !slotTrue(slot::hookTaken); });

        if (slotTrue(slot::lion2Activated) && !slotTrue(slot::islandRiserRaised)) {
            setSlot(slot::islandRiserRaised, true);
            saveGameData();
            // The entry fade still holds busy; the rise starts once it is nearly through.
            after(kRiseDelayMs, [this] { rise(); });
        }
        retireSpyglass();
        finishBuild(kMapCell);
    }

private:
    void touchSpyglassSpot() {
        useItem(row::spyglassSpot, {.item = item::spyglass, .sound = "sfx_spyglass", .keep = true, .animate = [this] {
                                        leave("closeup_spyglass1", "fade");
                                    }});
    }

    // Both halves of the tower code seen: the spyglass has done its work.
    void retireSpyglass() {
        if (!slotTrue(slot::towerCodeHalf1Seen) || !slotTrue(slot::towerCodeHalf2Seen) ||
            slotTrue(slot::spyglassRetired))
            return;
        setSlot(slot::spyglassRetired, true);
        saveGameData();
        removeItem(item::spyglass);
    }

    void rise() {
        eng::Transitions& tr = shell().engine.transitions();
        holdBusy();
        startShake();
        hook_->alpha = 1;
        tr.to(hook_, {.time = 1000, .easing = eng::easing::inOutQuad, .y = kHookHighY});
        if (riser_) tr.to(riser_, {.time = 1000, .easing = eng::easing::inOutQuad, .y = kRiserHighY});
        if (shadow_) tr.to(shadow_, {.time = 1000, .alpha = 1});
        tr.to(lake_, {.time = 1000, .delay = 1200, .alpha = 1});
        tr.to(cracks_, {.time = 500, .delay = 2400, .alpha = 1});
        tr.to(cracks_, {.time = 200, .delay = 3200, .alpha = 0});
        tr.to(stones_, {.time = 600, .delay = 3200, .alpha = 1});
        eng::Tween up{.time = 600, .delay = 3200, .easing = eng::easing::outBounce, .y = kStonesHighY};
        up.onComplete = [this] {
            cracks_->alpha = 0;
            stopShake(true);
        };
        tr.to(stones_, std::move(up));
        tr.to(lake_, {.time = 1000, .delay = 4800, .alpha = 0});
        eng::Tween away{.time = 1000, .delay = 4800, .alpha = 0};
        away.onComplete = [this] { releaseBusy(); };
        tr.to(stones_, std::move(away));
    }

    eng::Image* shadow_ = nullptr;
    eng::Image* riser_ = nullptr;  // winter only
    eng::Image* hook_ = nullptr;
    eng::Image* lake_ = nullptr;
    eng::Image* cracks_ = nullptr;
    eng::Image* stones_ = nullptr;
};

}  // namespace

void registerIslands(shell::SceneRegistry& registry) {
    addLocation<Island1>(registry);
    addLocation<Island2>(registry);
}

}  // namespace qz
