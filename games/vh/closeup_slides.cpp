// Two boards that save every move and leave by themselves once solved: the island's tray of
// three gold and five silver shells around one empty place, where a shell beside the empty
// place (diagonally too) slides into it, solved with the gold shells on their marks once the
// telescope view has been seen; and the aqueduct's water control, nineteen pipe pieces each
// turned a quarter turn a tap until every one stands at its home turn.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/easing.h"
#include "games/vh/board.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

// ==== Shell tray ================================================================================

// A cell holds 0 (empty), 1 (a silver shell) or 2 (a gold one).
constexpr int kCells = 9, kEmpty = 0, kGold = 2;
// Side neighbours stand 234 apart, diagonal ones about 331, cells two apart 468 or more.
constexpr double kReach = 350, kSideReach = 300;
constexpr double kSideMs = 600, kDiagonalMs = 700;

eng::Vec2 shellCell(int n) { return {250.0 + 234 * ((n - 1) % 3), 90.0 + 234 * ((n - 1) / 3)}; }

class ShellTray : public BoardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_shellpuzzle";
    explicit ShellTray(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        board_ = readBoard(slot::shellCell1);
        for (int n = 1; n <= kCells; ++n) {
            const int kind = board_[static_cast<size_t>(n - 1)];
            if (kind == kEmpty) continue;
            const int i = static_cast<int>(shells_.size());
            const eng::Vec2 c = shellCell(n);
            eng::Image* s = addPicture("shell" + std::to_string(i + 1),
                                       kind == kGold ? "vh_goldshell.png" : "vh_silvershell.png", {c.x, c.y, 200, 200});
            makePiece(s, [this, i] { slideShell(i); });
            shells_.push_back({s, n, kind});
        }
        // Only a slide tests the tray, never the opening.
        winTest([this] { return goldOnMarks() && slotTrue(slot::telescopeSeen); }, [this] { win(); },
                Opening::NoTest);
    }

    bool piecesInside() const override {
        int empty = 0;
        for (int v : board_) empty += v == kEmpty;
        for (const Piece& p : shells_)
            if (board_[static_cast<size_t>(p.cell - 1)] != p.kind || !atOneOf(*p.picture, {shellCell(p.cell)}))
                return false;
        return empty == 1 && shells_.size() == kCells - 1;
    }

private:
    struct Piece {
        eng::Image* picture;
        int cell;
        int kind;
    };

    int emptyCell() const {
        for (int n = 1; n <= kCells; ++n)
            if (board_[static_cast<size_t>(n - 1)] == kEmpty) return n;
        return 0;
    }

    void slideShell(int i) {
        Piece& p = shells_[static_cast<size_t>(i)];
        const int to = emptyCell();
        const eng::Vec2 a = shellCell(p.cell), b = shellCell(to);
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        if (d >= kReach) return;
        Hold h = hold();
        playSFX("sfx_vh_shell_slide");
        board_[static_cast<size_t>(to - 1)] = p.kind;
        board_[static_cast<size_t>(p.cell - 1)] = kEmpty;
        p.cell = to;
        writeBoard(slot::shellCell1, board_);
        tween(p.picture, {.time = d < kSideReach ? kSideMs : kDiagonalMs,
                          .easing = eng::easing::inOutQuad,
                          .x = b.x,
                          .y = b.y,
                          .onComplete = [this, h]() mutable {
                              h.release();
                              checkWin();
                          }});
    }

    bool goldOnMarks() const {
        for (int n : {1, 6, 8})
            if (board_[static_cast<size_t>(n - 1)] != kGold) return false;
        return true;
    }

    void win() {
        retireHint(hint::slideShells);
        playSFX("sfx_vh_solved_shells");
        setSlot(slot::shellsSolved, true);
        saveGameData();
        goTo("vh_closeup_shellpuzzle2");
    }

    std::vector<int> board_;  // cell n at [n - 1]
    std::vector<Piece> shells_;
};

// ==== Pipe grid =================================================================================

constexpr int kPipes = 19;
constexpr double kTurnMs = 200;

// Four rows of six cells with no piece at row 1 column 6, row 3 column 1 and row 4 columns 1,
// 2 and 6; pieces numbered in reading order.
eng::Vec2 pipeCell(int k) {
    static constexpr int kFirst[] = {1, 6, 12, 17, 20};
    static constexpr int kFirstColumn[] = {1, 1, 2, 3};
    int r = 0;
    while (k >= kFirst[r + 1]) ++r;
    const int c = kFirstColumn[r] + k - kFirst[r];
    return {105.0 + 150 * (c - 1), 94.0 + 150 * r};
}

class PipeGrid : public BoardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_pipepuzzle";
    explicit PipeGrid(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        turns_ = readBoard(slot::pipeTurns1);
        for (int k = 1; k <= kPipes; ++k) {
            const eng::Vec2 c = pipeCell(k);
            eng::Image* p = addPicture("pipe" + std::to_string(k), "vh_pipe" + std::to_string(k) + ".png",
                                       {c.x, c.y, 150, 150});
            p->rotation = 90.0 * turns_[static_cast<size_t>(k - 1)];
            makePiece(p, [this, k] { turnPipe(k); });
            pipes_.push_back(p);
        }
        winTest([this] { return allHome(); }, [this] { win(); }, Opening::NoTest);
    }

    bool piecesInside() const override {
        for (int k = 1; k <= kPipes; ++k) {
            const eng::Image& p = *pipes_[static_cast<size_t>(k - 1)];
            const double turns = std::fmod(p.rotation, 360) / 90;
            if (!atOneOf(p, {pipeCell(k)}) || !near(turns, turns_[static_cast<size_t>(k - 1)])) return false;
        }
        return true;
    }

private:
    // The count, not the picture: a piece that looks alike after a half turn still counts.
    void turnPipe(int k) {
        eng::Image* p = pipes_[static_cast<size_t>(k - 1)];
        Hold h = hold();
        playSFX("sfx_vh_pipe_puzzle");
        const double to = p->rotation + 90;
        turns_[static_cast<size_t>(k - 1)] = static_cast<int>(std::lround(std::fmod(to, 360) / 90)) % 4;
        writeBoard(slot::pipeTurns1, turns_);
        tween(p, {.time = kTurnMs, .rotation = to, .onComplete = [this, h]() mutable {
                      h.release();
                      checkWin();
                  }});
    }

    bool allHome() const {
        for (int t : turns_)
            if (t != 0) return false;
        return true;
    }

    void win() {
        retireHint(hint::solvePipes);
        setSlot(slot::pipePuzzleSolved, true);
        saveGameData();
        goTo("vh_aqueduct");
    }

    std::vector<int> turns_;  // piece k at [k - 1]
    std::vector<eng::Image*> pipes_;
};

}  // namespace

void registerSlides(shell::SceneRegistry& registry) {
    addCloseUp<ShellTray>(registry);
    addCloseUp<PipeGrid>(registry);
}

}  // namespace vh
