// The blacksmith's yard, with the log the hatchet splits, the tree the ladder climbs and the
// door its tile picture opens; and the workshop, whose furnace takes wood, is lit by the
// ignitor the abacus arms, and casts the silver ingot dropped into it into the kiln.
#include <memory>
#include <string>
#include <utility>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int logWhole = 6, logChopped = 7, woodTaken = 8, birdseedTaken = 9, fireboxEmpty = 10, woodIn = 11,
              fireboxWood = 12, fireboxBurning = 13, furnaceLit = 18, hopperCold = 23, hopperBurning = 24,
              ignitorNoWood = 25, treeBare = 38, ladderPlaced = 39, aboveDoor = 101;
}  // namespace row

// ==== The yard ================================================================================

namespace yard {
constexpr Spot kLog{380, 470, 200, 130}, kDoor{620, 300, 170, 260}, kLadder{140, 300, 120, 400};
constexpr Spot kTree{140, 260, 240, 480}, kLogSpot{380, 470, 200, 130}, kDoorSpot{620, 300, 170, 260},
    kAboveDoor{620, 140, 160, 50};
}  // namespace yard

class OutsideBlacksmith : public VhLocation {
public:
    static constexpr const char* kName = "vh_outside_blacksmith";
    explicit OutsideBlacksmith(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace yard;
        // The three log pictures share one place, and these two flags let exactly one of them
        // show: whole until chopped, then split, then the stump once the wood is taken.
        const bool chopped = slotTrue(slot::woodChopped), taken = slotTrue(slot::choppedWoodTaken);
        addBackground("vh_outsideblacksmith_bg.jpg");
        whole_ = addPicture("log1", "vh_outside_blacksmith_log1.jpg", kLog, !chopped);
        split_ = addPicture("log2", "vh_outside_blacksmith_log2.jpg", kLog, chopped && !taken);
        stump_ = addPicture("log3", "vh_outside_blacksmith_log3.jpg", kLog, chopped && taken);
        addPicture("closeddoor", "vh_blacksmith_door.jpg", kDoor, !slotTrue(slot::blacksmithDoorOpen));
        ladder_ = addPicture("ladder", "vh_outside_blacksmith_ladder.png", kLadder, slotTrue(slot::ladderPlaced));

        addSpot("tree", kTree, [this] { tree(); });
        addSpot("log", kLogSpot, [this] { log(); });
        addSpot("door", kDoorSpot, [this] {
            goTo(slotTrue(slot::blacksmithDoorOpen) ? "vh_blacksmith" : "vh_closeup_blacksmithdoorpuzzle",
                 kDoorSpot.centre());
        });
        addLook("abovedoor", kAboveDoor, row::aboveDoor);
        addBackStrip("vh_garden");
        finishBuild();
    }

private:
    // Goes by two slots: without the ladder a tap tries to place it, with the ladder it climbs to
    // the knot, and once star 1 is taken it does nothing.
    void tree() {
        if (!slotTrue(slot::ladderPlaced)) {
            useStep(row::treeBare, Use{.item = item::woodenLadder,
                                       .slot = slot::ladderPlaced,
                                       .hint = hint::placeLadder,
                                       .sound = "sfx_vh_place_ladder",
                                       .message = row::ladderPlaced,
                                       .then = [this] { ladder_->alpha = 1; }});
        } else if (!slotTrue(slot::star1Taken)) {
            playSFX("sfx_vh_climb_ladder");
            goTo("vh_closeup_treeknot");  // the zoom's point is the knot's, wherever the tap
        }
    }

    void log() {
        if (!slotTrue(slot::woodChopped)) {
            useStep(row::logWhole, Use{.item = item::hatchet,
                                       .slot = slot::woodChopped,
                                       .hint = hint::chopLog,
                                       .sound = "sfx_vh_chop_wood",
                                       .message = row::logChopped,
                                       .then = [this] {
                                           // Brings the pictures to the state the constructor
                                           // would build from woodChopped, since the scene isn't
                                           // rebuilt after the step.
                                           whole_->alpha = 0;
                                           split_->alpha = 1;
                                       }});
        } else {
            takeStep({.item = item::choppedWood,
                      .slot = slot::choppedWoodTaken,
                      .hint = hint::takeChoppedWood,
                      .picture = split_,
                      .emptied = stump_,
                      .message = row::woodTaken});
        }
    }

    eng::Image* whole_ = nullptr;
    eng::Image* split_ = nullptr;
    eng::Image* stump_ = nullptr;
    eng::Image* ladder_ = nullptr;
};

// ==== The workshop ============================================================================

namespace forge {
constexpr Spot kLight{700, 250, 30, 30}, kPipes{560, 220, 300, 200}, kTrunkOpen{820, 470, 200, 140},
    kBanner{820, 450, 140, 60}, kKilnOpen{700, 330, 160, 160}, kCasting{700, 340, 80, 60}, kWood{400, 470, 150, 60},
    kIgnitor{250, 380, 50, 50}, kFire{400, 460, 150, 66}, kHole{400, 250, 160, 160}, kIngot{400, 230, 90, 50},
    kSmoke{700, 300, 120, 160};
// The pump pivots on the middle of its bottom edge.
constexpr Spot kPump{560, 420, 60, 120};
constexpr Sheet kFireSheet{"vh_imagesheet_blacksmith_fire.jpg", 150, 66, 30, 912, 340};
constexpr Spot kFirebox{400, 470, 200, 110}, kIgnitorPanel{250, 380, 90, 90}, kHopper{400, 250, 160, 140},
    kKilnSpot{700, 330, 180, 180}, kSack{100, 470, 150, 160}, kTrunk{820, 490, 220, 120}, kKilnDoor{760, 330, 90, 190};

// The casting, in ms from the tap.
constexpr double kVeilAlpha = 0.7, kInMs = 500;
// One stretch of the fall. The time counts from the tap, while rotation and the offsets are
// measured from the ingot's resting state, not from the leg before. The legs must join end to end:
// 500 + 500 = 1000, 1000 + 100 = 1100, and the last ends at 1300 + 300 = 1600.
struct Leg {
    double at, ms, rotation, dx, dy;
};
// The ingot's fall into the furnace, leaving its mask's window.
constexpr Leg kLegs[] = {{500, 500, -30, 0, 40}, {1000, 100, -40, 0, 60}, {1100, 100, -50, 0, 80},
                         {1200, 100, -60, 0, 100}, {1300, 300, -80, 0, 180}};
// The ingot is hidden as its last leg ends at 1600. The veil and the hole fade from 1700 to 2200,
// and at 2200 castDone takes over.
constexpr double kIngotHiddenAt = 1600, kOutAt = 1700, kOutMs = 500;
// The cast, from the end of the ingot's fade.
constexpr double kSmokeMs = 2000, kSmokeFadeAt = 2000, kSmokeFadeMs = 1000, kSmokeDX = 4, kSmokeDY = -10;
constexpr double kPipesInMs = 1000, kCastEndsAt = 4000, kPipesOutMs = 500, kFireOutMs = 200;
constexpr double kPumpMs = 400, kPumpStretch = 1.4;
// One blink takes 1400 ms: up in 400, held until 600, then down to 0.2 over 800.
constexpr double kBlinkInMs = 400, kBlinkOutAt = 600, kBlinkOutMs = 800, kBlinkLow = 0.2, kFireInMs = 400;
}  // namespace forge

class Blacksmith : public VhLocation {
public:
    static constexpr const char* kName = "vh_blacksmith";
    explicit Blacksmith(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace forge;
        // Must come before the slots are read, as it may clear furnaceLit and set castingReady,
        // and the pictures and the fire below are built from those values.
        mendCasting();
        const bool placed = slotTrue(slot::ingotPlaced), lit = slotTrue(slot::furnaceLit);
        const bool kilnIsOpen = slotTrue(slot::kilnOpen), trunk = slotTrue(slot::trunkUnlocked);
        addBackground();
        red_ = addPicture("red", "vh_blacksmith_red.jpg", kLight, false);
        green_ = addPicture("green", "vh_blacksmith_green.jpg", kLight, false);
        pipes_ = addPicture("hotpipes", "vh_blacksmith_hotpipes.jpg", kPipes, false);
        pump_ = addPicture("pump", "vh_blacksmith_pump.png", kPump);
        pivotOnBottom(pump_, kPump);
        if (trunk) addPicture("trunkopen", "vh_blacksmith_trunkopen.jpg", kTrunkOpen);
        if (trunk && !slotTrue(slot::bannerTaken)) addPicture("banner", "vh_blacksmith_banner.jpg", kBanner);
        kilnOpen_ = addPicture("kilnopen", "vh_blacksmith_kilnopen.jpg", kKilnOpen, kilnIsOpen);
        casting_ = addPicture("key", "vh_blacksmith_key.jpg", kCasting, castingShows() && kilnIsOpen);
        // woodInFurnace is not cleared when the wood burns, so the log's picture also needs the
        // furnace unlit and no ingot placed; otherwise it would be back after the cast.
        wood_ = addPicture("log", "vh_blacksmith_log.jpg", kWood, slotTrue(slot::woodInFurnace) && !lit && !placed);
        ignitor_ = addPicture("ingniterbutton", "vh_blacksmith_ingniterbutton.jpg", kIgnitor, false);
        fire_ = addSprite("fire", kFireSheet, {{.name = "normal", .start = 1, .count = 30, .time = 2000}}, kFire);
        fire_->alpha = 0;
        veil_ = eng::newRect(*this, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
        veil_->name = named("veil");
        veil_->fill = {0, 0, 0, 1};
        veil_->alpha = 0;
        hole_ = addPicture("ingothole", "vh_blacksmith_ingothole.png", kHole, false);
        // The ingot goes in this masked layer so that the mask cuts it off as it falls past the
        // window's edge.
        eng::Group* chute = addMaskedLayer("ingotlayer", "vh_blacksmith_ingotmask.jpg");
        ingot_ = addPicture("ingot", "vh_blacksmith_ingot.png", kIngot, false, chute);
        smoke_ = addPicture("smoke", "vh_blacksmith_smoke1.png", kSmoke, false);
        pivotOnBottom(smoke_, kSmoke);

        addSpot("firebox", kFirebox, [this] { firebox(); });
        addSpot("ignitor", kIgnitorPanel, [this] { ignitor(); });
        addSpot("hopper", kHopper, [this] { hopper(); });
        addSpot("kiln", kKilnSpot, [this] { kiln(); });
        addSpot("sack", kSack, [this] {
            takeStep({.item = item::birdseed,
                      .slot = slot::birdseedTaken,
                      .hint = hint::takeBirdseed,
                      .message = row::birdseedTaken,
                      .sound = "sfx_vh_scoop_birdseed"});
        });
        addExit("trunk", kTrunk, "vh_closeup_trunk", [this] { return !slotTrue(slot::bannerTaken); });
        // Closing the kiln must not let the kiln beneath open it again on the same touch.
        addSpot("kilndoor", kKilnDoor, [this] { closeKiln(); }, [this] { return std::exchange(closing_, false); });
        // The fire burns on into the workshop's close-ups; only the way out puts it out.
        addExit("back", {kStripX, kStripY, kStripW, kStripH}, "vh_outside_blacksmith", {}, Leave::FadeLoopSound);

        // The blink invites a tap on the ignitor, so it runs just in the state where that tap can
        // matter: abacus solved, furnace not lit and no ingot placed.
        if (slotTrue(slot::abacusSolved) && !lit && !placed) startBlink();
        // Coming back to a burning furnace shows the fire at full strength at once; the fade
        // belongs to the moment of lighting in ignitor().
        if (lit) {
            startLoopSound("sfx_vh_burning_furnace");
            fire_->alpha = 1;
            fire_->play();
        }
        finishBuild();
    }

    void cleanUp() override {
        blinking_ = false;
        // The null test covers a clean-up that comes before the fire sprite has been made.
        if (fire_) fire_->pause();
        VhLocation::cleanUp();
    }

    bool blinking() const { return blinking_; }
    bool pumping() const { return pumping_; }

private:
    // Moves the anchor to the bottom edge and lowers y by half the height, so the picture stays
    // where it was but now stretches upwards. The pump, centred at 420 and 120 high, gets y 480.
    static void pivotOnBottom(eng::DisplayObject* o, Spot at) {
        o->anchorY = 1;
        o->y = at.y + at.h / 2;
    }

    // Says whether the casting lies in the kiln, not whether it can be seen; callers also look at
    // the kiln's door.
    bool castingShows() const { return slotTrue(slot::castingReady) && !slotTrue(slot::castingTaken); }

    // A run stopped during the casting left the ingot in the furnace: the cast is done at once
    // and the fire put out, so the casting can be had and nothing burns on for good.
    void mendCasting() {
        if (!slotTrue(slot::ingotPlaced)) return;
        // Ready and unlit is the state a finished cast leaves behind. An ingot placed with any
        // other pair means the cast was cut short: before castDone the casting isn't ready yet,
        // and during its last 4000 ms it is ready while the furnace still counts as lit.
        if (slotTrue(slot::castingReady) && !slotTrue(slot::furnaceLit)) return;
        setSlot(slot::castingReady, true);
        setSlot(slot::furnaceLit, false);
        saveGameData();
    }

    void firebox() {
        if (!slotTrue(slot::woodInFurnace)) {
            useStep(row::fireboxEmpty, Use{.item = item::choppedWood,
                                           .slot = slot::woodInFurnace,
                                           .hint = hint::fillFirebox,
                                           .sound = "sfx_vh_place_wood",
                                           .message = row::woodIn,
                                           .then = [this] { wood_->alpha = 1; }});
        } else if (!slotTrue(slot::castingReady)) {
            popText(slotTrue(slot::furnaceLit) ? row::fireboxBurning : row::fireboxWood);
        }
    }

    void ignitor() {
        // This guard comes first because a finished cast leaves the abacus solved, the wood slot
        // set and the furnace unlit, which would otherwise let the furnace be lit a second time.
        if (slotTrue(slot::ingotPlaced)) return;
        if (!slotTrue(slot::abacusSolved)) {
            goTo("vh_closeup_abacus", forge::kIgnitorPanel.centre());
        } else if (!slotTrue(slot::woodInFurnace)) {
            popText(row::ignitorNoWood);
        } else if (!slotTrue(slot::furnaceLit)) {
            retireHint(hint::lightFurnace);
            setSlot(slot::furnaceLit, true);
            saveGameData();
            playSFX("sfx_vh_ignitor");
            startLoopSound("sfx_vh_burning_furnace");
            // Stops the blink at its next round; fades already under way aren't cancelled here.
            blinking_ = false;
            wood_->alpha = 0;
            fadeTo(fire_, 1, forge::kFireInMs);
            fire_->play();
            popText(row::furnaceLit);
        }
    }

    // The ingot can go in once, and just while the furnace burns. From then on the scene runs by
    // itself through cast() and castDone().
    void hopper() {
        if (slotTrue(slot::ingotPlaced)) return;
        if (!slotTrue(slot::furnaceLit)) {
            popText(row::hopperCold);
            return;
        }
        useStep(row::hopperBurning, Use{.item = item::silverIngot,
                                        .slot = slot::ingotPlaced,
                                        .hint = hint::castSilverIngot,
                                        .sound = "sfx_vh_place_ingot",
                                        .then = [this] { cast(); }});
    }

    // The first tap opens the kiln and a tap on the open kiln goes to its close-up. Opening also
    // switches both lamps off and shows the casting if it is there to be taken.
    void kiln() {
        if (slotTrue(slot::kilnOpen)) {
            goTo("vh_closeup_kiln", forge::kKilnSpot.centre());
            return;
        }
        playSFX("sfx_vh_open_kiln");
        kilnOpen_->alpha = 1;
        red_->alpha = green_->alpha = 0;
        casting_->alpha = castingShows() ? 1 : 0;
        setSlot(slot::kilnOpen, true);
        saveGameData();
    }

    void closeKiln() {
        if (!slotTrue(slot::kilnOpen)) return;
        playSFX("sfx_vh_close_kiln");
        // The casting is a picture of its own in front of the kiln, so it has to be hidden
        // together with the open door.
        kilnOpen_->alpha = casting_->alpha = 0;
        setSlot(slot::kilnOpen, false);
        saveGameData();
        closing_ = true;
    }

    void startBlink() {
        blinking_ = true;
        ambientLoop([this](const std::function<void()>& again) {
            if (!blinking_) return;
            using namespace forge;
            fadeTo(ignitor_, 1, kBlinkInMs);
            // Only this second fade carries again, so a round ends when the light is back at its
            // low level. The first round rises from 0, later ones from 0.2.
            fadeTo(ignitor_, kBlinkLow, kBlinkOutMs, kBlinkOutAt, again);
        });
    }

    // The ingot drops into the burning furnace and comes out cast in the kiln, busy held
    // throughout (about 6.2 s).
    void cast() {
        using namespace forge;
        // The hold is passed on by value through the timer to castDone and released there at the
        // very end, 2200 + 4000 ms after the tap.
        Hold h = hold();
        playSFX("sfx_vh_furnace_sequence");
        fadeTo(veil_, kVeilAlpha, kInMs);
        fadeTo(hole_, 1, kInMs);
        fadeTo(ingot_, 1, kInMs);
        const double restY = ingot_->y;
        for (const Leg& l : kLegs) {
            eng::Tween t;
            t.delay = l.at;
            t.time = l.ms;
            t.rotation = l.rotation;
            // All five tweens are set up before the ingot starts to move, so each offset counts
            // from its resting place. From y 230 the legs end at 270, 290, 310, 330 and 410.
            t.x = ingot_->x + l.dx;
            t.y = restY + l.dy;
            tween(ingot_, t);
        }
        fadeTo(ingot_, 0, 10, kIngotHiddenAt);
        fadeTo(veil_, 0, kOutMs, kOutAt);
        fadeTo(hole_, 0, kOutMs, kOutAt);
        after(kOutAt + kOutMs, [this, h] { castDone(h); });
    }

    void castDone(Hold h) {
        using namespace forge;
        // The smoke starts at a tenth of its size and grows from its bottom edge to six times its
        // height, which makes a tall column of 160 * 6 = 960. It reaches full alpha at 2000 ms,
        // just when the fade-out begins.
        smoke_->xScale = smoke_->yScale = 0.1;
        smoke_->alpha = 0;
        eng::Tween rise;
        rise.time = kSmokeMs;
        rise.alpha = 1;
        rise.xScale = 1;
        rise.yScale = 6;
        rise.x = smoke_->x + kSmokeDX;
        rise.y = smoke_->y + kSmokeDY;
        tween(smoke_, rise);
        fadeTo(smoke_, 0, kSmokeFadeMs, kSmokeFadeAt);
        // Picture and slot are shut together, so the player has to open the kiln to find the
        // casting.
        kilnOpen_->alpha = casting_->alpha = 0;
        setSlot(slot::kilnOpen, false);
        // Saved at the start of the smoke, with furnaceLit left set until the end. If the run
        // stops in between, mendCasting recognises that pair and puts the fire out.
        setSlot(slot::castingReady, true);
        saveGameData();
        fadeTo(pipes_, 1, kPipesInMs);
        red_->alpha = 1;
        pumping_ = true;
        ambientLoop([this](const std::function<void()>& again) {
            if (!pumping_) return;
            eng::Tween up;
            up.time = forge::kPumpMs;
            up.yScale = forge::kPumpStretch;
            tween(pump_, up);
            eng::Tween down;
            down.delay = forge::kPumpMs;
            down.time = forge::kPumpMs;
            down.yScale = 1;
            // The downstroke alone carries again, so a stroke takes 400 + 400 ms and five of them
            // fit into the 4000 ms of the cast.
            down.onComplete = again;
            tween(pump_, down);
        });
        after(kCastEndsAt, [this, h]() mutable {
            h.release();
            // No new stroke starts after this; one already begun still finds its way back to scale
            // 1.
            pumping_ = false;
            fadeTo(pipes_, 0, kPipesOutMs);
            fire_->pause();
            fadeTo(fire_, 0, kFireOutMs);
            fadeLoopSound();
            green_->alpha = 1;
            // With castingReady already set, clearing this one puts the cast in its finished
            // state, which mendCasting leaves alone on later visits.
            setSlot(slot::furnaceLit, false);
            saveGameData();
        });
    }

    eng::Image* red_ = nullptr;
    eng::Image* green_ = nullptr;
    eng::Image* pipes_ = nullptr;
    eng::Image* pump_ = nullptr;
    eng::Image* kilnOpen_ = nullptr;
    eng::Image* casting_ = nullptr;
    eng::Image* wood_ = nullptr;
    eng::Image* ignitor_ = nullptr;
    eng::Sprite* fire_ = nullptr;
    eng::RectShape* veil_ = nullptr;
    eng::Image* hole_ = nullptr;
    eng::Image* ingot_ = nullptr;
    eng::Image* smoke_ = nullptr;
    bool blinking_ = false;
    bool pumping_ = false;
    // Set by closeKiln and used up by the kiln door's own query, so it lives for a single touch.
    bool closing_ = false;
};

}  // namespace

void registerBlacksmith(shell::SceneRegistry& registry) {
    addLocation<OutsideBlacksmith>(registry);
    addLocation<Blacksmith>(registry);
}

}  // namespace vh
