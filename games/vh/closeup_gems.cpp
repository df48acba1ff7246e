// The pairs panel on the lava field: sixteen face-down tiles hide eight pairs of gems. Two are
// turned at a time; a pair of one colour stays face up (and is saved), two colours turn back.
// All face up, the rows slide off behind the panel's edges and the drafting compass beneath is
// taken here.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/easing.h"
#include "games/vh/board.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

constexpr const char* kName = "vh_closeup_gems";
constexpr int kTiles = 16;
constexpr double kTileW = 180, kTileH = 150;
constexpr double kHalfMs = 500, kEdgeSwing = 90, kNarrow = 0.05, kThin = 0.01;
constexpr double kOutAboveY = -130, kOutBelowY = 800;

constexpr std::array<std::string_view, kTiles> kColour = {"white",  "red",    "green",  "blue",
                                                          "purple", "blue",   "orange", "indigo",
                                                          "yellow", "red",    "green",  "purple",
                                                          "orange", "yellow", "white",  "indigo"};

// Rows of 5, 5, 3 and 3 tiles; the lower two rows leave out columns 1 and 5.
int rowOf(int k) { return k <= 5 ? 1 : k <= 10 ? 2 : k <= 13 ? 3 : 4; }
eng::Vec2 cellOf(int k) {
    const int r = rowOf(k);
    const int c = r == 1 ? k : r == 2 ? k - 5 : r == 3 ? k - 9 : k - 12;
    return {119.0 + 180 * (c - 1), 94.0 + 150 * (r - 1)};
}
bool match(int a, int b) { return kColour[static_cast<size_t>(a - 1)] == kColour[static_cast<size_t>(b - 1)]; }

namespace msg {
constexpr int compassTaken = 146;
}

class Gems : public BoardCloseUp {
public:
    explicit Gems(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        const bool solved = slotTrue(slot::gemsSolved);
        compass_ = addPicture("compass", "vh_closeup_gems_compass.jpg", {480, 300, 500, 380},
                              solved && !slotTrue(slot::compassTaken));
        makePiece(compass_, [this] { takeCompass(); });
        compass_->isHitTestable = false;  // its own spot only while it shows
        tilesLayer_ = addLayer("tiles");
        hidden_ = readTiles();
        if (!solved)
            for (int k = 1; k <= kTiles; ++k) addTile(k);
        for (int i = 0; i < 2; ++i) {
            edges_[static_cast<size_t>(i)] =
                addPicture("edge" + std::to_string(i + 1), "vh_closeup_gems_tileedge.jpg", {0, 0, 24, kTileH}, false);
        }
        addPicture("overlay", "vh_closeup_gems_overlay.png", kWholeView);
    }

    bool piecesInside() const override {
        // Tiles stand on their cells until the panel opens and they slide away for good.
        if (opened_) return true;
        for (size_t i = 0; i < tiles_.size(); ++i) {
            const eng::Group& t = *tiles_[i].group;
            if (!atOneOf(t, {cellOf(static_cast<int>(i) + 1)}) || !near(t.xScale, 1)) return false;
        }
        return true;
    }

private:
    struct Tile {
        eng::Group* group = nullptr;
        eng::Image* back = nullptr;
        eng::Image* shade = nullptr;
    };

    // A matched tile whose partner is face down could never be matched, and a board all face
    // up but unsolved could never be finished: either reads as the reset board.
    std::vector<int> readTiles() const {
        std::vector<int> h = readBoard(slot::gemTileHidden1);
        bool anyDown = false;
        for (int a = 1; a <= kTiles; ++a) {
            anyDown = anyDown || h[static_cast<size_t>(a - 1)] == 1;
            for (int b = 1; b <= kTiles; ++b)
                if (a != b && match(a, b) && h[static_cast<size_t>(a - 1)] != h[static_cast<size_t>(b - 1)])
                    return std::vector<int>(kTiles, 1);
        }
        return anyDown ? h : std::vector<int>(kTiles, 1);
    }

    void addTile(int k) {
        const eng::Vec2 c = cellOf(k);
        Tile t;
        const std::string n = std::to_string(k);
        t.group = addPieceGroup("tile" + n, c.x, c.y, [this, k] { flipGemTile(k); }, tilesLayer_);
        addPicture("face" + n, "vh_closeup_gems_t" + n + "b.jpg", {0, 0, kTileW, kTileH}, true, t.group);
        t.back = addPicture("back" + n, "vh_closeup_gems_t" + n + "a.jpg", {0, 0, kTileW, kTileH},
                            hidden_[static_cast<size_t>(k - 1)] == 1, t.group);
        t.shade = addPicture("shade" + n, "vh_closeup_gems_tileshadow.jpg", {0, 0, kTileW, kTileH}, false, t.group);
        tiles_.push_back(t);
    }

    Tile& tile(int k) { return tiles_[static_cast<size_t>(k - 1)]; }
    bool faceDown(int k) const { return hidden_[static_cast<size_t>(k - 1)] == 1 && k != first_ && k != second_; }

    // A tile turned over in two halves, its edge showing its thickness: face up, the edge
    // swings from the right to the left; face down again, from the left to the right.
    void turn(int k, eng::Image* edge, bool up, std::function<void()> done) {
        Tile& t = tile(k);
        const double side = up ? 1 : -1;
        edge->x = t.group->x + side * kEdgeSwing;
        edge->y = t.group->y;
        edge->xScale = kThin;
        edge->alpha = 0;
        t.shade->xScale = 1;
        tween(t.group, {.time = kHalfMs, .easing = eng::easing::inQuad, .xScale = kNarrow});
        fadeTo(t.shade, 0.2, 400, 100);
        tween(edge, {.time = kHalfMs,
                     .easing = eng::easing::inQuad,
                     .x = t.group->x,
                     .xScale = 1,
                     .alpha = 1,
                     .onComplete = [this, k, edge, up, side, done = std::move(done)] {
                         Tile& t = tile(k);
                         t.back->alpha = up ? 0 : 1;
                         t.shade->xScale = -1;
                         fadeTo(t.shade, 0, 300, 200);
                         tween(t.group, {.time = kHalfMs, .easing = eng::easing::outQuad, .xScale = 1});
                         tween(edge, {.time = kHalfMs,
                                      .easing = eng::easing::outQuad,
                                      .x = t.group->x - side * kEdgeSwing,
                                      .xScale = kThin,
                                      .alpha = 0,
                                      .onComplete = done});
                     }});
    }

    void flipGemTile(int k) {
        if (!faceDown(k)) return;
        const bool isFirst = first_ == 0;
        (isFirst ? first_ : second_) = k;
        Hold h = hold();
        playSFX("sfx_vh_match2_turn");
        turn(k, edges_[isFirst ? 0 : 1], true, [this, isFirst, h]() mutable {
            if (isFirst) {
                h.release();
            } else {
                checkGemPair(h);
            }
        });
    }

    void checkGemPair(Hold h) {
        if (!match(first_, second_)) return flipGemPairBack(h);
        hidden_[static_cast<size_t>(first_ - 1)] = hidden_[static_cast<size_t>(second_ - 1)] = 0;
        bool all = true;
        for (int v : hidden_) all = all && v == 0;
        if (all) {
            retireHint(hint::matchGems);
            playSFX("sfx_vh_match2_solved");
            setSlot(slot::gemsSolved, true);
            saveGameData();
            return openPanel(h);
        }
        playSFX("sfx_vh_match2_correct");
        writeBoard(slot::gemTileHidden1, hidden_);
        first_ = second_ = 0;
        h.release();
    }

    // Nothing is saved: both tiles turn face down again at once.
    void flipGemPairBack(Hold h) {
        playSFX("sfx_vh_match2_turn");
        turn(first_, edges_[0], false, {});
        turn(second_, edges_[1], false, {});
        after(2 * kHalfMs, [this, h]() mutable {
            first_ = second_ = 0;
            h.release();
        });
    }

    // The inner rows slide out first and pass under the outer ones, all behind the strips.
    void openPanel(Hold h) {
        opened_ = true;
        compass_->alpha = 1;
        for (int row : {2, 3, 1, 4})
            for (int k = 1; k <= kTiles; ++k)
                if (rowOf(k) == row) tilesLayer_->toFront(tile(k).group);
        addPicture("blocktop", "vh_closeup_gems_blocktop.jpg", {480, -15, 1440, 90});
        addPicture("blockbottom", "vh_closeup_gems_blockbottom.jpg", {480, 655, 1440, 90});
        for (int k = 1; k <= kTiles; ++k) {
            const int r = rowOf(k);
            eng::Tween slide{.time = 1000,
                             .delay = r == 2 || r == 3 ? 0.0 : 400.0,
                             .easing = eng::easing::inQuad,
                             .y = r <= 2 ? kOutAboveY : kOutBelowY};
            if (k == kTiles) slide.onComplete = [h]() mutable { h.release(); };
            tween(tile(k).group, slide);
        }
    }

    void takeCompass() {
        if (!slotTrue(slot::gemsSolved)) return;
        takeStep({.item = item::draftingCompass,
                  .slot = slot::compassTaken,
                  .hint = hint::takeCompass,
                  .picture = compass_,
                  .message = msg::compassTaken});
    }

    eng::Image* compass_ = nullptr;
    eng::Group* tilesLayer_ = nullptr;
    std::vector<Tile> tiles_;
    std::array<eng::Image*, 2> edges_{};
    std::vector<int> hidden_;  // 1 face down, 0 matched, by tile
    int first_ = 0, second_ = 0;
    bool opened_ = false;
};

}  // namespace

void registerGems(shell::SceneRegistry& registry) {
    registry.add(kName, shell::SceneRole::CloseUp, "vh", [](shell::Shell& sh) { return std::make_unique<Gems>(sh); });
}

}  // namespace vh
