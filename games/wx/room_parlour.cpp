/*
 * Runs the parlour's two sequences, the fire and the globe, on top of a set of exits. The
 * constructor builds the pictures from the save slots, and touchFireplace derives the fire's stage
 * from the same slots on each tap, so no stage is stored in the object. Item steps go through
 * use() or take(), while their animate callbacks bring the pictures in line with the new state.
 * When the globe is solved but not yet opened, building the room starts the opening show. Smoke
 * and globe effects both run through startShow.
 */
#include "games/wx/room_parlour.h"

#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/transition.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace wx {

namespace {
// Rows of wx_gametext the parlour shows.
namespace row {
constexpr int logLaid = 56, fireplaceEmpty = 57, fireLit = 58, logInFireplace = 59, fireDoused = 60;
constexpr int sealedBoxTaken = 86, noUseOnFire = 87, boxCatchesFire = 88, fireBurns = 89, tooHotToTake = 90;
constexpr int goldfishInBowl = 91, noNeedToLight = 92, globeOpens = 114;
}  // namespace row
}  // namespace

Parlour::Parlour(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground();

    log_ = addSlotOverlay("parlour_log", "images_wx/log_fireplace.jpg", 392, 416, slot::logInFireplace);
    fire_ = addFireSprite();
    addSlotOverlay("parlour_falcon", "images_wx/tinyfalcon.jpg", 404, 64, slot::thirdFalconPlaced);
    addSlotOverlay("parlour_chesspiece", "images_wx/chesstiny.jpg", 690, 430, slot::chessPieceReplaced);

    // The box rises inside the globe's opening: the group is clipped by a full-scene mask.
    eng::Group* globe = eng::newGroup(*this);
    globe->name = "parlour_globe";
    globe->setMask(eng::newMask(shell().engine, "images_wx/globe_mask.jpg", kBackgroundW, kBackgroundH));
    globe->maskX = kStageCX;
    globe->maskY = kStageCY;
    const bool opened = slotTrue(slot::globeOpened), boxTaken = slotTrue(slot::sealedBoxTaken);
    // The two heights are the ends of the rise: 390 is low in the globe and 318 is fully risen.
    // The second must equal the target in playGlobeOpening, or the box would jump the next time
    // the room is built.
    const double boxY = opened ? 318 : 390;
    boxEmptied_ = addGlobePicture(*globe, "parlour_globe_empty", "images_wx/boxglobe2.png", 194, boxY,
                                  opened && boxTaken);
    box_ = addGlobePicture(*globe, "parlour_sealedbox", "images_wx/boxglobe1.png", 194, boxY, opened && !boxTaken);
    box_->isHitTestable = true;
    box_->onTouch = [this](eng::TouchEvent& e) {
        if (acts(e)) takeSealedBox();
        return false;
    };
    globeTop_ = addGlobePicture(*globe, "parlour_globe_top", "images_wx/globespin.png", 190, 344, !opened);

    // The burnt log depends on logBurnt, which only the final dousing sets here. After an early
    // dousing the unburnt log picture stays in view.
    burntLog_ = addOverlay("parlour_burntlog", "images_wx/burntlog.jpg", 402, 406,
                           slotTrue(slot::logBurnt) && !slotTrue(slot::fireBurning));
    // The weight shows from the moment the box has burnt, even while the fire still burns, and
    // until it is taken.
    weight_ = addOverlay("parlour_weight", "images_wx/weightfire.png", 404, 394,
                         slotTrue(slot::boxBurnt) && !slotTrue(slot::weightTaken));
    douseSmoke_ = addOverlay("parlour_dousesmoke", "images_wx/dousesmoke.png", 396, 316, false);
    boxSmoke_ = addOverlay("parlour_boxsmoke", "images_wx/smoke.png", 424, 208, false);

    addExit("parlour_left", 0, 363, 337, 726, "foyer", "slideLeft");
    addExit("parlour_kitchen", 652, 166, 110, 328, "kitchen", "fade");
    // The way to the close-up closes once the globe is solved; from then on a tap on the box
    // itself matters, through takeSealedBox.
    addExit("parlour_globe_spot", 184, 360, 168, 186, "closeup_globe", "fade",
            [this] { return !slotTrue(slot::globeSolved); });
    // Open until the fuse is taken, also once the falcons are solved: the fuse lies in the
    // compartment they open, and closing the mantel then would strand it.
    addExit("parlour_falcons", 400, 70, 228, 134, "closeup_falcons", "fade",
            [this] { return !slotTrue(slot::fuseTaken); });
    addExit("parlour_chess", 764, 442, 228, 92, "closeup_chess", "fade");
    addHotspot("parlour_fireplace", 396, 360, 234, 242, [this](eng::TouchEvent&) { touchFireplace(); });

    // Stays behind the creation of box_, boxEmptied_ and globeTop_, since the show uses all three
    // pointers.
    if (slotTrue(slot::globeSolved) && !slotTrue(slot::globeOpened)) playGlobeOpening();
    recordMapCell(kMapCell);
}

std::unique_ptr<shell::Scene> Parlour::make(shell::Shell& sh) { return std::make_unique<Parlour>(sh); }

eng::Sprite* Parlour::addFireSprite() {
    // The numbers fit together: four frames of 166 by 142 with a border of 1 on each side make 4 *
    // 168 = 672 across and 144 down. A new sheet needs all of them changed together.
    auto sheet = std::make_shared<eng::ImageSheet>("images_wx/imagesheet_fire.jpg", 166, 142, 4, 672, 144, 1);
    eng::SpriteSequence normal;
    normal.name = "normal";
    normal.start = 1;
    normal.count = 4;
    normal.time = 450;
    normal.loopCount = 0;
    eng::Sprite* s = eng::newSprite(*this, sheet, {normal}, 394, 388);
    s->name = "parlour_fire";
    s->markOwnsEngineWork();
    const bool burning = slotTrue(slot::fireBurning);
    s->alpha = burning ? 1 : 0;
    // A room entered with the fire already burning must start the animation here, since the
    // lighting step that plays it is not run again.
    if (burning) s->play();
    return s;
}

eng::Image* Parlour::addGlobePicture(eng::Group& globe, const std::string& nm, const std::string& path, double x,
                                     double y, bool shown) {
    eng::Image* img = eng::newImage(globe, path, x, y);
    img->name = nm;
    img->alpha = shown ? 1 : 0;
    img->markOwnsEngineWork();
    return img;
}

Parlour::Fire Parlour::fireState() const {
    // The order of the tests matters, because boxBurnt stays set after the fire is out. With the
    // log laid, burning plus boxBurnt gives BoxBurning; dousing clears fireBurning and the same
    // slots then give Ashes. A fire doused before the box went in has boxBurnt false and falls
    // back to Laid.
    if (!slotTrue(slot::logInFireplace)) return Fire::Empty;
    if (slotTrue(slot::fireBurning)) return slotTrue(slot::boxBurnt) ? Fire::BoxBurning : Fire::Burning;
    if (slotTrue(slot::boxBurnt)) return Fire::Ashes;
    return Fire::Laid;
}

void Parlour::puffSmoke(eng::DisplayObject* smoke, double ms) {
    // The show and the fade share ms, so the hold ends with the fade. Alpha goes back to 1 first
    // because the previous puff left it at 0, and the early dousing can happen more than once.
    startShow(0, ms, [this, smoke, ms] {
        smoke->alpha = 1;
        eng::Tween t;
        t.time = ms;
        t.alpha = 0;
        shell().engine.transitions().to(smoke, std::move(t));
    });
}

void Parlour::touchFireplace() {
    const Fire state = fireState();
    if (state == Fire::Ashes) {
        leave("closeup_ashes", "fade");
        return;
    }
    if (state == Fire::Empty) {
        Use lay;
        lay.item = item::woodLog;
        lay.hint = hint::layLog;
        lay.slot = slot::logInFireplace;
        lay.sound = "sfx_placelog";
        lay.message = row::logLaid;
        lay.animate = [this] { log_->alpha = 1; };
        use(Lock{row::fireplaceEmpty}, lay);
        return;
    }
    if (state == Fire::Laid) {
        Use light;
        light.item = item::matches;
        light.hint = hint::lightLog;
        // The fire can be doused early and lit again, so this step may run when its hint has
        // already been dealt with. For the same reason the matches are kept.
        light.hintOnlyIfOpen = true;
        light.slot = slot::fireBurning;
        light.sound = "sfx_match";
        light.message = row::fireLit;
        light.keep = true;
        light.animate = [this] {
            fire_->alpha = 1;
            fire_->play();
        };
        use(Lock{row::logInFireplace}, light);
        return;
    }

    // A fire burns: the fire answers most items with messages of its own.
    const bool boxIn = state == Fire::BoxBurning;
    const Lock lock{boxIn ? row::tooHotToTake : row::fireBurns};
    // The order decides the answer: an empty hand first, then the items that change the fire, then
    // those with a message of their own, and last the general refusal. The box is accepted only
    // while boxIn is false.
    if (shell().state.currentInv.empty()) {
        refuse(lock);
    } else if (holding(item::bowlOfWater)) {
        Use douse;
        // Neither dousing names a slot in its Use: this step has to clear fireBurning, so the
        // callbacks do that themselves and save.
        douse.item = item::bowlOfWater;
        douse.sound = "sfx_douse";
        douse.message = row::fireDoused;
        if (!boxIn) {  // early: the bowl empties and the log can be lit again
            douse.replaceWith = item::emptyBowl;
            douse.animate = [this] {
                fire_->alpha = 0;
                fire_->pause();
                setSlot(slot::fireBurning, false);
                saveGameData();
                puffSmoke(douseSmoke_, kDouseMs);
            };
        } else {  // final: the log burns down and both the bowl and the matches are spent
            douse.hint = hint::douseFire;
            douse.animate = [this] {
                fire_->alpha = 0;
                fire_->pause();
                setSlot(slot::fireBurning, false);
                setSlot(slot::logBurnt, true);
                saveGameData();
                // The matches are removed only if still carried. With fireBurning now false and
                // boxBurnt true, fireState gives Ashes, so the next tap opens the ashes close-up.
                if (game().hasItem(itemName(item::matches))) removeItem(item::matches);
                burntLog_->alpha = 1;
                puffSmoke(douseSmoke_, kDouseMs);
            };
        }
        use(lock, douse);
    } else if (!boxIn && holding(item::sealedWoodenBox)) {
        Use burn;
        burn.item = item::sealedWoodenBox;
        burn.hint = hint::burnBox;
        burn.slot = slot::boxBurnt;
        burn.sound = "sfx_boxburn";
        burn.message = row::boxCatchesFire;
        burn.animate = [this] {
            weight_->alpha = 1;
            puffSmoke(boxSmoke_, kBoxBurnMs);
        };
        use(lock, burn);
    } else if (holding(item::goldfishBowl)) {
        popText(row::goldfishInBowl);
    } else if (holding(item::matches)) {
        popText(row::noNeedToLight);
    } else {
        popText(row::noUseOnFire);
    }
}

void Parlour::takeSealedBox() {
    // The box's touch handler is attached in every state of the globe, so taps before the solution
    // or after the taking are turned away here.
    if (!slotTrue(slot::globeSolved) || slotTrue(slot::sealedBoxTaken)) return;
    take({item::sealedWoodenBox, slot::sealedBoxTaken, hint::takeSealedBox, row::sealedBoxTaken, box_, boxEmptied_});
}

void Parlour::playGlobeOpening() {
    // The length covers the slowest part: the rise starts at 2200 and takes 1000, ending at 3200,
    // which is kGlobeOpeningMs. The spin ends earlier, at 1200 + 1500 = 2700. Lengthening a tween
    // means raising the constant too.
    startShow(
        slot::globeOpened, kGlobeOpeningMs,
        [this] {
            box_->alpha = 1;  // still low: the mask hides most of it
            eng::Engine& en = shell().engine;
            en.timers().after(1200, [this] { playSFX("sfx_drawer"); }, this);
            eng::Tween spin;
            spin.delay = 1200;
            spin.time = 1500;
            spin.rotation = -180;
            spin.easing = eng::easing::inOutQuad;
            en.transitions().to(globeTop_, std::move(spin));
            // Both pictures rise although only box_ is visible, so that boxEmptied_ is already in
            // the same place when takeSealedBox swaps them.
            for (eng::Image* pic : {box_, boxEmptied_}) {
                eng::Tween rise;
                rise.delay = 2200;
                rise.time = 1000;
                rise.y = 318;
                rise.easing = eng::easing::outQuad;
                en.transitions().to(pic, std::move(rise));
            }
        },
        [this] { popText(row::globeOpens); });
}

}  // namespace wx
