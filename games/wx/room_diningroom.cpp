/*
 * Builds a room with one item to take, two flavour spots and exits to the foyer and two close-ups,
 * the clock's being chosen by a saved slot.
 */
#include "games/wx/room_ground.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kRowMatches = 48;  // the matches may come in handy
}  // namespace

DiningRoom::DiningRoom(shell::Shell& sh) : GroundRoom(sh, "diningroom") {
    addBackground();
    matches_ = addOverlay("diningroom_matches", "images_wx/matchesontable.jpg", 407, 491,
                          !slotTrue(slot::matchesTaken), onBegan([this] {
                              // The values follow the field order of Take: item, taken slot, hint,
                              // message, picture. The lambda reads matches_ at the tap, after the
                              // assignment above.
                              take({item::matches, slot::matchesTaken, hint::takeMatches, kRowMatches, matches_});
                          }));
    sizeIfMissing(matches_, 100, 50);

    addExit("diningroom_right_part", 995, 250, 250, 500, "foyer", "slideRight");
    addFlavourHotspot("diningroom_window", 200, 90, 340, 220, 105);
    addFlavourHotspot("diningroom_table", 242, 288, 300, 170, 106);
    addExit("diningroom_gumball", 570, 350, 120, 200, "closeup_gumball", "fade");
    addHotspot("diningroom_clock", 750, 150, 150, 290, [this](eng::TouchEvent&) {
        leave(slotTrue(slot::clockSolved) ? "closeup_cuckoo" : "closeup_clock", "fade");
    });

    recordMapCell(kCell);
}

}  // namespace wx
