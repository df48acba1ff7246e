// Game one's device close-ups: small mechanisms worked with one item or one tap (the ear plaque,
// the floor grate, the chessboard, the gumball machine, the stair step's keyhole) and staged finds
// (the cuckoo clock, the painting's paper scrap, the loose brick). Each visit draws the stage the
// slots describe; the animations hold busy through holdBusy so a torn-down scene gives it back.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/easing.h"
#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/closeups.h"
#include "games/wx/frame.h"
#include "games/wx/state.h"
#include "shell/shell.h"

namespace wx {

namespace {

namespace row {
// Row numbers handed to popText, to take, to the flavour hotspots and to each Lock, kept together
// so that the scenes below refer to a row by name.
constexpr int earPlaque = 42, forkOpensDoor = 43, screws = 18, shinyUnderGrate = 23, forkTaken = 25,
              unfairAdvantage = 49, silverKeyTaken = 51, coinSlotEmpty = 44, tokenInserted = 45, jewelDrops = 46,
              jewelTaken = 47, stepKeyhole = 20, stepOpened = 61, rodTaken = 62, cuckooOut = 112,
              stopperTaken = 83, crookedPainting = 104, paperTaken = 19, brickOut = 6, skeletonKeyTaken = 7;
}  // namespace row

// The frame plus what the devices share: picture handlers that act like hotspots and groups
// clipped to an opening of the background.
class DeviceCloseUp : public WxScene {
public:
    using WxScene::WxScene;

protected:
    // Acts on "began" while busy is 0 and passes the touch on, like a hotspot.
    eng::TouchHandler passOn(std::function<void()> fn) {
        // The action is moved into the returned handler, which therefore owns it after this call
        // ends. The scene itself is held only as a bare pointer, so the handler must not be called
        // once the scene is gone.
        return [this, fn = std::move(fn)](eng::TouchEvent& e) {
            if (acts(e)) fn();
            return false;
        };
    }
    // A group clipped by a full-scene mask picture centred on the stage.
    eng::Group* addMaskedGroup(const std::string& nm, const std::string& maskPath) {
        // Children added to the returned group show only through the mask's opening. This lets a
        // picture wait out of sight and slide into view without a change in draw order.
        eng::Group* g = eng::newGroup(*this);
        g->name = nm;
        g->setMask(eng::newMask(shell().engine, maskPath, kBackgroundW, kBackgroundH));
        g->maskX = kStageCX;
        g->maskY = kStageCY;
        return g;
    }
};

// Puts the picture in a chosen group, so it can sit inside a masked one. A picture that is not
// shown yet is still created, at alpha 0, because the animations need an object they can reveal
// later.
eng::Image* addPicture(eng::Group& parent, const std::string& name, const std::string& path, double x, double y,
                       bool shown) {
    eng::Image* img = eng::newImage(parent, path, x, y);
    img->name = name;
    img->alpha = shown ? 1 : 0;
    img->markOwnsEngineWork();
    return img;
}

// Fills in timing and easing only. The caller then sets just the properties that should change,
// and may chain two tweens on one object by giving the second a delay equal to the first one's
// time.
eng::Tween tween(double ms, double delay, eng::Easing ease = eng::easing::linear) {
    eng::Tween t;
    t.time = ms;
    t.delay = delay;
    t.easing = ease;
    return t;
}

// ---- The ear plaque ------------------------------------------------------------------------

class EarCloseUp : public DeviceCloseUp {
public:
    static constexpr double kToneMs = 2400;

    // The slot decides at build whether the lit picture shows, so the animation in touchEar
    // matters only for the visit on which the fork is used. The single hotspot covers the whole
    // background.
    explicit EarCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_ear") {
        addBackground("images_wx/ear_bg.jpg");
        lit_ = addSlotOverlay("closeup_ear_lit", "images_wx/ear_on.jpg", 328, 446, slot::shedDoorOpen);
        addHotspot("closeup_ear_plaque", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                   [this](eng::TouchEvent&) { touchEar(); });
    }

private:
    void touchEar() {
        // Once the door is open the plaque has nothing left to do, so a tap ends here and no item
        // is asked for.
        if (slotTrue(slot::shedDoorOpen)) return;
        Use fork;
        fork.item = item::tuningFork;
        fork.hint = hint::openShed;
        fork.slot = slot::shedDoorOpen;
        fork.sound = "sfx_tuningfork";
        // Busy stays held for the 2400 ms of the tone, which keeps further taps from acting. The
        // timer then gives it back, lights the plaque and shows the message, so the result appears
        // only after the sound has had its time.
        fork.animate = [this] {
            holdBusy();
            shell().engine.timers().after(
                kToneMs,
                [this] {
                    releaseBusy();
                    lit_->alpha = 1;
                    popText(row::forkOpensDoor);
                },
                this);
        };
        use(Lock{row::earPlaque}, fork);
    }

    eng::Image* lit_ = nullptr;
};

// ---- The floor grate -----------------------------------------------------------------------

class GrateCloseUp : public DeviceCloseUp {
public:
    // The magnet waits 436 units above its lowest point (-306 to 130). It shrinks to 0.6 on the
    // way down, which makes it look further away, and returns to full size on the way up.
    static constexpr double kUpX = 514, kUpY = -306, kDownX = 488, kDownY = 130, kDownScale = 0.6;
    // Apart from the descent, these count from the magnet's arrival: the fork fades in from 500 to
    // 700 ms, the second sound comes at 500, and the return runs from 100 to 1300. With the 1500
    // ms descent, busy is held for 2800 ms in all.
    static constexpr double kDescentMs = 1500, kMagnet2Ms = 500, kReturnDelayMs = 100, kReturnMs = 1200,
                            kForkDelayMs = 500, kForkMs = 200;

    explicit GrateCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_grate") {
        addBackground("images_wx/grate_bg.jpg");
        // Read once for both pictures. The shine stays for good after the magnet has been down,
        // while the fork also needs its own slot to be unset.
        const bool lowered = slotTrue(slot::magnetLowered);
        shine_ = addOverlay("closeup_grate_shine", "images_wx/shineblock.jpg", 485, 254, lowered);
        eng::Group* bars = addMaskedGroup("closeup_grate_bars", "images_wx/closeup_grate_mask.jpg");
        magnet_ = addPicture(*bars, "closeup_grate_magnet", "images_wx/dropmagnet.png", kUpX, kUpY, false);
        fork_ = addOverlay("closeup_grate_fork", "images_wx/tuningfork_large.png", 616, 348,
                           lowered && !slotTrue(slot::tuningForkTaken), passOn([this] { touchFork(); }));
        // Above the fork and never claiming: a tap over the fork reaches it too.
        addHotspot("closeup_grate_grate", 492, 268, 280, 288, [this](eng::TouchEvent&) { touchGrate(); }, 20);
        // Centres of the four screws as x and y pairs. Their hotspots are named from screw1 to
        // screw4, hence the i + 1.
        const double screws[4][2] = {{762, 514}, {136, 296}, {220, 40}, {852, 260}};
        for (int i = 0; i < 4; ++i)
            addFlavourHotspot("closeup_grate_screw" + std::to_string(i + 1), screws[i][0], screws[i][1], 120, 120,
                              row::screws);
    }

    // Ends the grate's animation early, whatever stage it has reached. Both stored tweens are
    // cancelled, so their completions cannot be relied on to clear the handles or release busy,
    // and both jobs are done here instead.
    void cleanUp() override {
        WxScene::cleanUp();
        eng::Transitions& tr = shell().engine.transitions();
        // A handle of 0 means that no such tween is pending. The completions reset their handle to
        // 0, so a finished tween is not cancelled again.
        if (tweener1) tr.cancel(tweener1);
        if (tweener2) tr.cancel(tweener2);
        tweener1 = tweener2 = 0;
        // The return that would have given busy back is gone; so is anything the descent in
        // flight would start (a later descent is a new one).
        ++descent_;
        while (busyHolds() > 0) releaseBusy();
    }

    // The return of the magnet and the fade of the fork. They are set in magnetArrived and cleared
    // on completion or in cleanUp; the descent has no handle and is guarded by descent_ instead.
    eng::TransitionHandle tweener1 = 0, tweener2 = 0;

private:
    // The magnet is wanted only once. After that this hotspot does nothing, and a tap on the same
    // spot is left to the fork's own handler.
    void touchGrate() {
        if (slotTrue(slot::magnetLowered)) return;
        Use magnet;
        magnet.item = item::magnetOnAString;
        magnet.hint = hint::lowerMagnet;
        magnet.slot = slot::magnetLowered;
        magnet.animate = [this] { lowerMagnet(); };
        use(Lock{row::shinyUnderGrate}, magnet);
    }

    // Takes the one busy hold that lasts through the descent and the return. It is given back when
    // the return completes, or by cleanUp if the scene goes first.
    void lowerMagnet() {
        holdBusy();
        magnet_->alpha = 1;
        eng::Tween down = tween(kDescentMs, 0, eng::easing::outQuad);
        down.x = kDownX;
        down.y = kDownY;
        down.xScale = down.yScale = kDownScale;
        // The count is raised first and the new value is kept in d. If the first descent captures
        // 1 and cleanUp then raises descent_ to 2, the late completion sees 1 against 2 and does
        // nothing; a new descent would capture 3.
        down.onComplete = [this, d = ++descent_] {
            if (d == descent_) magnetArrived();
        };
        shell().engine.transitions().to(magnet_, std::move(down));
    }

    // Starts the sound, the return and the fork's fade side by side from the moment of arrival.
    // The return ends last, 600 ms after the fade, so it is the one that releases busy and the
    // fork cannot be tapped half faded.
    void magnetArrived() {
        playSFX("sfx_magnet1");
        shine_->alpha = 1;
        shell().engine.timers().after(kMagnet2Ms, [this] { playSFXMagnet2(); }, this);
        eng::Transitions& tr = shell().engine.transitions();
        eng::Tween up = tween(kReturnMs, kReturnDelayMs, eng::easing::outQuad);
        up.x = kUpX;
        up.y = kUpY;
        up.xScale = up.yScale = 1;
        up.onComplete = [this] {
            tweener1 = 0;
            releaseBusy();
        };
        tweener1 = tr.to(magnet_, std::move(up));
        eng::Tween show = tween(kForkMs, kForkDelayMs);
        show.alpha = 1;
        show.onComplete = [this] { tweener2 = 0; };
        tweener2 = tr.to(fork_, std::move(show));
    }

    void playSFXMagnet2() { playSFX("sfx_magnet2"); }

    // The fork's picture exists from the start, merely at alpha 0, so the slot and not the picture
    // decides whether there is anything to take.
    void touchFork() {
        if (!slotTrue(slot::magnetLowered)) return;
        take({item::tuningFork, slot::tuningForkTaken, hint::takeTuningFork, row::forkTaken, fork_});
    }

    eng::Image* shine_ = nullptr;
    eng::Image* magnet_ = nullptr;
    eng::Image* fork_ = nullptr;
    int descent_ = 0;  // counts descents and clean-ups; a descent acts only while it is the last
};

// ---- The chessboard ------------------------------------------------------------------------

class ChessCloseUp : public DeviceCloseUp {
public:
    // Drawer and key both travel by the same offset, 76 across and 46 down (538 to 614 and 532 to
    // 608). Change one pair and the other must follow, or the key slips out of its place in the
    // drawer.
    static constexpr double kDrawerOutX = 614, kDrawerOutY = 384, kDrawerInX = 538, kDrawerInY = 338;
    static constexpr double kKeyOutX = 608, kKeyOutY = 360, kKeyInX = 532, kKeyInY = 314;
    static constexpr double kSlideMs = 600, kSlideDelayMs = 200;

    explicit ChessCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_chess") {
        addBackground("images_wx/chess_bg.jpg");
        addHotspot("closeup_chess_board", 432, 198, 750, 376, [this](eng::TouchEvent&) { touchBoard(); });
        const bool out = slotTrue(slot::chessPieceReplaced);
        // The key needs the drawer out and itself not yet taken. In the other cases it is built
        // hidden at the inner position, which is where slideDrawerOut expects to start it.
        const bool keyThere = out && !slotTrue(slot::chessSilverKeyTaken);
        eng::Group* slotGroup = addMaskedGroup("closeup_chess_slot", "images_wx/chess_mask.jpg");
        // The drawer is drawn whether it is in or out; only its position differs, and the mask
        // clips whatever lies outside the opening.
        drawer_ = addPicture(*slotGroup, "closeup_chess_drawer", "images_wx/chessdrawer.png",
                             out ? kDrawerOutX : kDrawerInX, out ? kDrawerOutY : kDrawerInY, true);
        key_ = addPicture(*slotGroup, "closeup_chess_key", "images_wx/chesskey.png", keyThere ? kKeyOutX : kKeyInX,
                          keyThere ? kKeyOutY : kKeyInY, keyThere);
        key_->isHitTestable = true;
        key_->onTouch = passOn([this] { touchKey(); });
        block_ = addOverlay("closeup_chess_block", "images_wx/chesspieceblock.png", 190, 152, !out);
    }

private:
    void touchBoard() {
        if (slotTrue(slot::chessPieceReplaced)) return;
        Use piece;
        piece.item = item::chessPiece;
        piece.hint = hint::placeChessPiece;
        piece.slot = slot::chessPieceReplaced;
        piece.sound = "sfx_tokenslot";
        // The block is hidden at once, with no fade, and the drawer starts moving from the same
        // call.
        piece.animate = [this] {
            block_->alpha = 0;
            slideDrawerOut();
        };
        use(Lock{row::unfairAdvantage}, piece);
    }

    // Key and drawer share delay, time and easing, so they move as one piece and arrive together
    // after 800 ms.
    void slideDrawerOut() {
        holdBusy();
        playSFX("sfx_inv_open");
        // The key was built at alpha 0 while the drawer was shut, so it has to be made visible
        // before it can be seen sliding out.
        key_->alpha = 1;
        eng::Transitions& tr = shell().engine.transitions();
        eng::Tween d = tween(kSlideMs, kSlideDelayMs, eng::easing::outQuad);
        d.x = kDrawerOutX;
        d.y = kDrawerOutY;
        tr.to(drawer_, std::move(d));
        eng::Tween k = tween(kSlideMs, kSlideDelayMs, eng::easing::outQuad);
        k.x = kKeyOutX;
        k.y = kKeyOutY;
        // One hold was taken for two tweens, so only one of them releases it. A release in the
        // drawer's tween as well would upset the count.
        k.onComplete = [this] { releaseBusy(); };
        tr.to(key_, std::move(k));
    }

    // The key can be touched by its handler even while hidden in the shut drawer, so the slot is
    // checked before it is handed over.
    void touchKey() {
        if (!slotTrue(slot::chessPieceReplaced)) return;
        take({item::silverKey, slot::chessSilverKeyTaken, hint::takeSilverKey, row::silverKeyTaken, key_});
    }

    eng::Image* drawer_ = nullptr;
    eng::Image* key_ = nullptr;
    eng::Image* block_ = nullptr;
};

// ---- The gumball machine -------------------------------------------------------------------

class GumballCloseUp : public DeviceCloseUp {
public:
    static constexpr double kGlobeX = 496, kGlobeY = 268, kGlobeRot = -20, kTrayX = 480, kTrayY = 456;
    static constexpr double kTokenX = 482, kTokenY = 64, kTokenOutX = 582, kTokenOutY = 80, kTokenOutRot = 60;
    // The crank turns for 1500 ms and the jewel's drop is delayed by the same 1500, so it falls
    // just as the crank stops and lands at 2000. A change to kTurnMs needs the same change to
    // kDropDelayMs.
    static constexpr double kWiggleMs = 200, kWiggleRot = 30, kTurnMs = 1500, kTokenMs = 500, kDropMs = 500,
                            kDropDelayMs = 1500;

    explicit GumballCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_gumball") {
        addBackground("images_wx/gumball_bg.jpg");
        // Three slots give the stages. The token shows only between insertion and turning; the
        // crank slot picks the jewel's place, globe or tray, and the taken slot alone decides
        // whether it is visible.
        const bool inserted = slotTrue(slot::gumballTokenInserted), turned = slotTrue(slot::gumballCrankTurned),
                   taken = slotTrue(slot::gumballJewelTaken);
        eng::Group* glass = addMaskedGroup("closeup_gumball_glass", "images_wx/gumball_mask.jpg");
        jewel_ = addPicture(*glass, "closeup_gumball_jewel", "images_wx/gum_heart.png", turned ? kTrayX : kGlobeX,
                            turned ? kTrayY : kGlobeY, !taken);
        jewel_->rotation = turned ? 0 : kGlobeRot;
        jewel_->isHitTestable = true;
        jewel_->onTouch = passOn([this] { touchJewel(); });
        token_ = addPicture(*glass, "closeup_gumball_token", "images_wx/token.png", kTokenX, kTokenY,
                            inserted && !turned);
        // The token's picture also serves as the touch area of the coin slot, so it must accept
        // touches at alpha 0, before any token is in.
        token_->isHitTestable = true;
        token_->onTouch = passOn([this] { touchCoinSlot(); });
        crank_ = addOverlay("closeup_gumball_crank", "images_wx/gumballcrank.png", 482, 182, true,
                            passOn([this] { touchCrank(); }));
    }

private:
    void touchCoinSlot() {
        if (slotTrue(slot::gumballTokenInserted)) return;
        Use token;
        token.item = item::brassToken;
        token.hint = hint::insertToken;
        token.slot = slot::gumballTokenInserted;
        token.sound = "sfx_tokenslot";
        token.message = row::tokenInserted;
        // The token is already built in its place, so inserting it only makes it visible. Nothing
        // moves, and busy is not held.
        token.animate = [this] { token_->alpha = 1; };
        use(Lock{row::coinSlotEmpty}, token);
    }

    // Whatever is selected.
    void touchCrank() {
        // A machine already used only wiggles, and one with a token waiting turns for real. With
        // no token it wiggles too, but only from a crank resting at exactly 0.
        if (slotTrue(slot::gumballCrankTurned)) {
            wiggle();
        } else if (slotTrue(slot::gumballTokenInserted)) {
            turn();
        } else if (crank_->rotation == 0) {
            wiggle();
        }
    }

    // The crank goes to 30 degrees in 200 ms and comes back in the next 200. The second tween's
    // delay equals the first one's time, so the two do not pull at the crank together; busy covers
    // all 400 ms.
    void wiggle() {
        holdBusy();
        playSFX("sfx_notokendial");
        eng::Transitions& tr = shell().engine.transitions();
        eng::Tween there = tween(kWiggleMs, 0);
        there.rotation = kWiggleRot;
        tr.to(crank_, std::move(there));
        eng::Tween back = tween(kWiggleMs, kWiggleMs);
        back.rotation = 0;
        back.onComplete = [this] {
            releaseBusy();
            // Set to exactly 0 after the tween, because touchCrank compares the rotation with 0 by
            // equality.
            crank_->rotation = 0;
        };
        tr.to(crank_, std::move(back));
    }

    // The slot is set and saved before anything moves. If the player leaves during the spin, the
    // next visit builds the finished stage, with the jewel in the tray and no token showing.
    void turn() {
        setSlot(slot::gumballCrankTurned, true);
        saveGameData();
        holdBusy();
        playSFX("sfx_tokendial");
        eng::Transitions& tr = shell().engine.transitions();
        eng::Tween spin = tween(kTurnMs, 0);
        spin.rotation = 360;
        tr.to(crank_, std::move(spin));
        // The token slides aside and tips over in the first 500 ms, clipped by the glass group's
        // mask. It is not hidden here; the next build leaves it at alpha 0.
        eng::Tween coin = tween(kTokenMs, 0);
        coin.x = kTokenOutX;
        coin.y = kTokenOutY;
        coin.rotation = kTokenOutRot;
        tr.to(token_, std::move(coin));
        eng::Tween drop = tween(kDropMs, kDropDelayMs, eng::easing::inQuad);
        drop.x = kTrayX;
        drop.y = kTrayY;
        drop.rotation = 0;
        // The drop ends last of the three tweens, so it releases the hold. The crank stands at
        // 360, which looks like 0, and is put back to 0 so that a later wiggle starts from rest
        // and does not unwind a full turn.
        drop.onComplete = [this] {
            releaseBusy();
            crank_->rotation = 0;
            popText(row::jewelDrops);
            playSFX("sfx_jeweldrop");
        };
        tr.to(jewel_, std::move(drop));
    }

    // In the globe the jewel is visible and touchable but out of reach. Only the turned crank
    // makes it available.
    void touchJewel() {
        if (!slotTrue(slot::gumballCrankTurned)) return;
        take({item::jewel, slot::gumballJewelTaken, hint::takeJewel, row::jewelTaken, jewel_});
    }

    eng::Image* jewel_ = nullptr;
    eng::Image* token_ = nullptr;
    eng::Image* crank_ = nullptr;
};

// ---- The keyhole in the stair step ---------------------------------------------------------

class KeyholeCloseUp : public DeviceCloseUp {
public:
    explicit KeyholeCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_keyhole") {
        addBackground("images_wx/keyhole_bg.jpg");
        // The opened step and the rod share this test, but the rod disappears again once taken
        // while the step stays open.
        const bool open = slotTrue(slot::stairStepOpen);
        open_ = eng::newImageRect(*this, "images_wx/stairs_open.jpg", 1440, 410, 480, 162);
        open_->name = "closeup_keyhole_open";
        open_->alpha = open ? 1 : 0;
        rod_ = addOverlay("closeup_keyhole_rod", "images_wx/rod_stairs.jpg", 492, 288,
                          open && !slotTrue(slot::ornateRodTaken), passOn([this] { touchRod(); }));
        // On top and never claiming: the tap that opens the step can take the rod beneath it.
        addHotspot("closeup_keyhole_step", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                   [this](eng::TouchEvent&) { touchStep(); });
    }

private:
    void touchStep() {
        if (slotTrue(slot::stairStepOpen)) return;
        Use key;
        key.item = item::goldenKey;
        key.hint = hint::openStairStep;
        key.slot = slot::stairStepOpen;
        key.sound = "sfx_trunk";
        key.message = row::stepOpened;
        // Both pictures appear at once. There is no tween to wait for, so busy is not held and the
        // rod can be taken straight away.
        key.animate = [this] {
            open_->alpha = 1;
            rod_->alpha = 1;
        };
        use(Lock{row::stepKeyhole, "", true, item::goldenKey}, key);
    }

    void touchRod() {
        // The rod's handler exists even while the step is shut, so a touch before the opening must
        // be turned away here.
        if (!slotTrue(slot::stairStepOpen)) return;
        take({item::ornateRod, slot::ornateRodTaken, hint::takeOrnateRod, row::rodTaken, rod_});
    }

    eng::Image* open_ = nullptr;
    eng::Image* rod_ = nullptr;
};

// ---- The opened cuckoo clock ---------------------------------------------------------------

class CuckooCloseUp : public DeviceCloseUp {
public:
    // The first block fades from 1000 to 1200 ms and the second from 1400 to 1600. The cuckoo
    // sounds at 1200, between the two.
    static constexpr double kDoorMs = 200, kDoor1DelayMs = 1000, kDoor2DelayMs = 1400;

    explicit CuckooCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_cuckoo") {
        addBackground("images_wx/cuckoo_bg.jpg");
        stopper_ = addOverlay("closeup_cuckoo_stopper", "images_wx/stopperclock.jpg", 290, 350,
                              !slotTrue(slot::stopperTaken), passOn([this] { touchStopper(); }));
        // Read before openDoors sets the slot. Both blocks therefore start visible on the first
        // visit and fade, while later visits build them hidden and skip the animation.
        const bool shut = !slotTrue(slot::cuckooRevealed);
        block2 = addOverlay("closeup_cuckoo_block2", "images_wx/cuckooblock2.jpg", 422, 276, shut);
        block1 = addOverlay("closeup_cuckoo_block1", "images_wx/cuckooblock1.jpg", 482, 294, shut);
        if (shut) openDoors();
    }

    eng::Image* block1 = nullptr;
    eng::Image* block2 = nullptr;

private:
    // Runs from the constructor, without a tap. The slot is saved first, so leaving before the
    // fades end still counts as revealed; busy keeps the stopper from being taken until the second
    // fade is done.
    void openDoors() {
        setSlot(slot::cuckooRevealed, true);
        saveGameData();
        holdBusy();
        eng::Transitions& tr = shell().engine.transitions();
        eng::Tween first = tween(kDoorMs, kDoor1DelayMs);
        first.alpha = 0;
        first.onComplete = [this] { playSFX("sfx_cuckoo"); };
        tr.to(block1, std::move(first));
        eng::Tween second = tween(kDoorMs, kDoor2DelayMs);
        second.alpha = 0;
        // Both fades live under one hold, and the later one releases it before the message
        // appears.
        second.onComplete = [this] {
            releaseBusy();
            popText(row::cuckooOut);
        };
        tr.to(block2, std::move(second));
    }

    void touchStopper() {
        take({item::drainStopper, slot::stopperTaken, hint::takeStopper, row::stopperTaken, stopper_});
    }

    eng::Image* stopper_ = nullptr;
};

// ---- The foyer painting --------------------------------------------------------------------

class PaintingCloseUp : public DeviceCloseUp {
public:
    explicit PaintingCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_painting") {
        addBackground("images_wx/painting_bg.jpg");
        addFlavourHotspot("closeup_painting_clue", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                          row::crookedPainting);
        // Claims every touch on its outline, so the painting's clue never answers there.
        note_ = addOverlay("closeup_painting_note", "images_wx/framenote.jpg", 158, 156,
                           !slotTrue(slot::paperOneTaken), [this](eng::TouchEvent& e) {
                               if (acts(e)) touchNote();
                               return true;
                           });
    }

private:
    // Whatever is selected.
    void touchNote() {
        // The slot guards against a second find. Past this point the note is hidden and its hint
        // retired at once, whichever item the scrap becomes.
        if (slotTrue(slot::paperOneTaken)) return;
        retireHint(hint::takePaperOne);
        note_->alpha = 0;
        popText(row::paperTaken);
        playSFX("sfx_takeitem");
        // Shared by both branches below, so the scrap counts as found whether it is taken alone or
        // as the combination. The combination needs the other scrap found and still held, since
        // replaceItem puts the new item in its place.
        auto record = [this] {
            setSlot(slot::paperOneTaken, true);
            saveGameData();
        };
        // Found second, the scrap joins the other one in its place as the combination.
        if (slotTrue(slot::paperTwoTaken) && game().hasItem(itemName(item::paperTwo)))
            takeItem(
                item::combination, [this] { replaceItem(item::paperTwo, item::combination); }, record);
        else
            takeItem(item::paperOne, record);
    }

    eng::Image* note_ = nullptr;
};

// ---- The loose brick -----------------------------------------------------------------------

class LooseBrickCloseUp : public DeviceCloseUp {
public:
    explicit LooseBrickCloseUp(shell::Shell& sh) : DeviceCloseUp(sh, "closeup_loosebrick") {
        addBackground("images_wx/closeup_loosebrick_bg.jpg");
        // The wall has two stages behind one hotspot: brick in place, then key exposed. The key's
        // picture is created first, so the brick is drawn over it.
        const bool removed = slotTrue(slot::looseBrickRemoved);
        key_ = addOverlay("closeup_loosebrick_key", "images_wx/loosebrick_key.jpg", 510, 255,
                          removed && !slotTrue(slot::skeletonKeyTaken));
        brick_ = addOverlay("closeup_loosebrick_brick", "images_wx/loosebrick_large.jpg", 539, 335, !removed);
        addHotspot("closeup_loosebrick_wall", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                   [this](eng::TouchEvent&) { touchWall(); });
    }

private:
    // Whatever is selected; pulling the brick keeps the selection.
    void touchWall() {
        // The first tap pulls the brick and returns, so the same tap cannot also take the key it
        // uncovers. Busy is not held, so the next tap can take it at once.
        if (!slotTrue(slot::looseBrickRemoved)) {
            retireHint(hint::removeLooseBrick);
            brick_->alpha = 0;
            key_->alpha = 1;
            popText(row::brickOut);
            playSFX("sfx_dragbrick");
            setSlot(slot::looseBrickRemoved, true);
            saveGameData();
            return;
        }
        take({item::skeletonKey, slot::skeletonKeyTaken, hint::takeSkeletonKey, row::skeletonKeyTaken, key_});
    }

    eng::Image* key_ = nullptr;
    eng::Image* brick_ = nullptr;
};

// The lambda captures nothing and builds a new S on each call, so every visit made through it runs
// the constructor again and reads the slots as they are then.
template <class S>
void add(shell::SceneRegistry& registry, const char* name) {
    registry.add(name, shell::SceneRole::CloseUp, "wx",
                 [](shell::Shell& sh) -> std::unique_ptr<shell::Scene> { return std::make_unique<S>(sh); });
}

}  // namespace

// Each name must match the one its class passes to the base constructor, since the string is
// written in both places.
void registerDeviceCloseUps(shell::SceneRegistry& registry) {
    add<EarCloseUp>(registry, "closeup_ear");
    add<GrateCloseUp>(registry, "closeup_grate");
    add<ChessCloseUp>(registry, "closeup_chess");
    add<GumballCloseUp>(registry, "closeup_gumball");
    add<KeyholeCloseUp>(registry, "closeup_keyhole");
    add<CuckooCloseUp>(registry, "closeup_cuckoo");
    add<PaintingCloseUp>(registry, "closeup_painting");
    add<LooseBrickCloseUp>(registry, "closeup_loosebrick");
}

}  // namespace wx
