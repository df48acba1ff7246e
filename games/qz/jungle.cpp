// The jungle beyond the lion plaza: the clearing with its slab and sliding door, the lake shore,
// the fork with the season puzzles, the overgrown path, the temple square and the sun-moon room.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/display.h"
#include "core/easing.h"
#include "core/engine.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
constexpr int noWayAcross = 30, slab = 72, tileTaken = 74, vines = 75, ground = 99, flowerTaken = 138,
              windowOther = 155, windowSummer = 156, emptyPedestal = 157, closedNook = 158;
}  // namespace row

// ---- The lake shore ------------------------------------------------------------------------

class Lakeside : public QzScene {
public:
    static constexpr const char* kName = "lakeside";
    explicit Lakeside(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool winter = isSeason("win");
        // The lake freezes over in winter: no water moves then.
        if (!winter) {
            eng::Sprite* water = addSheetSprite(*this, "lakeside_water", seasonal("imagesheet", "_lakewater.jpg"),
                                                802, 194, 5, 804, 980, 450, 0, 491, 522);
            water->play();
        }
        if (slotTrue(slot::lion2Activated))
            addOverlay("lakeside_stones", seasonal("steppingstones", ".png"), 444, 528, true);
        addHotspot("lakeside_lake", 440, 280, 400, 560, [this](eng::TouchEvent&) { touchLake(); });
        addBackStrip("deepjungle1");
        if (!winter) startAmbientLoop("sfx_water");
        finishBuild(22);
    }

private:
    // Ice or stones carry the player over. In winter the crossing always works, and the stones
    // only change the sound of the steps; in the other seasons, without lion 2 activated, there is
    // just the text.
    void touchLake() {
        const bool stones = slotTrue(slot::lion2Activated);
        if (isSeason("win")) {
            leave("island1", "fade", stones ? "sfx_steps_reg" : "sfx_steps_snow");
        } else if (stones) {
            leave("island1", "fade", "sfx_steps_reg");
        } else {
            popText(row::noWayAcross);
        }
    }
};

// ---- The jungle clearing -------------------------------------------------------------------

class DeepJungle1 : public QzScene {
public:
    static constexpr const char* kName = "deepjungle1";
    explicit DeepJungle1(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool pried = slotTrue(slot::jungleSlabPried), taken = slotTrue(slot::strangeTileTaken);
        // Only the spring picture leaves the slab undrawn; in the other seasons the background
        // shows it as it is, and only a pry or a take in this visit lays the overlay on.
        const bool spring = isSeason("spr");
        // The two slab pictures exclude each other: the open one needs pried and not taken, the
        // empty one pried and taken. Both images are created even when hidden, because touchSlab
        // needs them later in the visit.
        slabOpen_ = addOverlay("deepjungle1_slabopen", "images_qz/deepjungle1_trapdoor1.jpg", 476, 500,
                               spring && pried && !taken);
        slabEmpty_ = addOverlay("deepjungle1_slabempty", "images_qz/deepjungle1_trapdoor2.jpg", 476, 500,
                                spring && pried && taken);

        const bool jewel = slotTrue(slot::largeJewelPlaced), opened = slotTrue(slot::jungleDoorOpened);
        // Door and gem share a masked layer, so the mask clips both as they slide. Once the door
        // has opened they are built hidden.
        eng::Group* layer = addMaskedGroup("deepjungle1_doorlayer", "images_qz/deepjungle1_mask.jpg");
        door_ = addImageIn(*layer, "deepjungle1_door", "images_qz/jungledoor.png", 806, 198, !opened);
        gem_ = addImageIn(*layer, "deepjungle1_gem", "images_qz/doorgem_small.jpg", 818, 98, jewel && !opened);

        addExit("deepjungle1_left", 200, 170, 400, 340, "lakeside", "fade");
        addHotspot("deepjungle1_door_spot", 810, 240, 300, 480, [this](eng::TouchEvent&) {
            // The placed jewel is enough to pass; jungleDoorOpened only governs the reveal and the
            // two pictures.
            leave(slotTrue(slot::largeJewelPlaced) ? "forkedpath3" : "closeup_jungledoor", "fade");
        });
        addHotspot("deepjungle1_slab", 500, 470, 300, 160, [this](eng::TouchEvent&) { touchSlab(); });
        addBackStrip("lions");

        startReveal({slot::largeJewelPlaced, slot::jungleDoorOpened, 0, true, 0.5}, [this] { slideDoor(); });
        finishBuild(23);
    }

private:
    // Three stages on one spot: pry with the bar, take the tile, then nothing. The return after
    // useItem keeps the tap that pries from also taking the tile.
    void touchSlab() {
        if (!slotTrue(slot::jungleSlabPried)) {
            // The slots in usesOf are the same three that the island chest lists for the bar,
            // which is kept until all of them are set, so the two lists have to agree.
            useItem(row::slab, {.item = item::pryBar,
                                .hint = hint::prySlab,
                                .sound = "sfx_openstoneslab",
                                .usesOf = {slot::cliffBricksPried, slot::islandChestPried, slot::jungleSlabPried},
                                .lowerWhenKept = true,
                                .show = [this] { slabOpen_->alpha = 1; },
                                .slot = slot::jungleSlabPried});
            return;
        }
        if (slotTrue(slot::strangeTileTaken)) return;
        pickUp({item::strangeTile, slot::strangeTileTaken, hint::takeStrangeTile, slabOpen_, slabEmpty_,
                row::tileTaken});
    }

    void slideDoor() {
        playSFX("sfx_jungledoor");
        auto& tr = shell().engine.transitions();
        eng::Tween door;
        door.time = 2500;
        door.delay = 1000;
        door.easing = eng::easing::inOutQuad;
        door.x = 1006;
        tr.to(door_, door);
        // A copy of the door's tween, so the gem shares its time, delay and easing and stays fixed
        // on the door: 806 to 1006 and 818 to 1018 are both 200. Only the gem's copy ends the
        // reveal, so endReveal runs once, after 1000 + 2500 = 3500 ms.
        eng::Tween gem = door;
        gem.x = 1018;
        gem.onComplete = [this] { endReveal(); };
        tr.to(gem_, gem);
    }

    eng::Image* slabOpen_ = nullptr;
    eng::Image* slabEmpty_ = nullptr;
    eng::Image* door_ = nullptr;
    eng::Image* gem_ = nullptr;
};

// ---- The fork ------------------------------------------------------------------------------

class ForkedPath3 : public QzScene {
public:
    static constexpr const char* kName = "forkedpath3";
    explicit ForkedPath3(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        addExit("forkedpath3_left", 170, 280, 340, 560, "deepjungle2", "fade");
        addExit("forkedpath3_right", 800, 280, 320, 560, "outside_sunmoon", "fade");
        addHotspot("forkedpath3_centre", 500, 260, 280, 340, [this](eng::TouchEvent&) {
            const std::string puzzle = nextPuzzle();
            // An empty name means all four puzzles are solved and the lever is taken: the tap then
            // does nothing.
            if (!puzzle.empty()) leave(puzzle, "fade");
        });
        addBackStrip("deepjungle1");
        finishBuild(25);
    }

private:
    // The puzzles open in a fixed order whatever the season; the autumn one again until its
    // lever is taken.
    std::string nextPuzzle() const {
        // The first unfinished puzzle wins. With spring and winter solved and summer not, the
        // third test returns closeup_puzzle3, even if the autumn slot were already set.
        if (!slotTrue(slot::springPuzzleSolved)) return "closeup_puzzle1";
        if (!slotTrue(slot::winterPuzzleSolved)) return "closeup_puzzle2";
        if (!slotTrue(slot::summerPuzzleSolved)) return "closeup_puzzle3";
        if (!slotTrue(slot::autumnPuzzleSolved) || !slotTrue(slot::leverTaken)) return "closeup_puzzle4";
        return "";
    }
};

// ---- The overgrown path --------------------------------------------------------------------

class DeepJungle2 : public QzScene {
public:
    static constexpr const char* kName = "deepjungle2";
    // Stages 1 to 3 each have a picture; 4 means the way is free.
    static constexpr int kCleared = 4;
    explicit DeepJungle2(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const int stage = vineStage();
        // Pictures are made only in spring and while something is left to cut, and then all three
        // at once with just the current one showing; chop relies on the set being complete. Stage
        // n sits at index n - 1.
        if (isSeason("spr") && stage < kCleared) {
            for (int n = 1; n <= 3; ++n)
                vines_[static_cast<size_t>(n - 1)] =
                    addOverlay("deepjungle2_vines" + std::to_string(n), "images_qz/vines" + std::to_string(n) + ".jpg",
                               814, 124, n == stage);
        }
        hole_ = addSlotOverlay("deepjungle2_hole", seasonal("hole", ".jpg"), 257, 462, slot::jungleHoleDug);

        addExit("deepjungle2_left", 150, 170, 500, 340, "cliff_top", "fade");
        addHotspot("deepjungle2_vines", 790, 160, 340, 320, [this](eng::TouchEvent&) { touchVines(); });
        addHotspot("deepjungle2_dig", 300, 470, 300, 240, [this](eng::TouchEvent&) { touchGround(); });
        // Above the spots it covers: while it takes touches, none reaches them, also once taken.
        const bool flowerThere = isSeason("spr") && !slotTrue(slot::springFlowerTaken);
        flower_ = addOverlay("deepjungle2_flower", "images_qz/flower1.jpg", 76, 344, flowerThere,
                             flowerThere ? guarded([this] { takeFlower(); }, true) : eng::TouchHandler{});
        addBackStrip("forkedpath3");
        finishBuild(30);
    }

private:
    // A damaged value counts as the nearest stage.
    int vineStage() const {
        // A missing slot reads as 1, and the clamp keeps the result within 1 to 4: a stored 9
        // counts as cleared, a stored 0 as untouched. That keeps the picture index, stage - 1,
        // within the array for the stages still to be cut.
        return std::clamp(static_cast<int>(slotNumber(slot::vineStage, 1)), 1, kCleared);
    }

    void touchVines() {
        const int stage = vineStage();
        // Cleared vines are the way to the rock face, whatever the season or the item in hand, so
        // this test comes first.
        if (stage >= kCleared) {
            leave("rockface", "fade");
            return;
        }
        if (holdingNothing()) {
            popText(row::vines);
        } else if (holding(item::machete)) {
            // The vines grow only in spring; the machete finds nothing to cut otherwise.
            if (vines_[0]) chop(stage);
        } else {
            stockRefusal();
        }
    }

    // Called with a stage of 1 to 3, and only when the pictures exist. Stage 1 plays sfx_machete1,
    // saves 2 and shows the second picture; stage 3 plays sfx_machete3, saves 4, leaves all the
    // pictures hidden and takes the machete away, its work being done.
    void chop(int stage) {
        playSFX("sfx_machete" + std::to_string(stage));
        const int next = stage + 1;
        setSlot(slot::vineStage, shell::Value(next));
        saveGameData();
        for (eng::Image* v : vines_) v->alpha = 0;
        if (next < kCleared)
            vines_[static_cast<size_t>(next - 1)]->alpha = 1;
        else
            removeItem(item::machete);
    }

    // A dug hole can be looked into in each season, so that test comes before the season's. Undug
    // ground outside summer gives no answer at all, not even the text.
    void touchGround() {
        if (slotTrue(slot::jungleHoleDug)) {
            leave("closeup_hole", "zoomAndFade", "", shell::EffectArgs::point(300, 470));
            return;
        }
        // Only the summer's dry ground gives way.
        if (!isSeason("sum")) return;
        useItem(row::ground, {.item = item::trowel,
                              .hint = hint::digHole,
                              .sound = "sfx_dighole",
                              .show = [this] { hole_->alpha = 1; },
                              .slot = slot::jungleHoleDug});
    }

    void takeFlower() {
        pickUp({item::redFlower, slot::springFlowerTaken, hint::takeRedFlower, flower_, nullptr, row::flowerTaken});
    }

    std::array<eng::Image*, 3> vines_{};
    eng::Image* hole_ = nullptr;
    eng::Image* flower_ = nullptr;
};

// ---- The temple square ---------------------------------------------------------------------

class OutsideSunMoon : public QzScene {
public:
    static constexpr const char* kName = "outside_sunmoon";
    static constexpr double kLowY = 302, kRisenY = 222;
    explicit OutsideSunMoon(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool activated = slotTrue(slot::lion1Activated);
        // The statue stands in spring only; in the other seasons the background shows the square.
        if (isSeason("spr")) {
            eng::Group* layer = addMaskedGroup("outside_sunmoon_lionlayer", "images_qz/outside_sunroom_mask.jpg");
            // False on the visit that will raise the statue: it is then built at 302, the low
            // place, so that raiseStatue has somewhere to lift it from. Later visits build it at
            // 222.
            const bool risen = activated && slotTrue(slot::lion1StatueRaised);
            lion_ = addImageIn(*layer, "outside_sunmoon_lion", "images_qz/outside_sunroom_sprlion.png", 152,
                               risen ? kRisenY : kLowY, true);
        }
        // One spot, three states: the lion's close-up until it is activated, then the slingshot's
        // until that is taken, then nothing.
        addHotspot("outside_sunmoon_statue", 150, 180, 300, 360, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::lion1Activated))
                leave("closeup_lion1", "fade");
            else if (!slotTrue(slot::slingshotTaken))
                leave("closeup_slingshot", "fade");
        });
        addExit("outside_sunmoon_door", 740, 240, 300, 260, "sunmoonroom", "fade");
        addBackStrip("forkedpath3");
        if (activated && !slotTrue(slot::lion1StatueRaised)) raiseStatue();
        finishBuild(31);
    }

private:
    // Counted as risen in every season; it is seen rising only where it stands.
    void raiseStatue() {
        retireHint(hint::raiseLionStatue);
        // Saved before the motion starts, so a visit broken off midway does not replay the rise;
        // the next one builds the statue at its full height.
        setSlot(slot::lion1StatueRaised, true);
        saveGameData();
        if (!lion_) return;
        holdBusy();
        startShake(1);
        // Up 80, from 302 to 222, in 1000 ms; busy and the shake, both begun just above, end
        // together when it lands.
        tween(lion_, {.time = 1000, .easing = eng::easing::inOutQuad, .y = kRisenY, .onComplete = [this] {
                          releaseBusy();
                          stopShake(true);
                      }});
    }

    eng::Image* lion_ = nullptr;
};

// ---- The sun-moon room ---------------------------------------------------------------------

class SunMoonRoom : public QzScene {
public:
    static constexpr const char* kName = "sunmoonroom";
    static constexpr double kNookX = 200, kNookY = 204;
    // The wait before the nook opens is shorter when the bowl is set down in the room than on
    // entry. With the hold added, busy lasts 400 + 1000 = 1400 ms in the first case and 800 + 1000
    // = 1800 ms in the second.
    static constexpr double kBowlOpensMs = 400, kEntryOpensMs = 800, kOpeningHoldMs = 1000;
    explicit SunMoonRoom(shell::Shell& sh) : QzScene(sh, kName, Weather::Indoor) {
        // Narrower than the other backgrounds: the room's walls end there.
        addBackground()->setSize(1136, kBackgroundH);
        const bool summer = isSeason("sum"), bowl = slotTrue(slot::silverBowlPlaced);
        // Bowl and season choose the picture: in summer the beam without the bowl and the full
        // summer room with it; in the other seasons the bowl alone, or nothing added.
        bowl_ = addOverlay("sunmoonroom_bowl", "images_qz/silverbowl_sunmoon.jpg", 668, 450, bowl && !summer);
        addOverlay("sunmoonroom_beam", "images_qz/sunmoon_summerbeam.jpg", 688, 320, !bowl && summer);
        // The full-size picture covers the beam, so reflectBeam only has to show it and need not
        // hide the beam.
        summerRoom_ = addOverlay("sunmoonroom_summer", "images_qz/sunmoonroom_sum_bg.jpg", kStageCX, kStageCY,
                                 bowl && summer);
        summerRoom_->setSize(kBackgroundW, kBackgroundH);
        // Comes after the summer room, which would otherwise cover the nook, and before
        // reflectBeam, which sets the slot addNook reads: with the slot already set there would be
        // no sprite left to play.
        addNook();

        addHotspot("sunmoonroom_nook_spot", 200, 200, 200, 200, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::sunBeamReflected))
                popText(row::closedNook);
            else if (!slotTrue(slot::moonPlaced))
                leave("closeup_sunmoonnook", "fade");
        });
        addHotspot("sunmoonroom_pedestal", 670, 480, 240, 240, [this](eng::TouchEvent&) { touchPedestal(); });
        addTextSpot("sunmoonroom_window", 760, 120, 240, 240,
                    [this] { return isSeason("sum") ? row::windowSummer : row::windowOther; });
        addBackStrip("outside_sunmoon");

        // For a bowl placed in another season: the first summer entry starts what touchPedestal
        // starts when the bowl is set down in summer.
        if (summer && bowl && !slotTrue(slot::sunBeamReflected)) {
            reflectBeam();
            openNookAfter(kEntryOpensMs);
        }
        finishBuild(37);
    }

private:
    void addNook() {
        if (!slotTrue(slot::sunBeamReflected)) {
            // The closed nook is part of the background; the sprite shows only while opening.
            nook_ = addSheetSprite(*this, "sunmoonroom_nook", "images_qz/imagesheet_sunmoonanim.jpg", 118, 126, 10,
                                   600, 256, 800, 1, kNookX, kNookY);
            nook_->alpha = 0;
            return;
        }
        const bool summer = isSeason("sum");
        // Pictures 1 to 3 are the summer set: key taken, key still there, moon placed, the moon
        // overriding the key. The other seasons add 3, so a placed moon in autumn gives 6.
        int picture = slotTrue(slot::ironLionKeyTaken) ? 1 : 2;
        if (slotTrue(slot::moonPlaced)) picture = 3;
        if (!summer) picture += 3;
        addOverlay("sunmoonroom_nook", "images_qz/sunmoon_nook" + std::to_string(picture) + ".jpg", kNookX, kNookY,
                   true);
    }

    void touchPedestal() {
        if (slotTrue(slot::silverBowlPlaced)) return;
        useItem(row::emptyPedestal, {.item = item::silverBowl,
                                     .hint = hint::placeSilverBowl,
                                     .sound = "sfx_placesilverbowl",
                                     .show =
                                         [this] {
                                             // In summer the whole room picture changes and bowl_
                                             // stays hidden; in the other seasons only the bowl
                                             // appears, and the nook waits for summer.
                                             if (isSeason("sum")) {
                                                 reflectBeam();
                                                 openNookAfter(kBowlOpensMs);
                                             } else {
                                                 bowl_->alpha = 1;
                                             }
                                         },
                                     .slot = slot::silverBowlPlaced});
    }

    // The summer sun meets the bowl: the nook's opening is under way from here on.
    void reflectBeam() {
        // Busy stays held until openNook's last timer releases it, so a call must be followed by
        // openNookAfter. The slot is saved before anything moves: broken off here, the next visit
        // draws the nook already open.
        holdBusy();
        setSlot(slot::sunBeamReflected, true);
        saveGameData();
        summerRoom_->alpha = 1;
    }

    void openNookAfter(double ms) {
        after(ms, [this] { openNook(); });
    }

    void openNook() {
        playSFX("sfx_opensun");
        // The sprite exists only if the nook was still closed when the room was built. The release
        // timer below runs either way, so busy does not depend on it.
        if (nook_) {
            nook_->alpha = 1;
            nook_->play();
        }
        after(kOpeningHoldMs, [this] { releaseBusy(); });
    }

    eng::Image* bowl_ = nullptr;
    eng::Image* summerRoom_ = nullptr;
    eng::Sprite* nook_ = nullptr;
};

}  // namespace

void registerJungle(shell::SceneRegistry& registry) {
    addLocation<Lakeside>(registry);
    addLocation<DeepJungle1>(registry);
    addLocation<ForkedPath3>(registry);
    addLocation<DeepJungle2>(registry);
    addLocation<OutsideSunMoon>(registry);
    addLocation<SunMoonRoom>(registry);
}

}  // namespace qz
