#include "tools/walkthrough/vh_walkthrough.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "games/vh/state.h"
#include "tools/walkthrough/vh_firsthalf.h"
#include "tools/walkthrough/vh_puzzles.h"
#include "tools/walkthrough/vh_rows.h"

namespace walk::vh {

namespace {

namespace slot = ::vh::slot;
namespace item = ::vh::item;
namespace hint = ::vh::hint;

// ---- The world ----------------------------------------------------------------------------

// The ways between the scenes built so far, each a spot of its scene.
#define G(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
const Exit kHomeExits[] = {
    {"vh_intro1", "vh_intro2", 0, 0, nullptr, "vh_intro1_door"},
    {"vh_intro1", "vh_closeup_mantel", 0, 0, G(!on(g, slot::mantelSolved)), "vh_intro1_mantel"},
    {"vh_intro1", "vh_shrine1", 0, 0, G(on(g, slot::fireplacePortalOpen)), "vh_intro1_fireplace"},
    {"vh_intro2", "vh_intro1", 0, 0, nullptr, "vh_intro2_back"},
    {"vh_intro2", "vh_closeup_magicbox", 0, 0, G(!on(g, slot::magicBoxOpened)), "vh_intro2_magicbox"},
    {"vh_intro2", "vh_closeup_crate", 0, 0, G(!on(g, slot::crateOpened)), "vh_intro2_crate"},
    {"vh_intro2", "vh_closeup_intro2painting", 0, 0, G(!on(g, slot::overlayTaken)), "vh_intro2_paintingspot"},
    {"vh_shrine1", "vh_closeup_frog", 0, 0, G(!on(g, slot::frogMet)), "vh_shrine1_frog"},
    {"vh_mountain4", "vh_closeup_sorceress", 0, 0, G(!on(g, slot::sorceressMet)), "vh_mountain4_talkscreen"},
};
#undef G

// Out of a close-up: the back button to the location it was opened from, or a talk's continue.
const std::map<std::string, Way> kHomeWays = {
    {"vh_closeup_mantel", {"vh_intro1", ""}},
    {"vh_closeup_magicbox", {"vh_intro2", ""}},
    {"vh_closeup_crate", {"vh_intro2", ""}},
    {"vh_closeup_intro2painting", {"vh_intro2", ""}},
    {"vh_closeup_frog", {"vh_shrine1", "vh_closeup_frog_continue"}},
    {"vh_closeup_sorceress", {"vh_mountain4", "vh_closeup_sorceress_continue"}},
};

// Every way known, each part of the world from its own table.
const std::vector<Exit>& allExits() {
    static const std::vector<Exit> all = [] {
        std::vector<Exit> v(std::begin(kHomeExits), std::end(kHomeExits));
        for (const Exit& e : firstHalfExits()) v.push_back(e);
        for (const Exit& e : laterExits()) v.push_back(e);
        return v;
    }();
    return all;
}
const std::map<std::string, Way>& allWays() {
    static const std::map<std::string, Way> all = [] {
        std::map<std::string, Way> m = kHomeWays;
        m.insert(firstHalfWays().begin(), firstHalfWays().end());
        m.insert(laterWays().begin(), laterWays().end());
        return m;
    }();
    return all;
}

constexpr std::array<int, 7> kMantelCode = {2, 3, 5, 6, 8, 10, 12};
constexpr std::array<int, 5> kBallOrder = {2, 5, 3, 4, 1};

// ---- What each step leaves behind ---------------------------------------------------------

// A puzzle's close-up is walked to only once a way leads into it.
bool reachable(const std::string& scene) {
    return std::any_of(allExits().begin(), allExits().end(), [&](const Exit& e) { return scene == e.to; });
}

// The step of a row done in either half of the kingdom, null when it is none of theirs.
const Step* stepFor(int row) {
    if (const Step* s = firstHalfStepFor(row)) return s;
    return laterRowFor(row);
}

Effect effect(const shell::GameState& g, int row) {
    if (const Puzzle* p = puzzleFor(row); p && reachable(sceneOf(*p, g))) return doneIf(p->done(g));
    if (const Step* s = stepFor(row)) return s->done ? doneIf(s->done(g)) : Effect::None;
    switch (row) {
    case hint::readMagicBoxNote: return doneIf(on(g, slot::magicBoxOpened));
    case hint::setMantelBlocks: return doneIf(on(g, slot::mantelSolved));
    case hint::talkToFrog: return doneIf(on(g, slot::frogMet));
    case hint::openCrate:
    case hint::openCrateToo: return doneIf(on(g, slot::crateOpened));
    case hint::takeOverlay: return doneIf(on(g, slot::overlayTaken));
    case hint::crackPowerTubes: return doneIf(on(g, slot::leftTubeBroken) && on(g, slot::rightTubeBroken));
    default: return Effect::None;
    }
}

// ---- The player ---------------------------------------------------------------------------

class Kingdom : public Walker {
public:
    Kingdom(eng::Engine& e, shell::Shell& s, eng::Harness& h, const Options& o, int maxTaps = -1)
        : Walker(e, s, h, o, "vh"), hands_(*this, maxTaps), ways_(allWays()) {
        // The puzzles' close-ups are left by the back button to the location that opens them.
        for (const Puzzle& p : puzzles()) ways_.insert({p.scene, {p.from, ""}});
        for (const char* board : {"vh_closeup_pegpuzzle2", "vh_closeup_pegpuzzle3"})
            ways_.insert({board, {"vh_library2", ""}});
    }

    // The puzzle step of `row` in the scene shown.
    PuzzleRun solveHere(int row) {
        PuzzleRun r;
        try {
            const Puzzle* p = puzzleFor(row);
            if (!p) fail("hint row " + std::to_string(row) + " is no puzzle's step");
            settle();
            if (scene() != sceneOf(*p, g())) fail("the puzzle of hint row " + std::to_string(row) + " is not shown");
            play(*p, hands_);
            settle();
            r.ok = true;
        } catch (const Stop& s) {
            r.failure = s.why;
        }
        r.taps = hands_.taps;
        return r;
    }

private:
    // The autoplayer's own taps for the puzzles' solutions; past `limit` taps they are withheld.
    struct KingdomHands : Hands {
        KingdomHands(Kingdom& k, int limit) : k(k), limit(limit) {}
        Kingdom& k;
        int limit;
        int taps = 0;
        bool spend() { return limit < 0 || taps < limit ? (++taps, true) : false; }
        void tapSpot(const std::string& name) override {
            if (spend()) k.tapSpot(name);
        }
        void tapAt(double x, double y) override {
            if (spend()) k.tap(x, y);
        }
        void useOnSpot(int it, const std::string& name) override {
            if (spend()) k.useOnSpot(it, name);
        }
        void wait(double ms) override { k.stepMs(ms); }
        void frame() override { k.step(); }
        const shell::GameState& game() const override { return k.g(); }
        std::string scene() const override { return k.scene(); }
        const eng::DisplayObject* object(const std::string& name) const override {
            eng::Group* here = k.sh_.scenarch.currentScene();
            return here ? here->find(name) : nullptr;
        }
    };
    KingdomHands hands_;
    std::map<std::string, Way> ways_;

protected:
    int lastRow() const override { return ::vh::kHintCount; }
    Effect effectOf(int row) const override { return effect(g(), row); }
    int producer(int it) const override { return it == item::magicRing ? hint::takeMagicRing : 0; }
    std::string gistOf(int row) const override {
        const ::vh::HintStep* h = ::vh::hintStep(row);
        return h ? std::string(h->gist) : "?";
    }
    std::vector<Hop> hopsFrom(const std::string& from) override { return hopsOf(allExits(), ways_, from); }

private:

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

    // The clutter lies over the keyhole: each piece found on top of it is dragged off to a side
    // (a piece's touch never reaches beneath it), then the key goes in. The lower corners are left
    // clear: a piece dropped there would lie under the HUD's buttons.
    void openCrate() {
        const std::string hole = "vh_closeup_crate_keyhole";
        for (int k = 0; k < 60 && scene() == "vh_closeup_crate" && !on(slot::crateOpened); ++k) {
            settle();
            handFree();
            eng::DisplayObject* spot = sh_.scenarch.currentScene()->find(hole);
            if (!spot) fail("no " + hole);
            const eng::Rect b = spot->localBounds();
            const eng::Vec2 c = spot->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
            const auto hits = engine_.touch().hitTest(c.x, c.y);
            if (!hits.empty() && hits.front() == spot) {
                useOnSpot(item::strangeKey, hole);
                continue;
            }
            const eng::Vec2 to = sh_.scenarch.designToDevice(k % 2 ? 900 : 60, k % 4 < 2 ? 440 : 40);
            if (!harness_.drag(c.x, c.y, to.x, to.y, 300)) fail("cannot drag the clutter: " + harness_.error());
            step(2);
        }
        settle();
    }

    // The overlay is laid over the painting by one tap and taken by the next.
    void takeOverlay() {
        const std::string spot = "vh_closeup_intro2painting_hotspot";
        tapSpot(spot);
        stepMs(600);
        tapSpot(spot);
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
        if (!on(slot::leftTubeBroken)) useOnSpot(item::magicRing, "vh_mountain4_lefttube");
        if (!on(slot::rightTubeBroken)) useOnSpot(item::magicRing, "vh_mountain4_righttube");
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
        leftForEnding();
    }

    Goal ring(Goal then) { return needing(item::magicRing, hint::takeMagicRing, std::move(then)); }

    // A table's step, after the row it waits for and with the items it uses.
    Goal stepGoal(const Step& s) {
        Goal step{s.row, s.scene, [this, &s] {
                      if (s.act) s.act(hands_);
                  }};
        if (s.item2 && !(s.item2Used && on(s.item2Used))) step = needing(s.item2, s.item2From, std::move(step));
        if (s.item && !(s.itemUsed && on(s.itemUsed))) step = needing(s.item, s.itemFrom, std::move(step));
        return s.after ? needingRow(s.after, std::move(step)) : step;
    }

    Goal goalFor(int row) override {
        // A piano stopped between its last melody and the change goes on inside a moment after
        // its build.
        if (row == hint::takeOrb2 && !on(slot::pianoDoorsOpen))
            return Goal{0, "vh_closeup_piano", [this] {
                            stepMs(1200);
                            settle();
                        }};
        if (const Puzzle* p = puzzleFor(row); p && reachable(sceneOf(*p, g()))) {
            Goal step{row, sceneOf(*p, g()), [this, p] { play(*p, hands_); }};
            return p->item ? needing(p->item, p->itemFrom, std::move(step)) : step;
        }
        if (const Step* s = stepFor(row)) return stepGoal(*s);
        switch (row) {
        case hint::readMagicBoxNote:
            return goal(row, "vh_closeup_magicbox", [this] { tapSpot("vh_closeup_magicbox_box"); });
        case hint::setMantelBlocks:
            return needingRow(hint::readMagicBoxNote, goal(row, "vh_closeup_mantel", [this] { mantel(); }));
        case hint::talkToFrog:
            return needingRow(hint::setMantelBlocks, goal(row, "vh_shrine1", [this] { talkToFrog(); }));
        case hint::openCrate:
        case hint::openCrateToo: return goal(row, "vh_closeup_crate", [this] { openCrate(); });
        case hint::takeOverlay: return goal(row, "vh_closeup_intro2painting", [this] { takeOverlay(); });
        case hint::crackPowerTubes: return ring(goal(row, "vh_mountain4", [this] { crackTubes(); }));
        case hint::burnPowerBalls:
            return needingRow(hint::crackPowerTubes, ring(goal(row, "vh_mountain4", [this] { burnBalls(); })));
        case hint::breakSpell:
            return needingRow(hint::burnPowerBalls, ring(goal(row, "vh_mountain4", [this] { breakSpell(); })));
        default:
            fail("hint row " + std::to_string(row) + " (" + gistOf(row) +
                 "): its step is not known to this autoplayer yet");
        }
    }
};

}  // namespace

int nextRow(const shell::Shell& shell) {
    // The walker only reads the state to answer.
    auto& sh = const_cast<shell::Shell&>(shell);
    eng::Harness hands(sh.engine);
    return Kingdom(sh.engine, sh, hands, {}).nextRow();
}

Result playToCredits(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options) {
    return Kingdom(engine, shell, harness, options).run();
}

PuzzleRun solvePuzzle(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, int row, int maxTaps) {
    return Kingdom(engine, shell, harness, {}, maxTaps).solveHere(row);
}

}  // namespace walk::vh

namespace walk {

std::unique_ptr<Walker> makeVhWalker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                                     const Options& options) {
    return std::make_unique<vh::Kingdom>(engine, shell, harness, options);
}

}  // namespace walk
