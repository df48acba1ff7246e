// Four devices that each take one item: the sundial, the nook of the sun-moon temple, the gears
// beside the gear building's door and the jewel setting of the jungle door.
#include <cmath>
#include <memory>
#include <string>

#include "core/audio.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// These numbers select the texts handed to popText, useItem and pickUp. The sundial has two for a
// crystal already in place, and the season decides between them.
constexpr int gearsEmpty = 41, jewelSetting = 105, nookEmpty = 142, nookRing = 143, nookKeyTaken = 136,
              dialEmpty = 152, dialCrystal = 153, dialCrystalSummer = 154;
}  // namespace row

// Shared by the sundial and the nook. The light starts to show after 500 ms and is full at 1500
// ms, and whatever follows hangs on the fade's completion callback, not on a separate timer.
constexpr double kLightDelayMs = 500, kLightFadeMs = 1000;

// ---- The sundial ---------------------------------------------------------------------------

class SunDial : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_sundial";
    explicit SunDial(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground(seasonal("closeup_sundial", "_bg.jpg"));
        // Both are read once for the layout, while the tap handler reads the slot again, so a
        // crystal set during this visit is noticed at the next tap.
        const bool summer = isSeason("sum"), placed = slotTrue(slot::crystalInSundial);
        if (summer) {
            // In summer the crystal comes as a picture of the whole scene, in the other seasons as
            // a small one at its own spot. Both are kept in crystal_, so touchDial can reveal
            // either without asking the season.
            crystal_ = addOverlay("closeup_sundial_crystal", "images_qz/closeup_sundial_sum_bg2.jpg", kStageCX,
                                  kStageCY, placed);
            crystal_->setSize(kBackgroundW, kBackgroundH);
        } else {
            crystal_ = addOverlay("closeup_sundial_crystal", seasonal("crystalin", ".jpg"), 476, 218, placed);
        }
        // The light needs summer as well as its slot. A dial lit earlier therefore shows no beam
        // in another season, though the slot stays set.
        light_ = addOverlay("closeup_sundial_light", "images_qz/crystalin_light.jpg", 332, 340,
                            summer && slotTrue(slot::sundialLit));
        addHotspot("closeup_sundial_dial", 480, 320, 600, 640, [this](eng::TouchEvent&) { touchDial(); });
        // Set out of summer, the crystal catches the sun on the first summer visit.
        if (summer && placed && !slotTrue(slot::sundialLit)) castLater();
    }

private:
    void touchDial() {
        // With the crystal in place a tap only brings up a text, so useItem is never reached a
        // second time.
        if (slotTrue(slot::crystalInSundial)) {
            popText(isSeason("sum") ? row::dialCrystalSummer : row::dialCrystal);
            return;
        }
        // Outside summer the animate step does nothing and sundialLit stays unset. That gap is
        // what the constructor looks for: crystal placed, dial not lit, summer now.
        useItem(row::dialEmpty, {.item = item::glowingCrystal,
                                 .sound = "sfx_placecrystal_moon",
                                 .show = [this] { crystal_->alpha = 1; },
                                 .slot = slot::crystalInSundial,
                                 .animate =
                                     [this] {
                                         if (isSeason("sum")) castLater();
                                     }});
    }

    void castLater() {
        // This hold is given back in castSundialLight, which runs when the fade completes. A
        // change that drops or replaces the fade must still reach releaseBusy.
        holdBusy();
        fadeTo(light_, 1, kLightFadeMs, kLightDelayMs, [this] { castSundialLight(); });
    }

    void castSundialLight() {
        retireHint(hint::lightSundial);
        releaseBusy();
        // Replayed: the page's picture changes although the page may be unlocked already.
        takeNote(std::string(page::page6), true);
        // Written only after the fade has finished. Until then a new summer visit with the crystal
        // in place would start the light again. The hall's bars in endgame1 also wait for this
        // slot.
        setSlot(slot::sundialLit, true);
        saveGameData();
    }

    eng::Image* crystal_ = nullptr;
    eng::Image* light_ = nullptr;
};

// ---- The sun-moon nook ---------------------------------------------------------------------

class SunMoonNook : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_sunmoonnook";
    // Two circles about the stage centre split the taps: below 180 is the nook, 180 to 319 the
    // ring, and from 320 outwards nothing happens.
    static constexpr int kNookRadius = 180, kRingRadius = 320;
    explicit SunMoonNook(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // The key lies in a masked group of its own, while the moon and the light are plain
        // overlays outside that mask.
        eng::Group* layer = addMaskedGroup("closeup_sunmoonnook_keylayer", "images_qz/sunmoonnook_mask.jpg");
        key_ = addImageIn(*layer, "closeup_sunmoonnook_key", "images_qz/lionkey3.jpg", 534, 378,
                          !slotTrue(slot::ironLionKeyTaken));
        moon_ = addOverlay("closeup_sunmoonnook_moon", "images_qz/mooninnook.jpg", 480, 324, false);
        light_ = addOverlay("closeup_sunmoonnook_light", "images_qz/sunmoonnook_light.jpg", 704, 190, false);
        // The hotspot covers the whole picture because the zones are round, and touch() sorts them
        // out by distance. The event is converted to scene coordinates first, as the centre it is
        // compared with is given in those.
        addHotspot("closeup_sunmoonnook_spot", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                   [this](eng::TouchEvent& e) { touch(toScene(e)); });
    }

private:
    void touch(eng::Vec2 p) {
        // Once the moon is in, the ring's text is silent too, since this test comes before any
        // distance is worked out.
        if (slotTrue(slot::moonPlaced)) return;
        // A tap 120 across and 160 down from the centre is 200 away and hits the ring; 90 and 120
        // give 150, the nook. Dropping the fraction changes no outcome, because both limits are
        // whole numbers: 179.9 becomes 179 and is still inside.
        const int distance = static_cast<int>(std::hypot(p.x - kStageCX, p.y - kStageCY));
        if (distance >= kRingRadius) return;
        if (distance >= kNookRadius) {
            popText(row::nookRing);
            return;
        }
        // The key comes out whatever is held; only then does the moon fit.
        if (pickUp({item::ironLionKey, slot::ironLionKeyTaken, hint::takeIronLionKey, key_, nullptr,
                    row::nookKeyTaken}))
            return;
        // Reached only when pickUp has returned false, so one tap never both takes the key and
        // places the moon.
        useItem(row::nookEmpty, {.item = item::goldenMoon,
                                 .hint = hint::placeMoon,
                                 .sound = "sfx_placecrystal_moon",
                                 .show =
                                     [this] {
                                         // The hold begins here in show, but its release sits in
                                         // the fade that animate starts. The two callbacks must
                                         // stay paired, or the scene would remain busy.
                                         holdBusy();
                                         moon_->alpha = 1;
                                     },
                                 .slot = slot::moonPlaced,
                                 .animate =
                                     [this] {
                                         fadeTo(light_, 1, kLightFadeMs, kLightDelayMs, [this] {
                                             releaseBusy();
                                             // The same page is taken when the sundial lights up,
                                             // so either device can be the first to bring it.
                                             takeNote(std::string(page::page6), true);
                                         });
                                     }});
    }

    eng::Image* key_ = nullptr;
    eng::Image* moon_ = nullptr;
    eng::Image* light_ = nullptr;
};

// ---- The gears -----------------------------------------------------------------------------

class Gears : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_gears";
    // The strap's resting place, used for the layout and as the fixed middle of its trembling.
    static constexpr double kStrapX = 528, kStrapY = 292;
    explicit Gears(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        shadow1_ = addOverlay("closeup_gears_shadow1", "images_qz/gear1shadow_large.png", 316, 358, true);
        shadow2_ = addOverlay("closeup_gears_shadow2", "images_qz/gear2shadow_large.png", 676, 218, true);
        strap_ = addSlotOverlay("closeup_gears_strap", "images_qz/gearstrap_large.png", kStrapX, kStrapY,
                                slot::gearStrapFitted);
        gear1_ = addOverlay("closeup_gears_gear1", "images_qz/gear1_large.png", 360, 308, true);
        gear2_ = addOverlay("closeup_gears_gear2", "images_qz/gear2_large.png", 688, 190, true);
        addHotspot("closeup_gears_spot", 460, 300, 620, 420, [this](eng::TouchEvent&) { touchGears(); });
        running_ = true;
        // The callback holds a bare pointer to this object, so the listener has to be gone before
        // the object is. Both cleanUp and the destructor see to that.
        listener_ = shell().engine.frameListeners().add([this](const eng::FrameEvent&) { rotateGears(); }, this);
    }
    ~Gears() override {
        // Covers an object destroyed without cleanUp. After cleanUp the handle is 0, so the
        // listener is not removed twice.
        if (listener_) shell().engine.frameListeners().remove(listener_);
    }

    void cleanUp() override {
        // Cleared before anything else, so that a frame callback still arriving returns before it
        // touches the pictures.
        running_ = false;
        if (listener_) {
            shell().engine.frameListeners().remove(listener_);
            listener_ = 0;
        }
        // The base class cleans up last, when no listener is left that could turn the gears.
        QzCloseUp::cleanUp();
    }

private:
    void rotateGears() {
        if (!running_) return;
        // The step is per frame event, not per elapsed time, so the speed follows the frame rate:
        // at 60 events a second this gear gains 30 a second and the second gear 60. Each shadow
        // gets its gear's step and so keeps the same angle.
        gear1_->rotation += 0.5;
        shadow1_->rotation += 0.5;
        // Without the strap nothing drives the second gear. The slot is read on every frame, so
        // the gear starts to turn during the same visit, as soon as the strap is recorded.
        if (!slotTrue(slot::gearStrapFitted)) return;
        gear2_->rotation += 1;
        shadow2_->rotation += 1;
        eng::Random& rnd = shell().engine.random();
        // The tremble is added to the resting place, not to the current position. Otherwise the
        // small random steps would add up and the strap would wander off.
        strap_->x = kStrapX + rnd.range(-1, 1);
        strap_->y = kStrapY + rnd.range(-1, 1);
    }

    void touchGears() {
        if (slotTrue(slot::gearStrapFitted)) return;
        // The strap is revealed by show, while the motion comes from rotateGears noticing the
        // slot. The animate step only has to stop the ambient sound and move on to the building.
        useItem(row::gearsEmpty, {.item = item::leatherStrap,
                                  .hint = hint::fitStrap,
                                  .sound = "sfx_solvedrecipe_strap",
                                  .show = [this] { strap_->alpha = 1; },
                                  .slot = slot::gearStrapFitted,
                                  .animate =
                                      [this] {
                                          // The building starts its gear loop afresh when it is built.
                                          succeed(
                                              "", [this] { shell().engine.audio().stop(kAmbientChannel); },
                                              "outsidebuilding1");
                                      }});
    }

    bool running_ = false;
    // Zero stands for "no listener"; both removal sites test for it.
    eng::ListenerHandle listener_ = 0;
    eng::Image* shadow1_ = nullptr;
    eng::Image* shadow2_ = nullptr;
    eng::Image* strap_ = nullptr;
    eng::Image* gear1_ = nullptr;
    eng::Image* gear2_ = nullptr;
};

// ---- The jungle door -----------------------------------------------------------------------

class JungleDoor : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_jungledoor";
    explicit JungleDoor(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // A jewel already set gets an empty handler, so its picture takes no taps on later visits.
        const bool set = slotTrue(slot::largeJewelPlaced);
        // The empty setting's outline takes the taps until the jewel sits in it.
        gem_ = addOverlay("closeup_jungledoor_gem", "images_qz/doorgem_large.jpg", 512, 242, set,
                          set ? eng::TouchHandler{} : guarded([this] { touchGem(); }));
    }

private:
    void touchGem() {
        // The handler stays on the picture after the jewel is placed, so the slot is asked again
        // here to ignore further taps in this visit.
        if (slotTrue(slot::largeJewelPlaced)) return;
        // The jewel's picture is the tap target as well, so revealing it takes no more than
        // raising its alpha.
        useItem(row::jewelSetting, {.item = item::largeJewel,
                                    .hint = hint::placeLargeJewel,
                                    .sound = "sfx_doorgem",
                                    .show = [this] { gem_->alpha = 1; },
                                    .slot = slot::largeJewelPlaced,
                                    .animate = [this] { succeed("", {}, "deepjungle1"); }});
    }

    eng::Image* gem_ = nullptr;
};

}  // namespace

// Each class is registered under its own kName, so that constant must match the name other scenes
// use to lead here.
void registerSunGearCloseUps(shell::SceneRegistry& registry) {
    addCloseUp<SunDial>(registry);
    addCloseUp<SunMoonNook>(registry);
    addCloseUp<Gears>(registry);
    addCloseUp<JungleDoor>(registry);
}

}  // namespace qz
