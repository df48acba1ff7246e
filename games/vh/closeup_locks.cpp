// Code locks of the kingdom, each stepped through a small cycle of positions: the furnace's
// abacus (counting only once the birds have the seed), the alchemist's door with its four code
// wheels (one missing until the symbol wheel is fitted), the balloon's four rope sliders
// (counting only once the stained glass shows the code) and the lava field's turtle, whose six
// limbs each light one of two symbols (counting only once the compass circle is drawn).
#include <array>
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

// ==== Abacus ====================================================================================

constexpr int kBeadRows = 3, kBeadCols = 4, kBeads = kBeadRows * kBeadCols;
constexpr double kBeadSlide = 356, kBeadMs = 600;
constexpr std::array<const char*, kBeadRows> kBeadColour = {"red", "blue", "green"};
// Beads on the right, by row: three red, two blue, one green, each run at the right end.
constexpr std::array<int, kBeads> kAbacusCode = {0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1};

constexpr int beadRow(int k) { return (k - 1) / kBeadCols; }
constexpr int beadCol(int k) { return (k - 1) % kBeadCols; }
// A run of beads keeps its spacing at either end of its rod.
constexpr eng::Vec2 beadAt(int k, int side) {
    return {150.0 + 74 * beadCol(k) + (side ? kBeadSlide : 0), 190.0 + 130 * beadRow(k)};
}

class Abacus : public BoardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_abacus";
    explicit Abacus(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        sides_ = readBoard(slot::abacusBeadSide1);
        for (int k = 1; k <= kBeads; ++k) {
            const eng::Vec2 at = beadAt(k, side(k));
            eng::Image* b = addPicture("bead" + std::to_string(k),
                                       std::string("vh_closeup_abacus_") + kBeadColour[beadRow(k)] + ".png",
                                       {at.x, at.y, 70, 70});
            makePiece(b, [this, k] { slideBeads(k); });
            beads_.push_back(b);
        }
        winTest(
            [this] {
                return slotTrue(slot::birdseedPlaced) &&
                       sides_ == std::vector<int>(kAbacusCode.begin(), kAbacusCode.end());
            },
            [this] { win(); }, Opening::Test);
    }

    bool piecesInside() const override {
        for (int k = 1; k <= kBeads; ++k)
            if (!atOneOf(*beads_[static_cast<size_t>(k - 1)], {beadAt(k, side(k))})) return false;
        return true;
    }

private:
    int side(int k) const { return sides_[static_cast<size_t>(k - 1)]; }

    // A bead on the left takes every left bead of its row from its column on to the right; one
    // on the right brings every right bead up to its column back to the left.
    void slideBeads(int k) {
        const int from = side(k);
        for (int j = 1; j <= kBeads; ++j) {
            if (beadRow(j) != beadRow(k) || side(j) != from) continue;
            if (from == 0 ? beadCol(j) < beadCol(k) : beadCol(j) > beadCol(k)) continue;
            sides_[static_cast<size_t>(j - 1)] = 1 - from;
            setSlot(slot::abacusBeadSide1 + j - 1, shell::Value(1 - from));
            tween(beads_[static_cast<size_t>(j - 1)],
                  {.time = kBeadMs, .easing = eng::easing::outQuad, .x = beadAt(j, 1 - from).x});
        }
        playSFX("sfx_vh_sliding_abacus");
        Hold h = hold();
        after(kBeadMs, [this, h]() mutable {
            h.release();
            writeBoard(slot::abacusBeadSide1, sides_);
            checkWin();
        });
    }

    void win() {
        retireHint(hint::setAbacus);
        playSFX("sfx_vh_lit_button");
        setSlot(slot::abacusSolved, true);
        saveGameData();
        goTo("vh_blacksmith");
    }

    std::vector<int> sides_;  // 0 left, 1 right, bead k at [k - 1]
    std::vector<eng::Image*> beads_;
};

// ==== Strip locks: the alchemy door's wheels and the balloon's ropes ============================

// Strips that each tap moves one step along; the strip holds one step more than it has values,
// so the step from the last value back to the first looks like any other before it jumps back.
struct Strips {
    int firstSlot, count, values;
    double origin, step;  // the strip's y at value 0, and one step
    double moveMs;
    const char* sound;
};

class StripLock : public BoardCloseUp {
public:
    bool piecesInside() const override {
        for (size_t i = 0; i < strips_.size(); ++i)
            if (!near(strips_[i]->y, yOf(values_[i]))) return false;
        return true;
    }

protected:
    StripLock(shell::Shell& sh, const char* scene, const Strips& s) : BoardCloseUp(sh, scene), s_(s) {
        addBackground();
        values_ = readBoard(s.firstSlot);
    }

    double yOf(int value) const { return s_.origin + s_.step * value; }
    // The group of strip k (from 1), at its saved value.
    eng::Group* addStrip(int k, double x, eng::Group* in) {
        eng::Group* g = addLayer("strip" + std::to_string(k), in);
        g->x = x;
        g->y = yOf(values_[static_cast<size_t>(k - 1)]);
        strips_.push_back(g);
        return g;
    }

    void turn(int k) {
        Hold h = hold();
        playSFX(s_.sound);
        eng::Group* g = strips_[static_cast<size_t>(k - 1)];
        tween(g, {.time = s_.moveMs, .y = g->y + s_.step, .onComplete = [this, h]() mutable { settle(h); }});
    }

    const std::vector<int>& values() const { return values_; }

private:
    // Never saved past the last value: a strip on its extra step jumps back to the first.
    void settle(Hold& h) {
        for (size_t i = 0; i < strips_.size(); ++i) {
            if (near(strips_[i]->y, yOf(s_.values))) strips_[i]->y = s_.origin;
            values_[i] = static_cast<int>(std::lround((strips_[i]->y - s_.origin) / s_.step));
        }
        writeBoard(s_.firstSlot, values_);
        h.release();
        checkWin();
    }

    const Strips& s_;
    std::vector<int> values_;
    std::vector<eng::Group*> strips_;
};

constexpr Strips kWheels{slot::alchemyDoorWheel1, 4, 3, 260, 150, 400, "sfx_vh_code_wheel_turn"};
constexpr int kMissingWheel = 3;

namespace msg {
constexpr int lockLook = 47, wheelFitted = 49;
}

class AlchemyDoor : public StripLock {
public:
    static constexpr const char* kName = "vh_closeup_alchemydoor";
    explicit AlchemyDoor(shell::Shell& sh) : StripLock(sh, kName, kWheels) {
        const bool fitted = slotTrue(slot::symbolWheelPlaced);
        eng::Group* masked = addMaskedLayer("wheels", "vh_closeup_alchemydoor_mask.jpg");
        for (int k = 1; k <= kWheels.count; ++k) {
            eng::Group* g = addStrip(k, wheelX(k), masked);
            const std::string file = "vh_closeup_alchemydoor_sw" + std::to_string(k) + ".jpg";
            addPicture("symbols" + std::to_string(k), file, {0, 0, 150, 450}, true, g);
            addPicture("symbolscopy" + std::to_string(k), file, {0, -450, 150, 450}, true, g);
            if (k == kMissingWheel) g->alpha = fitted ? 1 : 0;
            wheels_.push_back(g);
        }
        addPicture("overlay", "vh_closeup_alchemydoor_overlay.png", kWholeView);
        overlay2_ = addPicture("overlay2", "vh_closeup_alchemydoor_overlay2.png", kWholeView, fitted);
        shadow_ = addPicture("shadow", "vh_closeup_alchemydoor_shadow.jpg", kWholeView, fitted);
        for (int k = 1; k <= kWheels.count; ++k)
            addSpot("wheel" + std::to_string(k), {wheelX(k), 320, 150, 500}, [this, k] { tapWheel(k); });
        // Tested only after a turn: there is no clue to wait for.
        winTest([this] { return values() == std::vector<int>(4, 0); }, [this] { win(); }, Opening::NoTest);
    }

private:
    static double wheelX(int k) { return 255.0 + 150 * (k - 1); }

    void tapWheel(int k) {
        if (slotTrue(slot::symbolWheelPlaced)) return turn(k);
        // Any wheel is the lock's gap until the symbol wheel is fitted.
        useStep(msg::lockLook, Use{.item = item::symbolWheel,
                                   .slot = slot::symbolWheelPlaced,
                                   .hint = hint::fitSymbolWheel,
                                   .sound = "sfx_vh_place_alchemy_wheel",
                                   .message = msg::wheelFitted,
                                   .then = [this] {
                                       wheels_[kMissingWheel - 1]->alpha = 1;
                                       overlay2_->alpha = shadow_->alpha = 1;
                                   }});
    }

    void win() {
        retireHint(hint::openAlchemyDoor);
        playSFX("sfx_vh_open_building");
        setSlot(slot::alchemyDoorOpen, true);
        saveGameData();
        goTo("vh_outside_alchemy");
    }

    std::vector<eng::Group*> wheels_;
    eng::Image* overlay2_ = nullptr;
    eng::Image* shadow_ = nullptr;
};

constexpr Strips kRopes{slot::ropeMark1, 4, 4, -320, -640, 400, "sfx_vh_rope_slider"};
constexpr std::array<int, 4> kRopeCode = {2, 0, 3, 1};
constexpr double kSegmentH = 640;

class Ropes : public StripLock {
public:
    static constexpr const char* kName = "vh_closeup_ropes";
    explicit Ropes(shell::Shell& sh) : StripLock(sh, kName, kRopes) {
        eng::Group* masked = addMaskedLayer("ropes", "vh_closeup_ropes_mask.jpg");
        for (int k = 1; k <= kRopes.count; ++k) {
            eng::Group* g = addStrip(k, ropeX(k), masked);
            // Segments 1 to 4 and 1 again, top to bottom: mark m shows segment m + 1.
            for (int i = 0; i < 5; ++i)
                addPicture("segment" + std::to_string(k) + "_" + std::to_string(i + 1),
                           "vh_ropesegment" + std::to_string(i % 4 + 1) + ".png",
                           {0, kSegmentH * (i + 1), 170, kSegmentH}, true, g);
        }
        for (int k = 1; k <= kRopes.count; ++k)
            addSpot("rope" + std::to_string(k), {ropeX(k), 320, 200, 600}, [this, k] { turn(k); });
        winTest(
            [this] {
                return slotTrue(slot::stainedGlassPlaced) &&
                       values() == std::vector<int>(kRopeCode.begin(), kRopeCode.end());
            },
            [this] { win(); }, Opening::Test);
    }

private:
    static double ropeX(int k) { return 150.0 + 220 * (k - 1); }

    void win() {
        retireHint(hint::setRopeSliders);
        playSFX("sfx_vh_lit_button");
        setSlot(slot::balloonUnlocked, true);
        saveGameData();
        goTo("vh_ballooncontrol");
    }
};

// ==== Turtle ====================================================================================

constexpr int kLimbs = 6, kSymbols = 12;
constexpr double kLimbMs = 400;

struct Limb {
    const char* file;
    eng::Vec2 at;
    std::array<double, 2> rotation;  // poses 1 and 2, about the limb's pivot
    bool turnedSpot;                 // the tail's and the head's spots stand at 45 degrees
};
constexpr std::array<Limb, kLimbs> kLimbTable = {{
    {"vh_closeup_turtle_arm1.png", {340, 200}, {0, 50}, false},
    {"vh_closeup_turtle_arm2.png", {620, 200}, {0, 30}, false},
    {"vh_closeup_turtle_arm3.png", {340, 450}, {-10, 30}, false},
    {"vh_closeup_turtle_arm4.png", {620, 450}, {10, 50}, false},
    {"vh_closeup_turtle_tail.png", {790, 330}, {0, 35}, true},
    {"vh_closeup_turtle_head.png", {170, 330}, {0, 20}, true},
}};
// Arm 1 and the head in pose 2, the rest in pose 1.
constexpr std::array<int, kLimbs> kTurtleCode = {2, 1, 1, 1, 1, 2};

constexpr int symbolOf(int limb, int pose) { return 2 * (limb - 1) + pose; }
eng::Vec2 symbolAt(int s) {
    const double a = (30.0 * (s - 1) - 90) * 3.14159265358979323846 / 180;
    return {480 + 300 * std::cos(a), 320 + 290 * std::sin(a)};
}

class Turtle : public BoardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_turtle";
    explicit Turtle(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        poses_ = readBoard(slot::turtleLimbPos1);
        for (int s = 1; s <= kSymbols; ++s) {
            const eng::Vec2 at = symbolAt(s);
            symbols_.push_back(addPicture("symbol" + std::to_string(s),
                                          "vh_closeup_turtle_s" + std::to_string(s) + ".jpg", {at.x, at.y, 70, 70},
                                          false));
        }
        for (int k = 1; k <= kLimbs; ++k) {
            const Limb& l = kLimbTable[static_cast<size_t>(k - 1)];
            eng::Image* img = addPicture("limb" + std::to_string(k), l.file, {l.at.x, l.at.y, 160, 100});
            img->rotation = l.rotation[static_cast<size_t>(pose(k) - 1)];
            limbs_.push_back(img);
        }
        addPicture("shellblock", "vh_closeup_turtle_shellblock.png", {480, 325, 380, 320});
        for (int k = 1; k <= kLimbs; ++k) {
            const eng::Vec2 at = plateAt(k);
            plates_.push_back(addPicture("plate" + std::to_string(k),
                                         "vh_closeup_turtle_shell" + std::to_string(k) + ".png", {at.x, at.y, 90, 90}));
        }
        for (int k = 1; k <= kLimbs; ++k) {
            const Limb& l = kLimbTable[static_cast<size_t>(k - 1)];
            eng::RectShape* spot =
                addStoppingSpot("limbspot" + std::to_string(k), {l.at.x, l.at.y, 200, 200}, [this, k] { tapLimb(k); });
            if (l.turnedSpot) spot->rotation = 45;
        }
        for (int k = 1; k <= kLimbs; ++k) symbols_[static_cast<size_t>(symbolOf(k, pose(k)) - 1)]->alpha = 1;
        winTest(
            [this] {
                return slotTrue(slot::compassCircleDrawn) &&
                       poses_ == std::vector<int>(kTurtleCode.begin(), kTurtleCode.end());
            },
            [this] { win(); }, Opening::Test);
    }

    bool piecesInside() const override {
        for (int k = 1; k <= kLimbs; ++k) {
            const Limb& l = kLimbTable[static_cast<size_t>(k - 1)];
            const eng::Image& img = *limbs_[static_cast<size_t>(k - 1)];
            if (!atOneOf(img, {l.at}) || !near(img.rotation, l.rotation[static_cast<size_t>(pose(k) - 1)]))
                return false;
        }
        return true;
    }

private:
    int pose(int k) const { return poses_[static_cast<size_t>(k - 1)]; }
    static eng::Vec2 plateAt(int k) {
        const eng::Vec2 l = kLimbTable[static_cast<size_t>(k - 1)].at;
        return {(480 + l.x) / 2, (325 + l.y) / 2};
    }

    void tapLimb(int k) {
        if (slotTrue(slot::turtleSolved)) return;
        playSFX("sfx_vh_turtle_legs");
        Hold h = hold();
        eng::Image* plate = plates_[static_cast<size_t>(k - 1)];
        const eng::Vec2 p = plateAt(k);
        tween(plate, {.time = 100, .x = p.x + 2, .y = p.y + 2});
        tween(plate, {.time = 100, .delay = 100, .x = p.x, .y = p.y});
        poses_[static_cast<size_t>(k - 1)] = 3 - pose(k);
        writeBoard(slot::turtleLimbPos1, poses_);
        const Limb& l = kLimbTable[static_cast<size_t>(k - 1)];
        tween(limbs_[static_cast<size_t>(k - 1)], {.time = kLimbMs,
                                                   .x = l.at.x,
                                                   .y = l.at.y,
                                                   .rotation = l.rotation[static_cast<size_t>(pose(k) - 1)],
                                                   .onComplete = [this, h]() mutable {
                                                       h.release();
                                                       checkWin();
                                                   }});
        // The six lit symbols always follow the six poses.
        for (int s = 1; s <= kSymbols; ++s) {
            const int limb = (s + 1) / 2;
            const bool lit = symbolOf(limb, pose(limb)) == s;
            if (lit)
                fadeTo(symbols_[static_cast<size_t>(s - 1)], 1, 200, 200);
            else
                fadeTo(symbols_[static_cast<size_t>(s - 1)], 0, 200);
        }
    }

    void win() {
        retireHint(hint::setTurtle);
        setSlot(slot::turtleSolved, true);
        saveGameData();
        goTo("vh_mountain3");
    }

    std::vector<int> poses_;  // 1 or 2, limb k at [k - 1]
    std::vector<eng::Image*> symbols_, limbs_, plates_;
};

}  // namespace

void registerLocks(shell::SceneRegistry& registry) {
    addCloseUp<Abacus>(registry);
    addCloseUp<AlchemyDoor>(registry);
    addCloseUp<Ropes>(registry);
    addCloseUp<Turtle>(registry);
}

}  // namespace vh
