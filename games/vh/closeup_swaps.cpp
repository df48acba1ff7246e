// Pictures put in order two pieces at a time: the blacksmith's door cut into sixteen tiles and
// the octopus cut into seventeen, read by one tile board, and the seven books on the library
// shelf, which count only once the ivy has been cut from the book cabinet.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "games/vh/board.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

// ==== Tile boards ===============================================================================

struct TileBoard {
    const char* scene;
    const char* stem;  // tile k shows "<stem><k>.jpg"
    // The board is read and written from firstSlot on. tiles must match the numbers that cell
    // accepts: 1 to 16 for the door, 1 to 17 for the octopus.
    int firstSlot, tiles;
    // The door keeps each tile's cell in its slots, the octopus each cell's tile.
    bool slotsByTile;
    Spot (*cell)(int n);
    int solvedSlot, hint;
    const char* winSound;  // null: none
    const char* location;
};

// Four rows of four from the top left.
Spot doorCell(int n) { return {272.0 + 140 * ((n - 1) % 4), 109.0 + 140 * ((n - 1) / 4), 140, 140}; }

// Five columns by four rows with the corners of the lower rows cut away: rows of 5, 5, 4 and 3
// cells, the two lower ones starting at column 2.
Spot octopusCell(int n) {
    // Holds the first cell number of each row; the closing 18 ends the search, so n must stay
    // within 1 to 17. Cell 13 stops at r = 2, being at least 11 but below 15, and gets column 2 +
    // 13 - 11 = 4, so its centre is (659, 394).
    static constexpr int kFirst[] = {1, 6, 11, 15, 18};
    static constexpr int kFirstColumn[] = {1, 1, 2, 2};
    int r = 0;
    while (n >= kFirst[r + 1]) ++r;
    const int c = kFirstColumn[r] + n - kFirst[r];
    return {119.0 + 180 * (c - 1), 94.0 + 150 * r, 180, 150};
}

const TileBoard kDoor{"vh_closeup_blacksmithdoorpuzzle", "vh_bs_door", slot::blacksmithTilePos1, 16, true,
                      doorCell, slot::blacksmithDoorOpen, hint::solveBlacksmithDoor, "sfx_vh_open_building",
                      "vh_outside_blacksmith"};
const TileBoard kOctopus{"vh_closeup_octopus", "vh_closeup_octopus_t", slot::octopusCell1, 17, false, octopusCell,
                         slot::octopusSolved, hint::solveOctopus, nullptr, "vh_island1"};

constexpr const char* kTileSound = "sfx_vh_blacksmith_octopus_puzzle";
constexpr double kMarked = 0.2;

// Works on cellOf_ alone, whichever way the slots are kept: the constructor turns the saved slots
// into it, and exchange swaps two entries and turns it back for writeBoard. Drawing, piecesInside
// and solved thus need no case for the two layouts.
class TileCloseUp : public BoardCloseUp {
public:
    TileCloseUp(shell::Shell& sh, const TileBoard& b)
        : BoardCloseUp(sh, b.scene),
          b_(b),
          swaps_(*this, {kTileSound, kTileSound, [this](int k, bool on) { mark(k, on); },
                         [this](int a, int t) { exchange(a, t); }}) {
        addBackground();
        const std::vector<int> saved = readBoard(b.firstSlot);
        cellOf_.assign(static_cast<size_t>(b.tiles + 1), 0);
        for (int i = 1; i <= b.tiles; ++i) {
            // If slot 3 holds 7, the door has tile 3 in cell 7, but the octopus has tile 7 in cell
            // 3. For the octopus the value is used as an index, so it must lie within 1 to tiles.
            const int v = saved[static_cast<size_t>(i - 1)];
            if (b.slotsByTile)
                cellOf_[static_cast<size_t>(i)] = v;
            else
                cellOf_[static_cast<size_t>(v)] = i;
        }
        tiles_.assign(static_cast<size_t>(b.tiles + 1), nullptr);
        marks_.assign(static_cast<size_t>(b.tiles + 1), nullptr);
        // Stacked by the number the slots are kept by.
        for (int i = 1; i <= b.tiles; ++i) addTile(b.slotsByTile ? i : saved[static_cast<size_t>(i - 1)]);
        addPicture("overlay", std::string(b.scene) + "_overlay.png", kWholeView);
        // With no opening test, a board found in order is tested only after the next exchange.
        winTest([this] { return solved(); }, [this] { win(); }, Opening::NoTest);
    }

    // The range is checked before b_.cell is called, because octopusCell searches a table that
    // ends at cell 17. The set then shows whether two tiles share a cell.
    bool piecesInside() const override {
        std::set<int> cells;
        for (int k = 1; k <= b_.tiles; ++k) {
            const int c = cellOf_[static_cast<size_t>(k)];
            if (c < 1 || c > b_.tiles || !atOneOf(*tiles_[static_cast<size_t>(k)], {b_.cell(c).centre()})) return false;
            cells.insert(c);
        }
        return static_cast<int>(cells.size()) == b_.tiles;
    }

private:
    // Picture and mark sit at the group's origin, so exchange moves both by moving the group. The
    // mark adds cyan to the picture and is unseen while its alpha is 0. cellOf_ must be filled and
    // both vectors sized beforehand.
    void addTile(int k) {
        const Spot at = b_.cell(cellOf_[static_cast<size_t>(k)]);
        eng::Group* g = addPieceGroup("tile" + std::to_string(k), at.x, at.y, [this, k] { swaps_.tap(k); });
        addPicture("picture" + std::to_string(k), std::string(b_.stem) + std::to_string(k) + ".jpg",
                   {0, 0, at.w, at.h}, true, g);
        eng::RectShape* m = eng::newRect(*g, 0, 0, at.w, at.h);
        m->name = named("mark" + std::to_string(k));
        m->fill = {0, 1, 1, 1};
        m->blendMode = eng::BlendMode::Add;
        m->alpha = 0;
        tiles_[static_cast<size_t>(k)] = g;
        marks_[static_cast<size_t>(k)] = m;
    }

    void mark(int k, bool on) { marks_[static_cast<size_t>(k)]->alpha = on ? kMarked : 0; }

    // The two tiles jump to their cells without a tween, so the win can be tested at once. The
    // board is rebuilt by reversing the constructor's reading: tile 7 in cell 3 gives board[2] = 7
    // for the octopus and board[6] = 3 for the door.
    void exchange(int a, int t) {
        std::swap(cellOf_[static_cast<size_t>(a)], cellOf_[static_cast<size_t>(t)]);
        for (int k : {a, t}) {
            const Spot at = b_.cell(cellOf_[static_cast<size_t>(k)]);
            tiles_[static_cast<size_t>(k)]->x = at.x;
            tiles_[static_cast<size_t>(k)]->y = at.y;
        }
        std::vector<int> board(static_cast<size_t>(b_.tiles));
        for (int k = 1; k <= b_.tiles; ++k) {
            const int c = cellOf_[static_cast<size_t>(k)];
            if (b_.slotsByTile)
                board[static_cast<size_t>(k - 1)] = c;
            else
                board[static_cast<size_t>(c - 1)] = k;
        }
        writeBoard(b_.firstSlot, board);
        checkWin();
    }

    // Tile k belongs in cell k, so solved slots read 1, 2, 3 and so on in either layout.
    bool solved() const {
        for (int k = 1; k <= b_.tiles; ++k)
            if (cellOf_[static_cast<size_t>(k)] != k) return false;
        return true;
    }

    void win() {
        retireHint(b_.hint);
        if (b_.winSound) playSFX(b_.winSound);
        setSlot(b_.solvedSlot, true);
        saveGameData();
        goTo(b_.location);
    }

    const TileBoard& b_;
    SwapSelection swaps_;
    std::vector<int> cellOf_;  // by tile, from 1
    std::vector<eng::Group*> tiles_;
    std::vector<eng::RectShape*> marks_;
};

// ==== The book shelf ============================================================================

constexpr int kBooks = 7;
constexpr double kBookW = 94, kBookH = 300;
// A book's bottom-left corner stands on the shelf line.
constexpr double shelfX(int p) { return 37 + 100.0 * p; }
// The books' bottom edge; at 300 high, their tops stand at y = 270.
constexpr double kShelfY = 570;
constexpr eng::Color kPaleYellow{1, 1, 0.6, 1}, kUntinted{1, 1, 1, 1};

// Here the slots and pos_ have the same layout, the position of each book, so the board is read
// and written without conversion.
class Books : public BoardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_books";
    explicit Books(shell::Shell& sh)
        : BoardCloseUp(sh, kName),
          swaps_(*this, {"", "sfx_vh_move_books", [this](int k, bool on) { tint(k, on); },
                         [this](int a, int t) { exchange(a, t); }}) {
        addBackground();
        pos_ = readBoard(slot::bookPos1);
        for (int k = 1; k <= kBooks; ++k) {
            eng::Image* b = addPicture("book" + std::to_string(k), "vh_closeup_books_book" + std::to_string(k) + ".png",
                                       {0, 0, kBookW, kBookH});
            // Puts the anchor at the bottom-left corner, the point that shelfX and kShelfY give.
            // Position 1 starts at x = 137 and each next one 100 further, leaving gaps of 6
            // between books 94 wide.
            b->anchorX = 0;
            b->anchorY = 1;
            makePiece(b, [this, k] { swaps_.tap(k); });
            books_.push_back(b);
            place(k);
        }
        // Put in order before the ivy was cut, the cabinet opens on the first visit after.
        winTest([this] { return inOrder() && slotTrue(slot::ivyCut); }, [this] { win(); }, Opening::Test);
    }

    // Seven distinct positions within 1 to 7 leave no gap on the shelf and no two books in one
    // place.
    bool piecesInside() const override {
        std::set<int> used;
        for (int k = 1; k <= kBooks; ++k) {
            const int p = pos_[static_cast<size_t>(k - 1)];
            if (p < 1 || p > kBooks || !atOneOf(*books_[static_cast<size_t>(k - 1)], {{shelfX(p), kShelfY}}))
                return false;
            used.insert(p);
        }
        return static_cast<int>(used.size()) == kBooks;
    }

private:
    void place(int k) {
        eng::Image* b = books_[static_cast<size_t>(k - 1)];
        b->x = shelfX(pos_[static_cast<size_t>(k - 1)]);
        b->y = kShelfY;
    }
    void tint(int k, bool on) { books_[static_cast<size_t>(k - 1)]->fill = on ? kPaleYellow : kUntinted; }

    // The order is written whether or not it wins, so books put right while the ivy still stands
    // are there for a later opening test.
    void exchange(int a, int t) {
        std::swap(pos_[static_cast<size_t>(a - 1)], pos_[static_cast<size_t>(t - 1)]);
        place(a);
        place(t);
        writeBoard(slot::bookPos1, pos_);
        checkWin();
    }

    // Books 4 and 5 may stand either way round.
    bool inOrder() const {
        // From the left the shelf must read 7, 1, 2, 3, 4, 5, 6, or the same with 5 before 4. pos_
        // runs by book, so the first reading is {2, 3, 4, 5, 6, 7, 1}.
        auto at = [this](int k) { return pos_[static_cast<size_t>(k - 1)]; };
        const bool middle = (at(4) == 5 && at(5) == 6) || (at(4) == 6 && at(5) == 5);
        return at(7) == 1 && at(1) == 2 && at(2) == 3 && at(3) == 4 && middle && at(6) == 7;
    }

    void win() {
        retireHint(hint::orderBooks);
        setSlot(slot::bookCabinetOpen, true);
        saveGameData();
        playSFX("sfx_vh_open_book_cabinet");
        goTo("vh_library1");
    }

    SwapSelection swaps_;
    std::vector<int> pos_;  // shelf position of book k at [k - 1]
    std::vector<eng::Image*> books_;
};

}  // namespace

void registerSwapBoards(shell::SceneRegistry& registry) {
    // One class serves both scenes. Each factory captures its own copy of the pointer b, and
    // TileCloseUp keeps a reference to the board, which works because kDoor and kOctopus last as
    // long as the program.
    for (const TileBoard* b : {&kDoor, &kOctopus})
        registry.add(b->scene, shell::SceneRole::CloseUp, "vh",
                     [b](shell::Shell& sh) { return std::make_unique<TileCloseUp>(sh, *b); });
    addCloseUp<Books>(registry);
}

}  // namespace vh
