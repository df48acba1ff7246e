// Game one's autoplayer: the house's exits, what each of the 68 hint rows leaves behind, the row
// that gives each item, and each step as the slots call for it.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "games/wx/closeup_falcons.h"
#include "games/wx/closeup_trunklock.h"
#include "games/wx/state.h"
#include "tools/walkthrough/walker.h"

namespace walk {

namespace {

namespace slot = wx::slot;
namespace item = wx::item;
namespace hint = wx::hint;

// ---- The house ----------------------------------------------------------------------------

#define G(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
// Each entry gives the scene left, the scene reached, the point to tap and a gate that must hold;
// nullptr means no condition. Where one point of a room leads to two scenes, their gates are
// opposites: (861, 373) in the study goes to the secret passage while studySecretDoorOpen is on
// and to the poster while it is off. A change to one gate of such a pair has to be made to the
// other too.
const Exit kExits[] = {
    {"frontofhouse", "foyer", 414, 236, G(on(g, slot::frontDoorOpen))},
    {"frontofhouse", "closeup_loosebrick", 738, 372, G(!on(g, slot::skeletonKeyTaken))},
    {"foyer", "diningroom", 40, 363, nullptr},
    {"foyer", "parlour", 900, 363, nullptr},
    {"foyer", "closeup_keyhole", 662, 444, nullptr},
    {"foyer", "upstairshall", 526, 150, nullptr},
    {"foyer", "closeup_painting", 734, 70, nullptr},
    {"foyer", "closeup_grate", 338, 470, nullptr},
    {"foyer", "basement", 208, 244, G(on(g, slot::basementDoorOpen))},
    {"upstairshall", "foyer", 240, 580, nullptr},
    {"upstairshall", "bedroom1", 844, 351, nullptr},
    {"upstairshall", "bedroom2", 608, 305, nullptr},
    {"upstairshall", "bathroom", 352, 278, nullptr},
    {"upstairshall", "aroundcorner", 480, 240, nullptr},
    {"upstairshall", "attic", 193, 285, G(on(g, slot::atticDoorUnlocked))},
    {"bedroom1", "upstairshall", 480, 600, nullptr},
    {"bedroom1", "closeup_butterfly", 224, 134, G(!on(g, slot::butterflyTaken))},
    {"bedroom1", "closeup_drawing", 404, 190, nullptr},
    {"bedroom1", "closeup_piggybank", 898, 270,
     G(on(g, slot::piggyBankBroken) && !on(g, slot::brassTokenTaken))},
    {"bedroom2", "upstairshall", 480, 600, nullptr},
    {"bedroom2", "closeup_underbed", 560, 440, nullptr},
    {"bathroom", "upstairshall", 480, 600, nullptr},
    {"bathroom", "closeup_tub", 720, 420, nullptr},
    {"bathroom", "secretpassage", 282, 360, G(on(g, slot::bathroomPanelOpen))},
    {"secretpassage", "bathroom", 862, 290, nullptr},
    {"secretpassage", "study", 86, 342, G(on(g, slot::studySecretDoorOpen))},
    {"study", "secretpassage", 861, 373, G(on(g, slot::studySecretDoorOpen))},
    {"study", "closeup_poster", 861, 373, G(!on(g, slot::studySecretDoorOpen))},
    {"study", "aroundcorner", 100, 320, G(on(g, slot::studyDoorOpen))},
    {"study", "closeup_safe", 580, 192, G(!on(g, slot::wallSafeOpen))},
    {"study", "closeup_insidesafe", 580, 192, G(on(g, slot::wallSafeOpen))},
    {"aroundcorner", "upstairshall", 930, 363, nullptr},
    {"aroundcorner", "study", 428, 320, G(on(g, slot::studyDoorOpen))},
    {"aroundcorner", "closeup_nook", 618, 420, G(on(g, slot::gargoyleJewelPlaced))},
    {"attic", "upstairshall", 480, 600, nullptr},
    {"attic", "closeup_trunklock", 572, 408, G(!on(g, slot::trunkOpen))},
    {"attic", "closeup_insidetrunk", 572, 408, G(on(g, slot::trunkOpen))},
    {"parlour", "foyer", 40, 363, nullptr},
    {"parlour", "kitchen", 652, 166, nullptr},
    {"parlour", "closeup_globe", 230, 360, G(!on(g, slot::globeSolved))},
    {"parlour", "closeup_falcons", 400, 70, G(!on(g, slot::fuseTaken))},
    {"parlour", "closeup_chess", 764, 442, nullptr},
    {"parlour", "closeup_ashes", 396, 360,
     G(on(g, slot::logInFireplace) && on(g, slot::boxBurnt) && !on(g, slot::fireBurning))},
    {"diningroom", "foyer", 900, 250, nullptr},
    {"diningroom", "closeup_gumball", 570, 350, nullptr},
    {"diningroom", "closeup_clock", 750, 150, G(!on(g, slot::clockSolved))},
    {"diningroom", "closeup_cuckoo", 750, 150, G(on(g, slot::clockSolved))},
    {"kitchen", "parlour", 480, 600, nullptr},
    {"kitchen", "backyard", 880, 400, nullptr},
    {"kitchen", "closeup_drawer", 260, 420,
     G(on(g, slot::drawerKnobFitted) && !on(g, slot::drawerRustyKeyTaken))},
    {"backyard", "kitchen", 480, 600, nullptr},
    {"backyard", "outsideshed", 275, 320, nullptr},
    {"backyard", "stump", 730, 400, nullptr},
    {"outsideshed", "backyard", 480, 600, nullptr},
    {"outsideshed", "insideshed", 460, 300, G(on(g, slot::shedDoorOpen))},
    {"outsideshed", "closeup_ear", 612, 190, nullptr},
    {"insideshed", "outsideshed", 36, 320, nullptr},
    {"stump", "backyard", 480, 600, nullptr},
    {"stump", "insidestump", 484, 344, G(on(g, slot::rodInStump))},
    {"insidestump", "stump", 112, 232, nullptr},
    {"insidestump", "closeup_runes", 426, 396, nullptr},
    {"basement", "foyer", 800, 363, nullptr},
    {"basement", "closeup_basementdoor", 220, 240, G(!on(g, slot::finalDoorOpen))},
};
#undef G

// The room each close-up's back button returns to.
const std::map<std::string, std::string> kParent = {
    {"closeup_loosebrick", "frontofhouse"}, {"closeup_keyhole", "foyer"},       {"closeup_painting", "foyer"},
    {"closeup_grate", "foyer"},             {"closeup_globe", "parlour"},       {"closeup_falcons", "parlour"},
    {"closeup_chess", "parlour"},           {"closeup_ashes", "parlour"},       {"closeup_gumball", "diningroom"},
    {"closeup_clock", "diningroom"},        {"closeup_cuckoo", "diningroom"},   {"closeup_drawer", "kitchen"},
    {"closeup_alphabet", "kitchen"},        {"closeup_ear", "outsideshed"},     {"closeup_runes", "insidestump"},
    {"closeup_butterfly", "bedroom1"},      {"closeup_drawing", "bedroom1"},    {"closeup_piggybank", "bedroom1"},
    {"closeup_underbed", "bedroom2"},       {"closeup_tub", "bathroom"},        {"closeup_poster", "study"},
    {"closeup_safe", "study"},              {"closeup_insidesafe", "study"},    {"wx_closeup_easteregg", "study"},
    {"closeup_nook", "aroundcorner"},       {"closeup_trunklock", "attic"},     {"closeup_insidetrunk", "attic"},
    {"closeup_basementdoor", "basement"},
};

// ---- What each step leaves behind ---------------------------------------------------------


// The slots (and items) a row's step leaves, so that a run cut short between the hint's
// file and the slots' is taken up again. Rows whose step sets nothing lasting answer None.
Effect effect(const shell::GameState& g, int row) {
    // Rows 29, 33 and 68 have no case and fall to None. The case labels are plain row numbers, so
    // inserting a row shifts the ones after it, both here and in goalFor.
    switch (row) {
    case 1: return doneIf(on(g, slot::looseBrickRemoved));
    case 2: return doneIf(on(g, slot::skeletonKeyTaken));
    case 3: return doneIf(on(g, slot::frontDoorOpen));
    case 4: return doneIf(on(g, slot::chessPieceTaken));
    case 5: return doneIf(on(g, slot::chessPieceReplaced));
    case 6: return doneIf(on(g, slot::chessSilverKeyTaken));
    case 7: return doneIf(on(g, slot::atticDoorUnlocked));
    case 8: return doneIf(on(g, slot::butterflyTaken));
    case 9: return doneIf(on(g, slot::trunkTilesSolved));
    case 10: return doneIf(on(g, slot::trunkOpen));
    case 11: return doneIf(on(g, slot::magnetTaken));
    case 12: return doneIf(on(g, slot::foyerRugFlipped));
    case 13: return doneIf(on(g, slot::magnetLowered));
    case 14: return doneIf(on(g, slot::tuningForkTaken));
    case 15: return doneIf(on(g, slot::shedDoorOpen));
    case 16: return doneIf(on(g, slot::malletTaken));
    case 17: return doneIf(on(g, slot::piggyBankBroken));
    case 18: return doneIf(on(g, slot::brassTokenTaken));
    case 19: return doneIf(on(g, slot::gumballTokenInserted));
    case 20: return doneIf(on(g, slot::gumballJewelTaken));
    case 21: return doneIf(on(g, slot::gargoyleJewelPlaced));
    case 22: return doneIf(on(g, slot::icePickTaken));
    case 23: return doneIf(on(g, slot::iceChipped));
    case 24: return doneIf(on(g, slot::wrenchTaken));
    case 25: return doneIf(on(g, slot::wrenchOnBolt));
    case 26: return doneIf(on(g, slot::bathroomPanelOpen));
    case 27: return doneIf(on(g, slot::carvedFalconTaken));
    case 28: return doneIf(on(g, slot::thirdFalconPlaced));
    case 30: return doneIf(on(g, slot::falconsSolved));
    case 31: return doneIf(on(g, slot::fuseTaken));
    case 32: return doneIf(on(g, slot::fuseFitted));
    case 34: return doneIf(on(g, slot::deskGoldenKeyTaken));
    case 35: return doneIf(on(g, slot::stairStepOpen));
    case 36: return doneIf(on(g, slot::ornateRodTaken));
    case 37: return doneIf(on(g, slot::rodInStump));
    case 38: return doneIf(on(g, slot::runesSolved));
    case 39: return doneIf(on(g, slot::clockSolved));
    case 40: return doneIf(on(g, slot::stopperTaken));
    case 41: return doneIf(on(g, slot::drainPlugged));
    case 42: return doneIf(on(g, slot::tubFilled));
    case 43: return doneIf(on(g, slot::fishBowlTaken));
    // Both must hold: the fish is in the tub and its bowl has left the satchel. If only one does,
    // the row still counts as undone.
    case 44: return doneIf(on(g, slot::goldfishInTub) && !holds(g, item::goldfishBowl));
    // Holding the water proves the step only while the bowl is in the satchel. After that the
    // burnt box with the fire out stands in for it, the same test as row 55; without it this row
    // would look undone again.
    case 45: return doneIf(holds(g, item::bowlOfWater) || (on(g, slot::boxBurnt) && !on(g, slot::fireBurning)));
    case 46: return doneIf(on(g, slot::logTaken));
    case 47: return doneIf(on(g, slot::matchesTaken));
    case 48: return doneIf(on(g, slot::logInFireplace));
    // Row 55 puts the fire out, so fireBurning alone would make this row look undone later. The
    // box burns only after the fire is lit, so boxBurnt proves this step as well.
    case 49: return doneIf(on(g, slot::fireBurning) || on(g, slot::boxBurnt));
    case 50: return doneIf(on(g, slot::studyDoorOpen));
    case 51: return doneIf(on(g, slot::posterSeen));
    case 52: return doneIf(on(g, slot::globeSolved));
    case 53: return doneIf(on(g, slot::sealedBoxTaken));
    case 54: return doneIf(on(g, slot::boxBurnt));
    case 55: return doneIf(on(g, slot::boxBurnt) && !on(g, slot::fireBurning));
    case 56: return doneIf(on(g, slot::weightTaken));
    case 57: return doneIf(on(g, slot::weightOnScales));
    case 58: return doneIf(on(g, slot::paperOneTaken));
    case 59: return doneIf(on(g, slot::silverKnobTaken));
    case 60: return doneIf(on(g, slot::drawerKnobFitted));
    case 61: return doneIf(on(g, slot::drawerRustyKeyTaken));
    case 62: return doneIf(on(g, slot::shedCabinetOpen));
    case 63: return doneIf(on(g, slot::paperTwoTaken));
    case 64: return doneIf(on(g, slot::wallSafeOpen));
    case 65: return doneIf(on(g, slot::safeIronKeyTaken));
    case 66: return doneIf(on(g, slot::basementDoorOpen));
    case 67: return doneIf(on(g, slot::finalDoorOpen));
    default: return Effect::None;
    }
}

// The row whose step puts an item into the satchel.
int producer(int it) {
    switch (it) {
    case item::skeletonKey: return hint::takeSkeletonKey;
    case item::chessPiece: return hint::takeChessPiece;
    case item::silverKey: return hint::takeSilverKey;
    case item::jeweledButterfly: return hint::takeButterfly;
    case item::magnetOnAString: return hint::takeMagnet;
    case item::tuningFork: return hint::takeTuningFork;
    case item::woodenMallet: return hint::takeMallet;
    case item::brassToken: return hint::takeBrassToken;
    case item::jewel: return hint::takeJewel;
    case item::icePick: return hint::takeIcePick;
    case item::wrench: return hint::takeWrench;
    case item::carvedFalcon: return hint::takeFalcon;
    case item::fuse: return hint::takeFuse;
    case item::goldenKey: return hint::takeGoldenKey;
    case item::ornateRod: return hint::takeOrnateRod;
    case item::drainStopper: return hint::takeStopper;
    case item::goldfishBowl: return hint::takeFishBowl;
    // The empty bowl is not picked up anywhere: it is what remains when the goldfish goes into the
    // tub. Filling it then gives the bowl of water, so each form of the bowl comes from its own
    // row.
    case item::emptyBowl: return hint::goldfishInTub;
    case item::bowlOfWater: return hint::fillEmptyBowl;
    case item::woodLog: return hint::takeLog;
    case item::matches: return hint::takeMatches;
    case item::sealedWoodenBox: return hint::takeSealedBox;
    case item::fiveOunceWeight: return hint::takeWeight;
    case item::paperOne: return hint::takePaperOne;
    case item::silverKnob: return hint::takeSilverKnob;
    case item::rustyKey: return hint::takeRustyKey;
    case item::paperTwo: return hint::takePaperTwo;
    case item::ironKey: return hint::takeIronKey;
    default: return 0;
    }
}


// Gives the shared Walker what is particular to this house: the ways out of a scene, what each row
// leaves, which row gives an item and how each step is done. It has no fields of its own.
// trunkTiles, falcons, runes and safe read the slots when they run, so a puzzle left half done is
// carried on from where it stands.
class WxWalker : public Walker {
public:
    WxWalker(eng::Engine& e, shell::Shell& s, eng::Harness& h, const Options& o) : Walker(e, s, h, o, "wx") {}

protected:
    int lastRow() const override { return wx::kHintCount; }
    Effect effectOf(int row) const override { return effect(g(), row); }
    int producer(int it) const override { return walk::producer(it); }
    std::string gistOf(int row) const override {
        const wx::HintStep* h = wx::hintStep(row);
        return h ? std::string(h->gist) : "?";
    }
    std::vector<Hop> hopsFrom(const std::string& from) override {
        std::vector<Hop> out;
        for (const Exit& e : kExits)
            if (from == e.from && (!e.gate || e.gate(g()))) out.push_back({e.to, e.x, e.y});
        // No close-up is the starting scene of a kExits entry, so this is its only way out, and
        // the hop names a destination without a point to tap. closeup_alphabet and
        // wx_closeup_easteregg are listed although no exit leads to them, which lets a play that
        // begins there get back to a room.
        if (auto p = kParent.find(from); p != kParent.end()) out.push_back({p->second});
        return out;
    }

private:
    bool on(int s) const { return Walker::on(s); }
    double num(const shell::GameState&, int s, double fallback) const { return Walker::num(s, fallback); }
    // Members named on hide the free on(g, s) that the gates and effect use, so the two-argument
    // form has to be offered again inside the class. The state passed in is ignored; the answer is
    // whatever Walker::on gives.
    bool on(const shell::GameState&, int s) const { return Walker::on(s); }

    void trunkTiles() {
        int taps = 0;
        for (int n = 1; n <= wx::TrunkLock::kTiles; ++n) {
            // The double modulo folds a stored count of quarter turns into 0..3, negative ones
            // included: 5 gives 1 and -1 gives 3. An unset slot reads as 0, which is upright.
            const int t = ((static_cast<int>(num(g(), slot::trunkTile1 + n - 1, 0)) % 4) + 4) % 4;
            const eng::Vec2 c = wx::TrunkLock::tileCentre(n);
            // Taps turn a tile one way only, so the rest of the circle is tapped out: t = 1 takes
            // 3 taps, t = 3 takes 1, and the outer modulo makes t = 0 take none.
            for (int k = 0; k < (4 - t) % 4; ++k, ++taps) tap(c.x, c.y);
        }
        // Every tile upright but the lid not yet solved: a whole turn of one tile checks it.
        if (taps == 0)
            for (int k = 0; k < 4; ++k) tap(wx::TrunkLock::tileCentre(1).x, wx::TrunkLock::tileCentre(1).y);
    }
    // Sets the four falcons to the frames in F::kCode, each with the fewest taps from where it
    // stands. A tap moves a falcon one stop forward, so distances are counted in one direction and
    // wrap round.
    void falcons() {
        using F = wx::Falcons;
        int total = 0;
        for (int f = 1; f <= 4; ++f) {
            const double v = num(g(), slot::falcon1Turn + f - 1, F::kStops - 1);
            // NaN and infinity have no defined conversion to int, so they are taken as kStops - 1,
            // the same as an unset slot. A finite value is floored and wrapped, so -1 also becomes
            // kStops - 1.
            const int turn = std::isfinite(v) ? ((static_cast<int>(std::floor(v)) % F::kStops) + F::kStops) % F::kStops
                                              : F::kStops - 1;
            // The slot runs one ahead of the stop on show: a turn of 1 means stop 0, and a turn of
            // 0 means the last stop, kStops - 1.
            const int shownStop = (turn + F::kStops - 1) % F::kStops;
            // Several stops may show the wanted frame, so each is measured and the nearest kept.
            // The distance wraps: from stop 1 to stop 0 is kStops - 1 taps. Should no stop match,
            // best stays at kStops and the falcon goes round once.
            int best = F::kStops;
            for (int s = 0; s < F::kStops; ++s)
                if (F::frameOfStop(s) == F::kCode[static_cast<size_t>(f - 1)])
                    best = std::min(best, ((s - shownStop) % F::kStops + F::kStops) % F::kStops);
            for (int k = 0; k < best && !on(g(), slot::falconsSolved); ++k, ++total)
                tap(F::kFalconX[static_cast<size_t>(f - 1)], F::kFalconY);
        }
        // Already at the code: a whole round of one falcon comes back to it and checks it.
        for (int k = 0; total == 0 && k < F::kStops && !on(g(), slot::falconsSolved); ++k)
            tap(F::kFalconX[0], F::kFalconY);
    }
    // A tap switches a stone, so only those whose light differs from the answer are tapped. With 1
    // and 5 lit, the taps go to 1, 8, 9 and 12, and 5 is left alone.
    void runes() {
        constexpr eng::Vec2 kStone[12] = {{610, 120}, {688, 180}, {720, 304}, {688, 446}, {600, 514}, {464, 544},
                                          {332, 516}, {270, 448}, {232, 306}, {276, 170}, {336, 116}, {472, 70}};
        auto inAnswer = [](int n) { return n == 5 || n == 8 || n == 9 || n == 12; };
        int taps = 0;
        for (int n = 1; n <= 12; ++n)
            if (on(g(), slot::runeStone1Lit + n - 1) != inAnswer(n)) {
                tap(kStone[n - 1].x, kStone[n - 1].y);
                ++taps;
            }
        // The stones already agree with the answer but the row is still to do. Stone 5, at index
        // 4, is put out and lit again, so the second tap brings the answer back as a fresh change.
        if (taps == 0)
            for (int k = 0; k < 2; ++k) tap(kStone[4].x, kStone[4].y);
    }
    // Both knobs run on a circle of radius 310 round (480, 260). The wanted height fixes the angle
    // by asin, and the cosine gives x: 329 is 69 below the centre, so the hour knob goes to about
    // x = 178 on the left; 228 is 32 above it, so the minute knob goes to about x = 788 on the
    // right.
    void clock() {
        // Each knob carried along its arc to a height inside its hand's window.
        const double hourA = std::asin((329.0 - 260) / 310), minuteA = std::asin((228.0 - 260) / 310);
        const eng::Vec2 h = at("closeup_clock_hourknob");
        drag(h.x, h.y, 480 - 310 * std::cos(hourA), 329.5);
        // If the first drag has already ended the close-up, the minute knob is neither looked up
        // nor dragged in the scene that follows.
        if (scene() != "closeup_clock") return;
        const eng::Vec2 m = at("closeup_clock_minuteknob");
        drag(m.x, m.y, 480 + 310 * std::cos(minuteA), 228.5);
        settle();
    }
    void globe() {
        // Each handle swung to its colour: the finger well below the pivot, at the angle the
        // handle should take less 180 degrees.
        const double angles[4] = {275, 290, 300, 258};
        const eng::Vec2 pivots[4] = {{194, 142}, {402, 172}, {610, 172}, {818, 142}};
        for (int n = 1; n <= 4 && scene() == "closeup_globe"; ++n) {
            const eng::Vec2 grab = at("closeup_globe_handle" + std::to_string(n));
            const eng::Vec2 p = pivots[n - 1];
            // For handle 1, 275 - 180 gives 95 degrees. With y growing downward, the finger ends
            // 250 points from the pivot at about (172, 391), below it and slightly to the left.
            const double a = (angles[n - 1] - 180) * std::numbers::pi / 180;
            drag(grab.x, grab.y, p.x + 250 * std::cos(a), p.y + 250 * std::sin(a));
        }
        settle();
    }
    void safe() {
        // Slider positions 5, 4 and 2 of 11, 20 points apart from 470 up: the middle of each band.
        const double targets[3] = {380, 400, 440};
        for (int n = 1; n <= 3 && scene() == "closeup_safe"; ++n) {
            // An unset slider counts as position 1, and a stray value is clamped, so the height
            // worked out from it stays between 470 and 270.
            const int pos = std::clamp(static_cast<int>(num(g(), slot::safeSlider1 + n - 1, 1)), 1, 11);
            const double y = 470 - 20.0 * (pos - 1);
            const eng::Vec2 grab = at("closeup_safe_slider" + std::to_string(n));
            // The grab point need not be at the slider's worked-out height, so the gap between the
            // two is kept to the end of the drag. With slider 1 at position 1, y is 470; grabbed
            // at 465, it is let go at 375, which aims the slider itself at 380.
            drag(grab.x, grab.y, grab.x, targets[n - 1] + (grab.y - y));
        }
        settle();
    }
    void dials() {
        // The dials start square on every visit; a visit already turned is left and entered again.
        if (!fresh()) {
            move({"basement"});
            // This is the same point as the kExits entry for the close-up, so the two have to
            // change together.
            move({"closeup_basementdoor", 220, 240});
            if (scene() != "closeup_basementdoor") return;
        }
        // Left dial to 180 (middle 270, right 0), middle to 40 (left 50), right to 130
        // (middle 270): every lamp at its mark.
        const double r = 20, d = std::numbers::pi / 180;
        // Turning one dial moves its neighbour, so the order counts. Each press starts at the
        // angle its dial has by then: 0 for the left, 270 for the middle (straight above, as y
        // grows downward), 0 for the right. The three end at 50, 270 and 130.
        drag(170 + r, 178, 170 - r, 178.5);
        drag(480, 238 - r, 480 + r * std::cos(40 * d), 238 + r * std::sin(40 * d));
        drag(790 + r, 178, 790 + r * std::cos(130 * d), 178 + r * std::sin(130 * d));
        settle();
    }

    // Turns a row into the next thing to do for it. needing names an item the step uses and
    // needingRow a row it builds on. Steps given as lambdas read the slots when they run, not when
    // the goal is built. Arguments are evaluated before the wrapper is entered, so building a goal
    // must not itself tap or drag.
    Goal goalFor(int row) override {
        const shell::GameState& s = g();
        switch (row) {
        case 1: return tapStep(1, "closeup_loosebrick", 539, 335);
        case 2: return needingRow(1, tapStep(2, "closeup_loosebrick", 510, 255));
        case 3: return needing(item::skeletonKey, useStep(3, "frontofhouse", item::skeletonKey, 414, 236));
        case 4: return tapStep(4, "closeup_underbed", 590, 468);
        case 5: return needing(item::chessPiece, useStep(5, "closeup_chess", item::chessPiece, 432, 198));
        case 6: return needingRow(5, tapStep(6, "closeup_chess", 608, 360));
        case 7: return needing(item::silverKey, useStep(7, "upstairshall", item::silverKey, 193, 285));
        case 8: return tapStep(8, "closeup_butterfly", 680, 152);
        case 9: return goal(9, "closeup_trunklock", [this] { trunkTiles(); });
        case 10:
            return needingRow(9, needing(item::jeweledButterfly,
                                         useStep(10, "closeup_trunklock", item::jeweledButterfly, 478, 234)));
        case 11: return needingRow(10, tapStep(11, "closeup_insidetrunk", 480, 398));
        case 12: return tapStep(12, "foyer", 338, 470);
        case 13:
            return needingRow(12, needing(item::magnetOnAString,
                                          useStep(13, "closeup_grate", item::magnetOnAString, 492, 268)));
        case 14: return needingRow(13, tapStep(14, "closeup_grate", 616, 348));
        case 15: return needing(item::tuningFork, useStep(15, "closeup_ear", item::tuningFork, 480, 320));
        case 16: return needingRow(15, tapStep(16, "insideshed", 618, 366));
        case 17: return needing(item::woodenMallet, useStep(17, "bedroom1", item::woodenMallet, 898, 270));
        case 18: return needingRow(17, tapStep(18, "closeup_piggybank", 614, 348));
        case 19: return needing(item::brassToken, useStep(19, "closeup_gumball", item::brassToken, 482, 64));
        case 20:
            return needingRow(19, goal(20, "closeup_gumball", [this] {
                                  if (!on(g(), slot::gumballCrankTurned)) tap(482, 182);  // the jewel drops
                                  tap(480, 456);
                              }));
        case 21: return needing(item::jewel, useStep(21, "aroundcorner", item::jewel, 656, 276));
        case 22: return needingRow(21, tapStep(22, "closeup_nook", 582, 446));
        case 23:
            // The freezer door and the ice share one point. A shut freezer gets a tap to open it
            // before the pick is used there; an open one goes straight to the pick.
            return needing(item::icePick, goal(23, "kitchen", [this] {
                               if (!on(g(), slot::freezerOpen)) tap(486, 232);
                               useOn(item::icePick, 486, 232);
                           }));
        case 24:
            return needingRow(23, goal(24, "kitchen", [this] {
                                  if (!on(g(), slot::freezerOpen)) tap(486, 232);
                                  tap(486, 232);
                              }));
        case 25: return needing(item::wrench, useStep(25, "bathroom", item::wrench, 492, 256));
        case 26: return needingRow(25, tapStep(26, "bathroom", 492, 256));
        case 27: return tapStep(27, "insideshed", 828, 424);
        case 28: return needing(item::carvedFalcon, useStep(28, "closeup_falcons", item::carvedFalcon, 586, 176));
        case 29: return goal(29, "closeup_drawing", [this] { settle(); });
        case 30: return needingRow(28, needingRow(29, goal(30, "closeup_falcons", [this] { falcons(); })));
        case 31: return needingRow(30, tapStep(31, "closeup_falcons", 480, 424));
        case 32:
            return needing(item::fuse, goal(32, "secretpassage", [this] {
                               if (!on(g(), slot::fuseBoxOpen)) tap(512, 210);
                               useOn(item::fuse, 512, 210);
                           }));
        case 33:
            // effect has no slot test for row 33, so retired(33) is what tells whether the first
            // tap moved the handle the right way.
            return needingRow(32, goal(33, "secretpassage", [this] {
                                  tap(285, 148);
                                  // Found raised, the tap lowered it: the next raises it.
                                  if (!retired(33)) tap(285, 148);
                              }));
        case 34:
            if (!on(s, slot::studySecretDoorOpen) && !on(s, slot::studyDoorOpen)) return raiseHandle(34);
            return tapStep(34, "study", 452, 456);
        case 35: return needing(item::goldenKey, useStep(35, "closeup_keyhole", item::goldenKey, 492, 288));
        case 36: return needingRow(35, tapStep(36, "closeup_keyhole", 492, 288));
        case 37: return needing(item::ornateRod, useStep(37, "stump", item::ornateRod, 484, 344));
        case 38: return needingRow(37, goal(38, "closeup_runes", [this] { runes(); }));
        case 39: return needingRow(38, goal(39, "closeup_clock", [this] { clock(); }));
        case 40: return needingRow(39, tapStep(40, "closeup_cuckoo", 290, 350));
        case 41: return needing(item::drainStopper, useStep(41, "closeup_tub", item::drainStopper, 268, 134));
        case 42: return needingRow(41, tapStep(42, "closeup_tub", 90, 120));
        case 43: return tapStep(43, "bedroom2", 897, 299);
        case 44:
            // Rows 44 and 45 use the same spot on the tub: the fish leaves its bowl there first,
            // then the empty bowl is filled.
            return needingRow(42, needing(item::goldfishBowl, useStep(44, "closeup_tub", item::goldfishBowl, 740, 300)));
        case 45: return needing(item::emptyBowl, useStep(45, "closeup_tub", item::emptyBowl, 740, 300));
        case 46: return tapStep(46, "outsideshed", 838, 390);
        case 47: return tapStep(47, "diningroom", 407, 491);
        // One point of the fireplace serves four steps in turn: log (48), matches (49), box (54)
        // and water (55). Once the box is burnt and the fire out, it becomes the exit to
        // closeup_ashes, which is why row 56 builds on row 55.
        case 48: return needing(item::woodLog, useStep(48, "parlour", item::woodLog, 396, 360));
        case 49: return needingRow(48, needing(item::matches, useStep(49, "parlour", item::matches, 396, 360)));
        case 50:
            // Unlike row 34, this tests the secret door alone: the study's own door is what the
            // step opens from inside, so it cannot be the way in.
            if (!on(s, slot::studySecretDoorOpen)) return raiseHandle(50);
            return tapStep(50, "study", 100, 320);
        // Closing the secret door also shuts the way in from the passage. The walk to the poster
        // then goes by aroundcorner, whose exit to the study needs studyDoorOpen, the slot row 50
        // leaves.
        case 51:
            // The poster hangs behind the secret door: the handle down closes it.
            if (on(s, slot::studySecretDoorOpen)) return {0, "secretpassage", [this] { tap(285, 148); }};
            return goal(51, "closeup_poster", [this] { settle(); });
        case 52: return needingRow(51, goal(52, "closeup_globe", [this] { globe(); }));
        case 53: return needingRow(52, tapStep(53, "parlour", 194, 318));
        case 54:
            return needingRow(49, needing(item::sealedWoodenBox, useStep(54, "parlour", item::sealedWoodenBox, 396, 360)));
        case 55:
            return needingRow(54, needing(item::bowlOfWater, useStep(55, "parlour", item::bowlOfWater, 396, 360)));
        case 56: return needingRow(55, tapStep(56, "closeup_ashes", 494, 204));
        case 57: return needing(item::fiveOunceWeight, useStep(57, "study", item::fiveOunceWeight, 648, 408));
        case 58: return tapStep(58, "closeup_painting", 158, 156);
        case 59: return tapStep(59, "closeup_nook", 340, 434);
        case 60: return needing(item::silverKnob, useStep(60, "kitchen", item::silverKnob, 260, 420));
        case 61: return needingRow(60, tapStep(61, "closeup_drawer", 484, 296));
        case 62: return needing(item::rustyKey, useStep(62, "insideshed", item::rustyKey, 860, 216));
        case 63: return needingRow(62, tapStep(63, "insideshed", 860, 216));
        // The slider targets in safe() are fixed, so nothing is read from the two papers; rows 58
        // and 63 only set the order.
        case 64: return needingRow(58, needingRow(63, goal(64, "closeup_safe", [this] { safe(); })));
        case 65: return needingRow(64, tapStep(65, "closeup_insidesafe", 438, 432));
        case 66: return needing(item::ironKey, useStep(66, "foyer", item::ironKey, 208, 244));
        case 67: return needingRow(66, goal(67, "closeup_basementdoor", [this] { dials(); }));
        // Row 68 comes here, as does any number outside 1 to 67.
        default: return needingRow(67, goal(68, "basement", [this] { finalDoor(); }));
        }
    }
    // The study is reached by the secret door until its own door is open.
    Goal raiseHandle(int row) {
        // The handle depends on the fuse here just as in row 33. With none fitted, the goal
        // becomes that of row 32, which itself asks for the fuse.
        if (!on(g(), slot::fuseFitted)) return goalFor(32);
        (void)row;
        // The goal carries row 0, not the row asked for, because the tap only opens a way. Once
        // the secret door is open, goalFor on the same row passes its door test and gives the real
        // step.
        return {0, "secretpassage", [this] { tap(285, 148); }};
    }

    // The tap lands where closeup_basementdoor used to open. With finalDoorOpen on, that exit's
    // gate is off, and the tap has to lead to the scene named ending; any other scene is reported
    // as a failure.
    void finalDoor() {
        tap(220, 240);
        if (scene() != "ending") fail("the final door does not lead to the ending");
        leftForEnding();
    }
};

}  // namespace

// WxWalker sits in an unnamed namespace, so other sources get one only through this factory, which
// make calls for "wx". The caller owns the result.
std::unique_ptr<Walker> makeWxWalker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                                     const Options& options) {
    return std::make_unique<WxWalker>(engine, shell, harness, options);
}

}  // namespace walk
