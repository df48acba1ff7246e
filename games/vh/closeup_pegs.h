#pragma once
// The peg boards of the hidden library room: one sliding-ball puzzle on three constant boards of
// 12 rows by 13 columns. The tables and the roll are here for the scenes and the autoplayer.
#include <array>

#include "games/vh/state.h"

namespace vh::pegs {

inline constexpr int kCols = 13, kRows = 12;
enum class Dir { Right, Left, Up, Down };
inline constexpr std::array<Dir, 4> kDirs = {Dir::Right, Dir::Left, Dir::Up, Dir::Down};

struct Cell {
    int col = 0, row = 0;
    constexpr bool operator==(const Cell&) const = default;
};

// Up to three pegs a row, by column; 0 ends a row's list.
using PegRows = std::array<std::array<int, 3>, kRows>;

struct Board {
    const char* scene;
    const char* next;  // the scene its win opens
    Cell star, start;
    int colSlot, rowSlot, solvedSlot;
    PegRows pegs;
    bool raise;  // the pegs rise on every build
    // How the board ends: the pegs sink (and on the first board also fade), or, on the last,
    // the ball fades with the star.
    enum class Win { Sink, SinkAndFade, BallFades } win;
};

// What a cell holds.
enum class Content { Empty, Peg, Star, Off };
constexpr Content contentAt(const Board& b, Cell c) {
    if (c.col < 1 || c.col > kCols || c.row < 1 || c.row > kRows) return Content::Off;
    if (c == b.star) return Content::Star;
    for (int p : b.pegs[static_cast<size_t>(c.row - 1)])
        if (p == c.col) return Content::Peg;
    return Content::Empty;
}

constexpr Cell stepFrom(Cell c, Dir d) {
    switch (d) {
    case Dir::Right: return {c.col + 1, c.row};
    case Dir::Left: return {c.col - 1, c.row};
    case Dir::Up: return {c.col, c.row - 1};
    case Dir::Down: return {c.col, c.row + 1};
    }
    return c;
}

// A roll from a cell: the counted cells and how it ends. A stop comes to rest before a peg; a
// fall ends on the first position past the edge; a win on the star. Nothing counted: nothing
// moves (a peg or the edge right beside the ball).
struct Roll {
    enum End { Stop, Fall, Win } end = Stop;
    int cells = 0;
    Cell to;  // where the ball comes to rest (for a fall, the position past the edge)
};
constexpr Roll roll(const Board& b, Cell from, Dir d) {
    Roll r;
    Cell c = from;
    for (;;) {
        const Cell n = stepFrom(c, d);
        const Content k = contentAt(b, n);
        if (k == Content::Off) {
            r.end = Roll::Fall;
            r.to = n;
            break;
        }
        if (k == Content::Peg) {
            r.end = Roll::Stop;
            r.to = c;
            break;
        }
        ++r.cells;
        c = n;
        if (k == Content::Star) {
            r.end = Roll::Win;
            r.to = c;
            break;
        }
    }
    return r;
}

inline constexpr std::array<Board, 3> kBoards = {{
    {"vh_closeup_pegpuzzle1", "vh_closeup_pegpuzzle2", {4, 6}, {9, 7}, slot::pegBall1Col, slot::pegBall1Row,
     slot::pegPuzzle1Solved,
     {{{}, {}, {}, {7}, {11}, {}, {6}, {3}, {10}, {}, {}, {}}}, false, Board::Win::SinkAndFade},
    {"vh_closeup_pegpuzzle2", "vh_closeup_pegpuzzle3", {8, 4}, {4, 6}, slot::pegBall2Col, slot::pegBall2Row,
     slot::pegPuzzle2Solved,
     {{{9, 12}, {4}, {2, 10}, {}, {}, {5}, {9}, {13}, {6}, {3}, {10}, {4, 5}}}, true, Board::Win::Sink},
    {"vh_closeup_pegpuzzle3", "vh_closeup_pegpuzzle4", {7, 3}, {8, 4}, slot::pegBall3Col, slot::pegBall3Row,
     slot::pegPuzzle3Solved,
     {{{2, 8, 12}, {4}, {10}, {13}, {1}, {5}, {7, 13}, {2, 9}, {12}, {5, 8}, {3}, {1, 10}}}, true,
     Board::Win::BallFades},
}};

}  // namespace vh::pegs
