// The chest in the chest building, locked by a sliding-block board: the gold piece must be
// slid into the lock lane at the right edge.
#include "games/qz/closeup_slidingchest.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace chest {

// Models a lock of sliding blocks as one cell position per block and runs the scene in which the
// player drags them. The free functions turn positions into a marked grid, free runs and pixel
// corners, and a separate search finds the shortest solution. A drag passes through grab, slide
// and release; release snaps the picture to a cell, reads all positions back from the pictures,
// saves them and tests for the win. One index names the same block in the layout table, the
// positions, kStart and kGold, so their order must stay in step.
const std::array<BlockLayout, kBlockCount> kBlocks = {{
    {"images_qz/ub1.png", "images_qz/ub_shad1.png", true, 3, 6, slot::chestBlock1Pos},
    {"images_qz/ub2.png", "images_qz/ub_shad1.png", true, 3, 3, slot::chestBlock2Pos},
    {"images_qz/ub3.png", "images_qz/ub_shad2.png", true, 2, 1, slot::chestBlock3Pos},
    {"images_qz/ub4.png", "images_qz/ub_shad2.png", true, 2, 5, slot::chestBlock4Pos},
    {"images_qz/ub5.png", "images_qz/ub_shad3.png", false, 3, 1, slot::chestBlock5Pos},
    {"images_qz/ub6.png", "images_qz/ub_shad3.png", false, 3, 6, slot::chestBlock6Pos},
    {"images_qz/ub7.png", "images_qz/ub_shad4.png", false, 2, 4, slot::chestBlock7Pos},
    {"images_qz/ub8.png", "images_qz/ub_shad4.png", false, 2, 3, slot::chestBlock8Pos},
}};

bool isWall(int row, int col) { return col >= kCols - 1 && row != 3; }

// Vertical blocks have 6 rows to move in, the gold piece 8 columns and the other horizontal blocks
// 6. A block of length 3 thus stops at 3, and the gold piece at 8 - 2 = 6, the position solved()
// tests for.
int maxPosition(int block) {
    const BlockLayout& b = kBlocks[static_cast<size_t>(block)];
    // The walls already bar columns 7 and 8 from every horizontal block but the gold piece.
    return (b.vertical ? kRows : (block == kGold ? kCols : kCols - 2)) - b.length;
}

Grid buildGrid(const Positions& pos) {
    Grid g{};
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) g[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = isWall(r, c) ? kWall : kFree;
    for (int i = 0; i < kBlockCount; ++i) {
        const BlockLayout& b = kBlocks[static_cast<size_t>(i)];
        for (int k = 0; k < b.length; ++k) {
            const int r = b.vertical ? pos[static_cast<size_t>(i)] + 1 + k : b.line;
            const int c = b.vertical ? b.line : pos[static_cast<size_t>(i)] + 1 + k;
            // Cells off the board are skipped, so an out-of-range position never writes outside
            // the array.
            if (r >= 1 && r <= kRows && c >= 1 && c <= kCols) g[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = i + 1;
        }
    }
    return g;
}

// Scans outward from both ends, so the block's own marks in the grid never count as obstacles. At
// the start positions the fifth block covers columns 1 to 3 of row 1; columns 4 and 5 are free and
// column 6 holds the first block, so before is 0 and after is 2.
Run freeRun(const Grid& g, int block, int position) {
    const BlockLayout& b = kBlocks[static_cast<size_t>(block)];
    auto freeAt = [&](int along) {
        const int r = b.vertical ? along : b.line, c = b.vertical ? b.line : along;
        return g[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] == kFree;
    };
    const int first = position + 1, last = position + b.length, end = b.vertical ? kRows : kCols;
    Run run;
    for (int a = first - 1; a >= 1 && freeAt(a); --a) ++run.before;
    for (int a = last + 1; a <= end && freeAt(a); ++a) ++run.after;
    return run;
}

// Floor, unlike a plain cast, keeps the rounding even below the origin: 60 pixels left of it gives
// floor(-0.625 + 0.5) + 1 = 0, a cell off the board that snap() clamps back.
int nearestCell(double coord, double origin) { return static_cast<int>(std::floor((coord - origin) / kCell + 0.5)) + 1; }

double cornerX(int block, int position) {
    const BlockLayout& b = kBlocks[static_cast<size_t>(block)];
    return kLeft + kCell * (b.vertical ? b.line - 1 : position);
}

std::vector<Move> shortestSolution(const Positions& start) {
    // Serves as both the visited set and the way back: each board maps to the board it was reached
    // from and the drag that did it. The start maps to itself with block -1, which never enters a
    // path because the walk back stops at the start.
    std::map<Positions, std::pair<Positions, Move>> parent;
    std::deque<Positions> open{start};
    parent[start] = {start, {-1, 0, 0}};
    while (!open.empty()) {
        const Positions p = open.front();
        open.pop_front();
        if (solved(p)) {
            std::vector<Move> path;
            for (Positions at = p; at != start; at = parent[at].first) path.push_back(parent[at].second);
            std::reverse(path.begin(), path.end());
            return path;
        }
        const Grid g = buildGrid(p);
        for (int i = 0; i < kBlockCount; ++i) {
            const Run run = freeRun(g, i, p[static_cast<size_t>(i)]);
            // Every distance within the free run is a single step of the search, so sliding two
            // cells costs the same as sliding one.
            for (int d = -run.before; d <= run.after; ++d) {
                if (d == 0) continue;
                Positions q = p;
                q[static_cast<size_t>(i)] += d;
                // Boards are marked when queued, and the queue runs in order of drag count, so the
                // first route found to a board is already a shortest one and must not be
                // overwritten.
                if (parent.count(q)) continue;
                parent[q] = {p, {i, p[static_cast<size_t>(i)], q[static_cast<size_t>(i)]}};
                open.push_back(q);
            }
        }
    }
    return {};
}

double cornerY(int block, int position) {
    const BlockLayout& b = kBlocks[static_cast<size_t>(block)];
    return kTop + kCell * (b.vertical ? position : b.line - 1);
}

}  // namespace chest

namespace {

class UnblockMe : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_unblockme";

    explicit UnblockMe(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        eng::Group* board = addMaskedGroup("unblockme_board", "images_qz/unblockme_mask.jpg");
        for (int i = 0; i < chest::kBlockCount; ++i) {
            // A damaged state file may hold anything: keep each block on its own track.
            const double saved = slotNumber(chest::kBlocks[static_cast<size_t>(i)].slot, chest::kStart[static_cast<size_t>(i)]);
            pos_[static_cast<size_t>(i)] = std::clamp(static_cast<int>(saved), 0, chest::maxPosition(i));
        }
        for (int i = 0; i < chest::kBlockCount; ++i) shadows_[static_cast<size_t>(i)] = makePiece(*board, i, true);
        for (int i = 0; i < chest::kBlockCount; ++i) {
            eng::Image* block = makePiece(*board, i, false);
            blocks_[static_cast<size_t>(i)] = block;
            Drag d;
            d.began = [this, i](eng::Vec2 p) { grab(i, p); };
            d.moved = [this, i](eng::Vec2 p) { slide(i, p); };
            d.ended = [this, i](eng::Vec2) { release(i); };
            addDrag(block, std::move(d));
            // A release that came while input was locked never reached release(): drop the
            // hold here, or no block could be taken again on this visit.
            block->onTouch = [this, i, inner = std::move(block->onTouch)](eng::TouchEvent& e) {
                // The normal path runs first: when it reaches release(), held_ is already -1 and
                // the fallback below does nothing.
                const bool claimed = inner(e);
                if (e.phase == eng::TouchPhase::Ended && held_ == i) {
                    snap(i);
                    held_ = -1;
                }
                return claimed;
            };
        }
        // Needs every entry of blocks_ in place, since it reads positions from the pictures; it
        // also fills the grid that the first grab() measures.
        rebuildChestBoard();
    }

private:
    eng::Image* makePiece(eng::Group& board, int i, bool shadow) {
        const chest::BlockLayout& b = chest::kBlocks[static_cast<size_t>(i)];
        const double w = chest::kCell * (b.vertical ? 1 : b.length), h = chest::kCell * (b.vertical ? b.length : 1);
        const int p = pos_[static_cast<size_t>(i)];
        eng::Image* img = eng::newImageRect(board, shadow ? b.shadow : b.image, w, h, chest::cornerX(i, p),
                                            chest::cornerY(i, p));
        // Top-left anchoring makes x and y the corner that cornerX() and cornerY() compute and
        // cellPosition() reads back.
        img->anchorX = img->anchorY = 0;
        img->name =
            std::string(shadow ? "closeup_unblockme_shadow" : "closeup_unblockme_block") + std::to_string(i + 1);
        img->markOwnsEngineWork();
        return img;
    }

    const chest::BlockLayout& layoutOf(int i) const { return chest::kBlocks[static_cast<size_t>(i)]; }
    eng::Image* block(int i) const { return blocks_[static_cast<size_t>(i)]; }
    // The position along the axis of the cell the block is nearest to.
    int cellPosition(int i) const {
        return layoutOf(i).vertical ? chest::nearestCell(block(i)->y, chest::kTop) - 1
                                : chest::nearestCell(block(i)->x, chest::kLeft) - 1;
    }
    void follow(int i) {
        shadows_[static_cast<size_t>(i)]->x = block(i)->x;
        shadows_[static_cast<size_t>(i)]->y = block(i)->y;
    }

    // Takes the block unless one is already held, and fixes its travel for the whole drag from the
    // free run beside it. For the fifth block at the start, x is 160 with two free cells after it,
    // so min_ is 160 and max_ is 160 + 96 * 2 = 352.
    void grab(int i, eng::Vec2 p) {
        if (held_ >= 0) return;
        held_ = i;
        offset_ = {p.x - block(i)->x, p.y - block(i)->y};
        const chest::Run run = chest::freeRun(grid_, i, cellPosition(i));
        const double at = layoutOf(i).vertical ? block(i)->y : block(i)->x;
        min_ = at - chest::kCell * run.before;
        max_ = at + chest::kCell * run.after;
    }

    void slide(int i, eng::Vec2 p) {
        if (held_ != i) return;
        if (layoutOf(i).vertical)
            block(i)->y = std::clamp(p.y - offset_.y, min_, max_);
        else
            block(i)->x = std::clamp(p.x - offset_.x, min_, max_);
        follow(i);
    }

    void snap(int i) {
        const int p = std::clamp(cellPosition(i), 0, chest::maxPosition(i));
        block(i)->x = chest::cornerX(i, p);
        block(i)->y = chest::cornerY(i, p);
        follow(i);
    }

    // The order matters: snap() must come before rebuildChestBoard(), which derives pos_ from the
    // pictures, and saving and the win test then use that pos_.
    void release(int i) {
        if (held_ != i) return;
        holdBusy();
        playSFX("sfx_unblockme_click");
        snap(i);
        releaseDrag();
        held_ = -1;
        rebuildChestBoard();
        saveChestBlocks();
        checkChestKey();
    }

    void rebuildChestBoard() {
        for (int i = 0; i < chest::kBlockCount; ++i) pos_[static_cast<size_t>(i)] = cellPosition(i);
        grid_ = chest::buildGrid(pos_);
    }

    void saveChestBlocks() {
        writeBoard(chest::kBlocks[0].slot, std::vector<int>(pos_.begin(), pos_.end()));
    }

    // Both outcomes must give back the busy hold taken in release(). On a win the solved slot is
    // saved before the scene is left.
    void checkChestKey() {
        if (!chest::solved(pos_)) {
            releaseBusy();
            return;
        }
        retireHint(hint::solveChest);
        setSlot(slot::chestSlideSolved, true);
        saveGameData();
        playSFX("sfx_unlockchest");
        // Back to 0 first: the scene manager refuses a change while busy is held.
        releaseBusy();
        leave("building2", "fade");
    }

    std::array<eng::Image*, chest::kBlockCount> blocks_{};
    std::array<eng::Image*, chest::kBlockCount> shadows_{};
    chest::Positions pos_{};
    chest::Grid grid_{};
    // Index of the block being dragged, or -1 when none is.
    int held_ = -1;
    eng::Vec2 offset_;
    double min_ = 0, max_ = 0;
};

}  // namespace

void registerSlidingChestCloseUp(shell::SceneRegistry& registry) {
    addCloseUp<UnblockMe>(registry);
}

}  // namespace qz
