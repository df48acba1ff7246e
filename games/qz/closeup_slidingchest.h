#pragma once
// The board of the sliding-block chest lock, apart from its scene: six rows by eight columns,
// columns 7 and 8 wall except in row 3 (the lock lane), eight blocks that slide along their own
// axis. Positions are 0-based cell indices along a block's axis, as the state slots hold them.
#include <array>
#include <vector>

namespace qz::chest {

inline constexpr int kRows = 6, kCols = 8, kBlockCount = 8;
inline constexpr int kGold = 7;  // index of the gold piece
inline constexpr double kCell = 96, kLeft = 160, kTop = 34;

struct BlockLayout {
    const char* image;
    const char* shadow;
    bool vertical;
    int length;  // in cells
    int line;    // the fixed column (vertical) or row (horizontal), 1-based
    int slot;    // where its position is kept
};
extern const std::array<BlockLayout, kBlockCount> kBlocks;

using Positions = std::array<int, kBlockCount>;
// What a fresh game holds.
inline constexpr Positions kStart = {0, 1, 3, 4, 0, 0, 4, 0};

// A cell's mark: kWall, kFree, or the block's index + 1.
inline constexpr int kWall = -1, kFree = 0;
using Grid = std::array<std::array<int, kCols>, kRows>;

bool isWall(int row, int col);  // 1-based
// The largest position a block can stand at.
int maxPosition(int block);
// The wall layout with every block's cells marked.
Grid buildGrid(const Positions& pos);
// Free cells next to the block, before (left or above) and after (right or below) it, up to the
// first cell that is not free.
struct Run {
    int before = 0, after = 0;
};
Run freeRun(const Grid& grid, int block, int position);
// The 1-based cell nearest to a corner coordinate, halves rounding towards the higher cell.
int nearestCell(double coord, double origin);
// The top-left corner of a block at a position.
double cornerX(int block, int position);
double cornerY(int block, int position);
// Both lane cells hold the gold piece.
inline bool solved(const Positions& pos) { return pos[kGold] == kCols - 2; }

// One drag: a block from one position to another along its axis.
struct Move {
    int block, from, to;
};
// The fewest drags from `start` to a solved board (one block any distance per drag), by a
// breadth-first search over the board's own free runs; empty when solved or unsolvable.
std::vector<Move> shortestSolution(const Positions& start);

}  // namespace qz::chest
