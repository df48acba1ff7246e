// The lion plaza, whose four lit lions open the way down to the crystal chamber's hall, and the
// urn courtyard with its missing floor tile, the circuit beneath and the urn.
#include <array>
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Rows for this area's texts. The lion spots choose between the first two by lock slot;
// missingTile and urn go to useItem with the item each place wants.
constexpr int lionLit = 73, lionDark = 58, missingTile = 78, urn = 103;
}  // namespace row

// ==== The lion plaza ==========================================================================

class Lions : public QzScene {
public:
    static constexpr const char* kName = "lions";
    static constexpr int kMapCell = 17;

    // The pieces are built first and lightLionEyes runs near the end, because it writes to the
    // eyes and may start the opening sequence, which uses the slab, lasers and glows.
    explicit Lions(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            // The eyes start hidden; lightLionEyes gives them their real alpha later in this
            // constructor.
            eyes_[i] = addOverlay("lions_eyes" + n, "images_qz/lion" + n + "_eyes.jpg", kEyes[i].x, kEyes[i].y, false);
            // Additive blending lets black pixels add nothing, so a JPEG without transparency can
            // still overlay the lions as pure light.
            eyes_[i]->blendMode = eng::BlendMode::Add;
        }
        addBackStrip("tpath");
        // Read before lightLionEyes can set the slot. On the visit that opens the plaza this is
        // therefore false, and openLionPlaza brings in the opening and its glow itself.
        const bool opened = slotTrue(slot::lionPlazaOpened);
        // Takes taps while hidden too, but only leads down once it is there; until then a tap
        // on it falls through to the back strip beneath.
        opening_ = addOverlay("lions_opening", "images_qz/lions_opening.png", 486, 546, opened,
                              [this](eng::TouchEvent& e) {
                                  // The handler reads opening_ through this at tap time, so it
                                  // sees the pointer assigned here and the alpha of that moment,
                                  // including the change to 1 made during the opening sequence.
                                  if (acts(e) && opening_->alpha > 0) leave("endgame1", "slideDown");
                                  return false;
                              });
        eng::Group* recess = addMaskedGroup("lions_slabrecess", "images_qz/lions_mask.jpg");
        // Sits in a masked group so that it can slide down out of view within the recess. It stays
        // at alpha 0 on later visits, where the opening is already clear.
        slab_ = addImageIn(*recess, "lions_slab", seasonal("lions", "_dropper.png"), 482, 542, 0);
        lasers_ = addOverlay("lions_lasers", "images_qz/lions_lasers.jpg", 480, 320, false);
        lasers_->blendMode = eng::BlendMode::Add;
        glow1_ = addOverlay("lions_glow1", "images_qz/lions_opening_glow1.png", 486, 532, opened);
        glow1_->blendMode = eng::BlendMode::Add;
        // Starts hidden even when the plaza is open, as it is a brief flash in the sequence; glow1
        // is the one that stays lit.
        glow2_ = addOverlay("lions_glow2", "images_qz/lions_opening_glow2.png", 500, 464, false);
        glow2_->blendMode = eng::BlendMode::Add;

        addExit("lions_urn", 160, 360, 200, 320, "urn", "slideLeft");
        addExit("lions_rockypath", 860, 360, 200, 320, "rockypath", "slideRight");
        addExit("lions_deepjungle1", 480, 340, 200, 280, "deepjungle1", "fade");
        // Each lambda copies its own i and reads the lock when called, so the text follows a
        // lion's current state.
        for (int i = 0; i < 4; ++i)
            addTextSpot("lions_lion" + std::to_string(i + 1), kLionSpots[i], 120, 160, 160,
                        [this, i] { return slotTrue(kLocks[i]) ? row::lionLit : row::lionDark; });

        lightLionEyes();
        finishBuild(kMapCell);
    }

private:
    // These three arrays share one index: entry i belongs to the lion numbered i + 1 in the image
    // and spot names. Reorder them together.
    static constexpr std::array<eng::Vec2, 4> kEyes = {{{206, 140}, {370, 162}, {600, 162}, {768, 150}}};
    static constexpr std::array<double, 4> kLionSpots = {180, 360, 600, 800};
    static constexpr std::array<int, 4> kLocks = {slot::lion1Activated, slot::lion2Activated, slot::lion3Activated,
                                                  slot::lion4Activated};

    // Matches the eyes to the lock slots and, the first time all four are set, starts the opening.
    // With three lit, the dark one turns all false and the function returns after updating the
    // eyes.
    void lightLionEyes() {
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            const bool lit = slotTrue(kLocks[i]);
            eyes_[i]->alpha = lit ? 1 : 0;
            // The lock is read into lit before this test, so a dark lion does not stop the later
            // ones from getting their alpha.
            all = all && lit;
        }
        if (!all || slotTrue(slot::lionPlazaOpened)) return;
        // Set and saved before the animation starts, so a build after an interrupted sequence
        // takes the opened state instead of playing it again.
        setSlot(slot::lionPlazaOpened, true);
        saveGameData();
        // Paired with releaseBusy in the last step of openLionPlaza; a changed timeline must still
        // reach that step.
        holdBusy();
        playSFX("sfx_openground");
        openLionPlaza();
    }

    // A fixed timeline in milliseconds from the call. Lion i goes dark at 400 * i and returns at
    // 400 * i + 200, so the fourth is back at 1500, just as the shake and lasers begin.
    void openLionPlaza() {
        for (int i = 0; i < 4; ++i) {
            fadeTo(eyes_[i], 0, 100, 400.0 * i);
            fadeTo(eyes_[i], 1, 100, 400.0 * i + 200);
        }
        after(1500, [this] { startShake(1); });
        fadeTo(lasers_, 1, 1000, 1500);
        // The lasers reach full at 2500, hold until 2700 and are gone at 2900, when the next step
        // reveals the opening.
        fadeTo(lasers_, 0, 200, 2700);
        after(2900, [this] {
            opening_->alpha = 1;
            // Shown in the same step as the opening, so the slab is in place before it slides from
            // y 542 to 640.
            slab_->alpha = 1;
            tween(slab_, {.time = 500, .y = 640});
            fadeTo(glow1_, 1, 500);
            fadeTo(glow2_, 1, 100);
            // This delay counts from 2900: the flash peaks at 3000, starts fading at 3400 and ends
            // at 3900, together with the busy hold.
            fadeTo(glow2_, 0, 500, 500);
        });
        after(3900, [this] {
            stopShake(true);
            releaseBusy();
        });
    }

    std::array<eng::Image*, 4> eyes_{};
    eng::Image* opening_ = nullptr;
    eng::Image* slab_ = nullptr;
    eng::Image* lasers_ = nullptr;
    eng::Image* glow1_ = nullptr;
    eng::Image* glow2_ = nullptr;
};

// ==== The urn courtyard =======================================================================

class Urn : public QzScene {
public:
    static constexpr const char* kName = "urn";
    static constexpr int kMapCell = 15;

    explicit Urn(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool spring = isSeason("spr");
        const bool tileSet = slotTrue(slot::urnTilePlaced);
        const bool solved = slotTrue(slot::circuitSolved);
        // The replaced tile is a spring picture, so in other seasons a set slot does not show it
        // at build.
        tile_ = addOverlay("urn_tile", "images_qz/replacedtile.jpg", 366, 478, spring && tileSet);
        glow_ = addOverlay("urn_glow", "images_qz/tileglow.png", 490, 502, false);
        glow_->blendMode = eng::BlendMode::Add;
        // The glow marks the stage between placing the tile and solving the circuit, and so
        // resumes on each visit during it.
        if (tileSet && !solved) pulseTileGlow();
        brokenFloor_ =
            addOverlay("urn_brokenfloor", "images_qz/brokentile.jpg", 486, 482, spring && slotTrue(slot::urnFloorBroken));
        smashed_ = addSlotOverlay("urn_smashed", seasonal("brokenurn", ".jpg"), 602, 363, slot::urnBroken);
        sparkles_ = addOverlay("urn_sparkles", "images_qz/tilesparkles.png", 500, 260, false);
        sparkles_->blendMode = eng::BlendMode::Add;
        // A white sheet over the background, invisible until breakUrnFloor uses it to cover the
        // change of floor picture.
        flash_ = eng::newRect(*this, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
        flash_->name = "urn_flash";
        flash_->fill = {1, 1, 1, 1};
        flash_->alpha = 0;
        flash_->markOwnsEngineWork();

        addExit("urn_firepit", 100, 170, 400, 340, "firepit", "fade");
        addExit("urn_lions", 920, 240, 200, 480, "lions", "slideRight");
        addHotspot("urn_floor", kFloor.x, kFloor.y, 560, 160, [this](eng::TouchEvent&) { touchFloor(); });
        addHotspot("urn_urn", kUrnSpot.x, kUrnSpot.y, 240, 160, [this](eng::TouchEvent&) { touchUrn(); });
        // The courtyard's strip is lower than the usual one.
        addExit(sceneName() + "_back", kStripX, kStripY, kStripW, 160, "well", "fade");

        // Comes after the overlays and the flash, since the reveal's steps use their pointers.
        breakUrnFloor();
        finishBuild(kMapCell);
    }

    void cleanUp() override {
        // Set before the base clean-up so that a pulse pass called from then on returns without
        // starting new fades.
        pulseStopped_ = true;
        QzScene::cleanUp();
    }

private:
    static constexpr eng::Vec2 kFloor{500, 500}, kUrnSpot{600, 340};

    void zoomInto(const std::string& closeUp, eng::Vec2 spot) {
        leave(closeUp, "zoomAndFade", "", shell::EffectArgs::point(spot.x, spot.y));
    }

    // The floor moves through stages by slot: place the tile, work the circuit, then look into the
    // broken floor until the strap is taken. After that a tap does nothing.
    void touchFloor() {
        if (!slotTrue(slot::urnTilePlaced)) {
            useItem(row::missingTile, {.item = item::strangeTile,
                                       .hint = hint::placeStrangeTile,
                                       .sound = "sfx_replacetile",
                                       .show =
                                           [this] {
                                               lowerInventory();
                                               tile_->alpha = 1;  // in every season, until the next build
                                               pulseTileGlow();
                                           },
                                       .slot = slot::urnTilePlaced});
        } else if (!slotTrue(slot::circuitSolved)) {
            zoomInto("closeup_circuitpuzzle", kFloor);
        } else if (!slotTrue(slot::strapTaken)) {
            zoomInto("closeup_brokenfloor", kFloor);
        }
    }

    // An intact urn asks for the hammer; a broken one opens its close-up until the key is taken,
    // then no longer responds.
    void touchUrn() {
        if (!slotTrue(slot::urnBroken)) {
            useItem(row::urn, {.item = item::ironHammer,
                               .hint = hint::breakUrn,
                               .sound = "sfx_breakurn",
                               .keep = true,  // its other use, the frozen waterfall, decides below
                               .show =
                                   [this] {
                                       lowerInventory();
                                       smashed_->alpha = 1;
                                   },
                               .slot = slot::urnBroken,
                               .animate =
                                   [this] {
                                       // The waterfall's ice already down: the urn was the hammer's last use.
                                       if (slotNumber(slot::waterfallBlows) == 3) removeItem(item::ironHammer);
                                       zoomInto("closeup_brokenurn", kUrnSpot);
                                   }});
        } else if (!slotTrue(slot::silverLionKeyTaken)) {
            zoomInto("closeup_brokenurn", kUrnSpot);
        }
    }

    // Breathes between 0.5 and 1 every 2 s after rising from 0, until cleanUp.
    void pulseTileGlow() {
        // One chain at a time: a second would run competing fades on the same glow.
        if (pulseStopped_ || pulsing_) return;
        pulsing_ = true;
        pulsePass();
    }
    void pulsePass() {
        if (pulseStopped_) {
            pulsing_ = false;
            return;
        }
        fadeTo(glow_, 1, 1000);
        // The delay equals the rise time, so the fall starts as the rise ends. Its completion
        // calls the next pass, which then rises from 0.5 rather than 0.
        fadeTo(glow_, 0.5, 1000, 1000, [this] { pulsePass(); });
    }

    // Timeline: the glow swells for 2000 ms, then the floor changes under a white flash that
    // clears by 4000. The sparkles hold until 3800 and fade out at 5800, when endReveal is called.
    void breakUrnFloor() {
        Reveal r;
        r.trigger = slot::circuitSolved;
        r.done = slot::urnFloorBroken;
        r.shake = true;
        startReveal(r, [this] {
            playSFX("sfx_openfloor");
            fadeTo(glow_, 1, 2000);
            after(2000, [this] {
                stopShake(true);
                // The swell may still have its last frame to run.
                shell().engine.transitions().cancel(glow_);
                glow_->alpha = 0;
                brokenFloor_->alpha = 1;  // in every season, until the next build
                sparkles_->alpha = 1;
                // Full white in the same step as the new floor picture, so the swap itself is not
                // seen.
                flash_->alpha = 1;
                fadeTo(flash_, 0, 2000);
                fadeTo(sparkles_, 0, 2000, 1800);
            });
            after(5800, [this] { endReveal(); });
        });
    }

    eng::Image* tile_ = nullptr;
    eng::Image* glow_ = nullptr;
    eng::Image* brokenFloor_ = nullptr;
    eng::Image* smashed_ = nullptr;
    eng::Image* sparkles_ = nullptr;
    eng::RectShape* flash_ = nullptr;
    // Set in cleanUp and not cleared again; a new visit relies on a newly built scene.
    bool pulseStopped_ = false;
    bool pulsing_ = false;
};

}  // namespace

void registerLions(shell::SceneRegistry& registry) {
    addLocation<Lions>(registry);
    addLocation<Urn>(registry);
}

}  // namespace qz
