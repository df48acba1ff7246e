// The bases of the four season statues: a socket for the statue's heart stone and a button that,
// with the stone in and the world in another season, sends the player back to the statue with a
// request for the change. Once the crystal chamber's bars are up the sockets give the stones back.
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
constexpr int emptySocket = 44, stoneIn = 45, nothingHappens = 46;
}  // namespace row

struct StatueBase {
    const char* scene;
    const char* code;
    int stone;       // the heart stone's item row
    int stoneSlot;
    const char* stoneImage;
    const char* glowImage;
    double glowX;
    int placeHint;
    const char* location;
};

constexpr StatueBase kBases[] = {
    {"closeup_springstatue", "spr", item::mysteriousStone1, slot::springStonePlaced, "images_qz/springstone_in.png",
     "images_qz/closeup_springstatue_glow2.png", 482, hint::placeSpringStone, "springstatue"},
    {"closeup_summerstatue", "sum", item::mysteriousStone2, slot::summerStonePlaced, "images_qz/summerstone_in.png",
     "images_qz/closeup_summerstatue_glow2.png", 484, hint::placeSummerStone, "vista"},
    {"closeup_fallstatue", "aut", item::mysteriousStone3, slot::autumnStonePlaced, "images_qz/fallstone_in.png",
     "images_qz/closeup_fallstatue_glow2.png", 482, hint::placeAutumnStone, "island3"},
    {"closeup_winterstatue", "win", item::mysteriousStone4, slot::winterStonePlaced, "images_qz/winterstone_in.png",
     "images_qz/closeup_winterstatue_glow2.png", 482, hint::placeWinterStone, "winterstatue"},
};

class StatueCloseUp : public QzCloseUp {
public:
    StatueCloseUp(shell::Shell& sh, const StatueBase& b) : QzCloseUp(sh, b.scene), b_(b) {
        const std::string name = b_.scene;
        addBackground("images_qz/closeup_statue_" + std::string(b_.code) + "_bg.jpg");
        pressed_ = addOverlay(name + "_buttondown", "images_qz/closeup_statue_buttondown.png", 482, 410, false);
        addSeasonTint(kTintAlpha, "images_qz/closeup_statue_mask.jpg");
        stone_ = addOverlay(name + "_stone", b_.stoneImage, 476, 240, slotTrue(b_.stoneSlot));
        buttonGlow_ = addOverlay(name + "_buttonglow", "images_qz/closeup_statue_buttonglow.png", 482, 410, false);
        stoneGlow_ = addOverlay(name + "_stoneglow", b_.glowImage, b_.glowX, 240, false);
        stoneGlow_->blendMode = eng::BlendMode::Add;
        addHotspot(name + "_socket", 480, 240, 160, 160, [this](eng::TouchEvent&) { touchStatueStone(); });
        addHotspot(name + "_button", 480, 408, 160, 160, [this](eng::TouchEvent&) { pressStatueButton(); });
        if (slotTrue(b_.stoneSlot)) {
            stonePulse_.start(*this, stoneGlow_, 1);
            if (!ownSeason()) buttonPulse_.start(*this, buttonGlow_, 0.5);
        }
    }

private:
    static constexpr double kTintAlpha = 0.3, kPulseMs = 800, kPressMs = 200;

    // A glow that brightens and fades, 800 ms each way, until told to stop; a stop takes
    // effect only when a cycle would begin.
    struct Pulse {
        bool stop = false;
        bool running = false;
        void start(StatueCloseUp& scene, eng::Image* glow, double peak) {
            if (running || stop) return;
            running = true;
            cycle(scene, glow, peak);
        }
        void cycle(StatueCloseUp& scene, eng::Image* glow, double peak) {
            if (stop) {
                running = false;
                return;
            }
            scene.fadeTo(glow, peak, kPulseMs);
            scene.fadeTo(glow, 0, kPulseMs, kPulseMs, [this, &scene, glow, peak] { cycle(scene, glow, peak); });
        }
    };

    bool ownSeason() const { return isSeason(b_.code); }
    bool stoneIn() const { return slotTrue(b_.stoneSlot); }

    void stopPulses() {
        stonePulse_.stop = true;
        buttonPulse_.stop = true;
    }

    void touchStatueStone() {
        if (!slotTrue(slot::chamberBarsRaised)) {
            if (stoneIn()) {
                popText(row::stoneIn);
                return;
            }
            useItem(row::emptySocket, {.item = b_.stone,
                                       .hint = b_.placeHint,
                                       .sound = "sfx_placeheart_floortile",
                                       .show =
                                           [this] {
                                               stone_->alpha = 1;
                                               stonePulse_.start(*this, stoneGlow_, 1);
                                               buttonPulse_.start(*this, buttonGlow_, 0.5);
                                           },
                                       .slot = b_.stoneSlot});
            return;
        }
        // The crystal chamber needs the stones: each socket gives its stone back, once.
        if (!stoneIn()) return;
        stone_->alpha = 0;
        stopPulses();
        playSFX("sfx_takeitem");
        takeItem(b_.stone, [this] {
            setSlot(b_.stoneSlot, false);
            saveGameData();
        });
    }

    void pressStatueButton() {
        holdBusy();
        const bool works = stoneIn() && !ownSeason();
        playSFX(works ? "sfx_statuebutton" : "sfx_statuebutton_nostone");
        fadeTo(pressed_, 1, kPressMs);
        fadeTo(pressed_, 0, kPressMs, kPressMs, [this] { buttonReleased(); });
    }

    void buttonReleased() {
        if (!stoneIn() || ownSeason()) {
            releaseBusy();
            popText(row::nothingHappens);
            return;
        }
        stopPulses();
        shell().engine.transitions().cancel(buttonGlow_);
        buttonGlow_->alpha = 0;
        // The first change at the spring statue also opens the front gate.
        if (std::string(b_.scene) == "closeup_springstatue" && !slotTrue(slot::frontGateOpened)) {
            setSlot(slot::frontGateOpened, true);
            saveGameData();
            retireHint(hint::changeToSpring);
        }
        requestSeasonChange();
    }

    void requestSeasonChange() {
        // Given back first: the scene manager refuses a change while busy is above 0.
        releaseBusy();
        shell::ShellState& st = shell().state;
        st.pleaseChangeSeasonsNow = true;
        cleanUp();
        shell().changeScene(b_.location, "fade");
        // A refused change must not leave a request behind for some later visit. (The scene
        // manager names the next scene as soon as it accepts a change.)
        if (shell().scenarch.currentName() != b_.location) st.pleaseChangeSeasonsNow = false;
    }

    const StatueBase& b_;
    eng::Image* pressed_ = nullptr;
    eng::Image* stone_ = nullptr;
    eng::Image* buttonGlow_ = nullptr;
    eng::Image* stoneGlow_ = nullptr;
    Pulse stonePulse_, buttonPulse_;
};

}  // namespace

void registerStatueCloseUps(shell::SceneRegistry& registry) {
    for (const StatueBase& b : kBases)
        registry.add(b.scene, shell::SceneRole::CloseUp, "qz", [&b](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
            return std::make_unique<StatueCloseUp>(sh, b);
        });
}

}  // namespace qz
