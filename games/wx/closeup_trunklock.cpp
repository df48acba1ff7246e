/*
 * Sixteen tiles turn by quarter turns, and each tap stores the tile's turns in its slot and tests
 * the whole lid. When every slot is 0, the solved slot is saved, the plate and strips replace the
 * tiles, and four strips slide aside while the scene is busy. The bared notch then takes the
 * butterfly, which sets the open slot and leads back to the attic. On a later visit the
 * constructor builds the stage reached directly from these two slots, without replaying the slide.
 */
#include "games/wx/closeup_trunklock.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/closeups.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
constexpr int notch = 81;
}  // namespace row

constexpr int tileSlot(int n) { return slot::trunkTile1 + n - 1; }
// Stacking order of the strips, bottom first.
constexpr std::array<int, TrunkLock::kStrips> kStripStack = {3, 4, 2, 5, 1, 6};
}  // namespace

// The rows are tested from the highest numbers down, so each test needs only a lower bound. Tile 7
// lies in the middle row at x 80 + 2 * 160 = 400.
eng::Vec2 TrunkLock::tileCentre(int n) {
    if (n >= 11) return {80 + (n - 11) * kTileSize, 80};
    if (n >= 5) return {80 + (n - 5) * kTileSize, 240};
    return {240 + (n - 1) * kTileSize, 400};
}

TrunkLock::TrunkLock(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/trunklock_bg.jpg");
    const bool solved = slotTrue(slot::trunkTilesSolved);
    // The tiles come first, so the plate and strips created after them cover them when the lid
    // opens. A solved lid needs no tiles.
    if (!solved) buildTrunkTiles();
    plate_ = addOverlay("closeup_trunklock_plate", "images_wx/inner_inlay.jpg", 480, 240, solved);
    butterfly_ = addSlotOverlay("closeup_trunklock_butterfly", "images_wx/innerinlay_bf.jpg", 478, 234,
                                slot::trunkOpen, [this](eng::TouchEvent& e) {
                                    if (acts(e)) placeButterfly();
                                    return false;  // unsolved, the tile beneath turns too
                                });
    bevels_ = addOverlay("closeup_trunklock_bevels", "images_wx/inlaybevels.png", 480, 320, !solved);
    for (int k : kStripStack) {
        const size_t i = static_cast<size_t>(k - 1);
        strips_[i] = addOverlay("closeup_trunklock_inlay" + std::to_string(k),
                                "images_wx/inlay" + std::to_string(k) + ".jpg",
                                solved ? kStripOpenX[i] : kStripClosedX[i], kStripY, solved);
    }
}

std::unique_ptr<shell::Scene> TrunkLock::make(shell::Shell& sh) { return std::make_unique<TrunkLock>(sh); }

void TrunkLock::buildTrunkTiles() {
    // From tile 16 down, so tile 1 lies on top.
    for (int n = kTiles; n >= 1; --n) {
        const eng::Vec2 c = tileCentre(n);
        eng::Image* tile = eng::newImageRect(*this, "images_wx/p" + std::to_string(n - 1) + ".jpg", kTileSize,
                                             kTileSize, c.x, c.y);
        tile->name = std::string(kName) + "_tile" + std::to_string(n);
        // Whole quarter turns only, so a tap always lands on 0 to 3.
        const int turns = ((static_cast<int>(slotNumber(tileSlot(n))) % 4) + 4) % 4;
        // The double modulo above also handles stored values out of range: 5 becomes 1 turn and -1
        // becomes 3.
        tile->rotation = 90.0 * turns;
        tile->markOwnsEngineWork();
        tile->isHitTestable = true;
        tile->onTouch = [this, tile, s = tileSlot(n)](eng::TouchEvent& e) {
            if (acts(e) && !slotTrue(slot::trunkTilesSolved)) rotateTrunkTile(tile, s);
            return false;
        };
    }
}

// The fourth tap brings 270 to 360, which fmod turns into 0, so the slot goes from 3 back to 0 and
// the tile counts as upright again.
void TrunkLock::rotateTrunkTile(eng::Image* tile, int s) {
    tile->rotation = std::fmod(tile->rotation + 90, 360);
    playSFX("sfx_click");
    setSlot(s, static_cast<double>(std::lround(tile->rotation / 90)));
    saveGameData();
    checkTrunkTiles();
}

// A slot with no number reads as -1 here, so it blocks the solve instead of passing as upright.
void TrunkLock::checkTrunkTiles() {
    for (int n = 1; n <= kTiles; ++n)
        if (slotNumber(tileSlot(n), -1) != 0) return;
    retireHint(hint::solveTrunkLid);
    setSlot(slot::trunkTilesSolved, true);
    saveGameData();
    openTrunkInlay();
}

void TrunkLock::openTrunkInlay() {
    holdBusy();
    setSlot(slot::trunkTilesSolved, true);
    saveGameData();
    playSFX("sfx_inlay");
    shell().engine.timers().after(kSecondInlaySfxMs, [this] { playSFX("sfx_inlay"); }, this);
    // The swap is instant: the strips appear at their closed places, side by side across the lid,
    // and only then begin to move.
    bevels_->alpha = 0;
    plate_->alpha = 1;
    for (eng::Image* s : strips_) s->alpha = 1;

    eng::Transitions& tr = shell().engine.transitions();
    // Called only within this function, so capturing by reference is sound; each tween owns its
    // values and its callback.
    auto slide = [&](int k, double delay, double time, std::function<void()> done = {}) {
        eng::Tween t;
        t.delay = delay;
        t.time = time;
        t.x = kStripOpenX[static_cast<size_t>(k - 1)];
        t.onComplete = std::move(done);
        tr.to(strips_[static_cast<size_t>(k - 1)], std::move(t));
    };
    slide(3, 0, kSlideMs);
    slide(4, 0, kSlideMs);
    // The inner strips 3 and 4 run from 0 to 2000 ms and strips 2 and 5 from 1000 to 2000, so all
    // four arrive together. Strips 1 and 6 have equal closed and open x and need no slide.
    slide(2, kLateDelayMs, kLateSlideMs);
    // One callback is enough to end the busy hold, since no strip is still due to move after this
    // one.
    slide(5, kLateDelayMs, kLateSlideMs, [this] { releaseBusy(); });
}

// Does nothing before the tiles are solved or once the trunk is open, so the overlay can stay
// touchable throughout. Empty hands get the notch's description, and a wrong item gets the stock
// refusal.
void TrunkLock::placeButterfly() {
    if (!slotTrue(slot::trunkTilesSolved) || slotTrue(slot::trunkOpen)) return;
    if (shell().state.currentInv.empty()) {
        popText(row::notch);
        return;
    }
    if (!holding(item::jeweledButterfly)) {
        stockRefusal();
        return;
    }
    holdBusy();
    retireHint(hint::placeButterfly);
    butterfly_->alpha = 1;
    setSlot(slot::trunkOpen, true);
    saveGameData();
    playSFX("sfx_butterfly");
    removeItem(item::jeweledButterfly);
    // The butterfly stays in view in its notch for half a second, with input held, before the
    // scene changes.
    shell().engine.timers().after(
        kLeaveDelayMs,
        [this] {
            // Released first: the scene manager refuses a change while busy is above 0.
            releaseBusy();
            leave("attic", "fade", "sfx_trunk");
        },
        this);
}

void registerTrunkLock(shell::SceneRegistry& registry) {
    registry.add(TrunkLock::kName, shell::SceneRole::CloseUp, "wx", &TrunkLock::make);
}

}  // namespace wx
