// Codes learnt elsewhere: the bedroom mantel's twelve blocks and the bell tower door's nine
// lights, two toggle boards read from one table, each counting only once its clue was met; and
// the planetarium door's two knockers, struck in a fixed order of seven once the flower code has
// been read by the fountain.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

// ==== Toggle boards ===========================================================================

struct ToggleBoard {
    const char* scene;
    const char* cellStem;  // cell k is "<stem><k>.jpg"
    const char* glowStem;  // "<stem><k>.png" flashed when a cell comes on; null: none
    int firstSlot, cells;
    std::vector<int> lit;  // the cells of the code; all others dark
    int gate;              // the clue slot
    const char* tapSound;
    int solvedSlot, hint;
    const char* winSound;  // null: none
    const char* location;
    Spot (*cellSpot)(int k);
};

// Three 2 x 2 groups side by side; group g holds 4g-3 and 4g-2 above 4g-1 and 4g.
Spot mantelBlock(int k) {
    const int g = (k - 1) / 4, i = (k - 1) % 4;
    return {240.0 + 240 * g + (i % 2 ? 55 : -55), 320.0 + (i < 2 ? -45 : 45), 100, 80};
}
// Three rows of three from the top left.
Spot doorLight(int k) { return {360.0 + 120 * ((k - 1) % 3), 200.0 + 120 * ((k - 1) / 3), 110, 110}; }

const ToggleBoard kMantel{"vh_closeup_mantel", "vh_closeup_mantel_p", nullptr, slot::mantelBlock1, 12,
                          {2, 3, 5, 6, 8, 10, 12}, slot::magicBoxOpened, "sfx_vh_mantel_blocks",
                          slot::mantelSolved, hint::setMantelBlocks, nullptr, "vh_intro1", mantelBlock};
const ToggleBoard kBelltowerDoor{"vh_closeup_belltowerdoor", "vh_closeup_belltowerdoor_l",
                                 "vh_closeup_belltowerdoor_g", slot::belltowerLight1, 9, {2, 5, 7, 8, 9},
                                 slot::jonruSeen, "sfx_vh_jonru_buttons", slot::belltowerDoorOpen,
                                 hint::setBelltowerLights, "sfx_vh_open_jonru_door", "vh_belltower1", doorLight};

class ToggleCloseUp : public VhCloseUp {
public:
    ToggleCloseUp(shell::Shell& sh, const ToggleBoard& b) : VhCloseUp(sh, b.scene), b_(b) {
        addBackground();
        state_ = readBoard(b.firstSlot);
        for (int k = 1; k <= b.cells; ++k) {
            eng::Image* cell = addPicture("cell" + std::to_string(k), std::string(b.cellStem) + std::to_string(k) + ".jpg",
                                          b.cellSpot(k), state_[static_cast<size_t>(k - 1)] == 1);
            makePiece(cell, [this, k] { toggle(k); });
            cells_.push_back(cell);
        }
        if (b.glowStem) {
            eng::Group* glows = addLayer("glows");
            for (int k = 1; k <= b.cells; ++k) {
                eng::Image* g = addPicture("glow" + std::to_string(k), std::string(b.glowStem) + std::to_string(k) + ".png",
                                           b.cellSpot(k), false, glows);
                g->blendMode = eng::BlendMode::Add;
                glows_.push_back(g);
            }
        }
        // Set before the clue was met, the board opens by itself on the first visit after it.
        setWinTest([this] { return solved(); }, [this] { win(); });
    }

private:
    bool solved() const {
        if (!slotTrue(b_.gate)) return false;
        for (int k = 1; k <= b_.cells; ++k) {
            const bool wantLit = std::find(b_.lit.begin(), b_.lit.end(), k) != b_.lit.end();
            if ((state_[static_cast<size_t>(k - 1)] == 1) != wantLit) return false;
        }
        return true;
    }

    void toggle(int k) {
        playSFX(b_.tapSound);
        int& s = state_[static_cast<size_t>(k - 1)];
        s = 1 - s;
        cells_[static_cast<size_t>(k - 1)]->alpha = s;
        // The whole board: one read as its reset layout goes on file as it is shown.
        writeBoard(b_.firstSlot, state_);
        if (s == 1 && !glows_.empty()) {
            eng::Image* g = glows_[static_cast<size_t>(k - 1)];
            fadeTo(g, 1, 100);
            fadeTo(g, 0, 500, 200);
        }
        checkWin();
    }

    void win() {
        // The hint before the slot: cut short in between, the board is offered again.
        retireHint(b_.hint);
        setSlot(b_.solvedSlot, true);
        if (b_.winSound) playSFX(b_.winSound);
        saveGameData();
        goTo(b_.location);
    }

    const ToggleBoard& b_;
    std::vector<int> state_;
    std::vector<eng::Image*> cells_;
    std::vector<eng::Image*> glows_;
};

// ==== Knockers ================================================================================

enum class Side { Left, Right };
constexpr std::array<Side, 7> kKnocks = {Side::Left, Side::Left, Side::Right, Side::Left,
                                        Side::Left, Side::Right, Side::Right};
constexpr double kSwingMs = 800;
constexpr Sheet kLeftKnocker{"vh_imagesheet_leftknocker.jpg", 194, 212, 5, 980, 214};
constexpr Sheet kRightKnocker{"vh_imagesheet_rightknocker.jpg", 194, 212, 5, 980, 214};
constexpr Spot kLeftAt{330, 330}, kRightAt{630, 330};

class Knockers : public VhCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_knockers";
    explicit Knockers(shell::Shell& sh) : VhCloseUp(sh, kName) {
        addBackground();
        left_ = addSprite("leftknocker", kLeftKnocker, {swing()}, kLeftAt);
        right_ = addSprite("rightknocker", kRightKnocker, {swing()}, kRightAt);
        addSpot("left", {kLeftAt.x, kLeftAt.y, 220, 220}, [this] { knock(Side::Left); });
        addSpot("right", {kRightAt.x, kRightAt.y, 220, 220}, [this] { knock(Side::Right); });
    }

    int count() const { return count_; }

private:
    static eng::SpriteSequence swing() {
        eng::SpriteSequence s;
        s.name = "normal";
        s.frames = {1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 2, 1};
        s.time = kSwingMs;
        s.loopCount = 1;
        return s;
    }

    void knock(Side side) {
        Hold h = hold();
        playSFX("sfx_vh_knocker");
        eng::Sprite* s = side == Side::Left ? left_ : right_;
        s->setSequence("normal");
        s->setFrame(1);
        s->play();
        // A knock past the seventh finds no entry: it empties the count and is not counted.
        if (next_ <= static_cast<int>(kKnocks.size()) && kKnocks[static_cast<size_t>(next_ - 1)] == side) {
            ++next_;
            ++count_;
        } else {
            next_ = 1;
            count_ = 0;
        }
        after(kSwingMs, [this, h]() mutable {
            h.release();
            if (count_ == static_cast<int>(kKnocks.size()) && !hintOpen(hint::readFlowerVines)) open();
        });
    }

    void open() {
        retireHint(hint::knockPlanetariumDoor);
        playSFX("sfx_vh_open_building");
        setSlot(slot::planetariumDoorOpen, true);
        saveGameData();
        goTo("vh_outside_planetarium");
    }

    eng::Sprite* left_ = nullptr;
    eng::Sprite* right_ = nullptr;
    int next_ = 1;
    int count_ = 0;
};

}  // namespace

void registerCodes(shell::SceneRegistry& registry) {
    for (const ToggleBoard* b : {&kMantel, &kBelltowerDoor})
        registry.add(b->scene, shell::SceneRole::CloseUp, "vh",
                     [b](shell::Shell& sh) { return std::make_unique<ToggleCloseUp>(sh, *b); });
    addCloseUp<Knockers>(registry);
}

}  // namespace vh
