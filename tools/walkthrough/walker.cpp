/*
 * Plays a game from whatever scene is showing to its credits. Each pass of the loop waits for
 * input to be free, asks for the first hint row not yet done, gets a goal for it and either makes
 * one hop toward the goal's scene or acts there. Progress is read from the game state every time,
 * never from a stored plan, so a play can begin midway and scenes may change under it. The hand
 * methods tap through the harness, and any failure throws Stop, which the run turns into a result.
 * The routes, effects and steps themselves come from the deriving class.
 */
#include "tools/walkthrough/walker.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "core/display.h"
#include "shell/hud.h"
#include "shell/satchel.h"

namespace walk {

namespace {

// The length test must come first: with a tail longer than the string, the unsigned subtraction
// would wrap around.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool on(const shell::GameState& g, int s) { return g.gameData.has(s) && g.gameData[s].isTrue(); }
double num(const shell::GameState& g, int s, double fallback) {
    return g.gameData.has(s) ? g.gameData[s].numberOr(fallback) : fallback;
}
// Rows count from 1 and the list from 0, so row 5 reads index 4. Row 0 wraps to a huge index and,
// like a row past the end, counts as not retired. An entry of 0 marks a retired hint.
bool retired(const shell::GameState& g, int row) {
    const auto i = static_cast<size_t>(row - 1);
    return i < g.removedHints.size() && g.removedHints[i] == 0;
}
bool holds(const shell::GameState& g, int item) { return g.hasItem(g.invname(item)); }

// The time limit is counted in the engine's clock from construction, not from the call of run().
Walker::Walker(eng::Engine& e, shell::Shell& s, eng::Harness& h, const Options& o, std::string game)
    : engine_(e), sh_(s), harness_(h), opt_(o), game_(std::move(game)), deadline_(e.now() + o.maxVirtualMs) {}

// A normal return from the loop is a success even when it only reached the step limit; the
// finished flag alone says the credits came up. Only Stop is caught here, so other exceptions pass
// to the caller.
Result Walker::run() {
    Result r;
    try {
        loop();
        r.ok = true;
    } catch (const Stop& s) {
        r.failure = s.why;
    }
    r.finished = finished_;
    r.rowsCompleted = completed_;
    return r;
}

// ---- Rows ----------------------------------------------------------------------------------

bool Walker::laterDone(int row) const {
    for (int r = row + 1; r < lastRow(); ++r)
        if (effectOf(r) == Effect::Done) return true;
    return false;
}

// The effect outranks the hint list: a row whose mark is missing is open even if its hint was
// retired, and one whose mark is there is done even if its hint is still listed. The list and
// later steps decide only for rows without a mark.
bool Walker::stepDone(int row) const {
    switch (effectOf(row)) {
    case Effect::Done: return true;
    case Effect::Missing: return false;
    case Effect::None: break;
    }
    // A lost hint file reopens rows whose steps leave nothing behind (a look, the balloon's
    // flight); such a step may not be possible once the play is past it, and nothing later needs
    // it, so a later step's mark shows it done.
    return retired(row) || laterDone(row);
}

// Scans from row 1 on every call, so an earlier row whose effect disappears is taken up again
// before later ones. The last row is not tested; it is what remains when the others are done.
int Walker::nextRow() const {
    for (int r = 1; r < lastRow(); ++r)
        if (!stepDone(r)) return r;
    return lastRow();
}

// ---- State ---------------------------------------------------------------------------------

shell::GameState& Walker::g() const { return sh_.state.game(game_); }
bool Walker::on(int s) const { return walk::on(g(), s); }
double Walker::num(int s, double fallback) const { return walk::num(g(), s, fallback); }
bool Walker::retired(int row) const { return walk::retired(g(), row); }
bool Walker::holds(int item) const { return walk::holds(g(), item); }
std::string Walker::scene() const { return sh_.scenarch.currentName(); }
std::string Walker::season() const {
    const shell::Value& v = sh_.state.userSettings[shell::slot::season];
    return v.isText() ? v.text() : "";
}

// ---- Failure and trace ---------------------------------------------------------------------

void Walker::fail(const std::string& what) {
    std::ostringstream s;
    s << what << " (" << game_ << ", scene '" << scene() << "', busy " << sh_.state.busy << ", selected '"
      << sh_.state.currentInv << "', season '" << season() << "', hint row " << nextRow() << ", at "
      << engine_.now() << " ms)";
    throw Stop{s.str()};
}

void Walker::trace(const std::string& what) {
    if (opt_.trace) std::fprintf(stderr, "walk %.0f %s: %s\n", engine_.now(), scene().c_str(), what.c_str());
}

// ---- Time ----------------------------------------------------------------------------------

void Walker::step(int frames) {
    // settle(), stepMs() and runUntil() all advance through here, so no wait of theirs can outlast
    // the deadline by more than one step.
    if (engine_.now() > deadline_) fail("out of virtual time");
    engine_.step(frames);
}

void Walker::stepMs(double ms) {
    // Rounds up to whole frames: any positive remainder costs one more frame, and zero runs none.
    for (double t = 0; t < ms; t += eng::Engine::kFrameMs) step();
}

// The afterSettle callback runs at each call, even when nothing had to be waited for, so one tap()
// can trigger it several times.
void Walker::settle() {
    const double until = engine_.now() + 60000;
    while (sh_.state.busy > 0) {
        if (engine_.now() > until) fail("input held for a minute");
        step();
    }
    if (opt_.afterSettle) opt_.afterSettle();
}

// The predicate is tested before the first frame, so a condition already true costs no time and
// returns true even with a zero limit.
bool Walker::runUntil(const std::function<bool()>& pred, double ms) {
    const double until = engine_.now() + ms;
    while (!pred()) {
        if (engine_.now() > until) return false;
        step();
    }
    return true;
}

// ---- Hands ---------------------------------------------------------------------------------

eng::DisplayObject* Walker::onStage(const std::string& name) { return engine_.stage().find(name); }

// Shown at that alpha with its centre on the screen (a button sliding in is not there yet).
bool Walker::shown(const std::string& name, double alpha) {
    eng::DisplayObject* o = onStage(name);
    eng::Vec2 c;
    return o && o->visibleOnStage() && o->alpha >= alpha && harness_.centreOf(name, c) && harness_.onScreen(c.x, c.y);
}

bool Walker::tapName(const std::string& name) {
    if (!harness_.tapName(name)) return false;
    step(2);
    return true;
}

// The scene's matrix is handed over before each tap because it maps design points to the device
// and belongs to the scene manager's present state. No frame is run here; callers step afterwards
// so the tap can take effect.
void Walker::tapAt(double x, double y) {
    harness_.setDesignToDevice(sh_.scenarch.designMatrix());
    if (!harness_.tapDesign(x, y)) fail("cannot tap: " + harness_.error());
}

// Leaves the satchel shut and nothing selected, or fails. The satchel is tested again after the
// half second because it may have shut by itself meanwhile, and a tap would then open it. Without
// a HUD there is nothing to put away.
void Walker::handFree() {
    shell::Hud* hud = sh_.hudModule();
    if (!hud) return;
    if (hud->satchel().isOpen() || !sh_.state.currentInv.empty()) {
        stepMs(500);
        if (hud->satchel().isOpen()) {
            if (!harness_.tapName("hud_satchel")) fail("cannot shut the satchel: " + harness_.error());
            stepMs(600);
        }
    }
    if (!sh_.state.currentInv.empty()) fail("an item stays selected with the satchel shut");
}

// The second settle() is needed because shutting the satchel takes time and may hold input; the
// tap must not fall into that hold.
void Walker::tap(double x, double y) {
    settle();
    handFree();
    settle();
    tapAt(x, y);
    step(2);
    settle();
}

void Walker::tapSpot(const std::string& name) {
    settle();
    handFree();
    settle();
    tapSpotNow(name);
    step(2);
    settle();
}

// Neither waits nor empties the hand, which lets useOnSpot() tap with the item still selected.
// tapSpot() adds both for bare-handed taps.
void Walker::tapSpotNow(const std::string& name) {
    eng::Group* sc = sh_.scenarch.currentScene();
    eng::DisplayObject* o = sc ? sc->find(name) : nullptr;
    if (!o) fail("no " + name + " in the scene");
    harness_.setDesignToDevice(sh_.scenarch.designMatrix());
    eng::Vec2 p;
    if (!harness_.tapPointOf(*o, p) || !harness_.tap(p.x, p.y)) fail("cannot tap " + name + ": " + harness_.error());
}

// Returns with the item selected or fails; the selection is confirmed against the state at the
// end, since a tap that landed need not have selected anything.
void Walker::choose(int item) {
    settle();
    shell::Hud* hud = sh_.hudModule();
    if (!hud) fail("no HUD");
    if (sh_.state.currentInv == g().invname(item)) return;  // a tap on it would put it down
    shell::Satchel& bar = hud->satchel();
    stepMs(500);  // an item just added is still popping in
    if (!bar.isOpen()) {
        if (!harness_.tapName("hud_satchel")) fail("cannot open the satchel: " + harness_.error());
        stepMs(600);
    }
    if (!bar.isOpen()) fail("the satchel does not open");
    shell::InvItem* icon = bar.iconFor(item);
    if (!icon) fail("item " + std::to_string(item) + " is not in the satchel");
    // Pages one way until the bar stops turning, then the other. An icon off the page shown
    // stands at alpha 0.
    bool right = true;
    // Twenty turns bound the search. For an icon two pages left of the last page, the first turn
    // goes nowhere and flips the direction, and the next two reach it. If the icon still does not
    // show after that, the tap below reports it.
    for (int turns = 0; turns < 20 && (!icon->visibleOnStage() || icon->alpha < 1); ++turns) {
        const int page = bar.pageCounter();
        // A hidden arrow takes no tap: the page stays and the next turn goes the other way.
        (void)harness_.tapName(right ? "inv_right" : "inv_left");
        stepMs(400);
        if (bar.pageCounter() == page) right = !right;
    }
    if (!harness_.tapName("inv_item_" + std::to_string(item))) fail("cannot tap item: " + harness_.error());
    step(2);
    if (sh_.state.currentInv != g().invname(item)) fail("item " + std::to_string(item) + " did not become selected");
}

// Uses tapAt() and not tap(), because tap() empties the hand first and would put the item away
// before it is used.
void Walker::useOn(int item, double x, double y) {
    choose(item);
    tapAt(x, y);
    step(2);
    settle();
    // A refused item stays selected; put it away so the next tap is bare-handed.
    if (!sh_.state.currentInv.empty()) handFree();
}

void Walker::useOnSpot(int item, const std::string& spot) {
    choose(item);
    tapSpotNow(spot);
    step(2);
    settle();
    if (!sh_.state.currentInv.empty()) handFree();
}

// Returns two frames after the drag without waiting for the input lock; the next tap or drag
// settles before it begins.
void Walker::drag(double x1, double y1, double x2, double y2, double ms) {
    settle();
    handFree();
    harness_.setDesignToDevice(sh_.scenarch.designMatrix());
    if (!harness_.dragDesign(x1, y1, x2, y2, ms)) fail("cannot drag: " + harness_.error());
    step(2);
}

// Takes the centre of the object's whole bounds, carried to the stage and back into the scene's
// own coordinates. Unlike tapSpot(), it does not care which part lies on the screen. A missing
// scene fails with the missing object, so the scene pointer is valid at the return.
eng::Vec2 Walker::at(const std::string& name) {
    eng::Group* sc = sh_.scenarch.currentScene();
    eng::DisplayObject* o = sc ? sc->find(name) : nullptr;
    if (!o) fail("no " + name + " in the scene");
    const eng::Rect b = o->localBounds();
    const eng::Vec2 p = o->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
    return sc->contentToLocal(p.x, p.y);
}

bool Walker::has(const std::string& name) {
    eng::Group* sc = sh_.scenarch.currentScene();
    return sc && sc->find(name);
}

// ---- Goals ---------------------------------------------------------------------------------

Walker::Goal Walker::goal(int row, const std::string& sceneName, std::function<void()> act) {
    return {row, sceneName, std::move(act)};
}

Walker::Goal Walker::tapStep(int row, const std::string& sceneName, double x, double y) {
    // The coordinates are copied, but the walker is held by pointer, so a goal must not outlive
    // the walker that made it.
    return goal(row, sceneName, [this, x, y] { tap(x, y); });
}

Walker::Goal Walker::spotStep(int row, const std::string& sceneName, const std::string& spot) {
    return goal(row, sceneName, [this, spot] { tapSpot(spot); });
}

Walker::Goal Walker::useStep(int row, const std::string& sceneName, int item, double x, double y) {
    return goal(row, sceneName, [this, item, x, y] { useOn(item, x, y); });
}

// When already in the scene, it gives a row 0 goal that only leaves by the first hop open. The
// next pass finds the play elsewhere, asks again and gets the real goal, whose route leads back
// in.
Walker::Goal Walker::arrive(int row, const std::string& sceneName) {
    if (scene() == sceneName) {
        const std::vector<Hop> out = hopsFrom(sceneName);
        if (out.empty()) fail("no way out of " + sceneName + " to come in again");
        const Hop h = out.front();
        return {0, sceneName, [this, h] { move(h); }};
    }
    return goal(row, sceneName, [this] { settle(); });
}

Walker::Goal Walker::needing(int item, Goal then) { return needing(item, producer(item), std::move(then)); }

// The producing step may need something itself, so goalFor() can come back here and the chain is
// followed down to a step possible now. A producer already done while the item is not held would
// give no item again, so that fails at once instead of looping.
Walker::Goal Walker::needing(int item, int from, Goal then) {
    if (holds(item)) return then;
    if (from == 0 || stepDone(from))
        fail("item " + std::to_string(item) + " is needed for hint row " + std::to_string(then.row) +
             " but is neither held nor to be had");
    return goalFor(from);
}

Walker::Goal Walker::needingRow(int before, Goal then) {
    if (stepDone(before)) return then;
    return goalFor(before);
}

// Exits without a gate are open at all times. Table order is kept and the way out by button comes
// last, which settles which of several equally short routes firstHop() finds.
std::vector<Walker::Hop> Walker::hopsOf(std::span<const Exit> exits, const std::map<std::string, Way>& ways,
                                       const std::string& from) const {
    std::vector<Hop> out;
    for (const Exit& e : exits)
        if (from == e.from && (!e.gate || e.gate(g())))
            out.push_back({.to = e.to, .x = e.x, .y = e.y, .spot = e.spot ? e.spot : ""});
    // x stays at its default of -1 and the spot stays empty, which is how move() knows to press a
    // button; an empty button name means the HUD's back button.
    if (auto w = ways.find(from); w != ways.end()) out.push_back({.to = w->second.to, .button = w->second.button});
    return out;
}

// ---- The front end, the journal, the maps --------------------------------------------------

bool Walker::inGame() const {
    const std::string n = scene();
    if (sh_.state.currentGame != game_ || sh_.registry.gameOf(n) != game_) return false;
    const shell::SceneRole role = sh_.registry.roleOf(n);
    return role == shell::SceneRole::Location || role == shell::SceneRole::CloseUp;
}

// Makes at most one move and returns; the loop calls it again until a game scene or the credits
// show. The order matters: an open inventory pop-up is closed before the scene is looked at, and
// the generic buttons come only after the scenes known by name.
void Walker::frontStep() {
    settle();
    const std::string n = scene();
    trace("front end");
    if (!sh_.state.currentInventoryPop.empty()) {
        if (runUntil([&] { return shown("hud_close"); }, 3000) && tapName("hud_close")) return settle();
    }
    if (n == "vdk") {
        // Alpha 0 accepts the fader however faint it is. A failed tap is no failure of the play:
        // it waits half a second and leaves the next call to try again.
        runUntil([&] { return shown("vdk_fader", 0); }, 3000);
        if (!tapName("vdk_fader")) stepMs(500);
        return settle();
    }
    if (n == "mainmenu") {
        const std::string button = "mainmenu_" + game_ + "_button";
        if (!runUntil([&] { return shown(button); }, 8000)) fail("the collection menu shows no " + button);
        tapName(button);
        return settle();
    }
    // The endings, each with its continue button once it has faded in.
    if ((n.rfind("ending", 0) == 0 || n == game_ + "_ending") && sh_.registry.gameOf(n) == game_) {
        const std::string button = n + "_continue";
        // Running out of the minute is not an error here; returning without a tap lets the loop
        // try again, within its limit on tries.
        if (runUntil([&] { return sh_.state.busy == 0 && shown(button, 0.8); }, 60000)) tapName(button);
        return;
    }
    if (n.find("_story") != std::string::npos) {
        if (runUntil([&] { return sh_.state.busy == 0 && shown(n + "_continue"); }, 60000))
            tapName(n + "_continue");
        return;
    }
    if (endsWith(n, "_title")) {
        stepMs(1000);
        tapAt(480, 320);
        step(2);
        return settle();
    }
    if (n == game_ + "_mainmenu") {
        const std::string cont = n + "_continue", start = n + "_start";
        runUntil([&] { return shown(cont) || shown(start); }, 8000);
        // Continue is tried first, and Start only when that tap fails.
        if (!tapName(cont) && !tapName(start))
            fail("the game menu shows neither Continue nor Start: " + harness_.error());
        return settle();
    }
    // The journal, the maps, the hint guide, the instructions and another game's menu close
    // with the HUD's close button; another game's scenes go to its menu first.
    if (runUntil([&] { return shown("hud_close"); }, 3000) && tapName("hud_close")) return settle();
    if (shown("options_mainmenu") && tapName("options_mainmenu")) return settle();
    if (shown(n + "_options") && tapName(n + "_options")) return settle();
    if (shown("hud_menu") && tapName("hud_menu")) return settle();
    fail("no way on from this scene");
}

// ---- Routes --------------------------------------------------------------------------------

std::optional<Walker::Hop> Walker::firstHop(const std::string& from, const std::string& to) {
    std::map<std::string, Hop> first;
    std::deque<std::string> queue{from};
    std::set<std::string> seen{from};
    while (!queue.empty()) {
        const std::string here = queue.front();
        queue.pop_front();
        if (here == to) return first[here];
        for (const Hop& h : hopsFrom(here)) {
            if (!seen.insert(h.to).second) continue;
            first[h.to] = here == from ? h : first[here];
            queue.push_back(h.to);
        }
    }
    return std::nullopt;
}

void Walker::move(const Hop& h) {
    trace("to " + h.to);
    if (!h.spot.empty()) {
        tapSpot(h.spot);
    } else if (h.x >= 0) {
        tap(h.x, h.y);
    } else {
        const std::string button = h.button.empty() ? "hud_back" : h.button;
        settle();
        handFree();
        // A talk's continue takes a tap once its button is almost faded in.
        if (!runUntil([&] { return shown(button, h.button.empty() ? 1 : 0.9); }, 8000)) fail("no " + button);
        if (!tapName(button)) fail(button + ": " + harness_.error());
        settle();
    }
    // Compares with the scene actually reached, so a tap that led elsewhere does not count as a
    // fresh entry.
    fresh_ = scene() == h.to;
}

// ---- The loop ------------------------------------------------------------------------------

void Walker::loop() {
    // Counts passes since the chosen row last changed. Hops, preparatory goals and front-end moves
    // all add to it, so going back and forth between scenes is stopped too.
    int tries = 0;
    int lastSeen = -1;
    while (true) {
        settle();
        if (scene() == creditsScene()) {
            finished_ = true;
            return;
        }
        // Once the final step has handed over, the flag stays set and the front end drives every
        // pass to the credits, even if a scene of the game still shows.
        if (leftForEnding_ || !inGame()) {
            if (++tries > 400) fail("no way into the game's scenes");
            frontStep();
            continue;
        }
        const int row = nextRow();
        if (row != lastSeen) {
            lastSeen = row;
            tries = 0;
        }
        if (++tries > 200) fail("no progress on hint row " + std::to_string(row) + " (" + gistOf(row) + ")");
        // The goal may belong to an earlier row, or to none, when something is needed first. From
        // here on goal.row counts, not row.
        Goal goal = goalFor(row);
        // Copied before moving or acting, since coming into a scene can itself retire hints;
        // report() compares against it.
        const std::vector<int> before = g().removedHints;
        if (goal.scene != scene()) {
            std::optional<Hop> hop = firstHop(scene(), goal.scene);
            if (!hop) {
                // With no route, the game may name a goal that opens one. If that goal lies in
                // this scene, there is no hop and it is acted on below; otherwise the play walks
                // toward it first.
                std::optional<Goal> opener = wayTo(goal.scene);
                if (!opener) fail("no way from " + scene() + " to " + goal.scene);
                goal = *opener;
                if (goal.scene != scene()) hop = firstHop(scene(), goal.scene);
                if (goal.scene != scene() && !hop)
                    fail("no way from " + scene() + " to " + goal.scene + ", which opens the way on");
            }
            if (hop) {
                // Only one hop is made per pass, then row, goal and route are worked out anew,
                // because the move may have changed the state they rest on.
                move(*hop);
                // Some steps are done by coming in.
                if (goal.row != 0 && scene() == goal.scene && !before.empty() &&
                    before[static_cast<size_t>(goal.row - 1)] != 0 && retired(goal.row) && stepDone(goal.row))
                    report(goal.row, before);
                if (stopped()) return;
                continue;
            }
        }
        trace("step " + std::to_string(goal.row));
        // Kept because the step may lead out of the scene, and the report must name where it was
        // done.
        const std::string where = scene();
        goal.act();
        // Cleared after the act, not before, so the step can still ask whether the scene was just
        // entered.
        fresh_ = false;
        settle();
        // Preparatory moves stand for no row, so they are neither checked, reported nor counted
        // toward the step limit.
        if (goal.row == 0) continue;
        // The last row retires no hint and is exempt from this check.
        if (goal.row < lastRow() && !retired(goal.row)) {
            // A hint file lost earlier may leave a step unable to retire its row; its mark is enough.
            if (effectOf(goal.row) != Effect::Done)
                fail("the step of hint row " + std::to_string(goal.row) + " (" + gistOf(goal.row) + ") left it open");
        }
        report(goal.row, before, where);
        if (stopped()) return;
    }
}

void Walker::report(int row, const std::vector<int>& before, const std::string& where) {
    StepDone done;
    done.row = row;
    done.scene = where.empty() ? scene() : where;
    // Lists the hints that went from open to retired, as rows from 1: with 1, 1, 0 before and 1,
    // 0, 0 now, only row 2 is listed. One step can retire several or none, yet counts as one
    // completed step.
    for (size_t i = 0; i < before.size() && i < g().removedHints.size(); ++i)
        if (before[i] != 0 && g().removedHints[i] == 0) done.retired.push_back(static_cast<int>(i) + 1);
    ++completed_;
    trace("done " + std::to_string(row));
    if (opt_.afterStep) opt_.afterStep(done);
}

}  // namespace walk
