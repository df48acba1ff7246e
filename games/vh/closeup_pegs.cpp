// The three peg boards of the hidden library room, one board class over the constant tables of
// closeup_pegs.h: four arrows roll the ball in a straight line until it stops before a peg,
// falls off the board (and is put back on its start) or reaches the star, which opens the next
// board; the third opens the compartment with the small gear.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/audio.h"
#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/board.h"
#include "games/vh/closeup_pegs.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

using pegs::Cell;
using pegs::Dir;

// A roll takes kCellMs for each cell crossed, so the ball keeps one speed: five cells take 500 ms.
// The other three are distances added to picture positions.
constexpr double kCellMs = 100, kSink = 14, kDip = 4, kRecoil = 2;
constexpr double kLoopFadeOutMs = 50;
constexpr Spot kBoardArt{485, 320, 560, 520};

// Cells count from 1 and stand 40 apart, so column 1, row 1 is centred at (245, 100).
constexpr eng::Vec2 centreOf(Cell c) { return {205.0 + 40 * c.col, 60.0 + 40 * c.row}; }

struct Arrow {
    Dir dir;
    const char* thing;
    Spot at;
};
// Right above left to the left of the board, up above down to its right.
constexpr Arrow kArrows[] = {{Dir::Right, "right", {110, 240, 150, 150}},
                             {Dir::Left, "left", {110, 420, 150, 150}},
                             {Dir::Up, "up", {860, 240, 150, 150}},
                             {Dir::Down, "down", {860, 420, 150, 150}}};

// Screen y grows downwards, so Up is the negative direction. The return after the switch only
// serves a value outside the four directions.
eng::Vec2 unit(Dir d) {
    switch (d) {
    case Dir::Right: return {1, 0};
    case Dir::Left: return {-1, 0};
    case Dir::Up: return {0, -1};
    case Dir::Down: return {0, 1};
    }
    return {0, 0};
}

// One board scene, driven by the table entry b_. ball_ is the cell the ball rests on and ballPic_
// its picture. The two part while a roll is animated and must agree again before its Hold is
// released.
class PegBoard : public BoardCloseUp {
public:
    PegBoard(shell::Shell& sh, const pegs::Board& b) : BoardCloseUp(sh, b.scene), b_(b) {
        addBackground("vh_closeup_pegpuzzle_bg.jpg");
        const std::string stem = b.scene;
        eng::Group* masked = addMaskedLayer("peglayer", stem + "_mask.jpg");
        pegs_ = addPicture("pegs", stem + "_pegs.png", kBoardArt, true, masked);
        const eng::Vec2 star = centreOf(b.star);
        star_ = addPicture("star", "vh_closeup_pegpuzzle_star.png", {star.x, star.y, 40, 40});
        ball_ = readBall();
        const eng::Vec2 at = centreOf(ball_);
        ballPic_ = addPicture("ball", "vh_closeup_pegpuzzle_ball.png", {at.x, at.y, 36, 36});
        overlay_ = addPicture("overlay", stem + "_overlay.png", kBoardArt);
        for (const Arrow& a : kArrows) {
            eng::Image* pic = addPicture(std::string(a.thing) + "btn",
                                         std::string("vh_closeup_pegpuzzle_") + a.thing + "_btn.png",
                                         {a.at.x, a.at.y, 120, 120});
            addSpot(a.thing, a.at, [this, a, pic] { rollPegBall(a.dir, pic); });
        }
        // Must come last: raisePegs() moves and hides pictures that the lines above create.
        if (b.raise) raisePegs();
    }

    // False while the ball is rolling, recoiling or dropping, since its picture is then away from
    // the centre of ball_.
    bool piecesInside() const override {
        return pegs::contentAt(b_, ball_) == pegs::Content::Empty && atOneOf(*ballPic_, {centreOf(ball_)});
    }

private:
    // Read once, at the build; a ball off the board's cells, or on a peg or the star, stands on
    // its start cell.
    Cell readBall() const {
        const auto& d = game().gameData;
        auto whole = [&](int n, int hi) {
            const std::optional<double> v = d[n].isNumber() ? d[n].toNumber() : std::nullopt;
            // A slot that holds no number, a fraction, a non-finite value or one outside 1 to hi
            // becomes 0. Cells count from 1, so 0 lies off the board and the ball falls back to
            // its start.
            return v && std::isfinite(*v) && std::floor(*v) == *v && *v >= 1 && *v <= hi ? static_cast<int>(*v) : 0;
        };
        const Cell c{whole(b_.colSlot, pegs::kCols), whole(b_.rowSlot, pegs::kRows)};
        return pegs::contentAt(b_, c) == pegs::Content::Empty ? c : b_.start;
    }
    void saveBall() {
        setSlot(b_.colSlot, shell::Value(ball_.col));
        setSlot(b_.rowSlot, shell::Value(ball_.row));
        saveGameData();
    }

    void raisePegs() {
        Hold h = hold();
        // The pegs start kSink lower and invisible, at y 334, and rise to the board's own 320.
        pegs_->y += kSink;
        pegs_->alpha = 0;
        star_->xScale = star_->yScale = 4;
        star_->alpha = 0;
        overlay_->alpha = 0;
        after(500, [this, h] {
            tween(star_, {.time = 300, .xScale = 1, .yScale = 1, .alpha = 1});
            playSFX("sfx_vh_pegs_rise");
            tween(pegs_, {.time = 500, .delay = 100, .easing = eng::easing::outQuad, .y = kBoardArt.y});
            fadeTo(pegs_, 1, 200, 100);
            // The overlay finishes last, at 700 ms against 600 ms for the pegs, so its end
            // releases the Hold.
            fadeTo(overlay_, 1, 400, 300, [h]() mutable { h.release(); });
        });
    }

    // pegs::roll() works out the whole path at once; the tween only shows it. The Hold passes to
    // the handler for the roll's end, and each such path must release it once its animation is
    // over.
    void rollPegBall(Dir d, eng::Image* arrow) {
        Hold h = hold();
        playSFX("sfx_vh_peg_puzzle_buttons");
        tween(arrow, {.time = 100, .y = arrow->y + kDip});
        tween(arrow, {.time = 100, .delay = 100, .y = arrow->y});
        const pegs::Roll r = pegs::roll(b_, ball_, d);
        // A ball blocked at once only dips the arrow. Returning here keeps the loop sound from
        // starting, as no later handler would stop it.
        if (r.cells == 0) return h.release();
        startLoopSound("sfx_vh_peg_ball_roll");
        rolling_ = d;
        const eng::Vec2 to = centreOf(r.to);
        std::function<void()> then;
        switch (r.end) {
        case pegs::Roll::Win: then = [this, h] { b_.win == pegs::Board::Win::BallFades ? winLast(h) : win(h); }; break;
        case pegs::Roll::Fall: then = [this, h] { dropPegBallAtStart(h); }; break;
        case pegs::Roll::Stop:
            // The resting cell is stored before the picture moves, so the save is right even if
            // the scene closes during the roll, and knockPegBall() can read it as its resting
            // place. The other two ends leave ball_ as it is here.
            ball_ = r.to;
            saveBall();
            then = [this, h] { knockPegBall(h); };
            break;
        }
        tween(ballPic_, {.time = kCellMs * r.cells, .x = to.x, .y = to.y, .onComplete = std::move(then)});
    }

    void stopRollSound() { shell().engine.audio().fadeOut(kLoopChannel, kLoopFadeOutMs); }

    void knockPegBall(Hold h) {
        stopRollSound();
        playSFX("sfx_vh_peg_ball_knock");
        // The ball springs back against its roll: after rolling right, with a multiplier of 1, it
        // goes 2 to the left of the cell's centre and then returns to it.
        const eng::Vec2 back = unit(rolling_.value_or(Dir::Right));
        const double k = kRecoil * shell().state.retinaMultiplier;
        const eng::Vec2 rest = centreOf(ball_);
        tween(ballPic_, {.time = 100, .x = rest.x - back.x * k, .y = rest.y - back.y * k});
        tween(ballPic_, {.time = 100, .delay = 100, .x = rest.x, .y = rest.y, .onComplete = [this, h]() mutable {
                             rolling_.reset();
                             h.release();
                         }});
    }

    void dropPegBallAtStart(Hold h) {
        // The start cell is saved before the fall is shown, so leaving during the animation still
        // finds the ball there.
        ball_ = b_.start;
        saveBall();
        stopRollSound();
        playSFX("sfx_vh_peg_puzzle_trap");
        tween(ballPic_, {.time = 200, .xScale = 0.1, .yScale = 0.1, .alpha = 0, .onComplete = [this, h] {
                             const eng::Vec2 start = centreOf(b_.start);
                             ballPic_->xScale = ballPic_->yScale = 1;
                             ballPic_->x = start.x;
                             // Still invisible, the ball is set 150 above its start and fades in
                             // while it bounces down.
                             ballPic_->y = start.y - 150;
                             tween(ballPic_, {.time = 800,
                                              .easing = eng::easing::outBounce,
                                              .y = start.y,
                                              .alpha = 1,
                                              .onComplete = [h]() mutable { h.release(); }});
                         }});
    }

    void starBurst() {
        stopRollSound();
        playSFX("sfx_vh_peg_puzzle_star");
        tween(star_, {.time = 300, .xScale = 4, .yScale = 4, .alpha = 0});
    }

    // The star bursts and the pegs sink into their holes; then the next board.
    void win(Hold h) {
        starBurst();
        playSFX("sfx_vh_pegs_lower");
        fadeTo(overlay_, 0, 400, 100);
        // This fade ends at 1000 ms, together with the sinking below, whose end opens the next
        // board.
        if (b_.win == pegs::Board::Win::SinkAndFade) fadeTo(pegs_, 0, 200, 800);
        tween(pegs_, {.time = 500,
                      .delay = 500,
                      .easing = eng::easing::inQuad,
                      .y = pegs_->y + kSink,
                      .onComplete = [this, h]() mutable {
                          h.release();
                          solved();
                      }});
    }

    void winLast(Hold h) {
        starBurst();
        fadeTo(ballPic_, 0, 300, 0, [this, h]() mutable {
            // Only the board that ends with BallFades retires the hint; win() leaves it for the
            // boards still to come.
            retireHint(hint::solvePegBoards);
            h.release();
            solved();
        });
    }

    // A winning roll stores no ball position: the slots keep the cell the roll began on.
    void solved() {
        // The slot is set before the save so that the saved game includes it, and both come before
        // the scene changes.
        setSlot(b_.solvedSlot, true);
        saveGameData();
        goTo(b_.next);
    }

    // Held by reference, so the table entry must outlive the scene.
    const pegs::Board& b_;
    Cell ball_;
    std::optional<Dir> rolling_;  // the roll under way, which the knock reads
    eng::Image* pegs_ = nullptr;
    eng::Image* star_ = nullptr;
    eng::Image* ballPic_ = nullptr;
    eng::Image* overlay_ = nullptr;
};

}  // namespace

void registerPegs(shell::SceneRegistry& registry) {
    // The loop variable has to be a reference: the factory captures it and runs later, when a copy
    // local to the loop would be gone.
    for (const pegs::Board& b : pegs::kBoards)
        registry.add(b.scene, shell::SceneRole::CloseUp, "vh",
                     [&b](shell::Shell& sh) { return std::make_unique<PegBoard>(sh, b); });
}

}  // namespace vh
