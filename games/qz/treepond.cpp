// The foot of the big tree, its platform, the T-junction and the pond with the fish key.
#include <memory>
#include <string>
#include <utility>

#include "core/engine.h"
#include "core/particles.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Row numbers of the texts, handed to popText, addTextSpot and pickUp. The nested namespace keeps
// row::ropeTaken and row::fishKeyTaken apart from the slots of the same names.
constexpr int treeIced = 21;
constexpr int ropeTaken = 86, spyglassSpot = 87, platformView = 82;
constexpr int frozenPond = 66, glintUnderWater = 69, keyHooked = 70, fishKeyTaken = 71;
}  // namespace row

constexpr int kTreeBottomCell = 9, kTreeTopCell = 10, kPondCell = 11, kTPathCell = 12;
// Start and both stops go by this one name, so it has to stay the same in the constructor, cleanUp
// and hookFishKey of the pond.
constexpr const char* kFishKeyEmitter = "FishKeyEmitter";

// ---- The foot of the tree --------------------------------------------------------------------

class TreeBottom final : public QzScene {
public:
    explicit TreeBottom(shell::Shell& sh) : QzScene(sh, "tree_bottom", Weather::Outdoor) {
        addBackground();
        addExit("tree_bottom_tpath", 660, 250, 400, 500, "tpath", "fade");
        // The season is read at the tap, not at build time. In winter the trunk only answers with
        // a text, so this hotspot gives no way up to the platform.
        addHotspot("tree_bottom_trunk", 330, 200, 200, 400, [this](eng::TouchEvent&) {
            if (isSeason("win"))
                popText(row::treeIced);
            else
                leave("tree_top", "slideUp", "sfx_climbtree");
        });
        addBackStrip("forkedpath1");
        finishBuild(kTreeBottomCell);
    }
};

// ---- The tree platform -----------------------------------------------------------------------

class TreeTop final : public QzScene {
public:
    explicit TreeTop(shell::Shell& sh) : QzScene(sh, "tree_top", Weather::Outdoor, "treetop") {
        addBackground();
        // Once the rope is taken, no overlay is built and rope_ stays null. The handler reads
        // rope_ at the tap, after the assignment has finished.
        if (!slotTrue(slot::ropeTaken)) {
            rope_ = addOverlay("tree_top_rope", "images_qz/rope.png", 740, 404, true, guarded([this] {
                                   pickUp({item::rope, slot::ropeTaken, hint::takeRope, rope_, nullptr, row::ropeTaken});
                               }));
        }
        // Built in both states, because touchTrapdoor reveals this same image on the first tap.
        // The last argument shows it at once when the slot says it was opened earlier.
        trapdoor_ = addOverlay("tree_top_trapdoor", seasonal("trapdoor", ".jpg"), 391, 284,
                               slotTrue(slot::treeTrapdoorOpened));

        // Written out on the strip's own rectangle to give the way down its slide and climbing
        // sound, mirroring the slideUp from the trunk.
        addExit(sceneName() + "_back", kStripX, kStripY, kStripW, kStripH, "tree_bottom", "slideDown", {},
                "sfx_climbtree");
        addHotspot("tree_top_spyglass", 640, 290, 120, 160, [this](eng::TouchEvent&) {
            if (holdingNothing())
                popText(row::spyglassSpot);
            else if (holding(item::spyglass))
                leave("closeup_spyglass2", "fade", "sfx_spyglass");
            else
                stockRefusal();
        });
        // The tap area is separate from the trapdoor picture, so it works while the picture is
        // still hidden.
        addHotspot("tree_top_trapdoorspot", 410, 340, 240, 160, [this](eng::TouchEvent&) { touchTrapdoor(); });
        addTextSpot("tree_top_view", 520, 120, 120, 120, row::platformView);
        finishBuild(kTreeTopCell);

        // Both halves of the tower code seen: the spyglass has done its work.
        if (slotTrue(slot::towerCodeHalf1Seen) && slotTrue(slot::towerCodeHalf2Seen) &&
            !slotTrue(slot::spyglassRetired)) {
            // This runs only while the platform is being built, so the spyglass goes on the first
            // arrival after both halves are seen. With one half seen nothing happens. The retired
            // slot is itself part of the condition, which keeps later visits from removing the
            // item again.
            setSlot(slot::spyglassRetired, true);
            saveGameData();
            removeItem(item::spyglass);
        }
    }

private:
    // The first tap only opens it; the player stays.
    void touchTrapdoor() {
        if (slotTrue(slot::treeTrapdoorOpened)) {
            leave("closeup_trapdoor", "fade");
            return;
        }
        trapdoor_->alpha = 1;
        playSFX("sfx_opentrapdoor");
        // The constructor reads this slot on the next visit to draw the trapdoor open, and the
        // next tap here reads it to go to the close-up.
        setSlot(slot::treeTrapdoorOpened, true);
        saveGameData();
    }

    eng::Image* rope_ = nullptr;
    eng::Image* trapdoor_ = nullptr;
};

// ---- The T-junction --------------------------------------------------------------------------

class TPath final : public QzScene {
public:
    explicit TPath(shell::Shell& sh) : QzScene(sh, "tpath", Weather::Outdoor) {
        addBackground();
        addExit("tpath_pond", 20, 170, 400, 340, "pond", "fade");
        addExit("tpath_quicksand", 950, 250, 400, 500, "quicksand", "fade");
        addExit("tpath_lions", 520, 170, 300, 340, "lions", "fade");
        addZoomExit("tpath_stump", 320, 470, 200, 200, "closeup_stump",
                    [this] { return !slotTrue(slot::stumpSearched); });
        addBackStrip("tree_bottom");
        finishBuild(kTPathCell);
    }
};

// ---- The pond --------------------------------------------------------------------------------

class Pond final : public QzScene {
public:
    explicit Pond(shell::Shell& sh) : QzScene(sh, "pond", Weather::Outdoor) {
        addBackground();
        const bool winter = isSeason("win");
        // A snapshot for building only; the touch handlers read the slots again, since both can
        // change while the scene is open.
        const bool hooked = slotTrue(slot::fishKeyHooked), taken = slotTrue(slot::fishKeyTaken);
        if (!winter) {
            eng::Group* layer = addMaskedLayer("pond_waterlayer", "images_qz/pondwater_mask.jpg");
            addSheetSprite(*layer, "pond_water", seasonal("imagesheet", "_pondwater.jpg"), 618, 386, 5, 1240, 1164, 450,
                           0, 430, 416)
                ->play();
        }
        if (!winter && !hooked)
            glint_ = addOverlay("pond_glint", "images_qz/fishkey_sm.png", 320, 360, true);
        // Visible only between hooking and taking: hooked and not taken shows it, hooked and taken
        // does not. It is built hidden otherwise, because hookFishKey needs an image to fade in.
        keyOnStick_ = addOverlay("pond_keyonstick", "images_qz/fishkey_onstick1.png", 420, 380, hooked && !taken);
        // Covers a player who left after hooking the key but before taking it. Without this the
        // key would be drawn on return but could not be picked up.
        if (hooked && !taken) giveKeyItsHandler();
        // Same position as the stick with the key, so takeFishKey can swap the two pictures
        // without a jump.
        stick_ = addOverlay("pond_stick", "images_qz/fishkey_onstick2.png", 420, 380, false);

        addHotspot("pond_fishingspot", 320, 360, 200, 100, [this](eng::TouchEvent&) { touchFishingSpot(); });
        addZoomExit("pond_codestone", 740, 150, 440, 300, "closeup_pondcode",
                    [this] { return !slotTrue(slot::pondCodeSeen); });
        addHotspot("pond_ice", 440, 520, 500, 200, [this](eng::TouchEvent&) {
            if (isSeason("win")) popText(row::frozenPond);
        });
        addBackStrip("tpath");
        finishBuild(kPondCell);

        if (!winter && !hooked) {
            shell().engine.particles().start(kFishKeyEmitter);
        }
    }

    // The emitter is started on the engine's particle system, so leaving the pond has to stop it
    // explicitly. The stop is unconditional, even when the constructor started nothing.
    void cleanUp() override {
        // Sparkles already thrown live out their time.
        shell().engine.particles().stop(kFishKeyEmitter);
        QzScene::cleanUp();
    }

private:
    void touchFishingSpot() {
        // The slots come first, so a finished spot stays silent whatever the season or the item in
        // hand. Winter is tested before the item, so the fishing stick cannot be used through the
        // ice.
        if (slotTrue(slot::fishKeyHooked) || slotTrue(slot::fishKeyTaken)) return;
        if (isSeason("win")) {
            popText(row::frozenPond);
        } else if (holdingNothing()) {
            popText(row::glintUnderWater);
        } else if (holding(item::fishingStick)) {
            hookFishKey();
        } else {
            stockRefusal();
        }
    }

    void hookFishKey() {
        retireHint(hint::hookFishKey);
        playSFX("sfx_retrievefishkey");
        lowerInventory();
        popText(row::keyHooked);
        // glint_ is null if the scene was built in winter or with the key already hooked.
        if (glint_) glint_->alpha = 0;
        shell().engine.particles().stop(kFishKeyEmitter);
        eng::Tween in;
        in.time = 500;
        in.alpha = 1;
        shell().engine.transitions().to(keyOnStick_, std::move(in));
        giveKeyItsHandler();
        // The slot is set and saved in the callback, not here. Until it runs, the key already has
        // its handler, but that handler ignores taps because it checks fishKeyHooked.
        useUpItem(item::fishingStick, [this] {
            setSlot(slot::fishKeyHooked, true);
            saveGameData();
        });
    }

    // Offered only from here on: the tap that hooked the key gathered its targets before.
    void giveKeyItsHandler() {
        keyOnStick_->isHitTestable = true;
        keyOnStick_->onTouch = guarded([this] {
            // The picture keeps this handler after the key is gone and only its alpha drops to 0,
            // so the second check turns away late taps.
            if (slotTrue(slot::fishKeyHooked) && !slotTrue(slot::fishKeyTaken)) takeFishKey();
        });
    }

    void takeFishKey() {
        retireHint(hint::takeFishKey);
        playSFX("sfx_takeitem");
        popText(row::fishKeyTaken);
        takeItem(item::fishKey, [this] {
            setSlot(slot::fishKeyTaken, true);
            saveGameData();
        });
        eng::Transitions& tr = shell().engine.transitions();
        // A fade-in still running would bring the key back.
        tr.cancel(keyOnStick_);
        keyOnStick_->alpha = 0;
        // The bare stick takes over where the key hung, then moves from its built y of 380 to 600
        // while fading out.
        stick_->alpha = 1;
        tween(stick_, {.time = 600, .y = 600, .alpha = 0});
    }

    eng::Image* glint_ = nullptr;
    eng::Image* keyOnStick_ = nullptr;
    eng::Image* stick_ = nullptr;
};

}  // namespace

// These names are the targets used by the exits, back strips and leave calls above, such as
// "tree_top" from the trunk. Each also matches the name its constructor passes to QzScene, so a
// rename has to touch all of them.
void registerTreePond(shell::SceneRegistry& registry) {
    addLocation<TreeBottom>(registry, "tree_bottom");
    addLocation<TreeTop>(registry, "tree_top");
    addLocation<TPath>(registry, "tpath");
    addLocation<Pond>(registry, "pond");
}

}  // namespace qz
