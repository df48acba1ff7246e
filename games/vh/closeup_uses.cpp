// The close-ups that put one item from the satchel to its single use: an empty hand reads the
// look text, the right item is used (its slot saved before it leaves the satchel), any other is
// refused. Most then hold busy for a short animation and go back to their location, which
// draws the change; the ivy stays open and notes its journal page, and the broken telescope
// goes on at once to its view. One table holds them all; the shrines, the gear train, the gem
// panel, the manhole lock and the pearl's track animate in classes of their own.
#include <memory>
#include <string>
#include <vector>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/closeup_frame.h"
#include "games/vh/closeups.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

struct UseRow {
    const char* scene;
    const char* location;  // where it goes once used; null: it stays open
    int gate;              // taps do nothing once this slot is true (0: always answered)
    int look;
    int item, hint;
    bool hintIfOpen;
    const char* sound;
    const char* result;    // the change shown, "" for none
    Spot resultAt;
    bool resultWhenDone;   // drawn at build once the slot is true
    int slot;
    int message;
    double backAfterMs;    // busy held this long before the change; 0: at once, unheld
    const char* note = "";
    Spot spot = kCloseUpSpot;
    const char* background = "";
};

namespace row {
constexpr int shrineOrb = 46;
}  // namespace row

const UseRow kBirdFeeder{"vh_closeup_birdfeeder", "vh_birdbalcony", slot::birdseedPlaced, 14, item::birdseed,
                         hint::fillBirdFeeder, false, "sfx_vh_place_seed_birds", "vh_closeup_birdfeeder_seed.jpg",
                         {480, 360, 260, 160}, false, slot::birdseedPlaced, 0, 1000};
// The flower case has no gate: done, it still answers with its look text.
const UseRow kFlower{"vh_closeup_flower", "vh_garden", 0, 58, item::jeweledFlower, hint::placeJeweledFlower, false,
                     "sfx_vh_place_flower_case_open", "vh_closeup_flower_jewel.jpg", {480, 330, 240, 240}, true,
                     slot::jeweledFlowerPlaced, 0, 1000};
const UseRow kStainedGlass{"vh_closeup_stainedglasswindow", "vh_alchemy2", slot::stainedGlassPlaced, 72,
                           item::stainedGlass, hint::placeStainedGlass, false, "sfx_vh_place_stained_glass",
                           "vh_closeup_stainedglass_bg2.jpg", kWholeView, false, slot::stainedGlassPlaced, 0, 1000,
                           "", kCloseUpSpot, "vh_closeup_stainedglass_bg.jpg"};
const UseRow kShrine1{"vh_closeup_shrine1", "vh_shrine1", slot::shrine1OrbPlaced, 45, item::mysticalOrb1,
                      hint::placeOrb1, false, "sfx_vh_shrine1", "", {}, false, slot::shrine1OrbPlaced,
                      row::shrineOrb, 1500};
const UseRow kShrine2{"vh_closeup_shrine2", "vh_chasm", slot::shrine2OrbPlaced, 45, item::mysticalOrb2,
                      hint::placeOrb2, false, "sfx_vh_shrine2", "", {}, false, slot::shrine2OrbPlaced, 0, 1500};
const UseRow kShrine3{"vh_closeup_shrine3", "vh_cityedge", slot::shrine3OrbPlaced, 45, item::mysticalOrb3,
                      hint::placeOrb3, false, "sfx_vh_shrine3", "", {}, false, slot::shrine3OrbPlaced,
                      row::shrineOrb, 1500};
const UseRow kGears{"vh_closeup_gears", "vh_outside_belltower", slot::gearsFixed, 105, item::smallGear,
                    hint::fitSmallGear, false, "sfx_vh_belltower_gears_door", "vh_closeup_gears_silvergear.png",
                    {580, 270, 170, 170}, true, slot::gearsFixed, 0, 1000};
const UseRow kRainbowControls{"vh_closeup_rainbowcontrols", "vh_planetarium", slot::rainbowMachineOn, 97,
                              item::blueCrystal, hint::fitBlueCrystal, false, "sfx_vh_rainbow_sequence",
                              "vh_closeup_rainbowcontrols_blue.jpg", {480, 440, 120, 140}, true,
                              slot::rainbowMachineOn, 0, 800, "", {480, 320, 700, 600}};
const UseRow kManhole{"vh_closeup_manhole", "vh_fountain", slot::manholeUnlocked, 28, item::silverCasting,
                      hint::unlockManhole, false, "sfx_vh_open_manhole", "vh_closeup_manhole_key.png",
                      {480, 330, 200, 200}, false, slot::manholeUnlocked, 0, 1800};
// No gate either; its slot is saved at the use, since the pearl leaves the satchel there.
const UseRow kBalloonControlDoor{"vh_closeup_ballooncontroldoor", "vh_balloon", 0, 56, item::largePearl,
                                 hint::rollPearl, false, "sfx_vh_pearl_door", "", {}, false,
                                 slot::balloonControlDoorOpen, 0, 0, "", {480, 320, 400, 600}};
const UseRow kIvy{"vh_closeup_ivy", nullptr, slot::ivyCut, 109, item::shears, hint::cutIvy, false, "sfx_vh_cut_ivy",
                  "vh_closeup_ivy_bg2.jpg", kWholeView, true, slot::ivyCut, 0, 0, "page8"};
// The ledge can fit the lens too and retires the same hint.
const UseRow kBrokenTelescope{"vh_closeup_telescope_broken", "vh_closeup_telescope", slot::lensPlaced, 159,
                              item::telescopicLens, hint::fitLens, true, "sfx_vh_place_lens", "", {}, false,
                              slot::lensPlaced, 0, 0};

class UseCloseUp : public ItemCloseUp {
protected:
    UseCloseUp(shell::Shell& sh, const UseRow& r) : ItemCloseUp(sh, r.scene), row_(r) {
        addBackground(r.background);
    }

    eng::Image* addResult() {
        return addPicture("result", row_.result, row_.resultAt, row_.resultWhenDone && slotTrue(row_.slot));
    }
    // The one spot: the gate, then the use step, whose change `shown` draws.
    void addUseSpot(std::function<void()> shown) {
        addSpot("hotspot", row_.spot, [this, shown = std::move(shown)] {
            if (row_.gate && slotTrue(row_.gate)) return;
            useStep(row_.look, Use{.item = row_.item,
                                   .slot = row_.slot,
                                   .hint = row_.hint,
                                   .hintOnlyIfOpen = row_.hintIfOpen,
                                   .sound = row_.sound,
                                   .message = row_.message,
                                   .then = shown});
        });
    }
    // The way on once the change is shown.
    void goOn() {
        if (*row_.note) takeNote(row_.note);
        if (!row_.location) return;
        if (row_.backAfterMs > 0)
            returnAfter(row_.backAfterMs, row_.location);
        else
            goTo(row_.location);
    }

    const UseRow& row_;
};

class PlainUse : public UseCloseUp {
public:
    PlainUse(shell::Shell& sh, const UseRow& r) : UseCloseUp(sh, r) {
        eng::Image* result = *r.result ? addResult() : nullptr;
        addUseSpot([this, result] {
            if (result) result->alpha = 1;
            goOn();
        });
    }
};

// ==== The shrines ===============================================================================

namespace shrine {
constexpr Spot kOrb{480, 300, 200, 200}, kGlow{480, 300, 360, 360};
constexpr double kGlowMs = 500;
}  // namespace shrine

class Shrine : public UseCloseUp {
public:
    Shrine(shell::Shell& sh, const UseRow& r) : UseCloseUp(sh, r) {
        orb_ = addPicture("orb1", sceneName() + "_orb1.jpg", shrine::kOrb, false);
        glow_ = addPicture("orb2", sceneName() + "_orb2.jpg", shrine::kGlow, false);
        addUseSpot([this] {
            orb_->alpha = 1;
            fadeTo(glow_, 1, shrine::kGlowMs);
            goOn();
        });
    }

private:
    eng::Image* orb_ = nullptr;
    eng::Image* glow_ = nullptr;
};

// ==== The gear train ============================================================================

namespace gears {
// Left to right; the fourth is the missing silver gear.
constexpr Spot kGold[5] = {{200, 330, 190, 190}, {330, 250, 150, 150}, {450, 360, 170, 170},
                           {700, 370, 190, 190}, {820, 280, 150, 150}};
constexpr double kTurn = 0.5;  // degrees a frame, neighbours turning opposite ways
constexpr Spot kShadow{480, 320, 1136, 726};
}  // namespace gears

class Gears : public UseCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_gears";
    explicit Gears(shell::Shell& sh) : UseCloseUp(sh, kGears) {
        using namespace gears;
        for (int i = 0; i < 3; ++i) train_.push_back(gold(i));
        train_.push_back(addResult());
        for (int i = 3; i < 5; ++i) train_.push_back(gold(i));
        addPicture("shadow", "vh_closeup_gears_shadow.png", kShadow);
        addUseSpot([this] {
            train_[3]->alpha = 1;
            everyFrame([this] {
                for (size_t i = 0; i < train_.size(); ++i) train_[i]->rotation += i % 2 == 0 ? kTurn : -kTurn;
            });
            goOn();
        });
    }

private:
    eng::Image* gold(int i) {
        return addPicture("goldgear" + std::to_string(i + 1), "vh_closeup_gears_goldgear.png", gears::kGold[i]);
    }
    std::vector<eng::Image*> train_;
};

// ==== The rainbow controls ======================================================================

namespace rainbow {
constexpr Sheet kPanel{"vh_imagesheet_crystal.png", 98, 126, 38, 1000, 512};
constexpr Spot kPanelAt{480, 300, 0, 0};
constexpr const char* kLoop = "sfx_vh_spinning_gem_panel";
}  // namespace rainbow

// The gem panel spins with its loop sound for as long as the close-up is open.
class RainbowControls : public UseCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_rainbowcontrols";
    explicit RainbowControls(shell::Shell& sh) : UseCloseUp(sh, kRainbowControls) {
        using namespace rainbow;
        eng::Sprite* panel = addSprite("gempanel", kPanel,
                                       {{.name = "normal", .start = 1, .count = 38, .time = 1500},
                                        {.name = "fast", .start = 1, .count = 38, .time = 400}},
                                       kPanelAt);
        panel->play();
        eng::Image* blue = addResult();
        addUseSpot([this, panel, blue] {
            blue->alpha = 1;
            panel->setSequence("fast");
            panel->play();
            goOn();
        });
        startLoopSound(kLoop);
    }

    void cleanUp() override {
        fadeLoopSound();
        UseCloseUp::cleanUp();
    }
};

// ==== The manhole lock ==========================================================================

class Manhole : public UseCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_manhole";
    explicit Manhole(shell::Shell& sh) : UseCloseUp(sh, kManhole) {
        eng::Image* casting = addResult();
        addUseSpot([this, casting] {
            casting->alpha = 1;
            tween(casting, {.time = 1500, .delay = 200, .easing = eng::easing::inOutQuad, .rotation = 45});
            returnAfter(row_.backAfterMs, row_.location, "sfx_vh_open_manhole2");
        });
    }
};

// ==== The pearl's run ===========================================================================

namespace door {
constexpr Spot kButton{610, 560, 60, 40}, kBlock{610, 560, 120, 80}, kPearl{420, 119, 50, 50};
constexpr double kPressAt = 3700, kPressMs = 100, kPressedX = 635;
// Each leg starts from wherever the pearl is; they are made in start order, so the newer leg
// is the one that moves the pearl where two overlap.
struct Leg {
    double at;
    eng::Vec2 to;
    double ms;
    bool bounces;
};
constexpr Leg kRun[] = {{0, {420, 129}, 400, true},     {300, {535, 225}, 1000, true},
                        {1000, {410, 300}, 1000, true}, {1700, {535, 375}, 1000, true},
                        {2400, {440, 420}, 800, true},  {2900, {440, 530}, 400, false},
                        {3200, {490, 560}, 200, false}, {3400, {600, 560}, 400, false}};
}  // namespace door

class BalloonControlDoor : public UseCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_ballooncontroldoor";
    explicit BalloonControlDoor(shell::Shell& sh) : UseCloseUp(sh, kBalloonControlDoor) {
        button_ = addPicture("btn", "vh_closeup_ballooncontroldoor_btn.png", door::kButton);
        addPicture("block", "vh_closeup_ballooncontroldoor_block.png", door::kBlock);
        addUseSpot([this] { roll(); });
    }

private:
    void roll() {
        using namespace door;
        Hold h = hold();
        eng::Group* track = addMaskedLayer("pearltrack", "vh_closeup_ballooncontroldoor_mask.jpg");
        eng::Image* pearl = addPicture("pearl", "vh_closeup_ballooncontroldoor_pearl.png", kPearl, true, track);
        for (const Leg& l : kRun)
            tween(pearl, {.time = l.ms,
                          .delay = l.at,
                          .easing = l.bounces ? eng::easing::outBounce : eng::easing::linear,
                          .x = l.to.x,
                          .y = l.to.y});
        tween(button_, {.time = kPressMs, .delay = kPressAt, .x = kPressedX, .onComplete = [this, h]() mutable {
                            h.release();
                            goTo(row_.location);
                        }});
    }

    eng::Image* button_ = nullptr;
};

}  // namespace

void registerUseCloseUps(shell::SceneRegistry& registry) {
    for (const UseRow* r : {&kBirdFeeder, &kFlower, &kStainedGlass, &kIvy, &kBrokenTelescope})
        registry.add(r->scene, shell::SceneRole::CloseUp, "vh", [r](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
            return std::make_unique<PlainUse>(sh, *r);
        });
    for (const UseRow* r : {&kShrine1, &kShrine2, &kShrine3})
        registry.add(r->scene, shell::SceneRole::CloseUp, "vh", [r](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
            return std::make_unique<Shrine>(sh, *r);
        });
    addCloseUp<Gears>(registry);
    addCloseUp<RainbowControls>(registry);
    addCloseUp<Manhole>(registry);
    addCloseUp<BalloonControlDoor>(registry);
}

}  // namespace vh
