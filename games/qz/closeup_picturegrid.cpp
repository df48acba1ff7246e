// The picture panel in the rock face: twelve pictures in 3 rows of 4 that shift a row right or a
// column down, wrapping round. The middle row 11, 5, 1, 2 opens it once the frozen pond code has
// been read; bars then sweep the pictures away and uncover the iron hammer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

constexpr const char* kName = "closeup_gridpuzzle";
constexpr int kRows = 3, kCols = 4, kCells = kRows * kCols;
constexpr double kCell = 144;
constexpr double kShiftMs = 500;

namespace row {
constexpr int hammerTaken = 98;
}

constexpr double cellX(int col) { return 260 + kCell * (col - 1); }
constexpr double cellY(int r) { return 114 + kCell * (r - 1); }

// The middle row, left to right, that opens the panel.
constexpr std::array<int, kCols> kTarget = {11, 5, 1, 2};

// The bars: where each rests outside the window and which column it covers when closed.
constexpr double kBarY = 262, kBarLeftX = 112, kBarRightX = 840;

class PictureGrid : public QzCloseUp {
public:
    explicit PictureGrid(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground(isSeason("win") ? "images_qz/closeup_gridpuzzle_win_bg.jpg"
                                      : "images_qz/closeup_gridpuzzle_bg.jpg");
        hammer_ = addOverlay(std::string(kName) + "_hammer", "images_qz/hammer_large.jpg", 476, 366,
                             !slotTrue(slot::hammerTaken));
        pictures_ = addMaskedGroup(std::string(kName) + "_pictures", "images_qz/gridpuzzle_mask.jpg");
        const bool open = slotTrue(slot::gridPuzzleSolved);
        if (!open) buildGridTiles();
        eng::Image* frame =
            eng::newImageRect(*this, "images_qz/gridpuzzle_overlay.png", 1136, kBackgroundH, kStageCX, kStageCY);
        frame->name = std::string(kName) + "_frame";
        cover_ = addOverlay(std::string(kName) + "_cover", "images_qz/gridpuzzle_overlay2.png", 475, 257, !open);
        addHotspot(std::string(kName) + "_hammerspot", 480, 340, 500, 200, [this](eng::TouchEvent&) {
            takeHammer();
        });
        constexpr double kColumnButtonX[kCols] = {260, 404, 550, 698};
        for (int c = 1; c <= kCols; ++c)
            addButton("_column" + std::to_string(c), kColumnButtonX[c - 1], 542, 0, [this, c] { shiftGridColumn(c); });
        constexpr double kRowButtonY[kRows] = {98, 252, 404};
        for (int r = 1; r <= kRows; ++r)
            addButton("_row" + std::to_string(r), 854, kRowButtonY[r - 1], -90, [this, r] { shiftGridRow(r); });
        setWinTest([this] { return checkGridPuzzle(); }, [this] { openPanel(); });
        if (!open) openingCheck(1000);
    }

private:
    int& cell(int r, int c) { return cells_[static_cast<size_t>(kCols * (r - 1) + c - 1)]; }
    eng::Image*& picture(int r, int c) { return images_[static_cast<size_t>(kCols * (r - 1) + c - 1)]; }

    void buildGridTiles() {
        const std::vector<int> saved = readBoard(slot::gridCell1, kCells);
        for (int i = 0; i < kCells; ++i) cells_[static_cast<size_t>(i)] = saved[static_cast<size_t>(i)];
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                const int n = cell(r, c);
                eng::Image* img = eng::newImage(*pictures_, pathOf(n), cellX(c), cellY(r));
                img->name = std::string(kName) + "_picture" + std::to_string(n);
                img->markOwnsEngineWork();
                picture(r, c) = img;
            }
        // From the bottom: columns 3, 2, 1, 4.
        bars_[2] = addBar(3, kBarRightX);
        bars_[1] = addBar(2, kBarLeftX);
        bars_[0] = addBar(1, kBarLeftX);
        bars_[3] = addBar(4, kBarRightX);
    }

    static std::string pathOf(int n) { return "images_qz/grid" + std::to_string(n) + ".jpg"; }

    eng::Image* addBar(int column, double x) {
        eng::Image* bar = eng::newImage(*pictures_, "images_qz/gridpuzzle_slider.jpg", x, kBarY);
        bar->name = std::string(kName) + "_bar" + std::to_string(column);
        bar->markOwnsEngineWork();
        return bar;
    }

    void addButton(const std::string& suffix, double x, double y, double rotation, std::function<void()> press) {
        eng::Image* btn = addOverlay(std::string(kName) + suffix, "images_qz/gridpuzzle_btn_down.png", x, y, false);
        btn->rotation = rotation;
        btn->isHitTestable = true;
        btn->onTouch = guarded([this, btn, press = std::move(press)] {
            if (slotTrue(slot::gridPuzzleSolved) || !bars_[0]) return;
            if (!beginMove("sfx_gridpuzzle")) return;
            eng::Transitions& tr = shell().engine.transitions();
            tr.cancel(btn);
            btn->alpha = 1;
            fadeTo(btn, 0, 50, 450);
            press();
        });
    }

    // A copy of the picture pushed off the end slides out, under the bars, while the picture
    // itself comes back in at the other end.
    eng::Image* copyOf(const eng::Image* img) {
        auto copy = std::make_unique<eng::Image>(img->path());
        copy->x = img->x;
        copy->y = img->y;
        copy->name = std::string(kName) + "_copy";
        copy->markOwnsEngineWork();
        return pictures_->add(pictures_->indexOf(bars_[2]), std::move(copy));
    }

    void slide(eng::DisplayObject* o, double x, double y, std::function<void()> done = {}) {
        tween(o, {.time = kShiftMs, .x = x, .y = y, .onComplete = std::move(done)});
    }

    void arrived(eng::Image* copy) {
        copy->removeSelf();
        endMove();
    }

    void shiftGridRow(int r) {
        eng::Image* last = picture(r, kCols);
        eng::Image* copy = copyOf(last);
        last->x = cellX(1) - kCell;
        const int lastN = cell(r, kCols);
        for (int c = kCols; c > 1; --c) {
            cell(r, c) = cell(r, c - 1);
            picture(r, c) = picture(r, c - 1);
        }
        cell(r, 1) = lastN;
        picture(r, 1) = last;
        for (int c = 1; c <= kCols; ++c) slide(picture(r, c), cellX(c), cellY(r));
        slide(copy, cellX(kCols) + kCell, cellY(r), [this, copy] { arrived(copy); });
    }

    void shiftGridColumn(int c) {
        eng::Image* last = picture(kRows, c);
        eng::Image* copy = copyOf(last);
        last->y = cellY(1) - kCell;
        const int lastN = cell(kRows, c);
        for (int r = kRows; r > 1; --r) {
            cell(r, c) = cell(r - 1, c);
            picture(r, c) = picture(r - 1, c);
        }
        cell(1, c) = lastN;
        picture(1, c) = last;
        for (int r = 1; r <= kRows; ++r) slide(picture(r, c), cellX(c), cellY(r));
        slide(copy, cellX(c), cellY(kRows) + kCell, [this, copy] { arrived(copy); });
    }

    // Saves the grid; true when the gate is passed and the middle row reads the code.
    bool checkGridPuzzle() {
        writeBoard(slot::gridCell1, std::vector<int>(cells_.begin(), cells_.end()));
        // The code read: its hint retired, or its slot set. The pond stops offering the code once
        // read, so a hint file lost (rewritten all open) after that must not keep the panel shut.
        if (hintOpen(hint::readPondCode) && !slotTrue(slot::pondCodeSeen)) return false;
        for (int c = 1; c <= kCols; ++c)
            if (cell(2, c) != kTarget[static_cast<size_t>(c - 1)]) return false;
        return true;
    }

    eng::TransitionHandle move(eng::DisplayObject* o, double delay, double time, eng::Easing ease, double x,
                               std::function<void()> done = {}) {
        return tween(o, {.time = time, .delay = delay, .easing = ease, .x = x, .onComplete = std::move(done)});
    }

    // Times from the start: the cover lifts, the bars close over the pictures (all gone at
    // 2250 ms) and open again, uncovering the hammer at 3800 ms.
    void openPanel() {
        holdBusy();
        playSFX("sfx_solvedpuzzle");
        tween(cover_, {.time = 500, .easing = eng::easing::inQuad, .y = -200});
        const eng::Easing out = eng::easing::outQuad;
        move(bars_[0], 0, 1500, out, cellX(1));
        move(bars_[3], 0, 1500, out, cellX(4));
        move(bars_[1], 750, 1500, out, cellX(2));
        move(bars_[2], 750, 1500, out, cellX(3), [this] {
            for (eng::Image*& img : images_) {
                if (img) img->removeSelf();
                img = nullptr;
            }
        });
        move(bars_[0], 2300, 1500, out, kBarLeftX);
        move(bars_[1], 2300, 1500, out, kBarLeftX);
        move(bars_[2], 2300, 1500, out, kBarRightX);
        move(bars_[3], 2300, 1500, out, kBarRightX, [this] {
            retireHint(hint::solveGrid);
            setSlot(slot::gridPuzzleSolved, true);
            saveGameData();
            releaseBusy();
        });
    }

    void takeHammer() {
        if (!slotTrue(slot::gridPuzzleSolved)) return;
        pickUp(PickUp{.item = item::ironHammer,
                      .slot = slot::hammerTaken,
                      .hint = hint::takeHammer,
                      .picture = hammer_,
                      .message = row::hammerTaken});
    }

    eng::Image* hammer_ = nullptr;
    eng::Image* cover_ = nullptr;
    eng::Group* pictures_ = nullptr;
    std::array<int, kCells> cells_{};
    std::array<eng::Image*, kCells> images_{};
    std::array<eng::Image*, kCols> bars_{};  // by the column each covers
};

}  // namespace

void registerPictureGridCloseUp(shell::SceneRegistry& registry) {
    addCloseUp<PictureGrid>(registry, kName);
}

}  // namespace qz
