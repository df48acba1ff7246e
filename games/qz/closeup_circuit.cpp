// The floor circuit of the urn courtyard: 24 tiles that turn a quarter turn per tap and a fixed
// source in the bottom row; a tile lights when a chain of facing openings joins it to the
// source. All 25 lit solves it.
#include <array>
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

constexpr const char* kName = "closeup_circuitpuzzle";
constexpr int kRows = 5, kCols = 7;
constexpr int kSourceRow = 5, kSourceCol = 4;
constexpr int kTileCount = 25;
constexpr double kTurnMs = 200;

// Openings as bits.
enum : int { L = 1, U = 2, R = 4, D = 8 };

// Tile kinds: 0 none, 1 end, 2 straight, 3 corner, 4 tee; row 1 at the top.
constexpr int kKinds[kRows][kCols] = {
    {3, 1, 1, 1, 3, 1, 3},
    {3, 2, 4, 1, 4, 4, 3},
    {0, 3, 4, 4, 2, 2, 0},
    {0, 3, 1, 4, 3, 1, 0},
    {0, 0, 0, 2, 0, 0, 0},
};

// Openings by kind and quarter turns mod 4. The art of each kind shows the last column unturned,
// which is why a tile is drawn one quarter turn beyond its count.
constexpr int kOpenings[5][4] = {
    {0, 0, 0, 0},
    {L, U, R, D},
    {L | R, U | D, L | R, U | D},
    {D | L, L | U, U | R, R | D},
    {R | D | L, U | L | D, L | U | R, U | R | D},
};

int setTileDirections(int kind, int q) {
    const int turns = ((q % 4) + 4) % 4;
    return kOpenings[kind][turns];
}

class CircuitPuzzle : public QzCloseUp {
public:
    explicit CircuitPuzzle(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground("images_qz/circuitpuzzle_bg.jpg");
        tiles_ = addMaskedGroup(std::string(kName) + "_tiles", "images_qz/circuitpuzzle_mask.jpg");
        eng::Image* frame =
            eng::newImageRect(*this, "images_qz/circuitpuzzle_shadow.png", 1136, kBackgroundH, kStageCX, kStageCY);
        frame->name = std::string(kName) + "_shadow";
        buildCircuitBoard();
        setWinTest([this] { return evaluateCircuit(); },
                   [this] {
                       succeed("sfx_solvedcircuitpuzzle",
                               [this] {
                                   retireHint(hint::solveCircuit);
                                   setSlot(slot::circuitSolved, true);
                                   saveGameData();
                               },
                               "urn");
                   });
        // The lights are right from the first frame, and a finished board solves at once.
        openingCheck(0);
    }

private:
    struct Tile {
        int kind = 0;
        int number = 0;  // 1 to 24; 0 for the source and empty cells
        int q = 0;
        int openings = 0;
        eng::Group* group = nullptr;
        eng::Image* lit = nullptr;
    };

    Tile& at(int row, int col) { return board_[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)]; }

    void buildCircuitBoard() {
        int number = 0;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                Tile& t = at(r, c);
                t.kind = kKinds[r - 1][c - 1];
                if (t.kind == 0) continue;
                const bool source = r == kSourceRow && c == kSourceCol;
                if (!source) t.number = ++number;
                const std::string nm =
                    std::string(kName) + (source ? std::string("_source") : "_tile" + std::to_string(t.number));
                t.group = eng::newGroup(*tiles_);
                t.group->name = nm;
                t.group->x = 96 + 128 * (c - 1);
                t.group->y = 90 + 128 * (r - 1);
                t.group->markOwnsEngineWork();
                const std::string stem = "images_qz/tile" + std::to_string(t.kind);
                eng::newImage(*t.group, stem + "_off.jpg")->name = nm + "_off";
                t.lit = eng::newImage(*t.group, stem + "_on.jpg");
                t.lit->name = nm + "_on";
                t.lit->alpha = 0;
                if (source) {
                    t.openings = U | D;
                    continue;
                }
                // A count only grows by taps; anything else in the slot counts as unturned.
                const double q = slotNumber(slot::circuitTile1 + t.number - 1);
                t.q = q >= 0 && q < 1e6 ? static_cast<int>(q) : 0;
                t.openings = setTileDirections(t.kind, t.q);
                t.group->rotation = 90.0 * (t.q + 1);
                t.group->onTouch = guarded([this, r, c] { touchTile(r, c); });
            }
        }
    }

    void touchTile(int row, int col) {
        if (!beginMove("sfx_click")) return;
        Tile& t = at(row, col);
        // Only this tile goes dark; the others keep their light until the turn ends.
        t.lit->alpha = 0;
        const int oldQ = t.q;
        t.q = oldQ + 1;
        t.openings = setTileDirections(t.kind, t.q);
        setSlot(slot::circuitTile1 + t.number - 1, shell::Value(t.q));
        saveGameData();
        tween(t.group,
              {.time = kTurnMs, .easing = eng::easing::outQuad, .rotation = 90.0 * (oldQ + 2), .onComplete = [this] {
                   endMove();
               }});
    }

    // Lights the tiles joined to the source; true when all of them are.
    bool evaluateCircuit() {
        for (auto& row : marks_) row.fill(0);
        for (auto& row : board_)
            for (Tile& t : row)
                if (t.lit) t.lit->alpha = 0;
        at(kSourceRow, kSourceCol).lit->alpha = 1;
        floodCircuit(kSourceCol, kSourceRow);
        int lit = 0;
        for (auto& row : board_)
            for (Tile& t : row)
                if (t.lit && t.lit->alpha == 1) ++lit;
        return lit == kTileCount;
    }

    // The marks guard only the path being walked; the board is small enough for that.
    void floodCircuit(int c, int r) {
        if (c < 1 || c > kCols || r < 1 || r > kRows) return;
        int& mark = marks_[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
        if (mark == 1 || at(r, c).kind == 0) return;
        mark = 1;
        struct Step {
            int dc, dr, out, in;
        };
        static constexpr Step kSteps[] = {{0, -1, U, D}, {-1, 0, L, R}, {1, 0, R, L}, {0, 1, D, U}};
        for (const Step& s : kSteps) {
            const int nc = c + s.dc, nr = r + s.dr;
            if (nc < 1 || nc > kCols || nr < 1 || nr > kRows) continue;
            Tile& n = at(nr, nc);
            if (n.kind == 0) continue;
            if ((at(r, c).openings & s.out) && (n.openings & s.in)) {
                n.lit->alpha = 1;
                floodCircuit(nc, nr);
            }
        }
        mark = 0;
    }

    eng::Group* tiles_ = nullptr;
    std::array<std::array<Tile, kCols>, kRows> board_{};
    std::array<std::array<int, kCols>, kRows> marks_{};
};

}  // namespace

void registerCircuitCloseUp(shell::SceneRegistry& registry) {
    addCloseUp<CircuitPuzzle>(registry, kName);
}

}  // namespace qz
