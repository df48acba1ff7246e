// The four season swap puzzles: a picture cut into twelve pieces on a 4 x 3 board, put right by
// swapping two pieces at a time, and movable only in the puzzle's own season. Solved, the pieces
// fly apart: the first three uncover a picture and a plaque naming the next season, the fourth
// the wooden lever.
//
// Departing from the usual board puzzle: selecting and swapping hold no busy and show no
// animation, a swap writes only the two pieces it moves, there is no opening check, and the
// close-up stays open after the success.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
constexpr int wrongSeason = 101, leverTaken = 102;
}  // namespace row

constexpr int kPieces = 12, kColumns = 4;
constexpr double kCellW = 176, kCellH = 160;
constexpr double kPlaqueX = 478, kPlaqueY = 580;
constexpr double kHighlightAlpha = 0.2;

struct Puzzle {
    int number;           // 1..4: images "images_qz/puzzle<number>_..."
    const char* season;   // the only season in which the pieces move
    int solvedSlot;       // piece n stands on the cell held by slot solvedSlot + n
    int hint;             // retired at the end of the success
};

constexpr std::array<Puzzle, 4> kPuzzles = {{
    {1, "spr", slot::springPuzzleSolved, hint::solveSpringPuzzle},
    {2, "win", slot::winterPuzzleSolved, hint::solveWinterPuzzle},
    {3, "sum", slot::summerPuzzleSolved, hint::solveSummerPuzzle},
    {4, "aut", slot::autumnPuzzleSolved, hint::solveAutumnPuzzle},
}};

// Cell p (1..12, row by row from the top left) and where a piece on it is centred.
double cellX(int p) { return 242 + kCellW * ((p - 1) % kColumns); }
double cellY(int p) { return 112 + kCellH * ((p - 1) / kColumns); }

std::string art(int puzzle, const std::string& what) {
    return "images_qz/puzzle" + std::to_string(puzzle) + "_" + what;
}

class SeasonPuzzle : public QzCloseUp {
public:
    SeasonPuzzle(shell::Shell& sh, const Puzzle& p)
        : QzCloseUp(sh, "closeup_puzzle" + std::to_string(p.number)), p_(p) {
        addBackground();
        const bool solved = slotTrue(p_.solvedSlot);
        const bool lastPuzzle = p_.number == 4;
        const bool inSeasonNow = isSeason(p_.season);

        addOverlay(sceneName() + "_correctseason", art(p_.number, "correctseason.jpg"), kPlaqueX, kPlaqueY,
                   inSeasonNow && !(lastPuzzle && solved));
        wrongPlaque_ = addOverlay(sceneName() + "_incorrectseason", art(p_.number, "incorrectseason.jpg"), kPlaqueX,
                                  kPlaqueY, false);
        if (!lastPuzzle) {
            newPlaque_ = addOverlay(sceneName() + "_newseason", art(p_.number, "newseason.jpg"), kPlaqueX, kPlaqueY,
                                    solved);
            nextWrongPlaque_ = addOverlay(sceneName() + "_nextincorrectseason",
                                          art(p_.number + 1, "incorrectseason.jpg"), kPlaqueX, kPlaqueY, false);
        }

        if (lastPuzzle)
            revealed_ = addOverlay(sceneName() + "_lever", "images_qz/lever_large.jpg", 492, 402, false);
        else
            revealed_ = addOverlay(sceneName() + "_reveal", art(p_.number, "reveal.jpg"), 506, 272, false);

        if (!solved) {
            buildSeasonPuzzle();
        } else if (!lastPuzzle || !slotTrue(slot::leverTaken)) {
            revealed_->alpha = 1;
            armRevealed();
        }

        eng::Image* frame = eng::newImageRect(*this, "images_qz/puzzle_shadow.png", 1136, 726, kStageCX, kStageCY);
        frame->name = sceneName() + "_shadow";
    }

private:
    int pieceSlot(int n) const { return p_.solvedSlot + n; }

    // Pieces 5 to 8 lie lowest, then 1 to 4, then 9 to 12; only the scatter shows the order.
    // The board as saved. A damaged board that no longer holds each cell once could never be
    // solved by swaps; it starts again from the puzzle's first arrangement.
    std::array<int, kPieces> readCells() {
        std::array<int, kPieces> cells{};
        std::array<bool, kPieces + 1> seen{};
        bool whole = true;
        for (int n = 1; n <= kPieces; ++n) {
            const int c = static_cast<int>(slotNumber(pieceSlot(n), 0));
            cells[static_cast<size_t>(n - 1)] = c;
            if (c < 1 || c > kPieces || seen[static_cast<size_t>(c)]) whole = false;
            else
                seen[static_cast<size_t>(c)] = true;
        }
        if (whole) return cells;
        std::vector<int> first;
        for (int n = 1; n <= kPieces; ++n) {
            first.push_back(static_cast<int>(resetValue(pieceSlot(n)).numberOr(n)));
            cells[static_cast<size_t>(n - 1)] = first.back();
        }
        writeBoard(pieceSlot(1), first);
        return cells;
    }

    void buildSeasonPuzzle() {
        const std::array<int, kPieces> cells = readCells();
        pieces_ = eng::newGroup(*this);
        pieces_->name = sceneName() + "_pieces";
        pieces_->markOwnsEngineWork();
        for (int n : {5, 6, 7, 8, 1, 2, 3, 4, 9, 10, 11, 12}) {
            Piece& piece = piece_[static_cast<size_t>(n - 1)];
            piece.cell = cells[static_cast<size_t>(n - 1)];
            eng::Group* g = eng::newGroup(*pieces_);
            g->name = sceneName() + "_piece" + std::to_string(n);
            g->x = cellX(piece.cell);
            g->y = cellY(piece.cell);
            g->markOwnsEngineWork();
            eng::Image* picture = eng::newImageRect(*g, art(p_.number, std::to_string(n) + ".jpg"), kCellW, kCellH);
            picture->name = g->name + "_picture";
            eng::RectShape* glow = eng::newRect(*g, 0, 0, kCellW, kCellH);
            glow->name = g->name + "_highlight";
            glow->fill = {0, 1, 1, 1};
            glow->blendMode = eng::BlendMode::Add;
            glow->alpha = 0;
            g->onTouch = guarded([this, n] { touchSeasonPiece(n); });
            piece.group = g;
            piece.highlight = glow;
        }
    }

    void flash(eng::Image* plaque) {
        eng::Transitions& tw = shell().engine.transitions();
        tw.cancel(plaque);
        plaque->alpha = 1;
        fadeTo(plaque, 0, 1000);
    }

    void refuse(eng::Image* plaque) {
        popText(row::wrongSeason);
        playSFX("sfx_incorrectseason");
        flash(plaque);
    }

    void touchSeasonPiece(int n) {
        // Scattered pieces can lie where the mask picture is missing; they are done with.
        if (scattered_) return;
        if (!isSeason(p_.season)) {
            refuse(wrongPlaque_);
            return;
        }
        playSFX("sfx_click");
        Piece& tapped = piece_[static_cast<size_t>(n - 1)];
        if (selected_ == n) {
            tapped.highlight->alpha = 0;
            selected_ = 0;
        } else if (selected_ == 0) {
            tapped.highlight->alpha = kHighlightAlpha;
            selected_ = n;
        } else {
            Piece& other = piece_[static_cast<size_t>(selected_ - 1)];
            other.highlight->alpha = 0;
            std::swap(tapped.cell, other.cell);
            for (Piece* pc : {&tapped, &other}) {
                pc->group->x = cellX(pc->cell);
                pc->group->y = cellY(pc->cell);
            }
            setSlot(pieceSlot(n), shell::Value(tapped.cell));
            setSlot(pieceSlot(selected_), shell::Value(other.cell));
            saveGameData();
            selected_ = 0;
            checkSeasonPuzzle();
        }
    }

    void checkSeasonPuzzle() {
        holdBusy();
        int inPlace = 0;
        for (int n = 1; n <= kPieces; ++n)
            if (piece_[static_cast<size_t>(n - 1)].cell == n) ++inPlace;
        if (inPlace < kPieces) {
            releaseBusy();
            return;
        }
        playSFX("sfx_solvedpuzzle");
        startShake(1);
        scatterSeasonPuzzle();
    }

    void scatterSeasonPuzzle() {
        scattered_ = true;
        revealed_->alpha = 1;
        armRevealed();
        pieces_->setMask(eng::newMask(shell().engine, "images_qz/puzzle_mask.jpg", kBackgroundW, kBackgroundH));
        pieces_->maskX = kStageCX;
        pieces_->maskY = kStageCY;
        setSlot(p_.solvedSlot, true);
        saveGameData();

        auto move = [this](eng::DisplayObject* o, double y, double delay, std::function<void()> done = {}) {
            tween(o, {.time = 1000,
                      .delay = delay,
                      .easing = eng::easing::inOutQuad,
                      .y = y,
                      .onComplete = std::move(done)});
        };
        for (int n = 5; n <= 8; ++n) move(piece_[static_cast<size_t>(n - 1)].group, 330, 700);
        for (int n = 1; n <= 4; ++n) move(piece_[static_cast<size_t>(n - 1)].group, -200, 1800);
        for (int n = 5; n <= 11; ++n) move(piece_[static_cast<size_t>(n - 1)].group, 600, 1800);
        move(piece_[kPieces - 1].group, 600, 1800, [this] {
            retireHint(p_.hint);
            stopShake(true);
            releaseBusy();
        });
        if (newPlaque_) {
            newPlaque_->alpha = 0;
            fadeTo(newPlaque_, 1, 1000);
        }
    }

    // The first three answer as the next puzzle does out of its season; the fourth gives its lever.
    void armRevealed() {
        revealed_->isHitTestable = true;
        if (p_.number == 4)
            revealed_->onTouch = guarded([this] { takeLever(); });
        else
            revealed_->onTouch = guarded([this] { refuse(nextWrongPlaque_); });
    }

    void takeLever() {
        if (slotTrue(slot::leverTaken)) return;
        retireHint(hint::takeLever);
        revealed_->alpha = 0;
        popText(row::leverTaken);
        playSFX("sfx_takeitem");
        takeItem(item::woodenLever, [this] {
            setSlot(slot::leverTaken, true);
            saveGameData();
        });
    }

    struct Piece {
        int cell = 0;
        eng::Group* group = nullptr;
        eng::RectShape* highlight = nullptr;
    };

    Puzzle p_;
    std::array<Piece, kPieces> piece_{};
    eng::Group* pieces_ = nullptr;
    eng::Image* wrongPlaque_ = nullptr;
    eng::Image* newPlaque_ = nullptr;
    eng::Image* nextWrongPlaque_ = nullptr;
    eng::Image* revealed_ = nullptr;
    int selected_ = 0;  // the selected piece, 0 when none; never saved
    bool scattered_ = false;
};

}  // namespace

void registerSeasonSwapCloseUps(shell::SceneRegistry& registry) {
    for (const Puzzle& p : kPuzzles)
        registry.add("closeup_puzzle" + std::to_string(p.number), shell::SceneRole::CloseUp, "qz",
                     [p](shell::Shell& sh) { return std::make_unique<SeasonPuzzle>(sh, p); });
}

}  // namespace qz
