// The still close-ups of game one in which the player picks up an item or reads a clue. They
// share one shape, so one scene class builds them all from a table: a background, pick-up
// pictures tied to their taken slots, clue spots, and the effects of the first look (a slot, a
// journal page, a hint), run once every layer exists.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "games/wx/closeups.h"
#include "games/wx/frame.h"
#include "games/wx/state.h"

namespace wx {

namespace {

namespace row {
constexpr int magnetTaken = 22, tokenTaken = 64, knightTaken = 66, butterflyTaken = 74, knobTaken = 79,
              icePickTaken = 80, weightTaken = 93, rustyKeyTaken = 96, ironKeyTaken = 100, trunkSymbols = 102,
              letterMagnets = 103, oldDrawing = 107, fairPoster = 115;
}  // namespace row

// Where a pick-up's picture shows it: the item lying there (hidden by the take), or the place
// with the item gone over a background that draws it (shown by the take).
enum class Form { Item, EmptyPlace };

struct PickUp {
    const char* thing;  // the object is named "<scene>_<thing>"
    const char* picture;
    double x, y;
    Form form;
    int takenSlot, hint, message, item;
};

struct Clue {
    const char* thing;
    double cx, cy, w, h;
    int row;
};

struct Member {
    const char* scene;
    const char* background;
    std::vector<PickUp> pickUps;
    std::vector<Clue> clues;
    // The first look, in this order: the slot set (only while false), the journal page, the hint
    // retired (only while open).
    int seenSlot = 0;
    const char* pageKey = nullptr;
    int hintIfOpen = 0;
};

constexpr double kWholeW = kBackgroundW, kWholeH = kBackgroundH;

const std::vector<Member>& members() {
    static const std::vector<Member> table = {
        {"closeup_alphabet", "images_wx/alphabet_bg.jpg", {},
         {{"magnets", kStageCX, kStageCY, kWholeW, kWholeH, row::letterMagnets}}, 0, "page2", 0},
        {"closeup_ashes", "images_wx/ashes_bg.jpg",
         {{"weight", "images_wx/bigweight.jpg", 494, 204, Form::Item, slot::weightTaken, hint::takeWeight,
           row::weightTaken, item::fiveOunceWeight}},
         {}},
        {"closeup_butterfly", "images_wx/butterflies_bg.jpg",
         {{"butterfly", "images_wx/bigbutterfly.jpg", 680, 152, Form::EmptyPlace, slot::butterflyTaken,
           hint::takeButterfly, row::butterflyTaken, item::jeweledButterfly}},
         {}},
        {"closeup_drawer", "images_wx/drawer_bg.jpg",
         {{"key", "images_wx/keyindrawer.jpg", 484, 296, Form::EmptyPlace, slot::drawerRustyKeyTaken,
           hint::takeRustyKey, row::rustyKeyTaken, item::rustyKey}},
         {}},
        {"closeup_drawing", "images_wx/drawing_bg.jpg", {},
         {{"drawing", kStageCX, kStageCY, kWholeW, kWholeH, row::oldDrawing}}, 0, "page3", hint::falconCode},
        {"closeup_insidesafe", "images_wx/safeopen_bg.jpg",
         {{"key", "images_wx/safekey.jpg", 438, 432, Form::Item, slot::safeIronKeyTaken, hint::takeIronKey,
           row::ironKeyTaken, item::ironKey}},
         {}},
        {"closeup_insidetrunk", "images_wx/insidetrunk_bg.jpg",
         {{"magnet", "images_wx/magnetintrunk.jpg", 480, 398, Form::Item, slot::magnetTaken, hint::takeMagnet,
           row::magnetTaken, item::magnetOnAString}},
         {{"symbols", 480, 100, 1440, 320, row::trunkSymbols}}, 0, "page1", 0},
        {"closeup_nook", "images_wx/nook_bg.jpg",
         {{"knob", "images_wx/knobinsecret.jpg", 340, 434, Form::Item, slot::silverKnobTaken, hint::takeSilverKnob,
           row::knobTaken, item::silverKnob},
          {"icepick", "images_wx/icepicksecret.jpg", 582, 446, Form::Item, slot::icePickTaken, hint::takeIcePick,
           row::icePickTaken, item::icePick}},
         {}},
        {"closeup_piggybank", "images_wx/piggybank_bg.jpg",
         {{"token", "images_wx/tokentable.jpg", 614, 348, Form::EmptyPlace, slot::brassTokenTaken,
           hint::takeBrassToken, row::tokenTaken, item::brassToken}},
         {}},
        {"closeup_poster", "images_wx/poster_bg.jpg", {},
         {{"poster", kStageCX, kStageCY, kWholeW, kWholeH, row::fairPoster}}, slot::posterSeen, "page5",
         hint::seePoster},
        {"closeup_underbed", "images_wx/underbed_bg.jpg",
         {{"knight", "images_wx/largeknightbed.jpg", 590, 468, Form::Item, slot::chessPieceTaken,
           hint::takeChessPiece, row::knightTaken, item::chessPiece}},
         {}},
    };
    return table;
}

class PickUpCloseUp : public WxScene {
public:
    PickUpCloseUp(shell::Shell& sh, const Member& m) : WxScene(sh, m.scene) {
        addBackground(m.background);
        for (const PickUp& p : m.pickUps) {
            const bool taken = slotTrue(p.takenSlot);
            const bool shown = p.form == Form::Item ? !taken : taken;
            // The handler keeps the picture hit-testable while invisible: its outline is the
            // pick-up's spot before and after the take.
            addOverlay(sceneName() + "_" + p.thing, p.picture, p.x, p.y, shown,
                                         [this, p](eng::TouchEvent& e) {
                                             if (acts(e)) touchPickUp(p);
                                             return false;
                                         });
        }
        for (const Clue& c : m.clues) addFlavourHotspot(sceneName() + "_" + c.thing, c.cx, c.cy, c.w, c.h, c.row);

        if (m.seenSlot && !slotTrue(m.seenSlot)) {
            setSlot(m.seenSlot, true);
            saveGameData();
        }
        if (m.pageKey) takeNote(m.pageKey);
        if (m.hintIfOpen) retireHintIfOpen(m.hintIfOpen);
    }

private:
    // Whatever is selected, the item is taken; once taken, the spot stays and does nothing.
    void touchPickUp(const PickUp& p) {
        Take t;
        t.item = p.item;
        t.takenSlot = p.takenSlot;
        t.hint = p.hint;
        t.message = p.message;
        eng::DisplayObject* pic = find(sceneName() + "_" + p.thing);
        (p.form == Form::Item ? t.picture : t.emptied) = pic;
        take(t);
    }
};

}  // namespace

void registerPickUpCloseUps(shell::SceneRegistry& registry) {
    for (const Member& m : members()) {
        const Member* member = &m;
        registry.add(m.scene, shell::SceneRole::CloseUp, "wx", [member](shell::Shell& sh) {
            return std::make_unique<PickUpCloseUp>(sh, *member);
        });
    }
}

}  // namespace wx
