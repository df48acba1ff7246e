// Game three's board close-ups entered with their slots as the state loader reads them from the
// input: no crash, every piece on its board once the build and each move have run their course,
// and every board a move saves is one the checked reader takes as it stands.
//
// Input: the board (first byte), an item held (second byte; 0: none), three taps (a design
// point of two bytes each), then game three's state file.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "games/vh/board.h"
#include "games/vh/closeup_pegs.h"
#include "games/vh/state.h"
#include "shell/hud.h"
#include "shell/satchel.h"

namespace {

namespace slot = vh::slot;

struct Scene {
    const char* name;
    std::vector<int> boards;  // the first slot of each board the scene saves
};
const std::vector<Scene> kScenes = {
    {"vh_closeup_blacksmithdoorpuzzle", {slot::blacksmithTilePos1}},
    {"vh_closeup_octopus", {slot::octopusCell1}},
    {"vh_closeup_books", {slot::bookPos1}},
    {"vh_closeup_alchemypuzzle", {slot::alchemyBottlePos1}},
    {"vh_closeup_gems", {slot::gemTileHidden1}},
    {"vh_closeup_pegpuzzle1", {slot::pegBall1Col, slot::pegBall1Row}},
    {"vh_closeup_pegpuzzle2", {slot::pegBall2Col, slot::pegBall2Row}},
    {"vh_closeup_pegpuzzle3", {slot::pegBall3Col, slot::pegBall3Row}},
    {"vh_closeup_shellpuzzle", {slot::shellCell1}},
    {"vh_closeup_pipepuzzle", {slot::pipeTurns1}},
    {"vh_closeup_abacus", {slot::abacusBeadSide1}},
    {"vh_closeup_alchemydoor", {slot::alchemyDoorWheel1}},
    {"vh_closeup_piano", {slot::pianoRound}},
    {"vh_closeup_planetpuzzle", {slot::planetRingAngle1, slot::planetRingStopped1}},
    {"vh_closeup_ropes", {slot::ropeMark1}},
    {"vh_closeup_turtle", {slot::turtleLimbPos1}},
    {"vh_closeup_scales", {slot::scaleWeightPos1}},
    {"vh_closeup_mantel", {slot::mantelBlock1}},
    {"vh_closeup_belltowerdoor", {slot::belltowerLight1}},
};

// The saved file's slots, as numbers where they are numbers.
std::vector<std::optional<double>> savedSlots(fuzz::World& w) {
    std::vector<std::optional<double>> out(vh::kSlotCount + 1);
    const auto lines = w.docs().readLines(shell::Files::gameDataFile("vh")).value_or(std::vector<std::string>{});
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(vh::kSlotCount); ++i) {
        char* end = nullptr;
        const double v = std::strtod(lines[i].c_str(), &end);
        if (!lines[i].empty() && end && *end == 0) out[i + 1] = v;
    }
    return out;
}

// A board the checked reader takes as it stands.
bool sound(const std::vector<std::optional<double>>& s, const vh::Board& b) {
    std::vector<double> pieces, reset;
    for (int i = 0; i < b.count; ++i) {
        const auto& v = s[static_cast<size_t>(b.first + i)];
        if (!v || !std::isfinite(*v)) return false;
        if (b.kind != vh::BoardKind::Angle && std::floor(*v) != *v) return false;
        pieces.push_back(*v);
        reset.push_back(vh::resetValue(b.first + i).numberOr(0));
    }
    switch (b.kind) {
    case vh::BoardKind::Angle: return true;
    case vh::BoardKind::Rearrangement:
        std::sort(pieces.begin(), pieces.end());
        std::sort(reset.begin(), reset.end());
        return pieces == reset;
    case vh::BoardKind::Range:
    case vh::BoardKind::Counter:
        for (double v : pieces)
            if (v < b.min || v > b.max) return false;
        return true;
    }
    return false;
}

// The rule the peg boards keep beyond the reader's: a ball saved by a move rests on an empty
// cell, never on a peg or the star.
bool ballRests(const std::vector<std::optional<double>>& s, const vh::pegs::Board& b) {
    const auto& c = s[static_cast<size_t>(b.colSlot)];
    const auto& r = s[static_cast<size_t>(b.rowSlot)];
    return c && r && vh::pegs::contentAt(b, {static_cast<int>(*c), static_cast<int>(*r)}) == vh::pegs::Content::Empty;
}

void settle(fuzz::World& w) {
    for (int i = 0; i < 1200 && w.sh->state.busy > 0; ++i) w.engine->step();
    // A win falls due 10 ms after its move.
    w.engine->step(2);
    for (int i = 0; i < 1200 && w.sh->state.busy > 0; ++i) w.engine->step();
}

// Every piece on its board while the board is shown; the toggle boards' cells lit or dark.
void checkPieces(fuzz::World& w, const Scene& sc) {
    if (w.sh->scenarch.currentName() != sc.name) return;
    eng::Group* here = w.sh->scenarch.currentScene();
    if (auto* b = dynamic_cast<vh::BoardCloseUp*>(here)) {
        FUZZ_CHECK(b->piecesInside());
        return;
    }
    for (int k = 1; k <= 12; ++k)
        if (const eng::DisplayObject* cell = here->find(std::string(sc.name) + "_cell" + std::to_string(k)))
            FUZZ_CHECK(cell->alpha == 0 || cell->alpha == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 8;
    if (size < kHeader) return 0;
    const Scene& sc = kScenes[data[0] % kScenes.size()];
    const int held = data[1] % (vh::kItemCount + 1);

    fuzz::World w;
    w.sh->startUp();
    w.engine->step();
    w.put(shell::Files::gameDataFile("vh"), fuzz::bytes(data + kHeader, size - kHeader));
    w.sh->enterGame("vh");
    w.engine->step();
    shell::GameState& g = w.game();
    if (held > 0) {
        g.inv.push_back(g.invname(held));
        w.sh->state.currentInv = g.invname(held);
    }
    w.sh->changeScene(sc.name);
    settle(w);
    checkPieces(w, sc);

    for (size_t t = 0; t < 3; ++t) {
        const double x = data[2 + 2 * t] * 960.0 / 256, y = data[3 + 2 * t] * 640.0 / 256;
        const auto before = savedSlots(w);
        const eng::Vec2 p = w.sh->scenarch.designToDevice(x, y);
        w.engine->queueTouch(eng::TouchPhase::Began, p.x, p.y);
        w.engine->step();
        w.engine->queueTouch(eng::TouchPhase::Ended, p.x, p.y);
        settle(w);
        checkPieces(w, sc);
        const auto after = savedSlots(w);
        bool anyMoved = false;
        for (int first : sc.boards) {
            const vh::Board* b = vh::boardOf(first);
            FUZZ_CHECK(b);
            bool moved = false;
            for (int i = 0; i < b->count; ++i) {
                const auto n = static_cast<size_t>(first + i);
                moved = moved || before[n] != after[n];
            }
            if (moved) FUZZ_CHECK(sound(after, *b));
            anyMoved = anyMoved || moved;
        }
        for (const vh::pegs::Board& b : vh::pegs::kBoards)
            if (anyMoved && b.scene == std::string(sc.name)) FUZZ_CHECK(ballRests(after, b));
    }
    return 0;
}
