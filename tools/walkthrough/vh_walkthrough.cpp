#include "tools/walkthrough/vh_walkthrough.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "games/vh/state.h"

namespace walk::vh {

namespace {

namespace slot = ::vh::slot;
namespace item = ::vh::item;
namespace hint = ::vh::hint;

// ---- The world ----------------------------------------------------------------------------

// The ways between the scenes built so far, each a spot of its scene.
#define G(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
const Exit kExits[] = {
    {"vh_intro1", "vh_intro2", 0, 0, nullptr, "vh_intro1_door"},
    {"vh_intro1", "vh_closeup_mantel", 0, 0, G(!on(g, slot::mantelSolved)), "vh_intro1_mantel"},
    {"vh_intro1", "vh_shrine1", 0, 0, G(on(g, slot::fireplacePortalOpen)), "vh_intro1_fireplace"},
    {"vh_intro2", "vh_intro1", 0, 0, nullptr, "vh_intro2_back"},
    {"vh_intro2", "vh_closeup_magicbox", 0, 0, G(!on(g, slot::magicBoxOpened)), "vh_intro2_magicbox"},
    {"vh_shrine1", "vh_closeup_frog", 0, 0, G(!on(g, slot::frogMet)), "vh_shrine1_frog"},
    {"vh_mountain4", "vh_closeup_sorceress", 0, 0, G(!on(g, slot::sorceressMet)), "vh_mountain4_talkscreen"},
};
#undef G

// Out of a close-up: the back button to the location it was opened from, or a talk's continue.
const std::map<std::string, Way> kWays = {
    {"vh_closeup_mantel", {"vh_intro1", ""}},
    {"vh_closeup_magicbox", {"vh_intro2", ""}},
    {"vh_closeup_frog", {"vh_shrine1", "vh_closeup_frog_continue"}},
    {"vh_closeup_sorceress", {"vh_mountain4", "vh_closeup_sorceress_continue"}},
};

constexpr std::array<int, 7> kMantelCode = {2, 3, 5, 6, 8, 10, 12};
constexpr std::array<int, 5> kBallOrder = {2, 5, 3, 4, 1};

// ---- What each step leaves behind ---------------------------------------------------------

bool effect(const shell::GameState& g, int row) {
    switch (row) {
    case hint::readMagicBoxNote: return on(g, slot::magicBoxOpened);
    case hint::setMantelBlocks: return on(g, slot::mantelSolved);
    case hint::talkToFrog: return on(g, slot::frogMet);
    case hint::crackPowerTubes: return on(g, slot::leftTubeBroken) && on(g, slot::rightTubeBroken);
    default: return true;
    }
}

// ---- The player ---------------------------------------------------------------------------

class Kingdom : public Walker {
public:
    Kingdom(eng::Engine& e, shell::Shell& s, eng::Harness& h, const Options& o) : Walker(e, s, h, o, "vh") {}

private:
    std::span<const Exit> exits() const override { return kExits; }
    const std::map<std::string, Way>& ways() const override { return kWays; }
    int nextRow() const override { return walk::vh::nextRow(sh_); }
    bool effect(int row) const override { return vh::effect(g(), row); }
    int hintCount() const override { return ::vh::kHintCount; }
    std::string_view gist(int row) const override {
        const ::vh::HintStep* h = ::vh::hintStep(row);
        return h ? h->gist : "?";
    }
    std::string endingScene() const override { return "vh_ending"; }

    bool showing(const std::string& name) {
        eng::Group* here = sh_.scenarch.currentScene();
        eng::DisplayObject* o = here ? here->find(name) : nullptr;
        return o && o->alpha > 0;
    }

    // A talk ends at its continue, once the button is almost in.
    void continueTalk() {
        const std::string button = scene() + "_continue";
        if (!runUntil([&] { return sh_.state.busy == 0 && shown(button, 0.9); }, 10000)) fail("no " + button);
        tapName(button);
        settle();
    }

    void mantel() {
        int taps = 0;
        for (int k = 1; k <= 12; ++k) {
            const std::string cell = "vh_closeup_mantel_cell" + std::to_string(k);
            const bool wanted = std::find(kMantelCode.begin(), kMantelCode.end(), k) != kMantelCode.end();
            const bool lit = showing(cell);
            if (lit == wanted) continue;
            tapSpot(cell);
            ++taps;
            if (scene() != "vh_closeup_mantel") break;
        }
        // Already set: the board opens by itself a second after the build.
        if (taps == 0) stepMs(1200);
        settle();
    }

    void talkToFrog() {
        tapSpot("vh_shrine1_frog");
        if (scene() != "vh_closeup_frog") fail("the frog does not talk");
        continueTalk();
    }

    // The summit first asks for the talk; the battle starts afresh on the return.
    void meetSorceress() {
        if (sh_.scenarch.currentScene()->find("vh_mountain4_talkscreen")) {
            tapSpot("vh_mountain4_talkscreen");
            continueTalk();
        }
        if (scene() != "vh_mountain4") fail("the talk does not lead back to the summit");
    }
    void crackTubes() {
        meetSorceress();
        if (!on(g(), slot::leftTubeBroken)) useOnSpot(item::magicRing, "vh_mountain4_lefttube");
        if (!on(g(), slot::rightTubeBroken)) useOnSpot(item::magicRing, "vh_mountain4_righttube");
        settle();
    }
    void burnBalls() {
        meetSorceress();
        for (int b : kBallOrder)
            if (!showing("vh_mountain4_burnt" + std::to_string(b)))
                useOnSpot(item::magicRing, "vh_mountain4_ball" + std::to_string(b));
    }
    void breakSpell() {
        if (!showing("vh_mountain4_fallen")) burnBalls();
        useOnSpot(item::magicRing, "vh_mountain4_sorceress");
        if (scene() != "vh_ending") fail("the ring on the fallen sorceress does not lead to the ending");
        ended_ = true;
    }

    Goal ring(Goal then) { return needing(item::magicRing, hint::takeMagicRing, std::move(then)); }

    Goal goalFor(int row) override {
        switch (row) {
        case hint::readMagicBoxNote:
            return goal(row, "vh_closeup_magicbox", [this] { tapSpot("vh_closeup_magicbox_box"); });
        case hint::setMantelBlocks:
            return needingRow(hint::readMagicBoxNote, goal(row, "vh_closeup_mantel", [this] { mantel(); }));
        case hint::talkToFrog:
            return needingRow(hint::setMantelBlocks, goal(row, "vh_shrine1", [this] { talkToFrog(); }));
        case hint::crackPowerTubes: return ring(goal(row, "vh_mountain4", [this] { crackTubes(); }));
        case hint::burnPowerBalls:
            return needingRow(hint::crackPowerTubes, ring(goal(row, "vh_mountain4", [this] { burnBalls(); })));
        case hint::breakSpell:
            return needingRow(hint::burnPowerBalls, ring(goal(row, "vh_mountain4", [this] { breakSpell(); })));
        default:
            fail("hint row " + std::to_string(row) + " (" + std::string(gist(row)) +
                 "): its step is not known to this autoplayer yet");
        }
    }
};

}  // namespace

int nextRow(const shell::Shell& shell) {
    const shell::GameState& g = shell.state.vh;
    for (int r = 1; r <= ::vh::kHintCount - 1; ++r)
        if (!retired(g, r) || !effect(g, r)) return r;
    return ::vh::kHintCount;
}

Result playToCredits(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options) {
    return Kingdom(engine, shell, harness, options).run();
}

}  // namespace walk::vh
