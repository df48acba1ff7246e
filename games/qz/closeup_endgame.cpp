// The crystal chamber's close-ups: the two light discs that take the sun code, the nook with
// the golden moon and the four plaques that take the heart stones.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/engine.h"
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
// Turns taps into saved slots and then hands the player on to a larger location. The disc scene
// keeps its state in the rotation of two light images: a tap turns them, and the angles are
// rounded back to steps, saved and compared with the code. The nook and the plaques carry out one
// item action, hold the scene busy for a short pause, release it and leave.
constexpr int socketEmpty = 151;
}  // namespace row

// Degrees per tap. Blue has 360 / 20 = 18 positions, steps 0 to 17; red has 360 / 60 = 6, steps 0
// to 5.
constexpr double kBlueStep = 20, kRedStep = 60;
// From 0 and 0, three taps on the ring bring blue to 60 and red to 180 degrees; two on the disc
// take red to 300, which is step 5.
constexpr int kBlueTarget = 3, kRedTarget = 5;
constexpr double kLeaveDelayMs = 500;

// ==== closeup_endgame1controls =================================================================

class EndgameControls : public QzCloseUp {
public:
    explicit EndgameControls(shell::Shell& sh) : QzCloseUp(sh, "closeup_endgame1controls") {
        addBackground();
        blue_ = light("closeup_endgame1controls_bluelight", "images_qz/endgame1controls_bluelight.jpg",
                      slotNumber(slot::blueDialStep) * kBlueStep);
        red_ = light("closeup_endgame1controls_redlight", "images_qz/endgame1controls_redlight.jpg",
                     slotNumber(slot::redDialStep) * kRedStep);
        // The larger circle goes in first so that the smaller lies over it, leaving the ring the
        // band from 200 to 305.
        disc(305, "closeup_endgame1controls_ring", [this] { turnOuterRing(); });
        disc(200, "closeup_endgame1controls_disc", [this] { turnInnerDisc(); });
    }

private:
    eng::Image* light(const std::string& name, const std::string& path, double angle) {
        eng::Image* img = eng::newImage(*this, path, kStageCX, kStageCY);
        img->name = name;
        img->blendMode = eng::BlendMode::Add;
        img->rotation = angle;
        img->markOwnsEngineWork();
        return img;
    }
    // Each disc keeps its taps, so the inner one never turns the ring beneath it.
    void disc(double radius, const std::string& name, std::function<void()> turn) {
        eng::Circle* c = eng::newCircle(*this, kStageCX, kStageCY, radius);
        c->name = name;
        c->alpha = 0;
        c->isHitTestable = true;
        c->onTouch = guarded(std::move(turn), true);
    }

    void turn(eng::Image* light, double step) {
        light->alpha = 0.6;
        tween(light, {.time = 200, .alpha = 1});
        // The angle jumps at once and just the brightness is tweened, as checkSunCode reads the
        // rotation right after this. fmod brings blue from 340 + 20 to 0, where 360 would be saved
        // as step 18.
        light->rotation = std::fmod(light->rotation + step, 360.0);
    }

    void turnOuterRing() {
        playSFX("sfx_endgamecontrols");
        turn(blue_, kBlueStep);
        turn(red_, kRedStep);
        checkSunCode();
    }
    void turnInnerDisc() {
        playSFX("sfx_endgamecontrols");
        turn(red_, kRedStep);
        checkSunCode();
    }

    // The bars themselves rise in the hall, on the build that follows.
    void checkSunCode() {
        // Rounding keeps an angle that falls slightly short on its step: 59.999 / 20 gives 3, not
        // 2.
        const int blue = static_cast<int>(std::lround(blue_->rotation / kBlueStep));
        const int red = static_cast<int>(std::lround(red_->rotation / kRedStep));
        setSlot(slot::blueDialStep, blue);
        setSlot(slot::redDialStep, red);
        saveGameData();
        // The right angles do nothing until both earlier slots are set, though the steps are saved
        // all the same.
        if (slotTrue(slot::moonPlaced) && slotTrue(slot::sundialLit) && blue == kBlueTarget && red == kRedTarget)
            succeed("", {}, "endgame1");
    }

    eng::Image* blue_ = nullptr;
    eng::Image* red_ = nullptr;
};

// ==== closeup_endgame1nook =====================================================================

class EndgameNook : public QzCloseUp {
public:
    explicit EndgameNook(shell::Shell& sh) : QzCloseUp(sh, "closeup_endgame1nook") {
        addBackground();
        moon_ = addSlotOverlay("closeup_endgame1nook_moon", "images_qz/moon_large.jpg", 488, 306, slot::moonTaken);
        moon_->isHitTestable = true;
        moon_->onTouch = guarded([this] { takeMoon(); });
    }

private:
    // Whatever is held; no message. The hall then opens its inner door.
    void takeMoon() {
        // A refused pick-up ends here, before the busy hold, so there is nothing to release and
        // the scene stays open.
        if (!pickUp({.item = item::goldenMoon,
                     .slot = slot::moonTaken,
                     .hint = hint::takeMoon,
                     .emptied = moon_,
                     .sound = "sfx_tookmoon"}))
            return;
        // Held for 1000 ms: the shake starts at 500, and the second timer stops it and releases
        // the hold before leaving.
        holdBusy();
        after(kLeaveDelayMs, [this] { startShake(); });
        after(2 * kLeaveDelayMs, [this] {
            stopShake(false);
            releaseBusy();
            leave("endgame1", "fade");
        });
    }

    eng::Image* moon_ = nullptr;
};

// ==== closeup_endgame2stone1 .. 4 ==============================================================

struct PlaqueCloseUp {
    const char* name;
    int stone;
    int slot;
    int message;
};
// Needs static storage: the factories below keep references to these rows and use them whenever a
// scene is built.
constexpr std::array<PlaqueCloseUp, 4> kPlaqueCloseUps = {{
    {"closeup_endgame2stone1", item::mysteriousStone1, slot::plaqueStone1Placed, 147},
    {"closeup_endgame2stone2", item::mysteriousStone2, slot::plaqueStone2Placed, 148},
    {"closeup_endgame2stone3", item::mysteriousStone3, slot::plaqueStone3Placed, 149},
    {"closeup_endgame2stone4", item::mysteriousStone4, slot::plaqueStone4Placed, 150},
}};

class EndgamePlaque : public QzCloseUp {
public:
    EndgamePlaque(shell::Shell& sh, const PlaqueCloseUp& p) : QzCloseUp(sh, p.name), plaque_(p) {
        addBackground();
        // Gives the picture number 1 to 4, provided the four stone items are numbered
        // consecutively: the third is mysteriousStone1 + 2, so 2 + 1 = 3.
        const std::string n = std::to_string(p.stone - item::mysteriousStone1 + 1);
        stone_ = addOverlay(sceneName() + "_stone", "images_qz/endgame2_stone" + n + "large.jpg", 488, 264, false);
        stone_->isHitTestable = true;
        stone_->onTouch = guarded([this] { placePlaqueStone(); });
        addTextSpot(sceneName() + "_plaque", 490, 470, 120, 120, p.message);
    }

private:
    void placePlaqueStone() {
        // A filled socket ignores taps, so useItem is not asked to fill it twice.
        if (slotTrue(plaque_.slot)) return;
        useItem(row::socketEmpty, {.item = plaque_.stone,
                                   .sound = "sfx_placeheart_floortile",
                                   .show = [this] { stone_->alpha = 1; },
                                   .slot = plaque_.slot,
                                   .animate =
                                       [this] {
                                           holdBusy();
                                           after(kLeaveDelayMs, [this] {
                                               releaseBusy();
                                               leave("endgame2", "fade");
                                           });
                                       }});
    }

    PlaqueCloseUp plaque_;
    eng::Image* stone_ = nullptr;
};

}  // namespace

void registerEndgameCloseUps(shell::SceneRegistry& registry) {
    addCloseUp<EndgameControls>(registry, "closeup_endgame1controls");
    addCloseUp<EndgameNook>(registry, "closeup_endgame1nook");
    // The constructor takes a table row besides the shell, so each row gets its own factory
    // instead of addCloseUp.
    for (const PlaqueCloseUp& p : kPlaqueCloseUps)
        registry.add(p.name, shell::SceneRole::CloseUp, "qz",
                     [&p](shell::Shell& s) { return std::make_unique<EndgamePlaque>(s, p); });
}

}  // namespace qz
