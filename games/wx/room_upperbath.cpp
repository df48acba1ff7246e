/*
 * Builds the bathroom and runs its bolt and panel through three states: bare bolt, wrench set,
 * panel open. touchBolt moves from one to the next, and touchPanel leads to the secret passage
 * once bathroomPanelOpen is set. Turning the bolt holds the shell's state, and turnHeld_ makes
 * sure that either endTurn or the destructor releases it, not both.
 */
#include "games/wx/room_upper.h"

#include "core/engine.h"
#include "core/transition.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kOddTiles = 15, kWrenchGrips = 16, kHugeBolt = 39, kPassageOpened = 40;
constexpr double kTurnedWrench = -40;  // degrees, counter-clockwise
}  // namespace

Bathroom::Bathroom(shell::Shell& sh) : WxScene(sh, "bathroom") {
    addBackground();
    panel_ = addOverlay("panel", "images_wx/secretpanel.png", 282, 386, !slotTrue(slot::bathroomPanelOpen));
    // Over the panel, so that the panel slides away behind the wall.
    addOverlay("left_wall", "images_wx/bathroom_left.png", 156, 320, true);
    bareBolt_ = addOverlay("bolt_bare", "images_wx/bolt1.png", 506, 254, !slotTrue(slot::wrenchOnBolt));
    wrench_ = addSlotOverlay("bolt_wrench", "images_wx/bolt2.png", 506, 254, slot::wrenchOnBolt);
    // Restores the angle at which turnBolt's tween ends, so a solved room shows the wrench already
    // turned.
    wrench_->rotation = slotTrue(slot::bathroomPanelOpen) ? kTurnedWrench : 0;
    addExit("bathroom_tub", 720, 468, 600, 200, "closeup_tub", "fade");
    addHotspot("bathroom_bolt", 492, 256, 190, 190, [this](eng::TouchEvent&) { touchBolt(); });
    addHotspot("bathroom_panel", 282, 360, 200, 420, [this](eng::TouchEvent&) { touchPanel(); });
    addBackStrip("upstairshall");
    recordMapCell(27);
}

Bathroom::~Bathroom() {
    // Torn down mid-turn: the hold must not outlive the room.
    if (turnHeld_) {
        turnHeld_ = false;
        shell().state.release();
    }
}

void Bathroom::touchBolt() {
    // An open panel ends the bolt's use, so a second turn and a second hold cannot start from
    // here.
    if (slotTrue(slot::bathroomPanelOpen)) return;
    if (slotTrue(slot::wrenchOnBolt)) {
        turnBolt();
        return;
    }
    Use u;
    u.item = item::wrench;
    u.hint = hint::setWrench;
    u.slot = slot::wrenchOnBolt;
    u.sound = "sfx_wrench";
    u.message = kWrenchGrips;
    u.animate = [this] {
        bareBolt_->alpha = 0;
        wrench_->alpha = 1;
    };
    use(Lock{kHugeBolt, "", false, 0}, u);
}

void Bathroom::turnBolt() {
    shell().state.hold();
    turnHeld_ = true;
    retireHint(hint::turnBolt);
    playSFX("sfx_bolt_turn");
    // Set and saved before the animation, so leaving midway still finds the panel open on return.
    setSlot(slot::bathroomPanelOpen, true);
    saveGameData();

    eng::Engine& en = shell().engine;
    en.timers().after(500, [this] { playSFX("sfx_panelopen"); }, this);
    eng::Tween turn;
    turn.time = 1000;
    turn.rotation = kTurnedWrench;
    turn.easing = eng::easing::outQuad;
    en.transitions().to(wrench_, std::move(turn));
    // The panel has two tweens because their timings differ: the slide runs from 0 to 2000 ms, the
    // fade from 500 to 2300. The hold ends with the slide, 300 ms before the fade does.
    eng::Tween fade;
    fade.delay = 500;
    fade.time = 1800;
    fade.alpha = 0;
    en.transitions().to(panel_, std::move(fade));
    eng::Tween slide;
    slide.time = 2000;
    slide.x = 0;
    slide.easing = eng::easing::inQuad;
    slide.onComplete = [this] { endTurn(); };
    en.transitions().to(panel_, std::move(slide));
}

void Bathroom::endTurn() {
    if (!turnHeld_) return;
    turnHeld_ = false;
    shell().state.release();
    popText(kPassageOpened);
}

void Bathroom::touchPanel() {
    if (slotTrue(slot::bathroomPanelOpen)) {
        leave("secretpassage", "fade");
        return;
    }
    // With something in currentInv the closed panel gives the stock refusal instead of the tile
    // message.
    if (!shell().state.currentInv.empty()) {
        stockRefusal();
        return;
    }
    playThrottled("sfx_ominous");
    popText(kOddTiles);
}

}  // namespace wx
