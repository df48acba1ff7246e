/*
 * Builds the two bedrooms from the saved slots and turns taps into scene changes, items used or
 * items taken. The master bedroom's piggy bank goes through three states, unbroken, broken and
 * emptied, while its butterfly and drawing lead to close-ups. In the pink bedroom the fish bowl is
 * taken on the spot, and the space under the bed has a close-up of its own.
 */
#include "games/wx/room_upper.h"

namespace wx {

namespace {
constexpr int kSomethingInside = 63, kBedIsMade = 116, kBowlTaken = 65;
}  // namespace

// ---- Master bedroom ------------------------------------------------------------------------

Bedroom1::Bedroom1(shell::Shell& sh) : WxScene(sh, "bedroom1") {
    addBackground();
    // The overlay pictures the broken bank only, yet its handler also takes the tap that breaks
    // it.
    brokenBank_ = addSlotOverlay("bedroom1_piggybank", "images_wx/piggybroken.jpg", 898, 270, slot::piggyBankBroken,
                                 [this](eng::TouchEvent& e) {
                                     if (acts(e)) touchPiggyBank();
                                     return false;
                                 });
    addSlotOverlay("butterfly_place", "images_wx/tinybutterfly.jpg", 252, 110, slot::butterflyTaken);
    addHotspot("bedroom1_drawing", 404, 190, 120, 150, [this](eng::TouchEvent&) { goDrawing(); });
    addFlavourHotspot("bedroom1_bed", 600, 270, 240, 440, kBedIsMade);
    addHotspot("bedroom1_butterfly", 224, 134, 120, 150, [this](eng::TouchEvent&) { goButterfly(); });
    addBackStrip("upstairshall");
    recordMapCell(16);
}

void Bedroom1::touchPiggyBank() {
    // Checked first, because piggyBankBroken is still set after the token is gone and would lead
    // into the close-up again.
    if (slotTrue(slot::brassTokenTaken)) return;  // emptied
    if (slotTrue(slot::piggyBankBroken)) {
        leave("closeup_piggybank", "fade");
        return;
    }
    Use u;
    u.item = item::woodenMallet;
    u.hint = hint::breakPiggyBank;
    u.slot = slot::piggyBankBroken;
    u.sound = "sfx_piggybankbreak";
    u.animate = [this] { brokenBank_->alpha = 1; };
    // Straight into the close-up: the change itself takes the input lock.
    if (use(Lock{kSomethingInside, "sfx_piggycoin", false, 0}, u) == UseOutcome::Used)
        leave("closeup_piggybank", "fade");
}

void Bedroom1::goButterfly() {
    // Once the butterfly is taken the spot does nothing.
    if (!slotTrue(slot::butterflyTaken)) leave("closeup_butterfly", "fade");
}

void Bedroom1::goDrawing() { leave("closeup_drawing", "fade"); }

// ---- Pink bedroom --------------------------------------------------------------------------

Bedroom2::Bedroom2(shell::Shell& sh) : WxScene(sh, "bedroom2") {
    addBackground();
    bowl_ = addOverlay("bedroom2_fishbowl", "images_wx/fishontable.jpg", 897, 299, !slotTrue(slot::fishBowlTaken),
                       [this](eng::TouchEvent& e) {
                           if (acts(e)) touchFishbowl();
                           return false;
                       });
    // No handler here: a tap on the piece is left to the spot under the bed.
    addOverlay("chesspiece", "images_wx/littleknightbed.jpg", 588, 509, !slotTrue(slot::chessPieceTaken));
    // Its lower part lies under the back strip, which wins there.
    addHotspot("bedroom2_underbed", 560, 506, 574, 210, [this](eng::TouchEvent&) { goUnderBed(); });
    addBackStrip("upstairshall");
    recordMapCell(22);
}

void Bedroom2::touchFishbowl() {
    // The values follow the order item, taken slot, hint, message, picture. The first four are
    // plain ints, so a swap among them would compile.
    take({item::goldfishBowl, slot::fishBowlTaken, hint::takeFishBowl, kBowlTaken, bowl_});
}

void Bedroom2::goUnderBed() { leave("closeup_underbed", "fade"); }

}  // namespace wx
