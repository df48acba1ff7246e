/*
 * Four handles are dragged about their pivots, and the angle of each picks one of six colours for
 * its disc. A drag writes the angle to a slot, the discs are redrawn from the slots, and the code
 * test then reads the disc frames, so these steps must keep that order. The same test runs on
 * entry. A match sets the solved slot, holds the scene busy for a short delay and then fades to
 * the parlour.
 */
#include "games/wx/closeup_globe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/engine.h"
#include "games/wx/closeups.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
constexpr int scrawledWord = 82;
}  // namespace row

constexpr eng::Vec2 kPivots[4] = {{194, 142}, {402, 172}, {610, 172}, {818, 142}};
constexpr double kDiscDrop = 6;  // the discs sit just below the pivots
// The code: the frames the discs of handles 1 to 4 must show.
constexpr int kCode[4] = {3, 5, 6, 1};

// Handles count from 1, so this holds only while the four angle slots are numbered in a row.
int handleSlot(int n) { return slot::globeHandle1Angle + n - 1; }
}  // namespace

GlobeHandles::GlobeHandles(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/globe_bg.jpg");
    for (int n = 1; n <= 4; ++n) {
        const eng::Vec2 pivot = kPivots[n - 1];
        eng::Image* h = eng::newImage(*this, "images_wx/globehandle.png", pivot.x, pivot.y);
        h->name = std::string(kName) + "_handle" + std::to_string(n);
        // The picture points left from its pivot at rotation 0, so 270 hangs it straight down.
        h->anchorX = 1;
        h->anchorY = 0.5;
        h->rotation = angleOf(n);
        addDrag(h, Drag{{}, [this, n](eng::Vec2 p) { dragHandle(n, p); }, {}});
        handles_[static_cast<size_t>(n - 1)] = h;
    }
    addFlavourHotspot(std::string(kName) + "_word", 700, 470, 200, 88, row::scrawledWord);
    auto sheet = std::make_shared<eng::ImageSheet>("images_wx/imagesheet_globecolors.jpg", 114, 114, 6, 696, 116);
    for (int n = 1; n <= 4; ++n) {
        const eng::Vec2 pivot = kPivots[n - 1];
        eng::Sprite* d = eng::newSprite(*this, sheet, {eng::SpriteSequence{"colors", 1, 6}}, pivot.x,
                                        pivot.y + kDiscDrop);
        d->name = std::string(kName) + "_disc" + std::to_string(n);
        discs_[static_cast<size_t>(n - 1)] = d;
    }
    updateGlobeColors();
    // Handles left at the code before the poster was seen are accepted here on a later visit, with
    // no further drag.
    startEntryTest([this] { checkGlobeColors(); });
}

std::unique_ptr<shell::Scene> GlobeHandles::make(shell::Shell& sh) { return std::make_unique<GlobeHandles>(sh); }

// dragHandle sets slots without saving, so the angles of an unsolved globe are saved on the way
// out.
void GlobeHandles::cleanUp() {
    WxScene::cleanUp();
    saveGameData();
}

// Integer division gives frames 1 to 5 eight degrees each and frame 6 only the angle 295: 270
// gives 1 + 75 / 40 = 2, and 294 gives 1 + 195 / 40 = 5. The clamp keeps a stored angle outside
// the range within the six frames.
int GlobeHandles::colorFrame(int angle) {
    const int a = std::clamp(angle, kMinAngle, kMaxAngle);
    return 1 + (a - kMinAngle) * 5 / (kMaxAngle - kMinAngle);
}

int GlobeHandles::angleOf(int n) const {
    return static_cast<int>(std::floor(slotNumber(handleSlot(n), kMinAngle)));
}

void GlobeHandles::dragHandle(int n, eng::Vec2 finger) {
    const eng::Vec2 pivot = kPivots[n - 1];
    if (!(finger.y > pivot.y + kReachBelow)) return;
    // With y growing downwards, a finger straight below the pivot gives 90 and the handle 270. A
    // finger 100 right and 200 below gives about 63, so 243, which is clamped to 255.
    const double a = std::atan2(finger.y - pivot.y, finger.x - pivot.x) * 180.0 / std::numbers::pi;
    const int angle = static_cast<int>(std::floor(std::clamp(180.0 + a, double(kMinAngle), double(kMaxAngle))));
    handles_[static_cast<size_t>(n - 1)]->rotation = angle;
    setSlot(handleSlot(n), angle);
    updateGlobeColors();
    checkGlobeColors();
}

void GlobeHandles::updateGlobeColors() {
    for (int n = 1; n <= 4; ++n) discs_[static_cast<size_t>(n - 1)]->setFrame(colorFrame(angleOf(n)));
}

void GlobeHandles::checkGlobeColors() {
    if (!slotTrue(slot::posterSeen) || slotTrue(slot::globeSolved)) return;
    for (int n = 1; n <= 4; ++n)
        if (discs_[static_cast<size_t>(n - 1)]->frame() != kCode[n - 1]) return;
    // The drag ends before the wait, because dragHandle does not itself check for a solved globe.
    releaseDrag();
    holdBusy();
    retireHint(hint::setGlobe);
    setSlot(slot::globeSolved, true);
    saveGameData();
    playSFX("sfx_click");
    shell().engine.timers().after(kSolveDelayMs, [this] { finishSolve(); }, this);
}

void GlobeHandles::finishSolve() {
    // Released first: the scene manager refuses a change while busy is above 0.
    releaseBusy();
    leave("parlour", "fade");
}

void registerGlobeHandles(shell::SceneRegistry& registry) {
    registry.add(GlobeHandles::kName, shell::SceneRole::CloseUp, "wx", GlobeHandles::make);
}

}  // namespace wx
