// Where game three begins: the bedroom, whose mantel code opens a portal in the fireplace; the
// room next door with the magic box, the crate and the painting over its nook; and, through the
// portal, the arrival shrine with its frog, the orb that raises a stair, and the way left to the
// planetarium square. The two rooms are home and follow the home music rule.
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
// Message numbers handed to popText and addLook below, so changing one changes what the player
// reads.
constexpr int stairsEmpty = 44, rainbowSky = 99, fireplaceClosed = 139, bedroomCeiling = 140, sideRoomEdge = 141,
              sideRoomCeiling = 142, sideRoomShelf = 143;
}  // namespace row

// ==== The bedroom =============================================================================

namespace bedroom {
constexpr Spot kPortal{480, 410, 300, 260};
constexpr double kMaskW = 900, kMaskH = 900;
// The mask keeps one x and moves only in y. A closed portal is built at the hidden y, an open one
// at 400. The wipe starts from the hidden y and measures its progress against it.
constexpr double kMaskX = -210, kMaskHiddenY = -150, kMaskOpenY = 400;
// The step is added once per frame, so the wipe lasts as many frames as it needs, whatever the
// clock says. 135 steps come to 249.75, still within 250; the 136th makes 251.6 and ends it,
// leaving the mask at y 101.6.
constexpr double kWipeStep = 1.85, kWipeLength = 250;
constexpr Spot kWall{480, 363, 300, 260};
constexpr Spot kBeam{480, 410, 120, 300};
constexpr Spot kBlock{480, 628, 1440, 110};
constexpr Spot kDoor{870, 330, 160, 420}, kCeiling{480, 50, 140, 70}, kMantel{480, 245, 380, 60},
    kFireplace{480, 410, 300, 220};
}  // namespace bedroom

// The scene is laid out from the saved slots each time it is built. While the mantel is unsolved
// its close-up can be entered; once it is solved and the portal is not yet open, the reveal plays
// the opening, and from then on the fireplace leads to the shrine.
class Bedroom : public VhLocation {
public:
    static constexpr const char* kName = "vh_intro1";
    explicit Bedroom(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace bedroom;
        // Read before the reveal below, so a visit that is about to open the portal still starts
        // with the wall up and the mask at its hidden place.
        const bool open = slotTrue(slot::fireplacePortalOpen);
        addBackground();
        portal_ = addPicture("portal", "vh_intro1_portal1.png", kPortal);
        portal_->setMask(eng::newMask(sh.engine, picture("vh_intro1_portalmask.jpg"), kMaskW, kMaskH));
        portal_->maskX = kMaskX;
        portal_->maskY = open ? kMaskOpenY : kMaskHiddenY;
        // A second portal picture at the same spot but without a mask. It starts hidden and is
        // used only by the opening, which fades it in over the masked one.
        portalCopy_ = addPicture("portalcopy", "vh_intro1_portal1.png", kPortal, false);
        eng::Group* wallLayer = addMaskedLayer("walllayer", "vh_intro1_wallmask.jpg");
        wall_ = addPicture("wall", "vh_intro1_wall.png", kWall, !open, wallLayer);
        beam_ = addPicture("lightbeam", "vh_intro1_lightbeam.png", kBeam, false);
        addPicture("block", "vh_intro1_block.jpg", kBlock);

        addExit("door", kDoor, "vh_intro2");
        addLook("ceiling", kCeiling, row::bedroomCeiling);
        // The condition is a function, not a value fixed at build, so it reads the slot afresh
        // whenever it is asked.
        addExit("mantel", kMantel, "vh_closeup_mantel", [this] { return !slotTrue(slot::mantelSolved); });
        addSpot("fireplace", kFireplace, [this] { fireplace(); });

        // The first slot is the cause and the second marks the opening as done. The handler gets a
        // Hold that it must release itself, which the wipe does on its last step.
        reveal(slot::mantelSolved, slot::fireplacePortalOpen, 1000, [this](Hold h) { openFireplacePortal(h); });
        finishBuild();
        homeMusic();
    }

private:
    void fireplace() {
        // Tests the portal slot and not the mantel's, so the way through stays shut until the wipe
        // has finished and set it.
        if (!slotTrue(slot::fireplacePortalOpen)) {
            popText(row::fireplaceClosed);
            return;
        }
        musicStageStep(1);
        playSFX("sfx_vh_travel_portal");
        goTo("vh_shrine1");
    }

    // Runs a per-frame mask wipe beside timed tweens for the wall, the beam and the portal copy.
    // The wipe alone decides when the scene is released, the shaking stops and the portal counts
    // as open.
    void openFireplacePortal(Hold h) {
        using namespace bedroom;
        playSFX("sfx_vh_open_fireplace");
        startShake();
        // The closure keeps its own copy of the hold, and mutable is what lets it release that
        // copy.
        auto wipe = [this, h]() mutable {
            portal_->maskY += kWipeStep;
            // Every step but the last leaves here. What follows therefore runs once, and the slot
            // is set and saved only after the whole wipe has been seen.
            if (portal_->maskY - kMaskHiddenY <= kWipeLength) return;
            h.release();
            stopFrame(wipe_);
            stopShake();
            setSlot(slot::fireplacePortalOpen, true);
            saveGameData();
        };
        // The handle is kept in a member because the closure has to stop itself later, when this
        // method has long returned.
        wipe_ = everyFrame(wipe);
        // Takes the first step at once instead of waiting for the next frame. One step moves the
        // mask by 1.85, far short of the end, so this call cannot reach the release.
        wipe();

        // The wall goes in two moves: from y 363 to 400 in the first 400 ms, then on to 600 by
        // 2200 ms. The second delay equals the first duration, so the two tweens on y meet without
        // overlapping.
        eng::Tween drop;
        drop.time = 400;
        drop.y = 400;
        tween(wall_, drop);
        eng::Tween away;
        away.delay = 400;
        away.time = 1800;
        away.y = 600;
        tween(wall_, away);

        // The beam flashes up between 100 and 150 ms at double height, then thins and fades from
        // 200 to 800 ms.
        eng::Tween flash;
        flash.delay = 100;
        flash.time = 50;
        flash.alpha = 1;
        flash.yScale = 2;
        tween(beam_, flash);
        eng::Tween fade;
        fade.delay = 200;
        fade.time = 600;
        fade.alpha = 0;
        fade.yScale = 0.1;
        tween(beam_, fade);

        // Between 1000 and 2000 ms the unmasked copy comes up, so the whole portal is seen
        // although the mask stops short of its open place at 400.
        fadeTo(portalCopy_, 1, 1000, 1000);
    }

    eng::Image* portal_ = nullptr;
    eng::Image* portalCopy_ = nullptr;
    eng::Image* wall_ = nullptr;
    eng::Image* beam_ = nullptr;
    eng::ListenerHandle wipe_ = 0;
};

// ==== The room next door ======================================================================

namespace sideroom {
constexpr Spot kNook{480, 192, 240, 180}, kOverlay{480, 200, 150, 110}, kPainting{480, 192, 260, 200};
// The painting rests at y 192, so it climbs 100 within its masked frame.
constexpr double kPaintingUpY = 92;
constexpr Spot kLeftEdge{40, 300, 100, 460}, kPaintingSpot{480, 192, 260, 200}, kCrate{700, 440, 260, 170},
    kRightEdge{920, 300, 100, 460}, kCeiling{480, 30, 220, 60}, kShelf{480, 78, 220, 28}, kMagicBox{250, 470, 150, 100};
}  // namespace sideroom

// The opened crate is the cause that sends the painting up and uncovers the nook. The painting
// picture serves only for that one slide; later visits show the nook and leave the painting
// hidden.
class SideRoom : public VhLocation {
public:
    static constexpr const char* kName = "vh_intro2";
    explicit SideRoom(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace sideroom;
        // Both flags are read before the reveal. On the visit that plays the slide, slid is still
        // false, so the nook and overlay are built hidden and have to be shown by hand further
        // down.
        const bool crate = slotTrue(slot::crateOpened), slid = slotTrue(slot::paintingSlidUp);
        addBackground();
        eng::Image* nook = addPicture("nook", "vh_intro2_nook.jpg", kNook, crate && slid);
        eng::Image* overlay =
            addPicture("overlay", "vh_intro2_overlay.jpg", kOverlay, crate && slid && !slotTrue(slot::overlayTaken));
        eng::Group* frame = addMaskedLayer("paintinglayer", "vh_intro2_paintingmask.jpg");
        // Built hidden whatever the slots say; the reveal branch below is the one place that shows
        // it.
        painting_ = addPicture("painting", "vh_intro2_painting.png", kPainting, false, frame);

        addLook("leftedge", kLeftEdge, row::sideRoomEdge);
        addExit("paintingspot", kPaintingSpot, "vh_closeup_intro2painting",
                [this] { return !slotTrue(slot::overlayTaken); });
        addExit("crate", kCrate, "vh_closeup_crate", [this] { return !slotTrue(slot::crateOpened); });
        addLook("rightedge", kRightEdge, row::sideRoomEdge);
        addLook("ceiling", kCeiling, row::sideRoomCeiling);
        addLook("shelf", kShelf, row::sideRoomShelf);
        addExit("magicbox", kMagicBox, "vh_closeup_magicbox", [this] { return !slotTrue(slot::magicBoxOpened); });
        addBackStrip("vh_intro1");

        // A true result means the slide is due on this visit. The nook and the overlay must then
        // be visible behind the painting before it moves, and the overlay stays hidden if it was
        // already taken.
        if (reveal(slot::crateOpened, slot::paintingSlidUp, 1000, [this](Hold h) { slidePainting(h); })) {
            nook->alpha = painting_->alpha = 1;
            overlay->alpha = slotTrue(slot::overlayTaken) ? 0 : 1;
        }
        finishBuild();
        homeMusic();
    }

private:
    void slidePainting(Hold h) {
        eng::Tween up;
        up.time = 1000;
        up.y = sideroom::kPaintingUpY;
        // The hold lasts as long as the slide and is released by the tween's end, one second after
        // the start.
        up.onComplete = [h]() mutable { h.release(); };
        tween(painting_, up);
    }

    eng::Image* painting_ = nullptr;
};

// ==== The arrival shrine ======================================================================

namespace shrine {
constexpr Spot kRainbow{150, 100, 400, 200}, kLittleDoor{130, 330, 80, 120};
constexpr Spot kFrogBlink{760, 470, 120, 80}, kThroat{742, 500, 90, 70}, kBubble{800, 420, 220, 140};
constexpr double kThroatTurn = 15, kThroatRestW = 0.5, kThroatRestH = 0.2, kThroatDX = 22, kThroatDY = -13;
constexpr Spot kCloud{100, 120, 1024, 364};
constexpr double kCloudSpeed = 0.4, kCloudWrapAt = 780, kCloudRestart = -780;
constexpr double kOrbLowY = 400, kOrbHighY = 280;
// The orb and both glows share one centre, so raising them to the same y keeps them together.
constexpr Spot kGlow2{480, kOrbLowY, 260, 260}, kGlow1{480, kOrbLowY, 200, 200}, kOrb{480, kOrbLowY, 110, 110};
constexpr Spot kSymbols{480, 470, 200, 90};
// Each step lies 20 to the right of and 40 above the one before, from (420, 520) up to (520, 320).
constexpr Spot kStep[6] = {{420, 520, 80, 30}, {440, 480, 80, 30}, {460, 440, 80, 30},
                           {480, 400, 80, 30}, {500, 360, 80, 30}, {520, 320, 80, 30}};
constexpr Spot kStairs{480, 250, 260, 240}, kBlock{480, 560, 300, 120};
constexpr Spot kPearl{700, 560, 60, 50};
// Offset from the pearl's rest place to where its fall starts: (700, 560) becomes (820, 520).
constexpr double kPearlFromDX = 120, kPearlFromDY = -40;
constexpr Spot kStairsSpot{480, 250, 260, 240}, kLeftSide{60, 320, 160, 560}, kPearlSpot{700, 570, 110, 60},
    kFrogSpot{760, 470, 170, 130}, kShrine{480, 455, 200, 150}, kSky{150, 100, 400, 200};
}  // namespace shrine

// Two chains run here. Placing the orb raises it and builds the stair that climb uses, and the
// frog gives up a pearl that then opens its own close-up. The cloud, the blinking, the throat and
// the glows carry on beside them.
class ArrivalShrine : public VhLocation {
public:
    static constexpr const char* kName = "vh_shrine1";
    explicit ArrivalShrine(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace shrine;
        // An orb placed but not yet raised is a state of its own: the orb shows at its low place
        // without glows, symbols or stair, ready for the reveal to play.
        const bool placed = slotTrue(slot::shrine1OrbPlaced), raised = placed && slotTrue(slot::shrine1StairsShown);
        addBackground();
        addPicture("rainbow", "vh_shrine1_rainbow.jpg", kRainbow, rainbowStands());
        addPicture("littledoor", "vh_shrine1_littledoor.jpg", kLittleDoor, slotTrue(slot::planetariumDoorOpen));
        eng::Image* blink = addPicture("frogblink", "vh_shrine1_frogblink.jpg", kFrogBlink, false);
        throat_ = addPicture("frogthroat", "vh_shrine1_frogthroat.png", kThroat, false);
        // The anchor is the top right corner, so the throat turns and swells from that point and
        // not from its middle.
        throat_->anchorX = 1;
        throat_->anchorY = 0;
        // Both poses are reckoned from this rest place, so it must be stored before restThroat is
        // called.
        throatRest_ = {throat_->x, throat_->y};
        restThroat();
        eng::Image* bubble = addPicture("frogpop", "vh_shrine1_frogpop.png", kBubble, false);
        // Anchored at its bottom left corner, so the bubble's x and y name that corner.
        bubble->anchorX = 0;
        bubble->anchorY = 1;
        eng::Group* sky = addMaskedLayer("cloudlayer", "vh_shrine1_cloudmask.jpg");
        cloud_ = addPicture("cloud", "vh_shrine1_cloud1.png", kCloud, true, sky);
        eng::Group* orb = addLayer("orbgroup");
        glow2_ = addPicture("orbglow2", "vh_shrine1_orbglow2.png", kGlow2, raised, orb);
        glow1_ = addPicture("orbglow1", "vh_shrine1_orbglow1.png", kGlow1, raised, orb);
        orb_ = addPicture("orb", "vh_shrine1_orb.png", kOrb, placed, orb);
        // After the stair has been shown, the orb and glows are put straight at the height the
        // animation would have brought them to.
        if (raised)
            for (eng::Image* p : {glow2_, glow1_, orb_}) p->y = kOrbHighY;
        symbols_ = addPicture("symbols", "vh_shrine1_symbols.jpg", kSymbols, raised);
        // The six steps are always built hidden, because they belong to the raising only. On later
        // visits the single stairs picture stands in their place.
        for (int i = 0; i < 6; ++i)
            steps_[i] = addPicture("step" + std::to_string(i + 1), "vh_shrine1_step" + std::to_string(i + 1) + ".png",
                                   kStep[i], false);
        stairs_ = addPicture("stairs", "vh_shrine1_stairs.png", kStairs, raised);
        addPicture("block", "vh_shrine1_block.png", kBlock);
        pearl_ = addPicture("pearl", "vh_shrine1_pearl.png", kPearl,
                            slotTrue(slot::pearlGiven) && !slotTrue(slot::pearlTaken));

        addSpot("stairsspot", kStairsSpot, [this] { climb(); });
        addExit("left", kLeftSide, "vh_outside_planetarium");
        addExit("pearlspot", kPearlSpot, "vh_closeup_pearl",
                [this] { return slotTrue(slot::pearlGiven) && !slotTrue(slot::pearlTaken); });
        addCreature(vh::kFrog, kFrogSpot, bubble, [this](Hold h) { dropPearl(h); });
        addExit("shrine", kShrine, "vh_closeup_shrine1", [this] { return !slotTrue(slot::shrine1OrbPlaced); });
        // Over the sky only: the lower part of the way left stays open beneath the rainbow.
        addSpot(
            "sky", kSky, [this] {
                // The spot covers y 0 to 200 and the way left y 40 to 600, so they share the band
                // from 40 to 200. The condition below ties the sky spot to the rainbow and leaves
                // that band to the way left otherwise.
                if (rainbowStands()) popText(row::rainbowSky);
            },
            [this] { return rainbowStands(); });

        reveal(slot::shrine1OrbPlaced, slot::shrine1StairsShown, 500, [this](Hold h) { raiseShrineOrb(h); });

        driftCloud(cloud_, kCloudSpeed, kCloudWrapAt, kCloudRestart);
        blinkLoop(blink, 2000, 6000, 500);
        // The loop hands puffThroat a function that starts the next round, and each puff must call
        // it or the frog falls still.
        ambientLoop([this](const std::function<void()>& again) { puffThroat(again); });
        if (placed) spinOrbGlows(glow1_, glow2_);
        finishBuild();
    }

private:
    // The rainbow stands from the machine being switched on until star 3 is taken. The picture and
    // the sky spot both ask here, so they agree.
    bool rainbowStands() const { return slotTrue(slot::rainbowMachineOn) && !slotTrue(slot::star3Taken); }

    void climb() {
        // Asks for the orb, not for the finished stair; without it the player gets a message and
        // stays.
        if (!slotTrue(slot::shrine1OrbPlaced)) {
            popText(row::stairsEmpty);
            return;
        }
        musicStageStep(2);
        goTo("vh_outside_alchemy");
    }

    // The throat at rest (hidden, turned, squashed) or swollen (shown, whole, 22 right, 13 up).
    eng::Tween throatPose(bool swollen) const {
        eng::Tween t;
        t.alpha = swollen ? 1 : 0;
        t.rotation = swollen ? 0 : shrine::kThroatTurn;
        t.xScale = swollen ? 1 : shrine::kThroatRestW;
        t.yScale = swollen ? 1 : shrine::kThroatRestH;
        t.x = throatRest_.x + (swollen ? shrine::kThroatDX : 0);
        t.y = throatRest_.y + (swollen ? shrine::kThroatDY : 0);
        return t;
    }
    void restThroat() {
        const eng::Tween rest = throatPose(false);
        throat_->alpha = *rest.alpha;
        throat_->rotation = *rest.rotation;
        throat_->xScale = *rest.xScale;
        throat_->yScale = *rest.yScale;
        throat_->x = *rest.x;
        throat_->y = *rest.y;
    }

    // One round of the throat. With a wait of 4000 ms, the croak and the swelling start at 4000,
    // the throat is full at 4400, it shrinks from 4500 to 4700, and then the next round begins
    // with a new random wait.
    void puffThroat(const std::function<void()>& again) {
        restThroat();
        const double d = randomMs(3000, 6000);
        after(d, [this] {
            // The wait may end while the scene is not on show, so this is asked when the sound is
            // due and not when the round starts.
            if (isShown()) playSFX("sfx_vh_frog");
        });
        eng::Tween swell = throatPose(true);
        swell.delay = d;
        swell.time = 400;
        swell.easing = eng::easing::outBounce;
        tween(throat_, swell);
        eng::Tween shrink = throatPose(false);
        // Measured from the same wait as the swelling, which takes 400 ms; this leaves 100 ms at
        // full size and keeps the two tweens apart.
        shrink.delay = d + 500;
        shrink.time = 200;
        shrink.onComplete = again;
        tween(throat_, shrink);
    }

    // The orb rises first, then the stair appears in two layers. The hold is passed to the last
    // fade, so it is released at 4200 ms.
    void raiseShrineOrb(Hold h) {
        raiseOrb(orb_, glow1_, glow2_, symbols_, shrine::kOrbHighY);
        // Each step starts 200 ms after the one before: the first at 1800, the sixth at 2800,
        // fully shown at 3100. The stairs picture begins at 3400, when all six are in place.
        for (int i = 0; i < 6; ++i) fadeTo(steps_[i], 1, 300, 1800 + 200.0 * i);
        fadeTo(stairs_, 1, 800, 3400, [h]() mutable { h.release(); });
    }

    void dropPearl(Hold h) {
        playSFX("sfx_vh_frog_gives_pearl");
        // The rest place is taken from the picture before it is moved, since the tween must bring
        // the pearl back there.
        const double restX = pearl_->x, restY = pearl_->y;
        pearl_->x = restX + shrine::kPearlFromDX;
        pearl_->y = restY + shrine::kPearlFromDY;
        // It starts upside down and unseen, fades in within 200 ms and turns upright over the full
        // second of the fall.
        pearl_->rotation = 180;
        pearl_->alpha = 0;
        fadeTo(pearl_, 1, 200);
        eng::Tween settle;
        settle.time = 1000;
        settle.easing = eng::easing::outQuad;
        settle.x = restX;
        settle.y = restY;
        settle.rotation = 0;
        settle.onComplete = [h]() mutable { h.release(); };
        tween(pearl_, settle);
    }

    eng::Image* throat_ = nullptr;
    eng::Vec2 throatRest_;
    eng::Image* cloud_ = nullptr;
    eng::Image* glow1_ = nullptr;
    eng::Image* glow2_ = nullptr;
    eng::Image* orb_ = nullptr;
    eng::Image* symbols_ = nullptr;
    eng::Image* steps_[6] = {};
    eng::Image* stairs_ = nullptr;
    eng::Image* pearl_ = nullptr;
};

}  // namespace

// Each class brings its scene name in kName. The goTo and addExit calls use the same names as
// plain strings, so a renamed scene must be changed in both places.
void registerHome(shell::SceneRegistry& registry) {
    addLocation<Bedroom>(registry);
    addLocation<SideRoom>(registry);
    addLocation<ArrivalShrine>(registry);
}

}  // namespace vh
