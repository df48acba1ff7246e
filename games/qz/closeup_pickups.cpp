// Game two's simplest close-ups: the pick-ups, each a still picture with one item to take, and
// the clue views, pictures to read that may note a journal page. The pick-ups share one shape and
// are built from a table; the clue views differ in their steps and have a class each.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Text rows, passed as a take's message or to the calls that show text. They are plain ints, like
// the slots, hints and items, so the compiler does not notice one kind used in place of another.
constexpr int plugTaken = 5, goldKeyTaken = 12, floatingStoneTaken = 36, flintsTaken = 38, copperKeyTaken = 43;
constexpr int spyglassTaken = 53, coinTaken = 54, slingshotTaken = 60, pondCodeWinter = 65, wallUnreadable = 67;
constexpr int wallRubbed = 68, strapTaken = 79, wallPatterns = 80, towerSymbols = 81, hookTaken = 85;
constexpr int rustyKeyTaken = 111, recipe = 114, bookSpring = 115, bookWinter = 116, bookSummer = 117;
constexpr int bookAutumn = 118, cauldronStoneTaken = 125, jewelTaken = 126, carving = 127, chestStoneTaken = 128;
constexpr int tileTaken = 130, silverKeyTaken = 135, pondCodeUnclear = 137;
}  // namespace row

// Size for tap areas centred on the stage, so that a tap anywhere on the picture counts.
constexpr double kWholeW = kBackgroundW, kWholeH = kBackgroundH;

// ==== Pick-ups ===============================================================================

struct Member {
    // Serves both as the name the scene is registered under and as the name given to the base
    // class, so the two cannot drift apart.
    const char* scene;
    const char* thing;    // the taken-state image is named "<scene>_<thing>"
    const char* emptied;  // the taken-state image: the place with the item gone
    double x, y;
    // The table fills these by position: slot, hint, message, item. Two of them swapped would
    // still compile. The strap's entry, for instance, gives slot::strapTaken, hint::takeStrap, row
    // 79 and item::leatherStrap.
    int slot, hint, message, item;
};

// The table is built on the first call and lives until the program ends. Registration keeps
// references to its entries, so it must stay one static, unchanging object; returning it by value
// would leave those references dangling.
const std::vector<Member>& members() {
    static const std::vector<Member> table = {
        {"closeup_brokenfloor", "strap", "images_qz/leatherstrap_large.jpg", 486, 440, slot::strapTaken,
         hint::takeStrap, row::strapTaken, item::leatherStrap},
        {"closeup_brokenurn", "key", "images_qz/lionkey2_large.jpg", 465, 302, slot::silverLionKeyTaken,
         hint::takeSilverLionKey, row::silverKeyTaken, item::silverLionKey},
        {"closeup_building2chest", "stone", "images_qz/closeup_building2chest_block.jpg", 465, 283,
         slot::chestEmptied, hint::takeWinterStone, row::chestStoneTaken, item::mysteriousStone4},
        {"closeup_cauldron", "stone", "images_qz/closeup_cauldron_block.jpg", 496, 320, slot::cauldronEmptied,
         hint::takeSummerStone, row::cauldronStoneTaken, item::mysteriousStone2},
        {"closeup_cliffnook", "key", "images_qz/lionkey1_large.jpg", 467, 299, slot::copperLionKeyTaken,
         hint::takeCopperLionKey, row::copperKeyTaken, item::copperLionKey},
        {"closeup_dirtyflooropen", "key", "images_qz/dirtyflooropen_block.jpg", 478, 306, slot::goldLionKeyTaken,
         hint::takeGoldLionKey, row::goldKeyTaken, item::goldLionKey},
        {"closeup_flints", "flints", "images_qz/flints_large.jpg", 565, 243, slot::flintsTaken, hint::takeFlints,
         row::flintsTaken, item::flints},
        {"closeup_island2riser", "hook", "images_qz/island2riser_block.jpg", 476, 376, slot::hookTaken,
         hint::takeHook, row::hookTaken, item::metalHook},
        {"closeup_secretchambernook", "key", "images_qz/scnook_block.jpg", 479, 284, slot::chamberNookKeyTaken,
         hint::takeRustyKey, row::rustyKeyTaken, item::rustyKey},
        {"closeup_slingshot", "slingshot", "images_qz/slingshot.jpg", 480, 304, slot::slingshotTaken,
         hint::takeSlingshot, row::slingshotTaken, item::slingshot},
        {"closeup_stoneface", "jewel", "images_qz/stoneface_block.jpg", 500, 208, slot::largeJewelTaken,
         hint::takeLargeJewel, row::jewelTaken, item::largeJewel},
        {"closeup_stump", "plug", "images_qz/stonepluginstump.jpg", 496, 368, slot::stumpSearched,
         hint::takeStonePlug, row::plugTaken, item::stonePlug},
        {"closeup_sunkenchest", "tile", "images_qz/sunkenchest_block.jpg", 484, 332, slot::sunkenChestEmptied,
         hint::takeSunkenTile, row::tileTaken, item::brokenTile3},
    };
    return table;
}

// One class serves every entry of the table: the entry supplies the scene name, the image and the
// numbers, and the taps all end in pickUp.
class PickUpCloseUp : public QzCloseUp {
public:
    PickUpCloseUp(shell::Shell& sh, const Member& m) : QzCloseUp(sh, m.scene) {
        addBackground();
        // Hit-testable while invisible: the emptied place is the spot before and after the take.
        eng::Image* emptied = addSlotOverlay(sceneName() + "_" + m.thing, m.emptied, m.x, m.y, m.slot);
        emptied->isHitTestable = true;
        // Capturing m by value copies the whole entry into the handler, though the parameter is a
        // reference. The copied pointers still point at string literals, which last as long as the
        // program.
        emptied->onTouch = guarded([this, m, emptied] {
            pickUp({.item = m.item, .slot = m.slot, .hint = m.hint, .emptied = emptied, .message = m.message});
        });
    }
};

// The box's emptied state is a whole second picture; the take is an invisible square over it.
class FloatingBox : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_floatingbox";
    explicit FloatingBox(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // As large as the background and centred on the stage, so it replaces the whole view when
        // it is shown.
        eng::Image* emptied = eng::newImageRect(*this, "images_qz/closeup_floatingbox_bg2.jpg", kBackgroundW,
                                                kBackgroundH, kStageCX, kStageCY);
        emptied->name = "closeup_floatingbox_emptied";
        // Read once, on opening: a box emptied on an earlier visit shows its second picture
        // straight away. During this visit pickUp is handed the image instead.
        emptied->alpha = slotTrue(slot::floatingBoxEmptied) ? 1 : 0;
        // The square runs from 300 to 700 across and from 120 to 520 down. The take hangs on it
        // and not on the emptied picture, which would answer taps over the whole view.
        addHotspot("closeup_floatingbox_stone", 500, 320, 400, 400, [this, emptied](eng::TouchEvent&) {
            pickUp({.item = item::mysteriousStone3,
                    .slot = slot::floatingBoxEmptied,
                    .hint = hint::takeAutumnStone,
                    .emptied = emptied,
                    .message = row::floatingStoneTaken});
        });
    }
};

// Two takes in one chest. Both claim every tap, so a tap on the coin, there or gone, never
// reaches the spyglass's place beneath it.
class IslandChest : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_islandchest";
    explicit IslandChest(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // This image shows the place without the spyglass, so it appears once the slot is set and
        // goes to pickUp as the emptied picture.
        eng::Image* emptied = addSlotOverlay("closeup_islandchest_spyglass", "images_qz/spyglass_large.jpg", 486,
                                             330, slot::spyglassTaken);
        takenOnTap(emptied, {.item = item::spyglass,
                             .slot = slot::spyglassTaken,
                             .hint = hint::takeSpyglass,
                             .emptied = emptied,
                             .message = row::spyglassTaken});
        // The reverse of the spyglass: this is the coin itself, shown while its slot is not set
        // and passed as the picture to take away. It has to be added after the spyglass image to
        // lie above it.
        eng::Image* coin = addOverlay("closeup_islandchest_coin", "images_qz/windmillcoin1_large.jpg", 654, 422,
                                      !slotTrue(slot::islandCoinTaken));
        takenOnTap(coin, {.item = item::brassCoin1,
                          .slot = slot::islandCoinTaken,
                          .hint = hint::takeIslandCoin,
                          .picture = coin,
                          .message = row::coinTaken});
    }

private:
    // Hit-testable whether shown or not.
    void takenOnTap(eng::Image* img, PickUp p) {
        img->isHitTestable = true;
        // The handler keeps its own copy of p, because the caller's braced value is gone long
        // before a tap comes.
        img->onTouch = guarded([this, p = std::move(p)] { pickUp(p); }, true);
    }
};

// ==== Clue views =============================================================================

class DoorClue : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_doorclue";
    explicit DoorClue(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground("images_qz/doorclue_bg.jpg");
        addFlavourHotspot("closeup_doorclue_wall", 500, 240, 400, 400, row::wallPatterns);
        // The stone door reads this hint's retirement as "the clue was seen".
        retireHintIfOpen(hint::viewWallClue);
        // Opening the view is enough to note the page; no tap is needed, and no slot limits the
        // call to the first visit.
        takeNote(std::string(page::page1));
    }
};

// Reading needs no tap here either: the constructor notes the page and retires the hint, while the
// text spot only shows the words.
class Building1Carving : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_building1carving";
    explicit Building1Carving(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground("images_qz/building1_carving_bg.jpg");
        addTextSpot("closeup_building1carving_wall", kStageCX, kStageCY, kWholeW, kWholeH, row::carving);
        takeNote(std::string(page::page2));
        retireHint(hint::viewCarving);
    }
};

class PondCode : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_pondcode";
    explicit PondCode(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground(seasonal("closeup_pondcode", "_bg.jpg"));
        // An item in hand is refused in every season. With empty hands the season picks the text:
        // row 65 in winter, row 137 otherwise.
        addHotspot("closeup_pondcode_stone", kStageCX, kStageCY, kWholeW, kWholeH, [this](eng::TouchEvent&) {
            if (!holdingNothing())
                stockRefusal();
            else
                popText(isSeason("win") ? row::pondCodeWinter : row::pondCodeUnclear);
        });
        // Only through the ice can the code be read.
        if (isSeason("win") && !slotTrue(slot::pondCodeSeen)) {
            setSlot(slot::pondCodeSeen, true);
            saveGameData();
            retireHint(hint::readPondCode);
            takeNote(std::string(page::page3));
        }
    }
};

// Two scenes share this class, each showing half of the tower code. Each has its own slot and
// hint, but both note the same page.
class Spyglass : public QzCloseUp {
public:
    Spyglass(shell::Shell& sh, const char* name, int seenSlot, int hintRow) : QzCloseUp(sh, name) {
        addBackground(seasonal(name, "_bg.jpg"));
        addFlavourHotspot(sceneName() + "_view", kStageCX, kStageCY, kWholeW, kWholeH, row::towerSymbols);
        // Each half has its own slot, so this block runs once for each scene, whichever is opened
        // first.
        if (!slotTrue(seenSlot)) {
            retireHint(hintRow);
            // Again, so the second half of the code plays the note although the page is open.
            takeNote(std::string(page::page5), true);
            setSlot(seenSlot, true);
            saveGameData();
        }
    }
};

// The rubbing is both the picture that appears and the area that takes the taps, before and after
// the charcoal is used.
class UnreadableWall : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_unreadablewall";
    explicit UnreadableWall(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // The handler reads rubbing_ only when a tap comes, by which time this assignment is done.
        rubbing_ = addSlotOverlay("closeup_unreadablewall_rubbing", "images_qz/unreadablewall_charcoal.png", 480,
                                  162, slot::wallCodeRevealed, guarded([this] { touchWall(); }));
    }

private:
    // The revealed state is tested first, so a finished wall answers with its text whatever is
    // held and cannot use up charcoal again.
    void touchWall() {
        if (slotTrue(slot::wallCodeRevealed)) {
            popText(row::wallRubbed);
        } else if (holdingNothing()) {
            popText(row::wallUnreadable);
        } else if (holding(item::charcoal)) {
            rub();
        } else {
            stockRefusal();
        }
    }

    // Busy is held from here until the fade ends 1200 ms later. The fade's callback is the only
    // place that releases it, so that callback must run.
    void rub() {
        holdBusy();
        playSFX("sfx_charcoal");
        // The slot is set and saved in the callback for the used item, not when the fade ends, so
        // the saved progress does not wait for the animation.
        useUpItem(item::charcoal, [this] {
            setSlot(slot::wallCodeRevealed, true);
            saveGameData();
        });
        fadeTo(rubbing_, 1, 1200, 0, [this] {
            retireHint(hint::rubWall);
            releaseBusy();
            takeNote(std::string(page::page4));
        });
    }

    eng::Image* rubbing_ = nullptr;
};

// Four text spots cover the open book without overlapping. They meet at x 480 and y 260: the top
// ones reach down to 120 + 140 and the bottom ones start at 420 - 160.
class Book : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_book";
    explicit Book(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        addTextSpot("closeup_book_topleft", 240, 120, 480, 280, row::bookSpring);
        addTextSpot("closeup_book_bottomleft", 240, 420, 480, 320, row::bookWinter);
        addTextSpot("closeup_book_topright", 720, 120, 480, 280, row::bookSummer);
        addTextSpot("closeup_book_bottomright", 720, 420, 480, 320, row::bookAutumn);
    }
};

class Recipe : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_recipe";
    explicit Recipe(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        addTextSpot("closeup_recipe_page", kStageCX, kStageCY, kWholeW, kWholeH, row::recipe);
    }
};

// Only a picture to look at: it takes no taps of its own and changes no state.
class Trough : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_trough";
    explicit Trough(shell::Shell& sh) : QzCloseUp(sh, kName) { addBackground(); }
};

}  // namespace

void registerPickUpCloseUps(shell::SceneRegistry& registry) {
    // Each factory keeps a reference to its table entry and uses it whenever the scene is opened,
    // long after this loop has ended.
    for (const Member& m : members())
        registry.add(m.scene, shell::SceneRole::CloseUp, "qz",
                     [&m](shell::Shell& sh) { return std::make_unique<PickUpCloseUp>(sh, m); });
    addCloseUp<FloatingBox>(registry);
    addCloseUp<IslandChest>(registry);

    addCloseUp<DoorClue>(registry);
    addCloseUp<Building1Carving>(registry);
    addCloseUp<PondCode>(registry);
    // Registered by hand because one class serves two names. The name is written twice and must
    // match, since the constructor also builds the background's file name from it.
    registry.add("closeup_spyglass1", shell::SceneRole::CloseUp, "qz", [](shell::Shell& sh) {
        return std::make_unique<Spyglass>(sh, "closeup_spyglass1", slot::towerCodeHalf1Seen, hint::viewFromIsland);
    });
    registry.add("closeup_spyglass2", shell::SceneRole::CloseUp, "qz", [](shell::Shell& sh) {
        return std::make_unique<Spyglass>(sh, "closeup_spyglass2", slot::towerCodeHalf2Seen, hint::viewFromTree);
    });
    addCloseUp<UnreadableWall>(registry);
    addCloseUp<Book>(registry);
    addCloseUp<Recipe>(registry);
    addCloseUp<Trough>(registry);
}

}  // namespace qz
