// First-run settings and the new-game value of every state slot. A state slot is a boolean
// (new game: false) unless a run below gives it a number.
#include <vector>

#include "shell/files.h"
#include "shell/state.h"

namespace shell {

namespace {

// A run of numeric slots from `first`: either the listed values in slot order, or `count`
// copies of one value.
struct Run {
    int first;
    std::vector<double> values;
};

Run same(int first, int last, double v) { return {first, std::vector<double>(static_cast<size_t>(last - first + 1), v)}; }

const std::vector<Run>& wxRuns() {
    static const std::vector<Run> runs = {
        {21, {2, 3, 1, 2, 1, 0, 1, 2, 1, 3, 1, 2, 1, 0, 1, 3}},  // trunk-lid tiles
        same(83, 85, 1),                                         // safe sliders
        same(90, 91, 0),
        {94, {198, 126, 758, 394}},  // clock knobs
        same(101, 104, 7),           // falcon stops
        {110, {289, 280, 274, 266}}, // globe handles
    };
    return runs;
}

const std::vector<Run>& qzRuns() {
    static const std::vector<Run> runs = {
        same(5, 20, 0),  // stone-door cells
        same(24, 27, 0),
        {52, {0}},  // waterfall blows
        {64, {1}},  // vine stage
        {66, {0, 1, 0, 1, 4, 3, 2, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 1, 2, 0, 1, 1, 3, 4}},  // circuit tiles
        {98, {9}},  // blue dial
        {99, {0}},  // red dial
        same(127, 131, 0),
        {134, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},    // rock-face grid
        {165, {8, 1, 3, 5, 2, 6, 4, 7}},
        {174, {3, 12, 4, 9, 11, 8, 5, 2, 6, 1, 10, 7}},    // winter puzzle
        {187, {10, 2, 9, 6, 11, 1, 8, 4, 7, 3, 12, 5}},    // summer puzzle
        {200, {4, 10, 2, 7, 1, 12, 9, 6, 8, 3, 11, 5}},    // autumn puzzle
        same(213, 218, 0),                                 // buried-box dials
        same(222, 233, 0),                                 // dirty-floor tiles
        {236, {0, 1, 3, 4, 0, 0, 4, 0}},                   // chest blocks
        same(245, 248, 52),                                // cave posts
        {256, {0}},
        {257, {0}},
        {277, {10, 2, 9, 6, 11, 1, 8, 4, 7, 3, 12, 5}},    // spring puzzle
    };
    return runs;
}

const std::vector<Run>& vhRuns() {
    static const std::vector<Run> runs = {
        same(3, 14, 0),                                                        // mantel blocks
        {33, {4, 2, 9, 14, 11, 13, 8, 16, 7, 15, 12, 5, 1, 6, 3, 10}},         // blacksmith door
        same(52, 63, 0),                                                       // abacus
        {75, {1, 2, 1, 3, 1, 2, 2, 1, 0, 3, 1, 2, 3, 1, 0, 1, 2, 2, 1}},       // pipes
        {101, {0, 90, 135}},                                                   // planet rings
        same(104, 106, 0),
        {108, {0, 1, 2, 3}},                                                   // rope marks
        {121, {9, 7, 4, 6, 8, 4}},                                             // peg boards
        {140, {0}},
        {142, {0}},
        {146, {3, 5, 6, 7, 1, 2, 4}},                                          // books
        {162, {2, 1, 0, 1}},                                                   // alchemy wheels
        same(175, 183, 0),                                                     // bell-tower lights
        {199, {4, 2, 9, 14, 17, 12, 8, 16, 7, 15, 13, 5, 1, 6, 3, 10, 11}},    // octopus picture
        {237, {7, 1, 3, 8, 4, 5, 9, 6, 2}},                                    // bottles
        {255, {2, 2, 2, 1, 1, 1, 1, 0, 1}},                                    // shell board
        {264, {1, 2, 3, 4, 5, 6, 7}},                                          // scale weights
        {291, {2, 2, 2, 2, 2, 1}},                                             // turtle limbs
        same(298, 313, 1),                                                     // gem tiles
    };
    return runs;
}

const std::vector<Run>& runsOf(const std::string& game) {
    if (game == "wx") return wxRuns();
    if (game == "qz") return qzRuns();
    return vhRuns();
}

}  // namespace

Value firstRunSetting(int s) {
    switch (s) {
        case 1: case 9: case 17: return Value(false);
        case 2: return Value(0.45);
        case 3: return Value(0.8);
        case 4: return Value("frontofhouse");
        case 12: return Value("frontgate");
        case 20: return Value("vh_intro1");
        case 5: case 13: case 21: return Value("en");
        case 6: case 14: case 22: case 23: return Value(1);
        case 8: return Value(3);
        case 15: return Value("aut");
        case 16: return Value(2);
        case 24: return Value(5);
        default: return Value();  // the reserved slots 7, 10, 11, 18, 19
    }
}

Value resetSlotValue(const std::string& game, int s) {
    for (const Run& r : runsOf(game)) {
        const int off = s - r.first;
        if (off >= 0 && off < static_cast<int>(r.values.size())) return Value(r.values[static_cast<size_t>(off)]);
    }
    return Value(false);
}

void fillResetState(GameState& g) {
    if (g.gameData.size() != g.slotCount) g.gameData = SlotArray<Value>(g.slotCount, Value(false));
    for (int i = 1; i <= g.slotCount; ++i) g.gameData[i] = resetSlotValue(g.id, i);
}

}  // namespace shell
