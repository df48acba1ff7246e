// From the city to the summit: the city edge, whose torch lights the white candle and whose
// gate opens once orb 3 has risen on its shrine, raising the music to its last stage; the first
// mountain path, where the tincture grows the ferns and drops the shovel; the dragon pass, shut
// by fire until the fire control freezes the dragon; and the lava field, where the solved turtle
// raises a step of lava that cools to stone and opens the path up. Clouds drift over all four
// and lightning flashes over the three paths.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
// popText() and addLook() take these row numbers directly, useStep() takes one as its first
// argument and takeStep() as its message.
constexpr int featherTaken = 93, candleEmpty = 114, gateShut = 125, acornsTaken = 126, fernsEmpty = 131,
              shovelTaken = 132, dragonWarning = 134, pathUpShut = 152, dragonLook = 172;
}  // namespace row

// One size for the cloud of all four scenes, which is why a Cloud carries a position but no width
// or height.
constexpr double kCloudW = 1024, kCloudH = 364;

// The drifting cloud of a scene, in its masked layer.
struct Cloud {
    const char* mask;
    // x and y are where the cloud stands when the scene is built, so each visit starts it there
    // afresh. The other three go unchanged to driftAndWrap() on each frame. restartX need not
    // equal x: the lava field's cloud starts at 600 and has 300 as its restart.
    double x, y, step, wrapAt, restartX;
};

// A mountain path: its cloud and its lightning, which flashes at a random moment 3 to 5 s into
// each turn and thunders once it is in.
class MountainPath : public VhLocation {
protected:
    MountainPath(shell::Shell& sh, const char* name) : VhLocation(sh, name) {}

    // Must run before the first driftCloud(), which dereferences cloud_. The row is copied because
    // the drift reads its step and limits on every later frame.
    eng::Image* addCloud(const Cloud& c) {
        cloud_ = addPicture("cloud", "vh_shrine1_cloud1.png", {c.x, c.y, kCloudW, kCloudH}, true,
                            addMaskedLayer("cloudlayer", c.mask));
        cloudRow_ = c;
        return cloud_;
    }
    void driftCloud() { driftAndWrap(*cloud_, cloudRow_.step, cloudRow_.wrapAt, cloudRow_.restartX); }

    void addLightning(const char* file) { lightning_ = addPicture("lightning", file, kWholeView, false); }
    // Needs addLightning() first and at least one sound name, since the index is drawn between 0
    // and size - 1. Each turn is a double flash: with d = 3000 the picture is in at 3010 ms, goes
    // out at 3100, is back at 3200 and fades from 3400 to 3700. The four fades are queued at once
    // and kept apart by their delays alone.
    void startLightning(std::vector<std::string> thunder) {
        ambientLoop([this, thunder = std::move(thunder)](const std::function<void()>& again) {
            const double d = randomMs(3000, 5000);
            // The callback takes its own copy of the list, because it runs when the first fade
            // ends, long after this body has returned.
            fadeTo(lightning_, 1, 10, d, [this, thunder] {
                const int k = static_cast<int>(randomMs(0, static_cast<int>(thunder.size()) - 1));
                playSFX(thunder[static_cast<size_t>(k)]);
            });
            fadeTo(lightning_, 0, 10, d + 100);
            fadeTo(lightning_, 1, 10, d + 200);
            // again goes to the last fade, so the next turn's wait begins when this flash is gone:
            // at 3700 ms for d = 3000.
            fadeTo(lightning_, 0, 300, d + 400, again);
        });
    }

    eng::Image* cloud_ = nullptr;
    Cloud cloudRow_{};
    // Stays null on the city edge, which has a cloud but no lightning.
    eng::Image* lightning_ = nullptr;
};

// ==== The city edge ===========================================================================

namespace city {
constexpr Cloud kCloud{"vh_cityedge_cloudmask.jpg", 400, 50, 0.4, 1536, -100};
// Frame width and height, frame count, then sheet width and height: six frames of 148 fit across
// 900 and four of 198 down 800, which gives the 24.
constexpr Sheet kFire{"vh_imagesheet_cityedge_fire.jpg", 148, 198, 24, 900, 800};
constexpr Spot kFireAt{140, 250, 148, 198};
constexpr Spot kGateAt{480, 300, 200, 260}, kFeather{620, 500, 90, 40};
constexpr double kOrbX = 770, kOrbLowY = 430, kOrbHighY = 310;
constexpr Spot kGlow2{kOrbX, kOrbLowY, 220, 220}, kGlow1{kOrbX, kOrbLowY, 170, 170}, kOrb{kOrbX, kOrbLowY, 90, 90};
constexpr Spot kSymbols{kOrbX, 500, 160, 60}, kBlock{kStageCX, 600, 1440, 160};
constexpr Spot kCandle{kStageCX, 380, 100, 200};
// The flame's y is its foot, not its middle: anchorY is set to 1 below, so the 90-high flame
// reaches from 290 up to 200.
constexpr double kFlameX = kStageCX, kFlameBottomY = 290;
constexpr Spot kFlame{kFlameX, kFlameBottomY, 40, 90};
constexpr Spot kGateSpot{480, 300, 200, 260}, kFeatherSpot{620, 500, 110, 60}, kShrine{kOrbX, 440, 150, 190},
    kTorch{140, 270, 130, 220};
constexpr double kSoundLatchMs = 1200;
}  // namespace city

// The scene is built in one of three states: no orb, orb placed but still low, and orb risen with
// the gate in view. The slots alone decide which, so an animation has to end in the picture that
// the next build draws.
class CityEdge : public MountainPath {
public:
    // goTo() and the exits name scenes by these strings, so a change here must be made in the
    // callers too, such as the back strip of the first mountain path.
    static constexpr const char* kName = "vh_cityedge";
    explicit CityEdge(shell::Shell& sh) : MountainPath(sh, kName) {
        using namespace city;
        // cityGateShown counts only together with the placed orb. With the orb placed and the gate
        // not yet shown, the orb is drawn low, the gate stays hidden and reveal() below is given
        // the rise to play.
        const bool placed = slotTrue(slot::shrine3OrbPlaced), risen = placed && slotTrue(slot::cityGateShown);
        addBackground();
        addCloud(kCloud);
        fire_ = addSprite("fire", kFire, {{.name = "normal", .start = 1, .count = 24, .time = 1200}}, kFireAt);
        gate_ = addPicture("door", "vh_cityedge_door.jpg", kGateAt, risen);
        eng::Image* feather =
            addPicture("feather", "vh_cityedge_feather.jpg", kFeather, !slotTrue(slot::featherTaken));
        eng::Group* orb = addLayer("orbgroup");
        glow2_ = addPicture("orbglow2", "vh_shrine1_orbglow2.png", kGlow2, risen, orb);
        glow1_ = addPicture("orbglow1", "vh_shrine1_orbglow1.png", kGlow1, risen, orb);
        orb_ = addPicture("orb", "vh_shrine1_orb.png", kOrb, placed, orb);
        // The spots hold the low height, 430; without this the orb of a later visit would stand
        // 120 units below where the rise left it.
        if (risen)
            for (eng::Image* p : {glow2_, glow1_, orb_}) p->y = kOrbHighY;
        // Covers the gate's spot exactly and is added after the gate, so raiseShrineOrb() can
        // switch the gate on behind it.
        white_ = addPicture("whitedoor", "vh_cityedge_whitedoor.jpg", kGateAt, false);
        symbols_ = addPicture("symbols", "vh_cityedge_symbols.jpg", kSymbols, risen);
        addPicture("block", "vh_cityedge_block.png", kBlock);
        // The order of adding matters: the shade comes after the scene's pictures and darkens
        // them, while the candle and flame come later still and stay bright above it.
        shade_ = eng::newRect(*this, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
        shade_->name = named("shade");
        shade_->fill = {0, 0, 0, 1};
        shade_->alpha = 0;
        candle_ = addPicture("candle", "vh_cityedge_candle.png", kCandle, false);
        flame_ = addPicture("flame", "vh_cityedge_flame.png", kFlame, false);
        // Scaling now works from the foot, so the flame grows upwards off the candle instead of
        // outwards from its middle.
        flame_->anchorY = 1;

        addSpot("gate", kGateSpot, [this] { tapGate(); });
        addSpot("featherspot", kFeatherSpot, [this, feather] {
            takeStep({.item = item::feather,
                      .slot = slot::featherTaken,
                      .hint = hint::takeFeather,
                      .picture = feather,
                      .message = row::featherTaken});
        });
        addExit("shrine", kShrine, "vh_closeup_shrine3", [this] { return !slotTrue(slot::shrine3OrbPlaced); });
        addSpot("torch", kTorch, [this] {
            if (slotTrue(slot::candleLit)) return;
            // keep leaves the white candle with the player while the lighting runs, because
            // lightCandle() swaps it at the end. No slot is named, as lightCandle() sets candleLit
            // itself.
            useStep(row::candleEmpty, Use{.item = item::whiteCandle,
                                          .hint = hint::lightCandle,
                                          .keep = true,
                                          .then = [this] { lightCandle(); }});
        });
        addBackStrip("vh_squirreltree");

        fire_->play();
        startLoopSound("sfx_vh_burning_torch");
        everyFrame([this] { driftCloud(); });
        // The glows turn on this condition and not on risen, so they are already spinning during
        // the rise.
        if (placed) {
            spinOrbGlows(glow1_, glow2_);
            reveal(slot::shrine3OrbPlaced, slot::cityGateShown, 500, [this](Hold h) { raiseShrineOrb(h); });
        }
        finishBuild();
    }

    // The sound and the sprite are wound down before the base class cleans up, and only while
    // alive() holds; the base call is made in either case.
    void cleanUp() override {
        if (alive()) {
            fadeLoopSound();
            fire_->pause();
        }
        MountainPath::cleanUp();
    }

private:
    // The test is the placed orb and not cityGateShown, so the way through does not depend on the
    // animation's own slot. The music step is asked for on every passage, before the scene
    // changes.
    void tapGate() {
        if (slotTrue(slot::shrine3OrbPlaced)) {
            musicStageStep(4);
            goTo("vh_mountain1");
            return;
        }
        // Quick taps do not stack the sound: taps at 0, 500 and 1300 ms play it at 0 and 1300, as
        // the latch opens at 1200, but the text pops for all three.
        if (!doorSoundLatched_) {
            doorSoundLatched_ = true;
            playSFX("sfx_vh_cityedge_door");
            after(city::kSoundLatchMs, [this] { doorSoundLatched_ = false; });
        }
        popText(row::gateShut);
    }

    // The slot is on file from the start and the swap comes at the end; a stop in between is
    // mended by the next location's build (the frame's pending swaps).
    void lightCandle() {
        Hold h = hold();
        playSFX("sfx_vh_light_candle");
        setSlot(slot::candleLit, true);
        saveGameData();
        fadeTo(shade_, 0.7, 500);
        fadeTo(candle_, 1, 500);
        // Starting pose for the tweens: unseen, half as wide and a tenth as high as at rest.
        flame_->alpha = 0;
        flame_->xScale = 0.5;
        flame_->yScale = 0.1;
        eng::Tween grow;
        grow.delay = 600;
        grow.time = 1000;
        grow.easing = eng::easing::outElastic;
        grow.alpha = 1;
        grow.xScale = 1;
        grow.yScale = 1;
        tween(flame_, grow);
        // Heights for three overlapping tweens that start at 800, 900 and 1000 ms. The last value
        // must be 1, so that the flame settles at full height at 1800 ms, just as the fade-out
        // starts.
        const double flicker[] = {0.9, 1.2, 1};
        for (int k = 0; k < 3; ++k) {
            eng::Tween f;
            f.delay = 800 + 100.0 * k;
            f.time = 800;
            f.easing = eng::easing::outElastic;
            f.yScale = flicker[k];
            tween(flame_, f);
        }
        // All three leave together from 1800 to 2300 ms. The timer below waits for that same
        // moment, so the two times have to change together.
        for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{shade_, candle_, flame_})
            fadeTo(o, 0, 500, 1800);
        after(2300, [this, h]() mutable {
            replaceItem(item::whiteCandle, item::litWhiteCandle);
            h.release();
        });
    }

    // The gate is swapped in under a white flash: the white is full at 1900 ms, the gate comes in
    // behind it by 1950, and the white fades from 2200 to 3000. An earlier gate would be seen
    // popping in. The hold ends with the last fade.
    void raiseShrineOrb(Hold h) {
        raiseOrb(orb_, glow1_, glow2_, symbols_, city::kOrbHighY);
        fadeTo(white_, 1, 100, 1800);
        fadeTo(gate_, 1, 50, 1900);
        fadeTo(white_, 0, 800, 2200, [h]() mutable { h.release(); });
    }

    bool doorSoundLatched_ = false;
    eng::Sprite* fire_ = nullptr;
    eng::Image* gate_ = nullptr;
    eng::Image* glow1_ = nullptr;
    eng::Image* glow2_ = nullptr;
    eng::Image* orb_ = nullptr;
    eng::Image* white_ = nullptr;
    eng::Image* symbols_ = nullptr;
    eng::RectShape* shade_ = nullptr;
    eng::Image* candle_ = nullptr;
    eng::Image* flame_ = nullptr;
};

// ==== The first mountain path =================================================================

namespace path1 {
constexpr Cloud kCloud{"vh_mountain1_cloudmask.jpg", 100, 50, 0.4, 780, -512};
constexpr Spot kFernBlock{700, 400, 200, 160}, kFern{700, 380, 220, 200}, kShovel{700, 330, 60, 140};
// End pose of the shovel's fall, 100 units below its start at 330. The constructor sets it
// directly on visits after the growth, when no fall is played.
constexpr double kShovelDownY = 430, kShovelTurn = 10;
constexpr Spot kPathOn{460, 260, 220, 220}, kFerns{700, 400, 230, 210}, kRingClue{180, 450, 130, 100};
}  // namespace path1

class FirstPath : public MountainPath {
public:
    static constexpr const char* kName = "vh_mountain1";
    explicit FirstPath(shell::Shell& sh) : MountainPath(sh, kName) {
        using namespace path1;
        const bool grown = slotTrue(slot::fernsGrown);
        addBackground();
        addLightning("vh_mountain1_lightning.png");
        addCloud(kCloud);
        // Built hidden on every visit, grown or not; growFerns() alone shows it.
        fernBlock_ = addPicture("fernblock", "vh_mountain1_fernblock.jpg", kFernBlock, false);
        fern_ = addPicture("fern", "vh_mountain1_fern.jpg", kFern, grown);
        shovel_ = addPicture("shovel", "vh_mountain1_shovel.png", kShovel, grown && !slotTrue(slot::shovelTaken));
        if (grown) {
            shovel_->y = kShovelDownY;
            shovel_->rotation = kShovelTurn;
        }

        addExit("pathon", kPathOn, "vh_mountain2");
        addSpot("ferns", kFerns, [this] { ferns(); });
        addExit("ringclue", kRingClue, "vh_closeup_ringclue");
        addBackStrip("vh_cityedge");

        everyFrame([this] { driftCloud(); });
        startLightning({"sfx_vh_lightning", "sfx_vh_thunder", "sfx_vh_thunder2"});
        finishBuild();
    }

private:
    // One spot serves two steps: until the ferns are grown a tap tries the tincture bottle,
    // afterwards it reaches for the shovel. The return keeps the tap that grows the ferns from
    // taking the shovel as well.
    void ferns() {
        if (!slotTrue(slot::fernsGrown)) {
            useStep(row::fernsEmpty, Use{.item = item::fullTinctureBottle,
                                         .slot = slot::fernsGrown,
                                         .hint = hint::growFerns,
                                         .then = [this] { growFerns(); }});
            return;
        }
        takeStep({.item = item::shovel,
                  .slot = slot::shovelTaken,
                  .hint = hint::takeShovel,
                  .picture = shovel_,
                  .message = row::shovelTaken});
    }

    // The fern fades in from 0 to 1000 ms and the shovel falls from 200 to 1200 ms. The hold is
    // tied to the fall because the fall ends last.
    void growFerns() {
        using namespace path1;
        Hold h = hold();
        fernBlock_->alpha = 1;
        shovel_->alpha = 1;
        playSFX("sfx_vh_grow_ferns");
        fadeTo(fern_, 1, 1000);
        eng::Tween fall;
        fall.delay = 200;
        fall.time = 1000;
        fall.easing = eng::easing::outBounce;
        fall.y = kShovelDownY;
        fall.rotation = kShovelTurn;
        fall.onComplete = [h]() mutable { h.release(); };
        tween(shovel_, fall);
    }

    eng::Image* fernBlock_ = nullptr;
    eng::Image* fern_ = nullptr;
    eng::Image* shovel_ = nullptr;
};

// ==== The dragon pass =========================================================================

namespace pass {
constexpr Cloud kCloud{"vh_mountain2_cloudmask.jpg", 100, 100, 0.4, 780, -512};
constexpr Spot kMouth{300, 300, 120, 80}, kAcorns{800, 500, 80, 50}, kControl{150, 420, 140, 160};
// Four frames of 254 fit across 1024 and six of 126 down 768, again 24.
constexpr Sheet kFire{"vh_imagesheet_dragonfire.jpg", 254, 126, 24, 1024, 768};
constexpr Spot kFireAt{440, 320, 254, 126};
// Length of the sprite's single loop and of the timer that hides it, about 33 ms for each of the
// 24 frames. If the two differed, the fire would vanish early or linger after its loop.
constexpr double kFireMs = 800;
constexpr Spot kPass{640, 250, 220, 260}, kAcornsSpot{800, 500, 110, 70}, kControlSpot{150, 420, 150, 170},
    kDragon{320, 280, 180, 180};
}  // namespace pass

// dragonFrozen decides three things here: whether the pass leads on, whether the fire control
// still answers, and, with both gems in, whether its picture is drawn.
class DragonPass : public MountainPath {
public:
    static constexpr const char* kName = "vh_mountain2";
    explicit DragonPass(shell::Shell& sh) : MountainPath(sh, kName) {
        using namespace pass;
        addBackground();
        addLightning("vh_mountain2_lightning.jpg");
        addCloud(kCloud);
        mouth_ = addPicture("mouth", "vh_mountain2_mouth.jpg", kMouth, false);
        eng::Image* acorns = addPicture("acorns", "vh_mountain2_acorns.png", kAcorns, !slotTrue(slot::acornsTaken));
        // A null name means there is nothing to draw, so it is tested before use.
        if (const char* file = fireControlPicture()) addPicture("firecontrol", file, kControl);
        fire_ = addSprite("fire", kFire, {{.name = "normal", .start = 1, .count = 24, .time = kFireMs, .loopCount = 1}},
                          kFireAt);
        fire_->alpha = 0;

        addSpot("pass", kPass, [this] { tryPass(); });
        addSpot("acornsspot", kAcornsSpot, [this, acorns] {
            takeStep({.item = item::acorns,
                      .slot = slot::acornsTaken,
                      .hint = hint::takeAcorns,
                      .picture = acorns,
                      .message = row::acornsTaken});
        });
        // With no gem or one the tap leads to the first close-up, with both to the second, and
        // once the dragon is frozen it does nothing.
        addSpot("firecontrolspot", kControlSpot, [this] {
            const bool both = slotTrue(slot::flameGem1Placed) && slotTrue(slot::flameGem2Placed);
            if (!both)
                goTo("vh_closeup_firecontrol", kControlSpot.centre());
            else if (!slotTrue(slot::dragonFrozen))
                goTo("vh_closeup_firecontrol2", kControlSpot.centre());
        });
        addLook("dragon", kDragon, row::dragonLook);
        addBackStrip("vh_mountain1");

        everyFrame([this] { driftCloud(); });
        startLightning({"sfx_vh_thunder", "sfx_vh_thunder2"});
        finishBuild();
    }

private:
    // Neither gem, one of the two, both; none once the dragon is frozen.
    const char* fireControlPicture() const {
        // dragonFrozen is looked at only when both gems are in. Gem 1 alone gives file 2, gem 2
        // alone gives file 3.
        const bool one = slotTrue(slot::flameGem1Placed), two = slotTrue(slot::flameGem2Placed);
        if (one && two) return slotTrue(slot::dragonFrozen) ? nullptr : "vh_mountain2_firecontrol4.jpg";
        if (one) return "vh_mountain2_firecontrol2.jpg";
        if (two) return "vh_mountain2_firecontrol3.jpg";
        return "vh_mountain2_firecontrol1.jpg";
    }

    // Until the dragon is frozen each try brings a breath of fire, but the warning text comes with
    // the first alone. dragonWarned is saved at once, so a reloaded game does not repeat the text.
    void tryPass() {
        if (slotTrue(slot::dragonFrozen)) {
            goTo("vh_mountain3", pass::kPass.centre());
            return;
        }
        if (!slotTrue(slot::dragonWarned)) {
            setSlot(slot::dragonWarned, true);
            saveGameData();
            popText(row::dragonWarning);
        }
        breatheDragonFire();
    }

    void breatheDragonFire() {
        playSFX("sfx_vh_dragon_fire");
        Hold h = hold();
        mouth_->alpha = 1;
        fire_->alpha = 1;
        // Goes back to frame 1 before playing, since an earlier breath has run the single loop to
        // its end.
        fire_->setSequence("normal");
        fire_->setFrame(1);
        fire_->play();
        after(pass::kFireMs, [this, h]() mutable {
            h.release();
            mouth_->alpha = 0;
            fire_->alpha = 0;
        });
    }

    eng::Image* mouth_ = nullptr;
    eng::Sprite* fire_ = nullptr;
};

// ==== The lava field ==========================================================================

namespace lava {
constexpr Cloud kCloud{"vh_mountain3_cloudmask.jpg", 600, 100, 0.6, 1500, 300};
// The span equals the picture's height, so two pictures lie end to end. The wrap point is the top
// plus two spans, 342 + 512 = 854: a picture that passes it returns to the top, one span above the
// other. At 0.2 a frame the full trip takes about 2560 frames.
constexpr double kLavaW = 831, kLavaH = 256, kLavaTopY = 342, kLavaSpan = 256, kLavaWrapY = 854, kLavaSpeed = 0.2;
// The red step starts at 760, rises to 610 and settles at 565, where the stone lies.
constexpr double kStepX = 480, kStepLowY = 760, kStepMidY = 610, kStepY = 565;
constexpr Spot kStep{kStepX, kStepY, 200, 60};
constexpr Spot kCompass{250, 430, 60, 60}, kGems{250, 430, 160, 120};
constexpr Spot kTurtle{720, 450, 180, 140}, kGemsSpot{250, 430, 160, 120}, kPathUp{480, 300, 220, 250},
    kHidden{50, 60, 120, 120};
}  // namespace lava

class LavaField : public MountainPath {
public:
    static constexpr const char* kName = "vh_mountain3";
    explicit LavaField(shell::Shell& sh) : MountainPath(sh, kName) {
        using namespace lava;
        addBackground();
        addLightning("vh_mountain3_lightning.jpg");
        addCloud(kCloud);
        eng::Group* flow = addMaskedLayer("lavalayer", "vh_mountain3_lavamask.jpg");
        for (int i = 0; i < 2; ++i) {
            lava_[i] = addPicture("lava" + std::to_string(i + 1), "vh_mountain3_lava.jpg",
                                  {kStageCX, kLavaTopY + kLavaSpan * i, kLavaW, kLavaH}, true, flow);
            lava_[i]->blendMode = eng::BlendMode::Add;
        }
        // Needs both slots: with the turtle solved but the rise not yet shown, the stone stays
        // hidden until raiseLavaStep() brings it in.
        stone_ = addPicture("riser", "vh_mountain3_riser.png", kStep,
                            slotTrue(slot::turtleSolved) && slotTrue(slot::lavaStepsRaised));
        // Built low on every visit, in a masked layer of its own. It has the stone's width and
        // height, so it covers the stone exactly when it arrives at 565.
        red_ = addPicture("redriser", "vh_mountain3_redriser.png", {kStepX, kStepLowY, kStep.w, kStep.h}, true,
                          addMaskedLayer("riserlayer", "vh_mountain3_risermask.jpg"));
        addPicture("compass", "vh_mountain3_compass.jpg", kCompass,
                   slotTrue(slot::gemsSolved) && !slotTrue(slot::compassTaken));
        addPicture("gems", "vh_mountain3_gems.jpg", kGems, !slotTrue(slot::gemsSolved));

        addExit("turtle", kTurtle, "vh_closeup_turtle", [this] { return !slotTrue(slot::turtleSolved); },
                Leave::FadeLoopSound);
        // Stays open past gemsSolved and closes with compassTaken, so the place can still be
        // visited while the compass is in view.
        addExit("gemsspot", kGemsSpot, "vh_closeup_gems", [this] { return !slotTrue(slot::compassTaken); },
                Leave::FadeLoopSound);
        // The summit plays the same lava loop: this way leaves it playing.
        addSpot("pathup", kPathUp, [this] {
            if (slotTrue(slot::turtleSolved))
                goTo("vh_mountain4", kPathUp.centre());
            else
                popText(row::pathUpShut);
        });
        addExit("hidden", kHidden, "vh_closeup_easteregg", {}, Leave::FadeLoopSound);
        addExit("back", {kStripX, kStripY, kStripW, kStripH}, "vh_mountain2", {}, Leave::FadeLoopSound);

        startLoopSound("sfx_vh_lava");
        everyFrame([this] {
            driftCloud();
            // Each picture is moved and tested on its own. The second starts one span lower, at
            // 598, and so wraps first, after about 1280 frames.
            for (eng::Image* l : lava_) {
                l->y += kLavaSpeed;
                if (l->y > kLavaWrapY) l->y = kLavaTopY;
            }
        });
        startLightning({"sfx_vh_thunder", "sfx_vh_thunder2"});
        reveal(slot::turtleSolved, slot::lavaStepsRaised, 500, [this](Hold h) { raiseLavaStep(h); });
        finishBuild();
    }

private:
    // Two tweens on y, chained by time: the rise ends at 1200 ms and settle has that as its delay.
    // A shorter delay would have both driving y at once. The hold and the shake last until settle
    // ends at 2000 ms; the cooling runs on to 3000.
    void raiseLavaStep(Hold h) {
        using namespace lava;
        playSFX("sfx_vh_raise_lava_steps");
        startShake();
        eng::Tween up;
        up.time = 1200;
        up.y = kStepMidY;
        tween(red_, up);
        eng::Tween settle;
        settle.delay = 1200;
        settle.time = 800;
        settle.easing = eng::easing::outBounce;
        settle.y = kStepY;
        settle.onComplete = [this, h]() mutable {
            h.release();
            stopShake();
            // The stone is switched on before the red step starts to fade, so the fade uncovers it
            // in the same spot.
            stone_->alpha = 1;
            // Out of its window, over everything, to cool into the stone beneath.
            insert(red_);
            fadeTo(red_, 0, 1000);
        };
        tween(red_, settle);
    }

    std::array<eng::Image*, 2> lava_{};
    eng::Image* stone_ = nullptr;
    eng::Image* red_ = nullptr;
};

}  // namespace

// The location classes are out of reach elsewhere, being in an unnamed namespace, so a new one has
// to be added here.
void registerMountains(shell::SceneRegistry& registry) {
    addLocation<CityEdge>(registry);
    addLocation<FirstPath>(registry);
    addLocation<DragonPass>(registry);
    addLocation<LavaField>(registry);
}

}  // namespace vh
