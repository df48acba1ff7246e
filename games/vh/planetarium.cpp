// The square before the planetarium, where the banner hangs and the door's knockers wait; the
// planetarium with its five close-ups, which shakes once the rainbow machine is on and hands
// over to the rainbow cut-scene, a wipe that plays and returns by itself.
#include <memory>
#include <string>

#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int poleEmpty = 41, bannerHung = 42, rainbowSky = 99, aboveDoor = 102;
}  // namespace row

// ==== The square ==============================================================================

namespace square {
constexpr Spot kLens{700, 560, 90, 50}, kBanner{250, 200, 110, 170}, kDoor{520, 330, 150, 220},
    kRainbow{480, 120, 900, 240}, kCloud{400, 110, 1024, 364};
constexpr double kCloudSpeed = 0.4, kCloudWrapAt = 1636, kCloudRestart = -780;
constexpr Spot kDoorSpot{520, 330, 150, 220}, kLeftSide{60, 360, 160, 560}, kRightSide{900, 360, 160, 560},
    kPole{250, 360, 80, 400}, kSky{480, 80, 560, 140}, kLensSpot{700, 560, 130, 90}, kAboveDoor{520, 190, 120, 50};
}  // namespace square

// Pictures are chosen once, while the scene is built, but the door and the pole read their slots
// at the tap. Hanging the banner changes the scene on the spot, so that step has to update its
// picture itself.
class OutsidePlanetarium : public VhLocation {
public:
    static constexpr const char* kName = "vh_outside_planetarium";
    explicit OutsidePlanetarium(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace square;
        addBackground("vh_outsideplanetarium_bg.jpg");
        addPicture("lens", "vh_outside_planetarium_lens.jpg", kLens, !slotTrue(slot::lensTaken));
        banner_ = addPicture("banner", "vh_outsideplanetarium_banner.jpg", kBanner, slotTrue(slot::bannerHung));
        addPicture("closeddoor", "vh_outside_planetarium_door.jpg", kDoor, !slotTrue(slot::planetariumDoorOpen));
        addPicture("rainbow", "vh_outside_planetarium_rainbow.jpg", kRainbow, rainbowStands());
        eng::Group* sky = addMaskedLayer("cloudlayer", "vh_outsideplanetarium_cloudmask.jpg");
        cloud_ = addPicture("cloud", "vh_shrine1_cloud1.png", kCloud, true, sky);

        addSpot("door", kDoorSpot, [this] {
            goTo(slotTrue(slot::planetariumDoorOpen) ? "vh_planetarium" : "vh_closeup_knockers",
                 kDoorSpot.centre());
        });
        addExit("left", kLeftSide, "vh_garden");
        addExit("right", kRightSide, "vh_shrine1");
        addSpot("pole", kPole, [this] { pole(); });
        // Shares its test with the rainbow picture, so the sky has something to say only while the
        // rainbow is there.
        addLook("sky", kSky, row::rainbowSky, [this] { return rainbowStands(); });
        addExit("lensspot", kLensSpot, "vh_closeup_hiddenlens", [this] { return !slotTrue(slot::lensTaken); });
        addLook("abovedoor", kAboveDoor, row::aboveDoor);
        finishBuild();
        driftCloud(cloud_, kCloudSpeed, kCloudWrapAt, kCloudRestart);
    }

private:
    // The rainbow lasts from the machine's start until star 3 is taken; with both slots set it is
    // gone again.
    bool rainbowStands() const { return slotTrue(slot::rainbowMachineOn) && !slotTrue(slot::star3Taken); }

    void pole() {
        if (slotTrue(slot::bannerHung)) return;
        // The banner was built hidden, so hanging it is only a matter of alpha; the next visit
        // builds it visible from bannerHung. The note comes with the same step.
        useStep(row::poleEmpty, Use{.item = item::orangeBanner,
                                    .slot = slot::bannerHung,
                                    .hint = hint::hangBanner,
                                    .sound = "sfx_vh_place_flag",
                                    .message = row::bannerHung,
                                    .then = [this] {
                                        banner_->alpha = 1;
                                        takeNote("page3");
                                    }});
    }

    eng::Image* banner_ = nullptr;
    eng::Image* cloud_ = nullptr;
};

// ==== The planetarium =========================================================================

namespace dome {
constexpr Spot kMachine{480, 400, 220, 200}, kRainbow{480, 110, 700, 200}, kStatue{200, 420, 120, 120},
    kIngot{760, 330, 150, 90}, kPoster{760, 300, 220, 260}, kRingsOpen{330, 260, 200, 200},
    kOrbGlow{330, 260, 120, 120};
constexpr Spot kControls{480, 420, 240, 200}, kScales{200, 430, 200, 200}, kRings{330, 260, 200, 200},
    kPosterSpot{760, 300, 220, 260}, kScopeStairs{600, 200, 100, 180}, kScopeTop{600, 80, 180, 80};
// Counted in ms from the start of the shake: the rainbow fades in from 1200 to 1400, the shake
// stops at 1500 and the cut-scene opens at 2500. kCutSceneAt has to stay the largest, as it leaves
// the scene.
constexpr double kRainbowInAt = 1200, kRainbowInMs = 200, kShakeEndsAt = 1500, kCutSceneAt = 2500;
}  // namespace dome

class Planetarium : public VhLocation {
public:
    static constexpr const char* kName = "vh_planetarium";
    explicit Planetarium(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace dome;
        const bool on = slotTrue(slot::rainbowMachineOn), star3 = slotTrue(slot::star3Taken);
        const bool balanced = slotTrue(slot::scalesBalanced), solved = slotTrue(slot::planetPuzzleSolved);
        addBackground();
        addPicture("blue", "vh_planetarium_blue.jpg", kMachine, on);
        // With the machine on but its scene not yet shown, the rainbow is built hidden for
        // shakeForTheRainbow() to fade in. After that it stands until star 3 is taken.
        rainbow_ = addPicture("rainbow", "vh_planetarium_rainbow.jpg", kRainbow,
                              on && slotTrue(slot::rainbowSceneShown) && !star3);
        addPicture("sunstatue", "vh_planetarium_sunstatue.jpg", kStatue, slotTrue(slot::sunStatuePlaced));
        // Balancing the scales swaps the poster for the ingot; once the ingot is taken neither is
        // drawn.
        addPicture("ingot", "vh_planetarium_ingot.jpg", kIngot, balanced && !slotTrue(slot::ingotTaken));
        addPicture("poster", "vh_planetarium_poster.jpg", kPoster, !balanced);
        addPicture("planetpuzzleopen", "vh_planetarium_planetpuzzleopen.jpg", kRingsOpen, solved);
        addPicture("orbglow", "vh_planetarium_orbglow.jpg", kOrbGlow, solved && !slotTrue(slot::orb1Taken));

        addExit("rainbowcontrols", kControls, "vh_closeup_rainbowcontrols",
                [this] { return !slotTrue(slot::rainbowMachineOn); });
        addExit("scales", kScales, "vh_closeup_scales", [this] { return !slotTrue(slot::scalesBalanced); });
        // The target is picked at the tap, where addExit() is given a fixed one: the puzzle until
        // it is solved, then the second close-up while orb 1 is there, then nothing.
        markExit(addSpot("planetrings", kRings, [this] {
            if (!slotTrue(slot::planetPuzzleSolved))
                goTo("vh_closeup_planetpuzzle", kRings.centre());
            else if (!slotTrue(slot::orb1Taken))
                goTo("vh_closeup_planetpuzzle2", kRings.centre());
        }));
        // Outlasts the poster picture: it stays open until the ingot is taken, not just until the
        // scales balance.
        addExit("spaceposter", kPosterSpot, "vh_closeup_spaceposter", [this] { return !slotTrue(slot::ingotTaken); });
        // Two spots with one behaviour. Each closure keeps its own copy of the spot, because the
        // list is gone after the loop and the tap comes later.
        for (const auto& [thing, spot] : {std::pair{"scopestairs", kScopeStairs}, std::pair{"scopetop", kScopeTop}})
            markExit(addSpot(thing, spot, [this, at = spot] {
                if (slotTrue(slot::star3Taken)) return;
                playSFX("sfx_vh_planetarium_steps");
                goTo("vh_closeup_lakescope", at.centre());
            }));
        addBackStrip("vh_outside_planetarium");

        // rainbowSceneShown must be set by the time the cut-scene returns here, or the shake and
        // the trip would start over.
        reveal(slot::rainbowMachineOn, slot::rainbowSceneShown, 0, [this](Hold h) { shakeForTheRainbow(h); });
        finishBuild();
    }

private:
    void shakeForTheRainbow(Hold h) {
        using namespace dome;
        startShake();
        fadeTo(rainbow_, 1, kRainbowInMs, kRainbowInAt);
        after(kShakeEndsAt, [this] { stopShake(); });
        after(kCutSceneAt, [this, h]() mutable {
            h.release();
            goTo("vh_rainbowmachine");
        });
    }

    eng::Image* rainbow_ = nullptr;
};

// ==== The rainbow cut-scene ===================================================================

namespace wipe {
constexpr Spot kView{480, 320, 648, 432};
constexpr Spot kSpark{480, 320, 200, 200};
constexpr double kMaskStartX = 50, kMaskY = 320, kEndX = 950;
// Units per frame. The speed drops by 0.25 before each move, so the steps are 18.75, 18.5 and so
// on, down to 5 at frame 56 with the mask at 715. The rest goes at 5 a frame. Reaching 950 exactly
// does not end the wipe, so it stops at 955, after 104 frames.
constexpr double kFirstSpeed = 19, kSlowing = 0.25, kSlowest = 5;
constexpr double kStartsAt = 600;
}  // namespace wipe

class RainbowMachine : public VhLocation {
public:
    static constexpr const char* kName = "vh_rainbowmachine";
    explicit RainbowMachine(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace wipe;
        addBackground();
        // Moving maskX slides the window over the rainbow and the block while they stand still.
        // The spark is added outside this layer, so its mask does not cut it.
        window_ = addMaskedLayer("masklayer", "vh_rainbowmachine_mask.jpg");
        window_->maskX = kMaskStartX;
        window_->maskY = kMaskY;
        rainbow_ = addPicture("rainbow", "vh_rainbowmachine_rainbow.jpg", kView, false, window_);
        // Same place and size as the rainbow and added after it, so it covers the rainbow until it
        // fades.
        block_ = addPicture("block", "vh_rainbowmachine_block.jpg", kView, false, window_);
        spark_ = addPicture("spark", "vh_rainbowmachine_spark.png", kSpark, false);

        // Taken in the constructor, so that the 600 ms wait is held too. The copies passed on
        // carry it until the mask has crossed.
        Hold h = hold();
        after(kStartsAt, [this, h] { startWipe(h); });
        finishBuild();
    }

    // 19 until the wipe starts, then falling to 5, where it stays.
    double wipeSpeed() const { return speed_; }

private:
    void startWipe(Hold h) {
        rainbow_->alpha = block_->alpha = 1;
        fadeTo(block_, 0, 200);
        fadeTo(spark_, 1, 200, 200);
        // Starts at 400 ms, when the spark's fade-in ends, so the two do not drive alpha at once.
        // By 1400 the spark is gone, shrunk to a fifth.
        eng::Tween out;
        out.delay = 400;
        out.time = 1000;
        out.alpha = 0;
        out.xScale = out.yScale = 0.2;
        tween(spark_, out);
        step_ = everyFrame([this, h]() mutable {
            // Without the lower limit the speed would reach zero after 76 frames with the mask at
            // 762.5, then turn it back, and the wipe would never end.
            speed_ = std::max(wipe::kSlowest, speed_ - wipe::kSlowing);
            window_->maskX += speed_;
            if (window_->maskX <= wipe::kEndX) return;
            // Stopped before leaving, since any further frame would pass the test again and call
            // goTo() a second time.
            stopFrame(step_);
            h.release();
            goTo("vh_planetarium");
        });
    }

    eng::Group* window_ = nullptr;
    eng::Image* rainbow_ = nullptr;
    eng::Image* block_ = nullptr;
    eng::Image* spark_ = nullptr;
    eng::ListenerHandle step_ = 0;
    double speed_ = wipe::kFirstSpeed;
};

}  // namespace

void registerPlanetarium(shell::SceneRegistry& registry) {
    addLocation<OutsidePlanetarium>(registry);
    addLocation<Planetarium>(registry);
    addLocation<RainbowMachine>(registry);
}

}  // namespace vh
