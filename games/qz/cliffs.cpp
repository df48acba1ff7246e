// The cliff and gorge side of the world: the cliff top with its brass ring, the cliff foot with
// the bricked nook, the rock face, the gorge at the windmill with its six-piece bridge, and the
// altar room beyond it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/engine.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/qz/closeup_firealtar.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Text rows, handed to popText for a plain message and to pickUp and useItem along with the slot
// or item they concern.
constexpr int ring = 31, ropeFrozen = 23, ringFrozen = 32, ropeTooIcy = 33, cliffEdge = 34, nookBricked = 42,
              tileTaken = 130, leverSocket = 93, noCrossing = 94, flowerTaken = 140, broomTaken = 122;
}  // namespace row

// Every slot the pry bar has work in. touchNook passes the whole list as usesOf, and its own slot,
// cliffBricksPried, is one of the entries.
const std::vector<int> kPryBarUses = {slot::cliffBricksPried, slot::islandChestPried, slot::jungleSlabPried};

// Mist, bridge pieces and snow caps are all made here. Each image goes on top of those already in
// the layer, so the order of the calls is the drawing order.
eng::Image* layerImage(eng::Group& layer, const std::string& nm, const std::string& path, double x, double y) {
    eng::Image* img = eng::newImage(layer, path, x, y);
    img->name = nm;
    img->markOwnsEngineWork();
    return img;
}

// ---- The drifting mist -------------------------------------------------------------------

// `animateMist`: two mist images drift right, each at its own pace; one that has passed the
// right edge comes back from the far left at a new pace and height.
class Mist {
public:
    // The start point is used once, by place. lowY and highY only bound the height drawn when a
    // puff comes back, so changing them does not move the first pass.
    struct Band {
        double startX, startY;
        int lowY, highY;
    };
    // The trip from return to wrap is 1760 pixels: 8800 frames at speed 0.2, 17600 at 0.1.
    static constexpr double kWrapX = 1280, kReturnX = -480;

    // The first pass has fixed speeds, so only later passes are random. On the cliff top the first
    // puff starts at x 0 and needs about 6400 frames at 0.2 to leave, the second starts at 600 and
    // needs about 6800 at 0.1, so they do not wrap together.
    void place(eng::Group& layer, const std::string& scene, Band a, Band b) {
        a_ = {layerImage(layer, scene + "_mistA", "images_qz/windmill_mist.png", a.startX, a.startY), 0.2, a};
        b_ = {layerImage(layer, scene + "_mistB", "images_qz/windmill_mist.png", b.startX, b.startY), 0.1, b};
    }
    // The listener holds this object and the engine's random source by reference, so stop has to
    // run before the mist is destroyed. Call it once per visit: a second call would overwrite the
    // handle and leave the first listener with nothing to remove it by.
    void start(shell::Shell& sh, eng::DisplayObject* owner) {
        running_ = true;
        eng::Random& rnd = sh.engine.random();
        listener_ = sh.engine.frameListeners().add(
            [this, &rnd](const eng::FrameEvent&) {
                if (!running_) return;
                drift(a_, rnd);
                drift(b_, rnd);
            },
            owner);
    }
    // The flag drops first, so a frame still delivered during removal moves nothing. Handle 0
    // means no listener, which makes a repeated stop, or one without a start, do nothing.
    void stop(shell::Shell& sh) {
        running_ = false;
        if (listener_) sh.engine.frameListeners().remove(listener_);
        listener_ = 0;
    }

private:
    struct Puff {
        eng::Image* img = nullptr;
        double speed = 0;
        Band band{};
    };
    static void drift(Puff& p, eng::Random& rnd) {
        if (!p.img) return;
        // The step is per frame and not per millisecond, so the pace follows the frame rate.
        p.img->x += p.speed;
        if (p.img->x > kWrapX) {
            // Dividing by 10.0 keeps the fraction: a draw of 3 gives 0.3 pixels a frame. The new
            // speed stays until the next wrap.
            p.speed = rnd.range(1, 5) / 10.0;
            p.img->x = kReturnX;
            p.img->y = rnd.range(p.band.lowY, p.band.highY);
        }
    }

    Puff a_, b_;
    bool running_ = false;
    eng::ListenerHandle listener_ = 0;
};

// A location whose mist drifts from the end of its build until it is cleaned up.
class MistyScene : public QzScene {
public:
    using QzScene::QzScene;

    // The mist stops before the base class cleans up, so no frame callback can reach for images
    // while the scene is being taken down.
    void cleanUp() override {
        mist_.stop(shell());
        QzScene::cleanUp();
    }

protected:
    Mist mist_;
};

// ---- The cliff top -----------------------------------------------------------------------

class CliffTop : public MistyScene {
public:
    static constexpr const char* kName = "cliff_top";
    static constexpr int kMapCell = 35;

    explicit CliffTop(shell::Shell& sh) : MistyScene(sh, kName, Weather::Outdoor, "clifftop") {
        addBackground();
        eng::Group* mist = addMaskedLayer("cliff_top_mist", seasonal("cliff_mask", ".jpg"));
        mist_.place(*mist, kName, {0, 380, 360, 400}, {600, 400, 380, 420});
        // The slot decides whether the rope shows at build time only. The pointer is kept because
        // touchRing and takeRopeBack change the picture during the visit.
        rope_ = addSlotOverlay("cliff_top_rope", seasonal("cliffrope", ".png"), 580, 292, slot::cliffRopeTied);

        addHotspot("cliff_top_down", 420, 280, 400, 360, [this](eng::TouchEvent&) { touchClimbDown(); });
        addHotspot("cliff_top_ring", 780, 200, 200, 200, [this](eng::TouchEvent&) { touchRing(); });
        addBackStrip("deepjungle2");

        finishBuild(kMapCell);
        mist_.start(shell(), this);
    }

private:
    // The missing rope is tested before the season, so in winter an untied ring still gives the
    // cliff edge text. The way down needs the rope tied and a season other than winter.
    void touchClimbDown() {
        if (!slotTrue(slot::cliffRopeTied))
            popText(row::cliffEdge);
        else if (isSeason("win"))
            popText(row::ropeTooIcy);
        else
            leave("cliff_bottom", "slideDown", "sfx_climbrope");
    }

    // Empty hands either read the ring or take the rope back; a full hand can only tie the rope.
    // The winter test for tying comes after the item test, so a wrong item gets the stock refusal
    // in every season.
    void touchRing() {
        const bool tied = slotTrue(slot::cliffRopeTied), winter = isSeason("win");
        if (holdingNothing()) {
            if (!tied)
                popText(row::ring);
            else if (winter)
                popText(row::ropeFrozen);
            else
                takeRopeBack();
            return;
        }
        if (!holding(item::rope)) {
            stockRefusal();
            return;
        }
        if (winter) {
            popText(row::ringFrozen);
            return;
        }
        // The rope is known to be in hand here, so 0 stands where other calls give a text row. The
        // show step sets the alpha by hand because the overlay was built while the slot was still
        // false.
        useItem(0, {.item = item::rope,
                    .hint = hint::tieCliffRope,
                    .hintOnlyIfOpen = true,
                    .sound = "sfx_attachrope",
                    .show = [this] { rope_->alpha = 1; },
                    .slot = slot::cliffRopeTied});
    }

    // Reached only with empty hands, a tied rope and no winter. The picture goes at once, but the
    // slot is cleared and the game saved in the callback given to takeItem, so the saved state
    // changes together with the item.
    void takeRopeBack() {
        // Only once the key below has been found does taking the rope count as a step.
        if (!hintOpen(hint::takeCopperLionKey) && hintOpen(hint::takeCliffRopeBack))
            retireHint(hint::takeCliffRopeBack);
        rope_->alpha = 0;
        playSFX("sfx_takeitem");
        takeItem(item::rope, [this] {
            setSlot(slot::cliffRopeTied, false);
            saveGameData();
        });
    }

    eng::Image* rope_ = nullptr;
};

// ---- The cliff foot ----------------------------------------------------------------------

class CliffBottom : public QzScene {
public:
    static constexpr const char* kName = "cliff_bottom";
    static constexpr int kMapCell = 29;

    explicit CliffBottom(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor, "cliffbottom") {
        addBackground();
        tile_ = addOverlay("cliff_bottom_tile", "images_qz/shard2.png", 220, 392, !slotTrue(slot::cliffTileTaken));
        // Added before the bricks, so it lies beneath them until they are pried away. No pointer
        // is kept, since nothing in this class changes it after the build.
        addOverlay("cliff_bottom_key", "images_qz/cliffbottom_key.png", 440, 298,
                   !slotTrue(slot::copperLionKeyTaken));
        // Bricks and rubble are the two faces of one slot: exactly one shows. Prying must
        // therefore switch both, as the show step in touchNook does.
        bricks_ = addOverlay("cliff_bottom_bricks", "images_qz/cliffbottom_bricks.png", 438, 262,
                             !slotTrue(slot::cliffBricksPried));
        rubble_ = addSlotOverlay("cliff_bottom_rubble", "images_qz/cliffbottom_rubble.png", 420, 472,
                                 slot::cliffBricksPried);

        addHotspot("cliff_bottom_nook", 440, 260, 200, 200, [this](eng::TouchEvent&) { touchNook(); });
        addHotspot("cliff_bottom_tilespot", 220, 390, 120, 120, [this](eng::TouchEvent&) {
            pickUp({item::brokenTile2, slot::cliffTileTaken, hint::takeCliffTile, tile_, nullptr, row::tileTaken});
        });
        // The rope is the only way out, in every season.
        addExit("cliff_bottom_rope", 780, 250, 200, 580, "cliff_top", "slideUp", {}, "sfx_climbrope");

        finishBuild(kMapCell);
    }

private:
    // The nook goes through three stages: bricked up, open with the key inside, and empty. The key
    // is tested first because the pried slot stays true afterwards, and testing that first would
    // keep opening an empty close-up.
    void touchNook() {
        if (slotTrue(slot::copperLionKeyTaken)) return;
        if (slotTrue(slot::cliffBricksPried)) {
            leave("closeup_cliffnook", "zoomAndFade", "", shell::EffectArgs::point(440, 260));
            return;
        }
        useItem(row::nookBricked, {.item = item::pryBar,
                                   .hint = hint::pryCliffBricks,
                                   .sound = "sfx_prycliffnook",
                                   .usesOf = kPryBarUses,
                                   .show =
                                       [this] {
                                           bricks_->alpha = 0;
                                           rubble_->alpha = 1;
                                       },
                                   .slot = slot::cliffBricksPried});
    }

    eng::Image* tile_ = nullptr;
    eng::Image* bricks_ = nullptr;
    eng::Image* rubble_ = nullptr;
};

// ---- The rock face -----------------------------------------------------------------------

class RockFace : public QzScene {
public:
    static constexpr const char* kName = "rockface";
    static constexpr int kMapCell = 36;

    explicit RockFace(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        addExit("rockface_left", 140, 300, 460, 726, "winterstatue", "fade");
        addExit("rockface_ahead", 510, 200, 280, 400, "windmill", "fade");
        // The grid stays open while either job is left: a solved puzzle with the hammer still
        // there can be entered, and only both together close it. The test is passed as a function
        // so that it reads the slots when it is called.
        addZoomExit("rockface_grid", 800, 320, 200, 200, "closeup_gridpuzzle",
                    [this] { return !slotTrue(slot::gridPuzzleSolved) || !slotTrue(slot::hammerTaken); });
        addBackStrip("deepjungle2");
        finishBuild(kMapCell);
    }
};

// ---- The gorge at the windmill -----------------------------------------------------------

struct BridgePiece {
    // Smaller y is higher on screen, so a piece rises from lowY to highY: piece 1 goes from 836 to
    // 436. startMs counts from the pull of the lever. Pieces 5 and 6 both end at 4000 ms (2900 +
    // 1100 and 3000 + 1000), and none may end later than piece 6, whose end finishes the whole
    // sequence.
    double x, lowY, highY, startMs, riseMs;
};
// Piece 1 (nearest) to piece 6 (farthest).
constexpr std::array<BridgePiece, 6> kBridge = {{
    {742, 836, 436, 1600, 1200},
    {626, 858, 458, 2000, 1200},
    {568, 960, 362, 2400, 1200},
    {506, 912, 312, 2700, 1200},
    {430, 954, 354, 2900, 1100},
    {364, 954, 354, 3000, 1000},
}};

// Two slots drive the scene: bridgeLeverFitted shows the lever, and bridgeRaised picks its
// position, the height of the pieces and what the crossing does. The build draws either state
// outright and raiseGorgeBridge animates from one to the other, so both must use the same end
// values.
class Windmill : public MistyScene {
public:
    static constexpr const char* kName = "windmill";
    static constexpr int kMapCell = 41;
    static constexpr double kLeverFittedX = 884, kLeverFittedY = 420, kLeverPulledX = 892, kLeverPulledY = 344;
    // Equal to the startMs of piece 1, so the shaking begins as the first stone moves. Change the
    // two together.
    static constexpr double kShakeStartMs = 1600;

    explicit Windmill(shell::Shell& sh) : MistyScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool raised = slotTrue(slot::bridgeRaised), winter = isSeason("win");

        // The mist drifts between the far pieces and the near ones.
        eng::Group* gorge = addMaskedLayer("windmill_bridge", "images_qz/windmill_mask.jpg");
        for (int p = 6; p >= 4; --p) piece(*gorge, p, raised);
        // The caps do not move with the stone, so they stay invisible until the bridge is up.
        // Outside winter both pointers remain null and every use has to check them.
        if (winter) capFar_ = layerImage(*gorge, "windmill_snow2", "images_qz/bridge_winter2.png", 328, 360);
        mist_.place(*gorge, kName, {0, 460, 460, 500}, {600, 480, 460, 500});
        for (int p = 3; p >= 1; --p) piece(*gorge, p, raised);
        if (winter) capNear_ = layerImage(*gorge, "windmill_snow", "images_qz/bridge_winter.png", 682, 414);
        for (eng::Image* cap : {capFar_, capNear_})
            if (cap) cap->alpha = raised ? 1 : 0;

        // Drawn and touchable only where it grows, and only until it is picked.
        const bool flowerHere = isSeason("sum") && !slotTrue(slot::summerFlowerTaken);
        flower_ = addOverlay("windmill_flower", "images_qz/flower3.jpg", 34, 346, flowerHere);
        if (flowerHere) {
            flower_->isHitTestable = true;
            flower_->onTouch = guarded([this] { takeFlower(); });
        }

        lever_ = addOverlay("windmill_lever", "images_qz/bridgelever.png", raised ? kLeverPulledX : kLeverFittedX,
                            raised ? kLeverPulledY : kLeverFittedY, slotTrue(slot::bridgeLeverFitted));

        addHotspot("windmill_socket", 900, 388, 120, 220, [this](eng::TouchEvent&) { touchSocket(); });
        // The slot is read at each touch, so the crossing opens without a rebuild. It is already
        // true while the pieces are rising; raiseGorgeBridge holds the scene busy for that time.
        addHotspot("windmill_crossing", 480, 320, 720, 640, [this](eng::TouchEvent&) {
            if (slotTrue(slot::bridgeRaised))
                leave("building3", "fade");
            else
                popText(row::noCrossing);
        });
        addBackStrip("rockface");

        finishBuild(kMapCell);
        mist_.start(shell(), this);
    }

private:
    // p counts from 1 and the arrays from 0: piece 4 uses kBridge[3], bridge4.png and x 506, with
    // y 312 when raised and 912 when not.
    void piece(eng::Group& gorge, int p, bool raised) {
        const BridgePiece& b = kBridge[static_cast<size_t>(p - 1)];
        eng::Image* img = layerImage(gorge, "windmill_piece" + std::to_string(p),
                                     "images_qz/bridge" + std::to_string(p) + ".png", b.x, raised ? b.highY : b.lowY);
        // Each season's light on the stone; spring shows it as drawn.
        const std::string s = season();
        if (s == "sum")
            img->fill = {1, 0.87, 0.62, 1};
        else if (s == "aut")
            img->fill = {1, 0.8, 0.6, 1};
        else if (s == "win")
            img->fill = {0.6, 0.8, 1, 1};
        // Stored at the same index as its kBridge row, because raiseGorgeBridge pairs the two by
        // index.
        pieces_[static_cast<size_t>(p - 1)] = img;
    }

    // Touch is switched off only when pickUp reports success, so a flower that was not taken can
    // be tried again.
    void takeFlower() {
        if (pickUp({item::orangeFlower, slot::summerFlowerTaken, hint::takeOrangeFlower, flower_, nullptr,
                    row::flowerTaken}))
            flower_->isHitTestable = false;
    }

    // Fitting and pulling take separate touches: the first branch returns after useItem even when
    // the lever has just gone in. Once the bridge is up the socket does nothing.
    void touchSocket() {
        if (!slotTrue(slot::bridgeLeverFitted)) {
            useItem(row::leverSocket, {.item = item::woodenLever,
                                       .sound = "sfx_placebridgelever",
                                       .show =
                                           [this] {
                                               lever_->x = kLeverFittedX;
                                               lever_->y = kLeverFittedY;
                                               lever_->alpha = 1;
                                               lowerInventory();
                                           },
                                       .slot = slot::bridgeLeverFitted});
            return;
        }
        if (slotTrue(slot::bridgeRaised)) return;
        // Pulled with whatever is in hand.
        setSlot(slot::bridgeRaised, true);
        // Saved before the animation starts, so a game closed halfway comes back with the bridge
        // fully raised.
        saveGameData();
        raiseGorgeBridge();
    }

    // The lever moves to 886, 400 in 200 ms, rests for 100, then reaches its pulled position at
    // 1100 ms. The shake starts at 1600 and the last pieces land at 4000. The holdBusy here is
    // matched by the releaseBusy in bridgeUp.
    void raiseGorgeBridge() {
        eng::Transitions& tr = shell().engine.transitions();
        holdBusy();
        playSFX("sfx_raisebridge");
        tr.to(lever_, {.time = 200, .easing = eng::easing::inQuad, .x = 886, .y = 400});
        tr.to(lever_, {.time = 800, .delay = 300, .easing = eng::easing::inQuad, .x = kLeverPulledX,
                       .y = kLeverPulledY});
        after(kShakeStartMs, [this] { startShake(); });
        for (size_t i = 0; i < kBridge.size(); ++i) {
            eng::Tween up{.time = kBridge[i].riseMs, .delay = kBridge[i].startMs, .easing = eng::easing::outQuad,
                          .y = kBridge[i].highY};
            // Only the last piece carries the callback. Without it the busy hold would never be
            // released and the shaking never stopped.
            if (i + 1 == kBridge.size()) up.onComplete = [this] { bridgeUp(); };
            tr.to(pieces_[i], std::move(up));
        }
    }

    // Runs once, when piece 6 lands. The snow fades in only now, because the stones have just
    // reached the places the caps are drawn for.
    void bridgeUp() {
        retireHint(hint::raiseBridge);
        releaseBusy();
        stopShake(true);
        for (eng::Image* cap : {capFar_, capNear_})
            if (cap) fadeTo(cap, 1, 200);
    }

    std::array<eng::Image*, 6> pieces_{};
    eng::Image* capFar_ = nullptr;   // winter only
    eng::Image* capNear_ = nullptr;  // winter only
    eng::Image* flower_ = nullptr;
    eng::Image* lever_ = nullptr;
};

// ---- The altar room ----------------------------------------------------------------------

// Slot 260 holds a number once the trowel is taken; only "still false" matters.
bool stillFalse(const shell::Value& v) { return v.isBool() && !v.isTrue(); }

class Building3 : public QzScene {
public:
    static constexpr const char* kName = "building3";
    static constexpr int kMapCell = 43;
    static constexpr double kFlameScale = 0.4;

    explicit Building3(shell::Shell& sh) : QzScene(sh, kName, Weather::Indoor) {
        addBackground();
        addSlotOverlay("building3_panel", "images_qz/building3_panelopen.jpg", 476, 469, slot::altarOpened);
        broom_ = addOverlay("building3_broom", "images_qz/broom.jpg", 837, 353, !slotTrue(slot::broomTaken));
        broom_->isHitTestable = true;
        broom_->onTouch = guarded([this] {
            pickUp({item::broom, slot::broomTaken, hint::takeBroom, broom_, nullptr, row::broomTaken});
        });

        const int stage = fireStage();
        // The sprite is made even with no fire and merely hidden, so flame_ is never null after
        // the build. A sequence is chosen and played only for a stage above 0.
        flame_ = eng::newSprite(*this, fireSheet(), flameSequences(), 464, 314);
        flame_->name = "building3_flame";
        // Anchored at its bottom edge, the flame stands on y 314 whatever its scale or frame
        // height.
        flame_->anchorY = 1;
        flame_->xScale = flame_->yScale = kFlameScale;
        flame_->blendMode = eng::BlendMode::Add;
        flame_->alpha = stage > 0 ? 1 : 0;
        if (stage > 0) {
            flame_->setSequence(flameSequenceOf(stage));
            flame_->play();
        }

        addHotspot("building3_altar", 460, 380, 440, 300, [this](eng::TouchEvent&) { touchAltar(); });
        addExit("building3_hidden", 270, 480, 120, 120, "qz_closeup_easteregg", "fade");
        addBackStrip("windmill");

        if (stage > 0) {
            // A burning altar swaps the ambient sound for the fire: the ambient channel is faded
            // out before the fire loop is started.
            shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
            startAmbientLoop("sfx_fire");
        }
        finishBuild(kMapCell);
    }

private:
    // 0 means no fire; the constructor tests for a stage above 0 before it shows the flame or
    // plays the sound.
    int fireStage() const { return static_cast<int>(slotNumber(slot::altarFireStage, 0)); }

    void touchAltar() {
        const auto& d = game().gameData;
        if (!slotTrue(slot::altarOpened)) {
            // Stage 5 saved but the opening never seen (the game closed in between): the bowl
            // takes nothing more, so the way on is the open altar, whose build opens the doors.
            const bool burnt = slotTrue(slot::altarComplete);
            leave(burnt ? "closeup_altaropen" : "closeup_altar", "zoomAndFade", "",
                  shell::EffectArgs::point(460, 380));
            return;
        }
        // With the altar open, the close-up is worth entering while the trowel or the tile is
        // left; with both gone the touch does nothing. The trowel needs stillFalse because its
        // slot turns from false into a number, not into true.
        if (stillFalse(d[slot::trowelTaken]) || !slotTrue(slot::altarTileTaken))
            leave("closeup_altaropen", "zoomAndFade", "", shell::EffectArgs::point(460, 380));
    }

    eng::Image* broom_ = nullptr;
    eng::Sprite* flame_ = nullptr;
};

}  // namespace

// The scene classes sit in an unnamed namespace, so this function is the only way to them from
// outside. A location added above must also be listed here.
void registerCliffs(shell::SceneRegistry& registry) {
    addLocation<CliffTop>(registry);
    addLocation<CliffBottom>(registry);
    addLocation<RockFace>(registry);
    addLocation<Windmill>(registry);
    addLocation<Building3>(registry);
}

}  // namespace qz
