/*
 * Runs the kitchen as a set of small state machines whose state lives in the save slots. The
 * constructor reads the slots once to choose which overlays show. From then on each touch handler
 * checks the slots, takes the next step and changes the overlay's alpha itself, because nothing
 * here redraws from the slots. Steps made directly in a handler set their slot before
 * saveGameData; steps that need an item are described in a Use and handed to use() together with a
 * Lock.
 */
#include "games/wx/room_ground.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kRowIceBlock = 97;  // something frozen inside
constexpr int kRowIceChipped = 98;
constexpr int kRowWrenchTaken = 99;
constexpr int kRowNoKnob = 94;
constexpr int kRowKnobFits = 95;
}  // namespace

Kitchen::Kitchen(shell::Shell& sh) : GroundRoom(sh, "kitchen") {
    addBackground();
    backDoor_ = addSlotOverlay("kitchen_backdoor", "images_wx/backdooropen.jpg", 831, 350, slot::kitchenBackDoorOpen,
                               onBegan([this] { touchDoor(); }));
    sizeIfMissing(backDoor_, 200, 400);
    const bool open = slotTrue(slot::freezerOpen), chipped = slotTrue(slot::iceChipped),
               wrenchGone = slotTrue(slot::wrenchTaken);
    freezer_ = addOverlay("freezeropen", "images_wx/freezeropen.png", 580, 280, open);
    sizeIfMissing(freezer_, 400, 280);
    knob_ = addSlotOverlay("knobon", "images_wx/knobon.jpg", 257, 462, slot::drawerKnobFitted);
    sizeIfMissing(knob_, 40, 40);
    drawer_ = addSlotOverlay("draweropen", "images_wx/draweropen.jpg", 256, 522, slot::kitchenDrawerOpen);
    sizeIfMissing(drawer_, 220, 110);
    // At most one ice picture shows. With the freezer open and the ice chipped, wrenchGone false
    // gives chipaway1 and wrenchGone true gives chipaway2; before chipping, neither shows.
    // touchFridge repeats this choice when it opens the freezer.
    iceWithWrench_ = addOverlay("chipaway1", "images_wx/chipaway1.jpg", 476, 248, open && chipped && !wrenchGone);
    sizeIfMissing(iceWithWrench_, 180, 160);
    iceEmpty_ = addOverlay("chipaway2", "images_wx/chipaway2.jpg", 476, 248, open && chipped && wrenchGone);
    sizeIfMissing(iceEmpty_, 180, 160);

    addHotspot("kitchen_drawer", 260, 466, 200, 200, [this](eng::TouchEvent&) { touchDrawer(); });
    addHotspot("kitchen_magnets", 502, 410, 182, 118, [this](eng::TouchEvent&) { leave("closeup_alphabet", "fade"); },
               -6);
    eng::RectShape* door = makeSpot("kitchen_freezer_door", 686, 232, 200, 200, 0);
    // Wired by hand, since closeFreezer must answer whether it used the tap and the addHotspot
    // callbacks return nothing.
    door->onTouch = [this](eng::TouchEvent& e) { return closeFreezer(e); };
    addHotspot("kitchen_freezer", 486, 232, 200, 200, [this](eng::TouchEvent&) { touchFridge(); });
    addBackStrip("parlour");

    recordMapCell(kCell);
}

void Kitchen::touchFridge() {
    if (!slotTrue(slot::freezerOpen)) {
        playSFX("sfx_fridgeopen");
        freezer_->alpha = 1;
        if (slotTrue(slot::iceChipped)) (slotTrue(slot::wrenchTaken) ? iceEmpty_ : iceWithWrench_)->alpha = 1;
        setSlot(slot::freezerOpen, true);
        saveGameData();
        return;
    }
    if (!slotTrue(slot::iceChipped)) {
        Use u;
        u.item = item::icePick;
        u.hint = hint::chipIce;
        u.slot = slot::iceChipped;
        u.sound = "sfx_icepick";
        u.message = kRowIceChipped;
        u.animate = [this] { iceWithWrench_->alpha = 1; };
        use(Lock{kRowIceBlock, "", false, 0}, u);
        return;
    }
    // The wrench comes out of the chipped ice whatever is held.
    take({item::wrench, slot::wrenchTaken, hint::takeWrench, kRowWrenchTaken, iceWithWrench_, iceEmpty_});
}

bool Kitchen::closeFreezer(eng::TouchEvent& e) {
    // With the freezer shut, the false result leaves the tap to whatever lies beneath this spot.
    if (!acts(e) || !slotTrue(slot::freezerOpen)) return false;
    playSFX("sfx_fridgeclose");
    freezer_->alpha = 0;
    // The ice pictures are overlays of their own, so hiding the freezer alone would leave them on
    // screen.
    iceWithWrench_->alpha = 0;
    iceEmpty_->alpha = 0;
    setSlot(slot::freezerOpen, false);
    saveGameData();
    return true;  // the back door beneath must not open with the same tap
}

void Kitchen::touchDrawer() {
    // One tap makes one step: fit the knob, slide the drawer open, then go to the close-up. Once
    // the rusty key is taken, a tap on the open drawer does nothing.
    if (!slotTrue(slot::drawerKnobFitted)) {
        Use u;
        u.item = item::silverKnob;
        u.hint = hint::fitKnob;
        u.slot = slot::drawerKnobFitted;
        u.sound = "sfx_tokenslot";
        u.message = kRowKnobFits;
        u.animate = [this] { knob_->alpha = 1; };
        use(Lock{kRowNoKnob, "", false, 0}, u);
        return;
    }
    if (!slotTrue(slot::kitchenDrawerOpen)) {
        drawer_->alpha = 1;
        playSFX("sfx_drawer");
        setSlot(slot::kitchenDrawerOpen, true);
        saveGameData();
        return;
    }
    if (!slotTrue(slot::drawerRustyKeyTaken)) leave("closeup_drawer", "fade");
}

void Kitchen::touchDoor() {
    // The first tap only opens the door and saves that; a later tap leaves for the back yard.
    if (slotTrue(slot::kitchenBackDoorOpen)) {
        leave("backyard", "fade");
        return;
    }
    playSFX("sfx_halldoor");
    backDoor_->alpha = 1;
    setSlot(slot::kitchenBackDoorOpen, true);
    saveGameData();
}

}  // namespace wx
