// The planetarium's sun-and-moon balance: seven weights on two trays, three places on the left
// and four on the right, one of them the sun statue, missing until it is placed. Weights are
// exchanged two at a time; the trays sink by their loads and two dials show how the moon and
// the sun symbols differ between them. Both dials at zero balance the scales, and the view
// slides up to the space poster.
#include <array>
#include <cmath>
#include <memory>
#include <set>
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

// Keeps the whole puzzle in pos_, the place of each weight, and works out trays, loads and dial
// angles from it afresh. A tap goes through tapWeight to the swap selection, which calls exchange
// for a chosen pair; exchange updates pos_, moves the two weights, writes the board and, if the
// loads changed, starts rebalanceScales. That movement ends in checkWin, which asks balanced and
// leads to win. The constructor starts the same movement, so a board already balanced on opening
// is won by the same path.
constexpr const char* kName = "vh_closeup_scales";
constexpr int kWeights = 7, kLeftPlaces = 3, kStatue = 3;
// A tray's y runs from 290 to 390. Three weights on the left add up to between 3 (1+1+1) and 12
// (5+4+3), four on the right to between 6 and 15, so either load spans 9 units. A change to
// kWeightTable alters these sums and the 3 and 6 in rebalanceScales.
constexpr double kBuildHeight = 340, kLightest = 290, kSink = 100, kSpan = 9;
constexpr double kTrayMs = 2000, kDialMs = 1500, kDialStep = 10, kLevel = 4;
constexpr double kLeftTrayX = 250, kRightTrayX = 700, kWeightY = -70, kPlaceGap = 120;
constexpr double kMarked = 0.3;
constexpr eng::Vec2 kDialAt{480, 560};
constexpr eng::Color kCyan{0, 1, 1, 1}, kWhite{1, 1, 1, 1};

struct Weight {
    bool moonMark;  // its highlight: the moon's, else the sun's
    int weight, moon, sun;
};
// Weight k is at [k - 1]. The moons sum to 10 and the suns to 8, so each tray needs 5 and 4: only
// weights 3, 5 and 6 on the left give that.
constexpr std::array<Weight, kWeights> kWeightTable = {{
    {true, 1, 1, 0},
    {false, 4, 0, 4},
    {false, 3, 0, 3},  // the sun statue
    {true, 1, 1, 0},
    {false, 1, 0, 1},
    {true, 5, 5, 0},
    {true, 3, 3, 0},
}};

constexpr bool leftTray(int place) { return place <= kLeftPlaces; }
// Each tray's places from left to right, 120 apart, about the tray's centre.
constexpr double placeX(int place) {
    // Left places 1 to 3 give -120, 0 and 120; right places 4 to 7 give -180, -60, 60 and 180.
    return leftTray(place) ? kPlaceGap * (place - 2) : kPlaceGap * (place - kLeftPlaces - 2.5);
}

namespace msg {
constexpr int scalesLook = 19, statuePlaced = 20;
}

class Scales : public BoardCloseUp {
public:
    // swaps_ is built before pos_ and marks_ are filled, so its callbacks must not run until the
    // constructor is done.
    explicit Scales(shell::Shell& sh)
        : BoardCloseUp(sh, kName),
          swaps_(*this, {"sfx_click", "sfx_vh_move_sun_moon",
                         [this](int k, bool on) { marks_[static_cast<size_t>(k - 1)]->alpha = on ? kMarked : 0; },
                         [this](int a, int t) { exchange(a, t); }}) {
        addBackground();
        pos_ = readBoard(slot::scaleWeightPos1);
        trays_[0] = addTray("lefttray", kLeftTrayX);
        trays_[1] = addTray("righttray", kRightTrayX);
        for (int k = 1; k <= kWeights; ++k) {
            eng::Group* w = addPieceGroup("weight" + std::to_string(k), 0, kWeightY, [this, k] { tapWeight(k); },
                                          trayOf(k));
            eng::Image* pic = addPicture("weightpicture" + std::to_string(k),
                                         "vh_closeup_scales_weight" + std::to_string(k) + ".png", {0, 0, 100, 120},
                                         k != kStatue || slotTrue(slot::sunStatuePlaced), w);
            // The statue's empty place takes the statue like any weight.
            pic->isHitTestable = true;
            const bool moon = kWeightTable[static_cast<size_t>(k - 1)].moonMark;
            marks_.push_back(addMark("highlight" + std::to_string(k),
                                     moon ? "vh_closeup_scales_moonhl.png" : "vh_closeup_scales_sunhl.png",
                                     {0, 0, 100, 120}, w));
            weights_.push_back(w);
            pictures_.push_back(pic);
            place(k);
        }
        addPicture("face", "vh_closeup_scales_face.png", {kDialAt.x, kDialAt.y, 200, 200});
        moonDial_ = addPicture("moondial", "vh_closeup_scales_moondial.png", {kDialAt.x, kDialAt.y, 200, 200});
        sunDial_ = addPicture("sundial", "vh_closeup_scales_sundial.png", {kDialAt.x, kDialAt.y, 200, 200});
        // No opening test is needed here, since rebalanceScales below ends in checkWin once the
        // trays have settled.
        winTest([this] { return balanced(); }, [this] { win(); }, Opening::NoTest);
        // Every visit opens with the trays bouncing into place.
        rebalanceScales();
    }

    // Checks that pos_ and the display agree: each weight hangs in the tray its place belongs to
    // and stands at that place. Seven distinct places within 1 to 7 leave none empty or shared.
    bool piecesInside() const override {
        std::set<int> used;
        for (int k = 1; k <= kWeights; ++k) {
            const int p = pos_[static_cast<size_t>(k - 1)];
            const eng::Group* w = weights_[static_cast<size_t>(k - 1)];
            if (p < 1 || p > kWeights || w->parent() != trayOf(k) || !atOneOf(*w, {{placeX(p), kWeightY}}))
                return false;
            used.insert(p);
        }
        return static_cast<int>(used.size()) == kWeights;
    }

private:
    eng::Group* addTray(std::string_view thing, double x) {
        eng::Group* t = addLayer(thing);
        t->x = x;
        t->y = kBuildHeight;
        addPicture(std::string(thing) + "picture", "vh_closeup_scales_" + std::string(thing) + ".png", {0, 0, 420, 60},
                   true, t);
        return t;
    }
    // Follows pos_, not the group's present parent, so after a swap it names the tray a weight
    // must move to.
    eng::Group* trayOf(int k) const { return trays_[leftTray(pos_[static_cast<size_t>(k - 1)]) ? 0 : 1]; }
    void place(int k) {
        eng::Group* w = weights_[static_cast<size_t>(k - 1)];
        w->x = placeX(pos_[static_cast<size_t>(k - 1)]);
        w->y = kWeightY;
    }

    // The statue counts wherever it stands, also while it is still missing.
    struct Totals {
        int weight = 0, moon = 0, sun = 0;
    };
    Totals totals(bool left) const {
        Totals t;
        for (int k = 1; k <= kWeights; ++k)
            if (leftTray(pos_[static_cast<size_t>(k - 1)]) == left) {
                const Weight& w = kWeightTable[static_cast<size_t>(k - 1)];
                t.weight += w.weight;
                t.moon += w.moon;
                t.sun += w.sun;
            }
        return t;
    }
    // Right minus left: with weights 1, 2 and 3 on the left, the moons are 9 against 1, a turn of
    // 80, and the suns 1 against 7, a turn of -60.
    double moonTurn() const { return (totals(false).moon - totals(true).moon) * kDialStep; }
    double sunTurn() const { return (totals(false).sun - totals(true).sun) * kDialStep; }
    // Both symbol totals are even, so the trays differ by an even number and a full turn is a
    // multiple of 20. The margin of 4 therefore admits only exact balance, with room for rounding
    // in a dial's rotation.
    static bool level(double turn) { return turn >= -kLevel && turn <= kLevel; }
    bool balanced() const { return level(moonTurn()) && level(sunTurn()); }

    void tapWeight(int k) {
        // Until the statue is placed, a tap on any weight goes to the statue step and selects
        // nothing. Placing it needs no rebalance, as its load was already counted.
        if (slotTrue(slot::sunStatuePlaced)) return swaps_.tap(k);
        useStep(msg::scalesLook, Use{.item = item::sunStatue,
                                     .slot = slot::sunStatuePlaced,
                                     .hint = hint::placeSunStatue,
                                     .sound = "sfx_vh_move_sun_moon",
                                     .message = msg::statuePlaced,
                                     .then = [this] { pictures_[kStatue - 1]->alpha = 1; }});
    }

    // Within one tray no sum changes; across the trays each weight takes the other's tray.
    void exchange(int a, int t) {
        const bool across = leftTray(pos_[static_cast<size_t>(a - 1)]) != leftTray(pos_[static_cast<size_t>(t - 1)]);
        std::swap(pos_[static_cast<size_t>(a - 1)], pos_[static_cast<size_t>(t - 1)]);
        for (int k : {a, t}) {
            // Must come after the swap, because trayOf reads the new place; place then sets the
            // position within the new tray.
            if (across) trayOf(k)->insert(weights_[static_cast<size_t>(k - 1)]);
            place(k);
        }
        writeBoard(slot::scaleWeightPos1, pos_);
        if (across) rebalanceScales();
    }

    void rebalanceScales() {
        Hold h = hold();
        // tintLevelDials only adds cyan, so the tint of an earlier level is cleared here.
        moonDial_->fill = sunDial_->fill = kWhite;
        const Totals l = totals(true), r = totals(false);
        const eng::Easing bounce = eng::easing::outBounce;
        // A left load of 9 gives 290 + 6 / 9 * 100, about 357.
        tween(trays_[0], {.time = kTrayMs, .easing = bounce, .y = kLightest + (l.weight - 3) / kSpan * kSink});
        // The right tray closes the whole movement: it takes 2000 ms against the dials' 1500, so
        // the win is tested after the dials have stopped. The callback captures the hold to
        // release it then.
        tween(trays_[1], {.time = kTrayMs,
                          .easing = bounce,
                          .y = kLightest + (r.weight - 6) / kSpan * kSink,
                          .onComplete = [this, h]() mutable {
                              h.release();
                              checkWin();
                          }});
        for (eng::Image* dial : {moonDial_, sunDial_})
            tween(dial, {.time = kDialMs,
                         .easing = eng::easing::outQuad,
                         .rotation = dial == moonDial_ ? moonTurn() : sunTurn(),
                         .onComplete = [this] { tintLevelDials(); }});
    }

    // Judges the rotation shown, where balanced judges pos_; each dial's end calls it and it looks
    // at both.
    void tintLevelDials() {
        for (eng::Image* dial : {moonDial_, sunDial_})
            if (level(dial->rotation)) dial->fill = kCyan;
    }

    void win() {
        retireHint(hint::balanceScales);
        playSFX("sfx_vh_solved_sun_moon");
        setSlot(slot::scalesBalanced, true);
        saveGameData();
        goTo("vh_closeup_spaceposter");
    }

    SwapSelection swaps_;
    std::vector<int> pos_;  // place of weight k at [k - 1]
    std::array<eng::Group*, 2> trays_{};
    std::vector<eng::Group*> weights_;
    std::vector<eng::Image*> pictures_, marks_;
    eng::Image* moonDial_ = nullptr;
    eng::Image* sunDial_ = nullptr;
};

}  // namespace

void registerScales(shell::SceneRegistry& registry) {
    registry.add(kName, shell::SceneRole::CloseUp, "vh", [](shell::Shell& sh) { return std::make_unique<Scales>(sh); });
}

}  // namespace vh
