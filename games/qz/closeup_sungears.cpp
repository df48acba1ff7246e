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
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
constexpr int gearsEmpty = 41, jewelSetting = 105, nookEmpty = 142, nookRing = 143, nookKeyTaken = 136,
              dialEmpty = 152, dialCrystal = 153, dialCrystalSummer = 154;
}  // namespace row

constexpr double kLightDelayMs = 500, kLightFadeMs = 1000;

// Fades `light` in after the usual pause; `done` runs when it is fully shown.
void fadeLightIn(shell::Shell& sh, eng::DisplayObject* light, std::function<void()> done) {
    eng::Tween t;
    t.time = kLightFadeMs;
    t.delay = kLightDelayMs;
    t.alpha = 1;
    t.onComplete = std::move(done);
    sh.engine.transitions().to(light, t);
}

eng::Image* addLayerImage(eng::Group& layer, const std::string& name, const std::string& path, double x, double y,
                          bool shown) {
    eng::Image* img = eng::newImage(layer, path, x, y);
    img->name = name;
    img->alpha = shown ? 1 : 0;
    img->markOwnsEngineWork();
    return img;
}

// ---- The sundial ---------------------------------------------------------------------------

class SunDial : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_sundial";
    explicit SunDial(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground(seasonal("closeup_sundial", "_bg.jpg"));
        const bool summer = isSeason("sum"), placed = slotTrue(slot::crystalInSundial);
        if (summer) {
            crystal_ = addOverlay("closeup_sundial_crystal", "images_qz/closeup_sundial_sum_bg2.jpg", kStageCX,
                                  kStageCY, placed);
            crystal_->setSize(kBackgroundW, kBackgroundH);
        } else {
            crystal_ = addOverlay("closeup_sundial_crystal", seasonal("crystalin", ".jpg"), 476, 218, placed);
        }
        light_ = addOverlay("closeup_sundial_light", "images_qz/crystalin_light.jpg", 332, 340,
                            summer && slotTrue(slot::sundialLit));
        addHotspot("closeup_sundial_dial", 480, 320, 600, 640, [this](eng::TouchEvent&) { touchDial(); });
        // Set out of summer, the crystal catches the sun on the first summer visit.
        if (summer && placed && !slotTrue(slot::sundialLit)) castLater();
    }

private:
    void touchDial() {
        if (slotTrue(slot::crystalInSundial)) {
            popText(isSeason("sum") ? row::dialCrystalSummer : row::dialCrystal);
            return;
        }
        ItemUse crystal;
        crystal.item = item::glowingCrystal;
        crystal.sound = "sfx_placecrystal_moon";
        crystal.show = [this] { crystal_->alpha = 1; };
        crystal.slot = slot::crystalInSundial;
        crystal.animate = [this] {
            if (isSeason("sum")) castLater();
        };
        useItem(row::dialEmpty, crystal);
    }

    void castLater() {
        holdBusy();
        fadeLightIn(shell(), light_, [this] { castSundialLight(); });
    }

    void castSundialLight() {
        retireHint(hint::lightSundial);
        releaseBusy();
        // Replayed: the page's picture changes although the page may be unlocked already.
        takeNote(std::string(page::page6), true);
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
    static constexpr int kNookRadius = 180, kRingRadius = 320;
    explicit SunMoonNook(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        eng::Group* layer = addMaskedGroup("closeup_sunmoonnook_keylayer", "images_qz/sunmoonnook_mask.jpg");
        key_ = addLayerImage(*layer, "closeup_sunmoonnook_key", "images_qz/lionkey3.jpg", 534, 378,
                             !slotTrue(slot::ironLionKeyTaken));
        moon_ = addOverlay("closeup_sunmoonnook_moon", "images_qz/mooninnook.jpg", 480, 324, false);
        light_ = addOverlay("closeup_sunmoonnook_light", "images_qz/sunmoonnook_light.jpg", 704, 190, false);
        addHotspot("closeup_sunmoonnook_spot", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                   [this](eng::TouchEvent& e) { touch(toScene(e)); });
    }

private:
    void touch(eng::Vec2 p) {
        if (slotTrue(slot::moonPlaced)) return;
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
        ItemUse moon;
        moon.item = item::goldenMoon;
        moon.hint = hint::placeMoon;
        moon.sound = "sfx_placecrystal_moon";
        moon.show = [this] {
            holdBusy();
            moon_->alpha = 1;
        };
        moon.slot = slot::moonPlaced;
        moon.animate = [this] {
            fadeLightIn(shell(), light_, [this] {
                releaseBusy();
                takeNote(std::string(page::page6), true);
            });
        };
        useItem(row::nookEmpty, moon);
    }

    eng::Image* key_ = nullptr;
    eng::Image* moon_ = nullptr;
    eng::Image* light_ = nullptr;
};

// ---- The gears -----------------------------------------------------------------------------

class Gears : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_gears";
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
        listener_ = shell().engine.frameListeners().add([this](const eng::FrameEvent&) { rotateGears(); }, this);
    }
    ~Gears() override {
        if (listener_) shell().engine.frameListeners().remove(listener_);
    }

    void cleanUp() override {
        running_ = false;
        if (listener_) {
            shell().engine.frameListeners().remove(listener_);
            listener_ = 0;
        }
        QzCloseUp::cleanUp();
    }

private:
    void rotateGears() {
        if (!running_) return;
        gear1_->rotation += 0.5;
        shadow1_->rotation += 0.5;
        if (!slotTrue(slot::gearStrapFitted)) return;
        gear2_->rotation += 1;
        shadow2_->rotation += 1;
        eng::Random& rnd = shell().engine.random();
        strap_->x = kStrapX + rnd.range(-1, 1);
        strap_->y = kStrapY + rnd.range(-1, 1);
    }

    void touchGears() {
        if (slotTrue(slot::gearStrapFitted)) return;
        ItemUse strap;
        strap.item = item::leatherStrap;
        strap.hint = hint::fitStrap;
        strap.sound = "sfx_solvedrecipe_strap";
        strap.show = [this] { strap_->alpha = 1; };
        strap.slot = slot::gearStrapFitted;
        strap.animate = [this] {
            // The building starts its gear loop afresh when it is built.
            succeed("", [this] { shell().engine.audio().stop(kAmbientChannel); }, "outsidebuilding1");
        };
        useItem(row::gearsEmpty, strap);
    }

    bool running_ = false;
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
        const bool set = slotTrue(slot::largeJewelPlaced);
        // The empty setting's outline takes the taps until the jewel sits in it.
        gem_ = addOverlay("closeup_jungledoor_gem", "images_qz/doorgem_large.jpg", 512, 242, set,
                          set ? eng::TouchHandler{} : guarded([this] { touchGem(); }));
    }

private:
    void touchGem() {
        if (slotTrue(slot::largeJewelPlaced)) return;
        ItemUse jewel;
        jewel.item = item::largeJewel;
        jewel.hint = hint::placeLargeJewel;
        jewel.sound = "sfx_doorgem";
        jewel.show = [this] { gem_->alpha = 1; };
        jewel.slot = slot::largeJewelPlaced;
        jewel.animate = [this] { succeed("", {}, "deepjungle1"); };
        useItem(row::jewelSetting, jewel);
    }

    eng::Image* gem_ = nullptr;
};

template <class S>
void add(shell::SceneRegistry& registry) {
    registry.add(S::kName, shell::SceneRole::CloseUp, "qz",
                 [](shell::Shell& sh) -> std::unique_ptr<shell::Scene> { return std::make_unique<S>(sh); });
}

}  // namespace

void registerSunGearCloseUps(shell::SceneRegistry& registry) {
    add<SunDial>(registry);
    add<SunMoonNook>(registry);
    add<Gears>(registry);
    add<JungleDoor>(registry);
}

}  // namespace qz
