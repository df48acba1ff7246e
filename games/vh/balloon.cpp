// The balloon yard, where the balloon rocks at its moorings and plays the ride up to the ledge
// or back down as the request flags ask; the control room with the jeweled flower and the rope
// panel; and the high ledge with the pry bar, the owl that trades the blue crystal for the
// feather, and the broken telescope.
#include <memory>
#include <string>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int balloonRocking = 29, flowerTaken = 57, lightRed = 73, lightGreen = 74, roomTop = 75, pryBarTaken = 80,
              lensFitted = 160;
}  // namespace row

// ==== The yard ================================================================================

namespace yard {
// A Spot is centre x, centre y, width and height, so kBalloon spans 111 to 769 across. y grows
// downward, which is why a rise is subtracted.
constexpr Spot kDoor{760, 420, 90, 140}, kBalloon{440, 250, 658, 518}, kShadow{450, 560, 636, 230};
// Both rides share these offsets, so the descent starts where the ascent ends: the balloon at 250
// - 116 = 134, the shadow at 450 + 80 = 530 and 560 + 32 = 592.
constexpr double kRise = 116, kShadowDX = 80, kShadowDY = 32, kRideMs = 3000, kAscentDelay = 500;
constexpr double kSettle = 2, kSettleMs = 200;
constexpr Spot kEnvelope{440, 180, 500, 300}, kLeftSide{60, 300, 160, 460}, kBasket{440, 430, 200, 120},
    kDoorSpot{760, 420, 110, 160};
}  // namespace yard

// A ride is asked for through a flag in the shell's state, as the ledge does in rideDown before
// coming here; the constructor clears the flag and starts the ride.
class BalloonYard : public VhLocation {
public:
    static constexpr const char* kName = "vh_balloon";
    explicit BalloonYard(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace yard;
        addBackground();
        addPicture("closeddoor", "vh_balloon_door.jpg", kDoor, !slotTrue(slot::balloonControlDoorOpen));
        balloon_ = addPicture("balloon", "vh_balloon_balloon.png", kBalloon);
        shadow_ = addPicture("shadow", "vh_balloon_shadow.png", kShadow);

        addLook("envelope", kEnvelope, row::balloonRocking);
        addExit("left", kLeftSide, "vh_birdbalcony");
        addStoppingSpot("basket", kBasket, [this] { goTo("vh_closeup_insideballoon", yard::kBasket.centre()); });
        addStoppingSpot("door", kDoorSpot, [this] {
            goTo(slotTrue(slot::balloonControlDoorOpen) ? "vh_ballooncontrol" : "vh_closeup_ballooncontroldoor",
                 yard::kDoorSpot.centre());
        });
        addBackStrip("vh_fountain");

        // Each request is had by the very next build; the ascent wins, the descent waits.
        shell::ShellState& st = sh.state;
        if (st.pleaseRaiseBalloon) {
            // Clearing the flag before the ride is scheduled keeps a later build of the yard from
            // playing the same ride again.
            st.pleaseRaiseBalloon = false;
            // Taken before the delay, not inside the callback, so the hold spans the 500 ms wait
            // and the 3000 ms climb.
            Hold h = hold();
            after(kAscentDelay, [this, h] { raise(h); });
        } else if (st.pleaseLowerBalloon) {
            st.pleaseLowerBalloon = false;
            lower(hold());
        }
        finishBuild();
    }

private:
    void raise(Hold h) {
        using namespace yard;
        playSFX("sfx_vh_balloon_ascend");
        eng::Tween up;
        up.time = kRideMs;
        up.easing = eng::easing::inQuad;
        up.y = balloon_->y - kRise;
        up.onComplete = [this, h]() mutable {
            h.release();
            goTo("vh_balloonledge");
        };
        tween(balloon_, up);
        eng::Tween away;
        away.time = kRideMs;
        away.alpha = 0;
        away.x = shadow_->x + kShadowDX;
        away.y = shadow_->y + kShadowDY;
        tween(shadow_, away);
    }

    // Plays the ascent backwards. The pictures were built at rest, so the resting places must be
    // read first, before the lines below shift them to the raised ones; read later, the tweens
    // would end in the air.
    void lower(Hold h) {
        using namespace yard;
        const double restY = balloon_->y, shadowX = shadow_->x, shadowY = shadow_->y;
        balloon_->y = restY - kRise;
        shadow_->x = shadowX + kShadowDX;
        shadow_->y = shadowY + kShadowDY;
        playSFX("sfx_vh_balloon_descend");
        eng::Tween down;
        down.time = kRideMs;
        down.y = restY;
        down.onComplete = [h]() mutable { h.release(); };
        tween(balloon_, down);
        eng::Tween back;
        back.time = kRideMs;
        back.x = shadowX;
        back.y = shadowY;
        tween(shadow_, back);
        // The settle after landing holds nothing.
        eng::Tween bob;
        // The balloon's three tweens run end to end: down from 0 to 3000 ms, up 2 to y 248 by
        // 3200, back to 250 by 3400. Both targets come from restY because balloon_->y holds the
        // raised 134 when these lines run.
        bob.delay = kRideMs;
        bob.time = kSettleMs;
        bob.y = restY - kSettle;
        tween(balloon_, bob);
        eng::Tween sink;
        sink.delay = kRideMs + kSettleMs;
        sink.time = kSettleMs;
        sink.y = restY;
        tween(balloon_, sink);
    }

    eng::Image* balloon_ = nullptr;
    eng::Image* shadow_ = nullptr;
};

// ==== The control room ========================================================================

namespace control {
constexpr Spot kFlower{300, 400, 120, 120}, kRed{640, 200, 60, 60};
constexpr Spot kRopePanel{620, 380, 260, 240}, kFlowerSpot{300, 400, 150, 150}, kLight{640, 200, 90, 90},
    kUpper{480, 60, 800, 100};
}  // namespace control

class BalloonControl : public VhLocation {
public:
    static constexpr const char* kName = "vh_ballooncontrol";
    explicit BalloonControl(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace control;
        addBackground();
        eng::Image* flower = addPicture("jeweledflower", "vh_ballooncontrol_flower.jpg", kFlower,
                                        !slotTrue(slot::jeweledFlowerTaken));
        // Decided once, at the build. The light's text below reads the same slot at the tap, so it
        // can change while the room stands but this picture can't.
        if (!slotTrue(slot::balloonUnlocked)) addPicture("red", "vh_ballooncontrol_red.jpg", kRed);

        addExit("ropepanel", kRopePanel, "vh_closeup_ropes", [this] { return !slotTrue(slot::balloonUnlocked); });
        addSpot("flower", kFlowerSpot, [this, flower] {
            takeStep({.item = item::jeweledFlower,
                      .slot = slot::jeweledFlowerTaken,
                      .hint = hint::takeJeweledFlower,
                      .picture = flower,
                      .message = row::flowerTaken});
        });
        addSpot("light", kLight,
                [this] { popText(slotTrue(slot::balloonUnlocked) ? row::lightGreen : row::lightRed); });
        addLook("upper", kUpper, row::roomTop);
        addBackStrip("vh_balloon");
        finishBuild();
    }
};

// ==== The ledge ===============================================================================

namespace ledge {
constexpr Spot kPryBar{300, 520, 200, 60}, kCrystalRest{560, 470, 50, 60}, kOwlBlink{700, 250, 80, 40},
    kBubble{760, 180, 200, 120};
constexpr eng::Vec2 kCrystalFrom{700, 300}, kCrystalFalls{650, 470}, kHop1{620, 420}, kHop2{600, 470},
    kHop3{580, 430};
constexpr Spot kRightSide{900, 320, 160, 460}, kPryBarSpot{300, 520, 220, 90}, kOwlSpot{700, 280, 180, 220},
    kTelescope{160, 300, 200, 260}, kCrystalSpot{560, 470, 100, 100};
constexpr double kBlinkMin = 4000, kBlinkMax = 6000, kBlinkOpen = 200;
}  // namespace ledge

// The slots crystalGiven and crystalTaken decide at the build whether the crystal lies here, and
// the owl's callback plays its fall with the same picture. The way back to the yard goes through
// rideDown, since a plain exit would set no request for the descent.
class BalloonLedge : public VhLocation {
public:
    static constexpr const char* kName = "vh_balloonledge";
    explicit BalloonLedge(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace ledge;
        addBackground();
        eng::Image* pryBar = addPicture("bar", "vh_balloonledge_prybar.jpg", kPryBar, !slotTrue(slot::pryBarTaken));
        crystal_ = addPicture("crystal", "vh_balloonledge_crystal.png", kCrystalRest, crystalLies());
        blink_ = addPicture("owlblink", "vh_balloonledge_owlblink.jpg", kOwlBlink, false);
        eng::Image* bubble = addPicture("owlpop", "vh_balloonledge_owlpop.png", kBubble, false);
        // With the anchor at its lower left corner, the bubble's spot point is that corner, not
        // the centre: it covers 760 to 960 across and 60 to 180 down.
        bubble->anchorX = 0;
        bubble->anchorY = 1;

        addStoppingSpot("right", kRightSide, [this] { rideDown(kRightSide); });
        addSpot("prybar", kPryBarSpot, [this, pryBar] {
            takeStep({.item = item::pryBar,
                      .slot = slot::pryBarTaken,
                      .hint = hint::takePryBar,
                      .picture = pryBar,
                      .message = row::pryBarTaken});
        });
        addCreature(vh::kOwl, kOwlSpot, bubble, [this](Hold h) { dropCrystal(h); });
        addSpot("telescope", kTelescope, [this] { telescope(); });
        addExit("crystalspot", kCrystalSpot, "vh_closeup_crystal", [this] { return crystalLies(); });
        // The strip is laid by hand because leaving must also set the lowering request, which a
        // back strip given just a scene name would leave out.
        const Spot strip{kStripX, kStripY, kStripW, kStripH};
        addSpot("back", strip, [this, strip] { rideDown(strip); });

        blinkLoop();
        finishBuild();
    }

private:
    bool crystalLies() const { return slotTrue(slot::crystalGiven) && !slotTrue(slot::crystalTaken); }

    // Both ways off the ledge ride the balloon down.
    void rideDown(Spot from) {
        // The check comes before the flag is set, so a refused ride leaves no request behind for a
        // later build to act on.
        if (!shell().registry.has("vh_balloon")) return;
        // Set before goTo, since the yard reads the flag in its constructor.
        shell().state.pleaseLowerBalloon = true;
        goTo("vh_balloon", from.centre());
    }

    // The cases run from the last stage back: once seen, a tap does nothing; with the lens placed
    // it opens the telescope's view; an empty hand opens the broken one. useStep is therefore
    // reached only with something in hand.
    void telescope() {
        if (slotTrue(slot::telescopeSeen)) return;
        if (slotTrue(slot::lensPlaced)) {
            goTo("vh_closeup_telescope", ledge::kTelescope.centre());
        } else if (holdingNothing()) {
            goTo("vh_closeup_telescope_broken", ledge::kTelescope.centre());
        } else {
            useStep(0, Use{.item = item::telescopicLens,
                           .slot = slot::lensPlaced,
                           .hint = hint::fitLens,
                           .hintOnlyIfOpen = true,
                           .sound = "sfx_vh_place_lens",
                           .message = row::lensFitted});
        }
    }

    void blinkLoop() {
        // One delay d drives both fades. With d = 5000 the blink fades in from 5000 to 5100, stays
        // to 5200 and is gone at 5300, when the next turn starts. The owl's sound comes at the
        // head of the turn, before that wait.
        ambientLoop([this](const std::function<void()>& again) {
            playSFX("sfx_vh_owl");
            const double d = randomMs(static_cast<int>(ledge::kBlinkMin), static_cast<int>(ledge::kBlinkMax));
            fadeTo(blink_, 1, 100, d);
            fadeTo(blink_, 0, 100, d + ledge::kBlinkOpen, again);
        });
    }

    // Dropped beside the owl, it falls and hops twice to where later builds draw it.
    void dropCrystal(Hold h) {
        using namespace ledge;
        playSFX("sfx_vh_owl_gives_gem");
        // Read before the picture is moved; the last move ends here, so the fall finishes exactly
        // where addPicture placed it.
        const eng::Vec2 rest{crystal_->x, crystal_->y};
        crystal_->x = kCrystalFrom.x;
        crystal_->y = kCrystalFrom.y;
        crystal_->rotation = 0;
        crystal_->alpha = 0;
        fadeTo(crystal_, 1, 200);
        struct Move {
            double at, ms;
            eng::Vec2 to;
            double rotation;
            eng::Easing easing;
        };
        // Each start is the previous start plus its length: 0 + 400, 400 + 150, 550 + 200, 750 +
        // 200, so the fall ends at 1150 ms. Changing one length means shifting the rows after it,
        // or the tweens would overlap or leave a gap.
        const Move moves[] = {{0, 400, kCrystalFalls, 45, eng::easing::inQuad},
                              {400, 150, kHop1, 90, eng::easing::linear},
                              {550, 200, kHop2, 180, eng::easing::linear},
                              {750, 200, kHop3, 270, eng::easing::linear},
                              {950, 200, rest, 359, eng::easing::linear}};
        for (const Move& m : moves) {
            eng::Tween t;
            t.delay = m.at;
            t.time = m.ms;
            t.x = m.to.x;
            t.y = m.to.y;
            t.rotation = m.rotation;
            t.easing = m.easing;
            // m has to be a reference: the address test finds the last row of the array, and a
            // copied m would match none, so the hold would not be released here.
            if (&m == &moves[std::size(moves) - 1]) t.onComplete = [h]() mutable { h.release(); };
            tween(crystal_, t);
        }
    }

    eng::Image* crystal_ = nullptr;
    eng::Image* blink_ = nullptr;
};

}  // namespace

void registerBalloon(shell::SceneRegistry& registry) {
    addLocation<BalloonYard>(registry);
    addLocation<BalloonControl>(registry);
    addLocation<BalloonLedge>(registry);
}

}  // namespace vh
