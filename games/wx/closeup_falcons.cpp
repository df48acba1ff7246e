/*
 * Lets the player turn four falcons and slides a panel aside once their frames match the code.
 * Each turn shows the stop stored in the falcon's slot, stores the following one, saves and runs
 * checkFalconFrames. That test reads the sprites' frames, not the slots, and on success holds busy
 * until openFalconPanel has finished its slide. The empty third place must first be filled through
 * placeFalcon, and the fuse can be taken only after the solve.
 */
#include "games/wx/closeup_falcons.h"

#include <cmath>
#include <string>

#include "core/easing.h"
#include "core/engine.h"
#include "core/transition.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
constexpr int placeEmpty = 76, falconPlaced = 77, fuseTaken = 78;
}  // namespace row

// Falcons count from 1, and their turn slots must be numbered in a row: falcon 3 uses falcon1Turn
// + 2.
constexpr int turnSlot(int falcon) { return slot::falcon1Turn + falcon - 1; }
}  // namespace

Falcons::Falcons(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/falcons_bg.jpg");
    fuse_ = addOverlay("closeup_falcons_fuse", "images_wx/birdfuse.jpg", 480, 424, !slotTrue(slot::fuseTaken),
                       [this](eng::TouchEvent& e) {
                           if (acts(e)) takeFuse();
                           return false;
                       });

    // The panel slides out of the mask's window to uncover the compartment.
    eng::Group* window = eng::newGroup(*this);
    window->name = "closeup_falcons_window";
    window->setMask(eng::newMask(shell().engine, "images_wx/falconpanel_mask.jpg"));
    window->maskX = kStageCX;
    window->maskY = kStageCY;
    panel_ = eng::newImage(*window, "images_wx/birdpanel.jpg", 480, 410);
    panel_->name = "closeup_falcons_panel";
    panel_->alpha = slotTrue(slot::falconsSolved) ? 0 : 1;
    panel_->markOwnsEngineWork();

    auto sheet = std::make_shared<const eng::ImageSheet>("images_wx/imagesheet_falcons.png", 198, 298, kFrames,
                                                         1000, 300, 1);
    for (int f = 1; f <= 4; ++f) {
        eng::SpriteSequence seq;
        seq.name = "turn";
        seq.start = 1;
        seq.count = kFrames;
        eng::Sprite* s = eng::newSprite(*this, sheet, {seq}, kFalconX[static_cast<size_t>(f - 1)], kFalconY);
        // The frame set below steps one stop back from the slot; adding kStops first keeps a slot
        // value of 0 from going negative and gives the last stop.
        s->name = "closeup_falcons_falcon" + std::to_string(f);
        // The stop last shown: the slot already holds the next one.
        s->setFrame(frameOfStop((turnOf(f) + kStops - 1) % kStops));
        // The empty third place still takes the carved falcon.
        s->isHitTestable = true;
        if (f == 3 && !slotTrue(slot::thirdFalconPlaced)) s->alpha = 0;
        s->onTouch = [this, f](eng::TouchEvent& e) { return turnFalcon(e, f); };
        falcons_[static_cast<size_t>(f - 1)] = s;
    }

    // A code set before the drawing was seen takes effect on the next visit without a touch.
    startEntryTest([this] { checkFalconFrames(); });
}

std::unique_ptr<shell::Scene> Falcons::make(shell::Shell& sh) { return std::make_unique<Falcons>(sh); }

// Reduces whatever the slot holds to a stop from 0 to kStops - 1. Values that are not finite are
// caught before the cast, which is undefined for them, and a negative remainder is shifted up, so
// -1 becomes the last stop.
int Falcons::turnOf(int falcon) const {
    const double v = slotNumber(turnSlot(falcon), kStops - 1);
    if (!std::isfinite(v)) return kStops - 1;
    const int s = static_cast<int>(std::fmod(std::floor(v), kStops));
    return s < 0 ? s + kStops : s;
}

bool Falcons::turnFalcon(eng::TouchEvent& e, int f) {
    if (!acts(e) || slotTrue(slot::falconsSolved)) return false;
    eng::Sprite* s = falcons_[static_cast<size_t>(f - 1)];
    // Alpha doubles as the mark of a filled place: a visible falcon turns, a hidden one asks for
    // the carved falcon.
    if (s->alpha > 0) {
        playSFX("sfx_birdturn");
        const int stop = turnOf(f);
        s->setFrame(frameOfStop(stop));
        setSlot(turnSlot(f), (stop + 1) % kStops);
        saveGameData();
        checkFalconFrames();
    } else if (!slotTrue(slot::thirdFalconPlaced)) {
        placeFalcon();
    }
    return false;
}

void Falcons::placeFalcon() {
    Use u;
    u.item = item::carvedFalcon;
    u.hint = hint::placeFalcon;
    u.slot = slot::thirdFalconPlaced;
    u.sound = "sfx_tokenslot";
    u.message = row::falconPlaced;
    // Still at the frame its slot gave it at build; placing never runs the solve test.
    u.animate = [this] { falcons_[2]->alpha = 1; };
    use(Lock{row::placeEmpty, "", false, 0}, u);
}

void Falcons::checkFalconFrames() {
    const auto& hints = game().removedHints;
    const size_t codeHint = static_cast<size_t>(hint::falconCode - 1);
    // The size test also covers a hint number of 0, since -1 cast to size_t is huge. The code is
    // tested only while this entry is 0.
    if (codeHint >= hints.size() || hints[codeHint] != 0) return;
    if (slotTrue(slot::falconsSolved) || falcons_[2]->alpha <= 0) return;
    for (size_t i = 0; i < falcons_.size(); ++i)
        if (falcons_[i]->sheetFrame() != kCode[i]) return;
    // The hold spans the opening delay and the slide. The slot is saved before either, so a visit
    // cut short still finds the panel gone next time.
    holdBusy();
    retireHint(hint::turnFalcons);
    setSlot(slot::falconsSolved, true);
    saveGameData();
    shell().engine.timers().after(kOpenDelayMs, [this] { openFalconPanel(); }, this);
}

void Falcons::openFalconPanel() {
    playSFX("sfx_birddoor");
    eng::Tween t;
    t.time = kSlideMs;
    t.delay = kSlideDelayMs;
    t.easing = eng::easing::outQuad;
    t.y = kPanelOpenY;
    t.onComplete = [this] { releaseBusy(); };
    shell().engine.transitions().to(panel_, std::move(t));
}

void Falcons::takeFuse() {
    // The fuse lies behind the panel with a live handler, so touches before the solve are dropped
    // here.
    if (!slotTrue(slot::falconsSolved)) return;
    take(Take{item::fuse, slot::fuseTaken, hint::takeFuse, row::fuseTaken, fuse_});
}

void registerFalcons(shell::SceneRegistry& registry) {
    registry.add(Falcons::kName, shell::SceneRole::CloseUp, "wx", &Falcons::make);
}

}  // namespace wx
