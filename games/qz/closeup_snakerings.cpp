// The golden snake: four concentric stone rings turned by taps, which at the tower code (once
// both halves were seen through the spyglass) fade away from the snake; and the socket at the
// bottom of the well that takes it.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Runs two scenes linked by saved slots: one turns four rings until they match a code and gives up
// the golden snake, the other has a socket for it. In the first, a tap changes a ring's value,
// saves it and animates the turn; the registered check compares the values with their targets, and
// success leads through the reveal to the pickup. In the second, a touch offers the snake to the
// socket, and placing it fades in the lights. The slots let either scene rebuild its look when
// opened again.
constexpr int snakeTaken = 100;
constexpr int socketEmpty = 62;
constexpr int socketFilled = 64;
}  // namespace row

// ==== The rings ================================================================================

class SnakeRings : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_snakes";
    struct Ring {
        double radius;
        int step;       // in 30-degree units
        double offset;  // drawn rotation at value 0
        int target;
        double fadedAlpha;  // where the reveal leaves it (ring 2 is then hidden)
    };
    // Each target must be reachable by whole steps. From 0, the first ring needs five taps to
    // reach 10 by twos, the second two taps to reach 6 by threes, the third one and the fourth
    // three.
    static constexpr std::array<Ring, 4> kRings = {{
        {305, 2, -8, 10, 0.4},
        {240, 3, -8, 6, 0.4},
        {180, 3, -4, 3, 0.3},
        {116, 3, 0, 9, 0.2},
    }};
    static constexpr double kTurnMs = 500;

    explicit SnakeRings(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // True once the rings are solved while the snake is still there to take; the scene then
        // opens as finishSnakeReveal() leaves it, with the second ring hidden and the snake live.
        const bool waiting = slotTrue(slot::snakeRingsSolved) && !slotTrue(slot::goldenSnakeTaken);
        for (size_t k = 0; k < 4; ++k) {
            const double v = slotNumber(slot::snakeRing1 + static_cast<int>(k));
            // A stored value outside 0 to 11 becomes 0; wrap() would leave a negative one
            // negative.
            values_[k] = v >= 0 && v < 12 ? static_cast<int>(v) : 0;
            eng::Image* ring = eng::newImage(*this, "images_qz/snakering" + std::to_string(k + 1) + ".png", kStageCX,
                                             kStageCY);
            ring->name = std::string(kName) + "_ring" + std::to_string(k + 1);
            ring->rotation = kRings[k].offset + 30.0 * values_[k];
            ring->markOwnsEngineWork();
            if (waiting) ring->alpha = k == 1 ? 0 : kRings[k].fadedAlpha;
            rings_[k] = ring;
        }
        snake_ = eng::newImage(*this, "images_qz/snakes_golden.png", kStageCX, kStageCY);
        snake_->name = std::string(kName) + "_golden";
        snake_->markOwnsEngineWork();
        snake_->alpha = waiting ? 1 : 0;
        snake_->onTouch = guarded([this] { takeGoldenSnake(); });
        setSnakeLive(waiting);
        // Smaller circles lie above larger ones, so a tap reaches the innermost ring it is in.
        for (size_t k = 0; k < 4; ++k) {
            eng::Circle* c = eng::newCircle(*this, kStageCX, kStageCY, kRings[k].radius);
            c->name = std::string(kName) + "_circle" + std::to_string(k + 1);
            c->alpha = 0;
            // The circles are invisible touch areas, so hit testing is switched on explicitly.
            // They lie over the snake, and turnSnakeRing() returning false once the rings are
            // solved lets a tap pass down to it.
            c->isHitTestable = true;
            c->onTouch = [this, k](eng::TouchEvent& e) { return turnSnakeRing(k, e); };
        }
        setWinTest([this] { return checkSnakeRings(); }, [this] { revealGoldenSnake(); });
        openingCheck(1000);
    }

private:
    static int wrap(int v) { return v % 12; }

    void setSnakeLive(bool live) {
        snakeLive_ = live;
        snake_->isHitTestable = live;
    }

    // Ends the touch when it turns, so no larger ring beneath turns with it.
    bool turnSnakeRing(size_t k, const eng::TouchEvent& e) {
        if (e.phase != eng::TouchPhase::Began || shell().state.busy > 0 || slotTrue(slot::snakeRingsSolved))
            return false;
        // Nothing may change before this succeeds, so a refused move leaves value, slot and
        // picture as they were.
        if (!beginMove("sfx_snakering")) return false;
        values_[k] = wrap(values_[k] + kRings[k].step);
        setSlot(slot::snakeRing1 + static_cast<int>(k), shell::Value(values_[k]));
        saveGameData();
        // The new value is already saved; the tween only catches the picture up. Its target is not
        // wrapped, so a ring never spins back: the first ring going from 10 to 0 turns from 292 to
        // 352 degrees, which looks the same as the -8 it gets when rebuilt.
        tween(rings_[k], {.time = kTurnMs,
                          .easing = eng::easing::inOutQuad,
                          .rotation = rings_[k]->rotation + 30.0 * kRings[k].step,
                          .onComplete = [this] { endMove(); }});
        return true;
    }

    // Besides testing, it records the win: the solved slot is saved before the reveal starts, so a
    // scene closed midway opens again with the snake waiting. Rings standing at the code do not
    // count until both halves have been seen.
    bool checkSnakeRings() {
        if (!slotTrue(slot::towerCodeHalf1Seen) || !slotTrue(slot::towerCodeHalf2Seen)) return false;
        // A snake already taken is not offered again.
        if (slotTrue(slot::goldenSnakeTaken)) return false;
        for (size_t k = 0; k < 4; ++k)
            if (values_[k] != kRings[k].target) return false;
        setSlot(slot::snakeRingsSolved, true);
        saveGameData();
        return true;
    }

    void fade(eng::DisplayObject* o, double delay, double alpha, std::function<void()> done = {}) {
        fadeTo(o, alpha, 700, delay, std::move(done));
    }

    // The rings fade from the innermost outwards, 200 ms apart and 700 ms each, the last ending at
    // 600 + 700 = 1300 ms. The snake follows from 1400 to 2100 ms, and its callback gives back the
    // busy hold, so that last fade must keep it.
    void revealGoldenSnake() {
        holdBusy();
        playSFX("sfx_snakessolved");
        fade(rings_[3], 0, kRings[3].fadedAlpha);
        fade(rings_[2], 200, kRings[2].fadedAlpha);
        fade(rings_[1], 400, kRings[1].fadedAlpha);
        fade(rings_[0], 600, kRings[0].fadedAlpha);
        fade(snake_, 1400, 1, [this] { finishSnakeReveal(); });
    }

    void finishSnakeReveal() {
        retireHint(hint::solveSnakeRings);
        releaseBusy();
        // The snake lies on the second ring's place; that ring goes so the snake reads clearly.
        rings_[1]->alpha = 0;
        setSnakeLive(true);
    }

    void takeGoldenSnake() {
        if (!snakeLive_ || !slotTrue(slot::snakeRingsSolved)) return;
        pickUp(PickUp{.item = item::goldenSnake,
                      .slot = slot::goldenSnakeTaken,
                      .hint = hint::takeGoldenSnake,
                      .picture = snake_,
                      .message = row::snakeTaken});
        // The slot tells whether the pickup happened; while it is unset the snake stays live for
        // another tap.
        if (slotTrue(slot::goldenSnakeTaken)) setSnakeLive(false);
    }

    std::array<int, 4> values_{};
    std::array<eng::Image*, 4> rings_{};
    eng::Image* snake_ = nullptr;
    bool snakeLive_ = false;
};

// ==== The socket ===============================================================================

class SnakeSocket : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_snakering";
    static constexpr double kPlacingMs = 1700;

    explicit SnakeSocket(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground("images_qz/closeup_stonekey_bg.jpg");
        const bool placed = slotTrue(slot::goldenSnakePlaced);
        // The placed slot drives both overlays, so a return visit shows the snake in and the
        // lights on.
        socket_ = addOverlay(std::string(kName) + "_socket", "images_qz/stonekey_in.jpg", 502, 303, placed,
                             [this](eng::TouchEvent& e) {
                                 if (e.phase == eng::TouchPhase::Began && shell().state.busy == 0) touchSnakeSocket();
                                 return false;
                             });
        lights_ = addOverlay(std::string(kName) + "_lights", "images_qz/snakelights.jpg", 505, 334, placed);
    }

private:
    void touchSnakeSocket() {
        if (slotTrue(slot::goldenSnakePlaced)) {
            popText(row::socketFilled);
            return;
        }
        // Here both overlays are still hidden: show reveals the filled socket, and animate fades
        // the lights in, done at 200 + 1000 = 1200 ms, within the 1700 ms passed to succeed().
        useItem(row::socketEmpty, ItemUse{.item = item::goldenSnake,
                                          .sound = "sfx_placesnakering",
                                          .show = [this] { socket_->alpha = 1; },
                                          .slot = slot::goldenSnakePlaced,
                                          .animate =
                                              [this] {
                                                  fadeTo(lights_, 1, 1000, 200);
                                                  succeed(
                                                      "", [this] { retireHint(hint::placeGoldenSnake); },
                                                      "bottom_of_well", kPlacingMs);
                                              }});
    }

    eng::Image* socket_ = nullptr;
    eng::Image* lights_ = nullptr;
};

}  // namespace

void registerSnakeRingsCloseUp(shell::SceneRegistry& registry) {
    addCloseUp<SnakeRings>(registry);
    addCloseUp<SnakeSocket>(registry);
}

}  // namespace qz
