// Between the chasm and the city edge: the bell tower's gate, locked until the small gear turns
// its wheels, with a fern whose drip fills the empty tincture bottle; the tower's ground floor
// with the bucket, the barrel, the light-puzzle door and the blueprints; the bell chamber, whose
// bells rung 2, 3, 1, 4, 3, 1 once the cave wall has been read open the cubby of orb 3; and the
// squirrel tree, whose hook lowers the bucket for the wax stamp and whose squirrel trades the
// acorns for the empty bottle.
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
constexpr int lowerRight = 78, bucketTaken = 106, hookEmpty = 111, candleTaken = 113, cubbyShut = 123,
              dripEmpty = 130, gateLocked = 136;
}  // namespace row

// A black sheet over the whole scene, for the held close looks at an item.
eng::RectShape* addShade(VhFrame& scene) {
    // Built unseen at alpha 0 and sized to the background, so a close look need only fade it up;
    // fillTinctureBottle takes it to 0.7.
    eng::RectShape* r = eng::newRect(scene, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
    r->name = scene.named("shade");
    r->fill = {0, 0, 0, 1};
    r->alpha = 0;
    return r;
}

// ==== The bell tower's gate ===================================================================

namespace gate {
constexpr Spot kPortcullis{480, 330, 220, 260}, kLeftDoor{428, 345, 104, 250}, kRightDoor{532, 345, 104, 250};
// The slide of 110 carries each 104 wide door clear of its closed place, and the rise equals the
// portcullis's height, so its foot ends at 200, where its top was.
constexpr double kDoorSlide = 110, kPortcullisRise = 260;
constexpr Spot kLock{480, 345, 210, 250}, kShadow{480, 480, 300, 50};
constexpr double kShadowAlpha = 0.5;
constexpr double kDropX = 790, kDropTopY = 225, kDropLandY = 400;
constexpr Spot kDrop{kDropX, kDropTopY, 20, 34};
constexpr Spot kStopper{468, 250, 70, 44}, kGreen{480, 0, 150, 300}, kBottle{480, 400, 200, 320},
    kPatch{480, 430, 150, 250};
// Centre heights of the 300 tall liquid: its top edge climbs from 590 - 150 = 440 to 409 - 150 =
// 259.
constexpr double kGreenLowY = 590, kGreenHighY = 409;
constexpr double kStopperOutDX = -30, kStopperOutDY = -40, kStopperTurn = -20;
constexpr Spot kGears{230, 300, 130, 130};
// The way to the squirrel tree; the drip covers its upper part only.
constexpr Spot kWay{830, 330, 200, 300}, kDrip{790, 280, 110, 200}, kGate{480, 345, 220, 280},
    kLowerRight{880, 510, 160, 50};
}  // namespace gate

// Two slots steer the gate: gearsFixed makes it passable, and belltowerGateShown tells that the
// opening has been played. The filling of the bottle is a separate sequence, which ends the drip
// for later builds through tinctureFilled.
class BelltowerGate : public VhLocation {
public:
    static constexpr const char* kName = "vh_outside_belltower";
    explicit BelltowerGate(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace gate;
        const bool filled = slotTrue(slot::tinctureFilled);
        // With the gears fixed but the opening not yet shown, the doors must still be built
        // closed, because openGate slides these same pictures apart.
        const bool open = slotTrue(slot::gearsFixed) && slotTrue(slot::belltowerGateShown);
        addBackground();
        eng::Group* doors = addMaskedLayer("doorlayer", "vh_outside_belltower_doormask.jpg");
        portcullis_ = addPicture("portcullis", "vh_outsidebelltower_portcullis.png", kPortcullis, false, doors);
        leftDoor_ = addPicture("leftdoor", "vh_outside_belltower_leftdoor.jpg", kLeftDoor, !open, doors);
        rightDoor_ = addPicture("rightdoor", "vh_outside_belltower_rightdoor.jpg", kRightDoor, !open, doors);
        lock_ = addPicture("locked", "vh_outside_belltower_locked.jpg", kLock, false);
        addPicture("doorshadow", "vh_outside_belltower_doorshadow.png", kShadow)->alpha = kShadowAlpha;
        drop_ = addPicture("drop", "vh_outside_belltower_drip.png", kDrop, false);
        // Anchored at its top, the drop hangs from y 225 and grows downward as dripTurn scales it
        // up.
        drop_->anchorY = 0;
        shade_ = addShade(*this);
        stopper_ = addPicture("stopper", "vh_outsidebelltower_stopper.png", kStopper, false);
        stopper_->anchorX = 0;
        stopper_->anchorY = 1;
        eng::Group* fill = addMaskedLayer("filllayer", "vh_outsidebelltower_bottlemask.jpg");
        green_ = addPicture("green", "vh_outsidebelltower_green.png", {kGreen.x, kGreenLowY, kGreen.w, kGreen.h},
                            false, fill);
        bottle_ = addPicture("bottle", "vh_outsidebelltower_bottle.png", kBottle, false);
        patch_ = addPicture("greenfix", "vh_outsidebelltower_greenfix.png", kPatch, false);

        addExit("gears", kGears, "vh_closeup_gears", [this] { return !slotTrue(slot::gearsFixed); });
        addExit("way", kWay, "vh_squirreltree");
        addStoppingSpot("drip", kDrip, [this] { drip(); });
        addSpot("gate", kGate, [this] { tapGate(); });
        addLook("lowerright", kLowerRight, row::lowerRight);
        addBackStrip("vh_chasm");

        // tinctureFilled keeps the loop from starting in later builds; dripping_ stops one already
        // running in this build.
        if (!filled) ambientLoop([this](const std::function<void()>& again) { dripTurn(again); });
        reveal(slot::gearsFixed, slot::belltowerGateShown, 500, [this](Hold h) { openGate(h); });
        finishBuild();
    }

private:
    void tapGate() {
        if (slotTrue(slot::gearsFixed)) {
            goTo("vh_belltower1");
            return;
        }
        playSFX("sfx_vh_locked_belltower");
        lock_->alpha = 1;
        fadeTo(lock_, 0, 100, 100);
        popText(row::gateLocked);
    }

    void drip() {
        if (slotTrue(slot::tinctureFilled)) return;
        // No slot is given and the bottle is kept, because fillTinctureBottle sets tinctureFilled
        // itself and swaps the bottle when the animation ends.
        useStep(row::dripEmpty, Use{.item = item::emptyTinctureBottle,
                                    .hint = hint::fillTinctureBottle,
                                    .keep = true,
                                    .then = [this] { fillTinctureBottle(); }});
    }

    // A drop swells under the fern and falls; no new one starts once the bottle is filled.
    void dripTurn(const std::function<void()>& again) {
        using namespace gate;
        // The last turn left the drop at y 400 and fully grown, so it is put back before the wait.
        drop_->y = kDropTopY;
        drop_->alpha = 0;
        drop_->yScale = 0.1;
        after(randomMs(1000, 3000), [this, again] {
            // The bottle may be filled during the wait or during the fall, so dripping_ is tested
            // after both. A drop already falling finishes, but asks for no new turn.
            if (!dripping_) return;
            playSFX("sfx_vh_fern_drip");
            eng::Tween swell;
            swell.time = 600;
            swell.easing = eng::easing::outBounce;
            swell.alpha = 1;
            swell.yScale = 1;
            tween(drop_, swell);
            // The fall waits out the 600 ms swell, so with its own 500 ms and the random wait a
            // turn takes 2100 to 4100 ms.
            eng::Tween fall;
            fall.delay = 600;
            fall.time = 500;
            fall.y = kDropLandY;
            fall.onComplete = [this, again] {
                if (dripping_) again();
            };
            tween(drop_, fall);
        });
    }

    // The slot is on file from the start and the swap comes at the end; a stop in between is
    // mended by the next location's build (the frame's pending swaps).
    void fillTinctureBottle() {
        using namespace gate;
        // Times from here: shade, stopper and bottle fade in by 500 ms; the stopper is drawn out
        // from 700 to 1100; the liquid rises from 1000 to 2200; the stopper returns from 2500 to
        // 2900; the close look fades away until 3400. The hold lasts through it.
        Hold h = hold();
        setSlot(slot::tinctureFilled, true);
        saveGameData();
        dripping_ = false;
        playSFX("sfx_vh_fill_tincture");
        for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{shade_, stopper_, bottle_})
            fadeTo(o, o == shade_ ? 0.7 : 1, 500);
        // Kept before the stopper moves, as the back tween needs the resting place: out goes from
        // 468, 250 to 438, 210 and back returns from there.
        const eng::Vec2 in{stopper_->x, stopper_->y};
        eng::Tween out;
        out.delay = 700;
        out.time = 400;
        out.easing = eng::easing::outQuad;
        out.x = in.x + kStopperOutDX;
        out.y = in.y + kStopperOutDY;
        out.rotation = kStopperTurn;
        tween(stopper_, out);
        green_->alpha = 1;
        eng::Tween rise;
        rise.delay = 1000;
        rise.time = 1200;
        rise.easing = eng::easing::inOutQuad;
        rise.y = kGreenHighY;
        tween(green_, rise);
        eng::Tween back;
        back.delay = 2500;
        back.time = 400;
        back.easing = eng::easing::outQuad;
        back.x = in.x;
        back.y = in.y;
        back.rotation = 0;
        tween(stopper_, back);
        after(2900, [this] {
            green_->alpha = 0;
            patch_->alpha = 1;
            for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{shade_, stopper_, patch_, bottle_})
                fadeTo(o, 0, 500);
        });
        // 3400 is the 2900 ms start of the last fade plus its 500 ms, so the item changes when the
        // close look is gone. Moving one time means moving the other.
        after(3400, [this, h]() mutable {
            replaceItem(item::emptyTinctureBottle, item::fullTinctureBottle);
            h.release();
        });
    }

    // Needs the doors built closed and the portcullis in its low place, hidden. The portcullis
    // tween is the longest, 1500 ms against 1200, so the hold is released from it.
    void openGate(Hold h) {
        using namespace gate;
        portcullis_->alpha = 1;
        // The left door goes from 428 to 318, the right from 532 to 642. The first std::pair fixes
        // the element type, so the second can be bare braces.
        for (auto [door, dx] : {std::pair{leftDoor_, -kDoorSlide}, {rightDoor_, kDoorSlide}}) {
            eng::Tween slide;
            slide.time = 1200;
            slide.easing = eng::easing::inOutQuad;
            slide.x = door->x + dx;
            tween(door, slide);
        }
        eng::Tween up;
        up.time = 1500;
        up.easing = eng::easing::inOutQuad;
        up.y = portcullis_->y - kPortcullisRise;
        up.onComplete = [h]() mutable { h.release(); };
        tween(portcullis_, up);
    }

    bool dripping_ = true;
    eng::Image* portcullis_ = nullptr;
    eng::Image* leftDoor_ = nullptr;
    eng::Image* rightDoor_ = nullptr;
    eng::Image* lock_ = nullptr;
    eng::Image* drop_ = nullptr;
    eng::RectShape* shade_ = nullptr;
    eng::Image* stopper_ = nullptr;
    eng::Image* green_ = nullptr;
    eng::Image* bottle_ = nullptr;
    eng::Image* patch_ = nullptr;
};

// ==== The tower's ground floor ================================================================

namespace ground {
constexpr Spot kBucket{250, 480, 100, 110}, kDoor{480, 300, 180, 300}, kLid{720, 420, 150, 60};
constexpr Spot kBucketSpot{250, 480, 130, 130}, kBarrel{720, 460, 170, 170}, kDoorSpot{480, 300, 180, 300},
    kBlueprints{110, 300, 160, 130};
}  // namespace ground

class BelltowerGround : public VhLocation {
public:
    static constexpr const char* kName = "vh_belltower1";
    explicit BelltowerGround(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace ground;
        addBackground();
        eng::Image* bucket = addPicture("bucket", "vh_belltower1_bucket.jpg", kBucket, !slotTrue(slot::bucketTaken));
        addPicture("door", "vh_belltower1_door.jpg", kDoor, !slotTrue(slot::belltowerDoorOpen));
        addPicture("lid", "vh_belltower1_lid.jpg", kLid, !slotTrue(slot::barrelPried));

        addSpot("bucketspot", kBucketSpot, [this, bucket] {
            takeStep({.item = item::woodenBucket,
                      .slot = slot::bucketTaken,
                      .hint = hint::takeBucket,
                      .picture = bucket,
                      .message = row::bucketTaken});
        });
        // The lid depends on barrelPried but this exit on shearsTaken, so an opened barrel can
        // still be entered while the shears are not yet taken.
        addExit("barrel", kBarrel, "vh_closeup_barrel", [this] { return !slotTrue(slot::shearsTaken); });
        addSpot("doorspot", kDoorSpot, [this] {
            goTo(slotTrue(slot::belltowerDoorOpen) ? "vh_belltower2" : "vh_closeup_belltowerdoor",
                 kDoorSpot.centre());
        });
        addExit("blueprints", kBlueprints, "vh_closeup_blueprints",
                [this] { return !slotTrue(slot::compassCircleDrawn); });
        addBackStrip("vh_outside_belltower");
        finishBuild();
    }
};

// ==== The bell chamber ========================================================================

namespace chamber {
constexpr int kBells = 4;
constexpr std::array<int, 6> kOrder = {2, 3, 1, 4, 3, 1};
// Bell i's hanging point (bell 1 the rightmost); its parts stand below it.
constexpr double bellX(int i) { return 750 - 180.0 * (i - 1); }
constexpr double kHangY = 110;
// Places inside a bell's group, whose origin is the hanging point, so turning the group swings
// block, bell and striker about it.
constexpr Spot kBlock{0, 0, 150, 40}, kBell{0, 100, 140, 150}, kStriker{0, 40, 24, 140};
constexpr Spot kCandle{860, 470, 60, 100}, kGlow{480, 470, 110, 110}, kPanel{480, 470, 120, 120};
constexpr double kPanelDownY = 550;
constexpr Spot kCandleSpot{860, 470, 90, 130}, kStairs{80, 430, 140, 220}, kCubby{480, 470, 130, 130};
// Spots 160 wide at 180 apart leave gaps of 20, so no tap can ring two bells: bell 1 covers 670 to
// 830, bell 2 490 to 650.
constexpr Spot bellSpot(int i) { return {bellX(i), 200, 160, 220}; }
}  // namespace chamber

// Ringing runs from a spot to ringBell, which plays the swing and adds the bell to entry_;
// checkBellSequence then keeps, clears or accepts the entry, and acceptance leads to
// openBellCubby.
class BellChamber : public VhLocation {
public:
    static constexpr const char* kName = "vh_belltower2";
    explicit BellChamber(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace chamber;
        const bool solved = slotTrue(slot::bellsSolved);
        addBackground();
        eng::Image* candle = addPicture("candle", "vh_belltower2_candle.jpg", kCandle, !slotTrue(slot::candleTaken));
        // Bells are numbered from 1 in the picture names, spots and kOrder, but stored from 0,
        // hence the i - 1.
        for (int i = 1; i <= kBells; ++i) {
            const std::string n = std::to_string(i);
            eng::Group* bell = addLayer("bellgroup" + n);
            bell->x = bellX(i);
            bell->y = kHangY;
            addPicture("bell" + n, "vh_belltower2_bell" + n + ".png", kBell, true, bell);
            eng::Image* striker = addPicture("striker" + n, "vh_belltower2_striker.png", kStriker, true, bell);
            striker->anchorY = 0;
            addPicture("block" + n, "vh_belltower2_block" + n + ".png", kBlock, true, bell);
            bells_[i - 1] = {bell, striker, false};
        }
        glow_ = addPicture("glow", "vh_belltower2_glow.png", kGlow, solved && !slotTrue(slot::orb3Taken));
        panel_ = addPicture("panel", "vh_belltower2_panel.png", kPanel, !solved,
                            addMaskedLayer("panellayer", "vh_belltower2_mask.jpg"));

        for (int i = kBells; i >= 1; --i) addSpot("bell" + std::to_string(i) + "spot", bellSpot(i), [this, i] { ringBell(i); });
        addSpot("candlespot", kCandleSpot, [this, candle] {
            takeStep({.item = item::whiteCandle,
                      .slot = slot::candleTaken,
                      .hint = hint::takeCandle,
                      .picture = candle,
                      .message = row::candleTaken});
        });
        addExit("stairs", kStairs, "vh_belltower1");
        // Three cases: shut gives the message, open with the orb leads to the nook, and open with
        // the orb gone does nothing.
        addSpot("cubby", kCubby, [this] {
            if (!slotTrue(slot::bellsSolved))
                popText(row::cubbyShut);
            else if (!slotTrue(slot::orb3Taken))
                goTo("vh_closeup_belltower2nook", kCubby.centre());
        });
        addBackStrip("vh_belltower1");
        finishBuild();
    }

    const std::vector<int>& entry() const { return entry_; }

private:
    struct Bell {
        eng::Group* group;
        eng::Image* striker;
        bool swinging;  // until the striker's return ends: the bell's only lock
    };

    void ringBell(int i) {
        Bell& b = bells_[i - 1];
        // A ring is ignored once the puzzle is solved, and while this bell's striker moves, 200 +
        // 1200 = 1400 ms. Ignored rings don't reach entry_, and the other bells can be rung
        // meanwhile.
        if (slotTrue(slot::bellsSolved) || b.swinging) return;
        b.swinging = true;
        playSFX("sfx_vh_belltower_bell_" + std::to_string(i));
        eng::Tween hit;
        hit.time = 200;
        hit.easing = eng::easing::inQuad;
        hit.rotation = 20;
        tween(b.striker, hit);
        eng::Tween back;
        back.delay = 200;
        back.time = 1200;
        back.easing = eng::easing::outElastic;
        back.rotation = 0;
        back.onComplete = [this, i] { bells_[i - 1].swinging = false; };
        tween(b.striker, back);
        // Five sways of 500 ms, from 2 one way to less the other, ending upright at 0. At 2500 ms
        // in all they outlast the striker's lock.
        constexpr double kSway[] = {2, -1, 0.5, -0.2, 0};
        for (int k = 0; k < 5; ++k) {
            eng::Tween sway;
            sway.delay = 500.0 * k;
            sway.time = 500;
            sway.easing = k == 0 ? eng::easing::inQuad : eng::easing::inOutQuad;
            sway.rotation = kSway[k];
            tween(b.group, sway);
        }
        entry_.push_back(i);
        checkBellSequence();
    }

    // Compares the entry with kOrder from its start after each accepted ring. 2, 3, 1 is a right
    // beginning and is kept; 2, 3, 4 fails at the third place and is cleared. The failing ring is
    // dropped too, so after 2, 2 the sequence must start with yet another 2.
    void checkBellSequence() {
        using namespace chamber;
        size_t matches = 0;
        // The size test comes before the comparison so that kOrder isn't read past its end when
        // the entry grows to a seventh ring.
        for (; matches < entry_.size(); ++matches)
            if (matches >= kOrder.size() || entry_[matches] != kOrder[matches]) {
                entry_.clear();
                return;
            }
        // Six right rings without the cave wall seen change nothing: the full entry stays, and the
        // next ring clears it.
        if (matches == kOrder.size() && slotTrue(slot::caveWallSeen)) {
            retireHint(hint::ringBells);
            // Set and saved before the animation, so a stop during it finds the cubby open at the
            // next build.
            setSlot(slot::bellsSolved, true);
            saveGameData();
            openBellCubby();
        }
    }

    void openBellCubby() {
        Hold h = hold();
        playSFX("sfx_vh_belltower_cubby_open");
        eng::Tween down;
        // The panel goes down from 1000 to 2200 ms, 470 to 550; the glow comes up from 1500 to
        // 1700, while the panel still moves.
        down.delay = 1000;
        down.time = 1200;
        down.easing = eng::easing::inQuad;
        down.y = chamber::kPanelDownY;
        down.onComplete = [h]() mutable { h.release(); };
        tween(panel_, down);
        glow_->alpha = 0;
        fadeTo(glow_, 1, 200, 1500);
    }

    std::array<Bell, chamber::kBells> bells_{};
    // Not saved: a new build starts with an empty sequence.
    std::vector<int> entry_;
    eng::Image* glow_ = nullptr;
    eng::Image* panel_ = nullptr;
};

// ==== The squirrel tree =======================================================================

namespace tree {
constexpr Spot kBlink{700, 290, 80, 40}, kBubble{650, 250, 200, 120}, kBottle{760, 190, 50, 80};
constexpr double kBottleFromY = 100;
constexpr Spot kHook1{300, 250, 60, 80}, kHook2{300, 260, 90, 130}, kRope{300, 110, 20, 220};
constexpr double kHookDownY = 400, kRopeSwing = 6;
constexpr Spot kHook{300, 260, 130, 170}, kSquirrelSpot{700, 320, 170, 190}, kWayOn{890, 330, 120, 320};
}  // namespace tree

class SquirrelTree : public VhLocation {
public:
    static constexpr const char* kName = "vh_squirreltree";
    explicit SquirrelTree(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace tree;
        const bool hung = slotTrue(slot::bucketHung);
        addBackground();
        eng::Image* blink = addPicture("blink", "vh_squirreltree_blink.jpg", kBlink, false);
        eng::Image* bubble = addPicture("squirrelpop", "vh_squirreltree_squirrelpop.png", kBubble, false);
        bubble->anchorX = 1;
        bubble->anchorY = 1;
        bottle_ = addPicture("bottle", "vh_squirreltree_bottle.png", kBottle,
                             slotTrue(slot::bottleGiven) && !slotTrue(slot::tinctureBottleTaken));
        eng::Group* hooks = addMaskedLayer("hooklayer", "vh_squirreltree_hookmask.jpg");
        // bucketHung picks one of the two hooks here; the step in hook() swaps them itself for the
        // current visit.
        hook1_ = addPicture("hook1", "vh_squirreltree_hook1.png", kHook1, !hung, hooks);
        hook2_ = addPicture("hook2", "vh_squirreltree_hook2.png", kHook2, hung, hooks);
        rope_ = addPicture("rope", "vh_squirreltree_rope.png", kRope, true,
                           addMaskedLayer("ropelayer", "vh_squirreltree_ropemask.jpg"));
        rope_->anchorY = 0;
        // kRope's y is the centre, 110, so the top anchor has to stand at 110 - 110 = 0 to keep
        // the rope in place; it then swings about that top end.
        rope_->y = kRope.y - kRope.h / 2;

        addSpot("hook", kHook, [this] { hook(); });
        addCreature(vh::kSquirrel, kSquirrelSpot, bubble, [this](Hold h) { dropBottle(h); });
        addExit("wayon", kWayOn, "vh_cityedge");
        addBackStrip("vh_outside_belltower");

        blinkLoop(blink, 2000, 6000, 200);
        finishBuild();
    }

private:
    void hook() {
        // If both slots are set this test must win, or the bucket's view would open again after
        // the stamp is taken.
        if (slotTrue(slot::waxStampTaken)) return;
        if (slotTrue(slot::bucketHung)) {
            goTo("vh_closeup_bucket", tree::kHook.centre());
            return;
        }
        useStep(row::hookEmpty, Use{.item = item::woodenBucket,
                                    .slot = slot::bucketHung,
                                    .hint = hint::hangBucket,
                                    .sound = "sfx_vh_bucket_sequence",
                                    .then = [this] {
                                        hook1_->alpha = 0;
                                        hook2_->alpha = 1;
                                        // Taken before the 500 ms wait and passed on to
                                        // lowerBucket, so it lasts 500 + 3400 ms.
                                        Hold h = hold();
                                        after(500, [this, h] { lowerBucket(h); });
                                    }});
    }

    // The hook goes down in 1500 ms, rests at y 400 for 400 ms and is up again at 3400; the rope
    // leans to 6 in the first 1000 ms and straightens as the hook rises. The hold ends with that
    // rise.
    void lowerBucket(Hold h) {
        using namespace tree;
        eng::Tween down;
        down.time = 1500;
        down.easing = eng::easing::inOutQuad;
        down.y = kHookDownY;
        tween(hook2_, down);
        eng::Tween up;
        up.delay = 1900;
        up.time = 1500;
        up.easing = eng::easing::outQuad;
        up.y = kHook2.y;
        up.onComplete = [h]() mutable { h.release(); };
        tween(hook2_, up);
        eng::Tween swing;
        swing.time = 1000;
        swing.rotation = kRopeSwing;
        tween(rope_, swing);
        eng::Tween still;
        still.delay = 1900;
        still.time = 1500;
        still.rotation = 0;
        tween(rope_, still);
    }

    void dropBottle(Hold h) {
        playSFX("sfx_vh_squirrel_gives_bottle");
        // Lifted from 190 to 100 and hidden in one step, then dropped back to kBottle.y, where
        // later builds draw the bottle.
        bottle_->y = tree::kBottleFromY;
        bottle_->alpha = 0;
        fadeTo(bottle_, 1, 200);
        eng::Tween drop;
        drop.time = 1000;
        drop.easing = eng::easing::outBounce;
        drop.y = tree::kBottle.y;
        drop.onComplete = [h]() mutable { h.release(); };
        tween(bottle_, drop);
    }

    eng::Image* bottle_ = nullptr;
    eng::Image* hook1_ = nullptr;
    eng::Image* hook2_ = nullptr;
    eng::Image* rope_ = nullptr;
};

}  // namespace

void registerBelltower(shell::SceneRegistry& registry) {
    addLocation<BelltowerGate>(registry);
    addLocation<BelltowerGround>(registry);
    addLocation<BellChamber>(registry);
    addLocation<SquirrelTree>(registry);
}

}  // namespace vh
