#include "tools/walkthrough/walker.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>
#include <sstream>

#include "core/display.h"
#include "shell/hud.h"
#include "shell/satchel.h"

namespace walk {

bool on(const shell::GameState& g, int s) { return g.gameData.has(s) && g.gameData[s].isTrue(); }

double num(const shell::GameState& g, int s, double fallback) {
    return g.gameData.has(s) ? g.gameData[s].numberOr(fallback) : fallback;
}

bool retired(const shell::GameState& g, int row) {
    const auto i = static_cast<size_t>(row - 1);
    return i < g.removedHints.size() && g.removedHints[i] == 0;
}

bool holds(const shell::GameState& g, int it) { return g.hasItem(g.invname(it)); }

Walker::Walker(eng::Engine& e, shell::Shell& s, eng::Harness& h, const Options& o, std::string game)
    : engine_(e), sh_(s), harness_(h), opt_(o), game_(std::move(game)), deadline_(e.now() + o.maxVirtualMs) {}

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

void Walker::fail(const std::string& what) {
    std::ostringstream s;
    s << what << " (scene '" << scene() << "', busy " << sh_.state.busy << ", selected '" << sh_.state.currentInv
      << "', hint row " << nextRow() << ", at " << engine_.now() << " ms)";
    throw Stop{s.str()};
}

void Walker::trace(const std::string& what) {
    if (opt_.trace) std::fprintf(stderr, "walk %.0f %s: %s\n", engine_.now(), scene().c_str(), what.c_str());
}

// ---- Time and input --------------------------------------------------------------------------

void Walker::step(int frames) {
    if (engine_.now() > deadline_) fail("out of virtual time");
    engine_.step(frames);
}

void Walker::stepMs(double ms) {
    for (double t = 0; t < ms; t += eng::Engine::kFrameMs) step();
}

void Walker::settle() {
    const double until = engine_.now() + 60000;
    while (sh_.state.busy > 0) {
        if (engine_.now() > until) fail("input held for a minute");
        step();
    }
}

bool Walker::runUntil(const std::function<bool()>& pred, double ms) {
    const double until = engine_.now() + ms;
    while (!pred()) {
        if (engine_.now() > until) return false;
        step();
    }
    return true;
}

eng::DisplayObject* Walker::onStage(const std::string& name) { return engine_.stage().find(name); }

bool Walker::shown(const std::string& name, double alpha) {
    eng::DisplayObject* o = onStage(name);
    return o && o->visibleOnStage() && o->alpha >= alpha;
}

bool Walker::tapName(const std::string& name) {
    if (!harness_.tapName(name)) return false;
    step(2);
    return true;
}

void Walker::tapAt(double x, double y) {
    const eng::Vec2 p = sh_.scenarch.designToDevice(x, y);
    harness_.tap(p.x, p.y);
}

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

void Walker::tapSpotNow(const std::string& name) {
    eng::Group* here = sh_.scenarch.currentScene();
    eng::DisplayObject* o = here ? here->find(name) : nullptr;
    if (!o) fail("no " + name + " in the scene");
    const eng::Rect b = o->localBounds();
    const eng::Vec2 p = o->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
    harness_.tap(p.x, p.y);
}

void Walker::choose(int row) {
    settle();
    shell::Hud* hud = sh_.hudModule();
    if (!hud) fail("no HUD");
    shell::Satchel& bar = hud->satchel();
    stepMs(500);  // an item just added is still popping in
    if (!bar.isOpen()) {
        if (!harness_.tapName("hud_satchel")) fail("cannot open the satchel: " + harness_.error());
        stepMs(600);
    }
    if (!bar.isOpen()) fail("the satchel does not open");
    shell::InvItem* icon = bar.iconFor(row);
    if (!icon) fail("item " + std::to_string(row) + " is not in the satchel");
    for (int turns = 0; turns < 10 && !icon->isVisible; ++turns) {
        const auto& inv = g().inv;
        const int index = static_cast<int>(std::find(inv.begin(), inv.end(), g().invname(row)) - inv.begin()) + 1;
        const int page = (index - 1) / shell::Satchel::kPerPage;
        harness_.tapName(page > bar.pageCounter() ? "inv_right" : "inv_left");
        stepMs(400);
    }
    if (!harness_.tapName("inv_item_" + std::to_string(row))) fail("cannot tap item: " + harness_.error());
    step(2);
    if (sh_.state.currentInv != g().invname(row)) fail("item " + std::to_string(row) + " did not become selected");
}

void Walker::useOn(int row, double x, double y) {
    choose(row);
    tapAt(x, y);
    step(2);
    settle();
    // A refused (or a kept) item stays selected; put it away so the next tap is bare-handed.
    if (!sh_.state.currentInv.empty()) handFree();
}

void Walker::useOnSpot(int row, const std::string& name) {
    choose(row);
    tapSpotNow(name);
    step(2);
    settle();
    if (!sh_.state.currentInv.empty()) handFree();
}

void Walker::drag(double x1, double y1, double x2, double y2, double ms) {
    settle();
    handFree();
    const eng::Vec2 a = sh_.scenarch.designToDevice(x1, y1), b = sh_.scenarch.designToDevice(x2, y2);
    harness_.drag(a.x, a.y, b.x, b.y, ms);
    step(2);
}

eng::Vec2 Walker::at(const std::string& name) {
    eng::Vec2 p;
    if (!harness_.centreOf(name, p)) fail("no visible " + name);
    return sh_.scenarch.currentScene()->contentToLocal(p.x, p.y);
}

// ---- Ways ------------------------------------------------------------------------------------

bool Walker::inWorld() const {
    const std::string n = scene();
    if (sh_.state.currentGame != game_ || sh_.registry.gameOf(n) != game_) return false;
    const shell::SceneRole role = sh_.registry.roleOf(n);
    return role == shell::SceneRole::Location || role == shell::SceneRole::CloseUp;
}

// One move toward the game's world from anywhere else.
void Walker::frontStep() {
    settle();
    const std::string n = scene();
    trace("front end");
    if (!sh_.state.currentInventoryPop.empty()) {
        if (runUntil([&] { return shown("hud_close"); }, 3000) && tapName("hud_close")) return settle();
    }
    if (n == "vdk") {
        runUntil([&] { return shown("fader", 0); }, 3000);
        if (!tapName("fader")) stepMs(500);
        return settle();
    }
    if (n == "mainmenu") {
        const std::string button = game_ + "_button";
        if (!runUntil([&] { return shown(button); }, 8000)) fail("the collection menu shows no " + button);
        tapName(button);
        return settle();
    }
    if (n == endingScene()) {
        const std::string button = endingScene() + "_continue";
        if (runUntil([&] { return sh_.state.busy == 0 && shown(button, 0.8); }, 60000)) tapName(button);
        return;
    }
    if (n.find("_story") != std::string::npos) {
        if (runUntil([&] { return sh_.state.busy == 0 && shown("story_continue"); }, 60000)) tapName("story_continue");
        return;
    }
    if (n.size() > 6 && n.compare(n.size() - 6, 6, "_title") == 0) {
        stepMs(1000);
        tapAt(480, 320);
        step(2);
        return settle();
    }
    if (n == game_ + "_mainmenu") {
        const std::string cont = game_ + "_continue", start = game_ + "_start";
        runUntil([&] { return shown(cont) || shown(start); }, 8000);
        if (!tapName(cont) && !tapName(start)) fail("the game menu shows neither Continue nor Start");
        return settle();
    }
    // The journal, the maps, the hint guide, the instructions and another game's menu close
    // with the HUD's close button; another game's scenes go to its menu first.
    if (runUntil([&] { return shown("hud_close"); }, 3000) && tapName("hud_close")) return settle();
    if (shown("options_mainmenu") && tapName("options_mainmenu")) return settle();
    if (shown("selectlanguage_options") && tapName("selectlanguage_options")) return settle();
    if (shown("hud_menu") && tapName("hud_menu")) return settle();
    fail("no way on from this scene");
}

std::vector<Walker::Hop> Walker::hopsFrom(const std::string& from) const {
    std::vector<Hop> out;
    for (const Exit& e : exits())
        if (from == e.from && (!e.gate || e.gate(g()))) out.push_back({e.to, &e});
    if (auto w = ways().find(from); w != ways().end()) out.push_back({w->second.to, nullptr});
    return out;
}

std::optional<Walker::Hop> Walker::firstHop(const std::string& from, const std::string& to) const {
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

void Walker::move(const std::string& to, const Exit* exit) {
    trace("to " + to);
    if (exit && exit->spot) {
        tapSpot(exit->spot);
    } else if (exit) {
        tap(exit->x, exit->y);
    } else {
        const auto w = ways().find(scene());
        const std::string button = w != ways().end() && !w->second.button.empty() ? w->second.button : "hud_back";
        settle();
        handFree();
        // A talk's continue takes a tap once its button is almost faded in.
        if (!runUntil([&] { return shown(button, 0.9); }, 8000)) fail("no " + button);
        if (!tapName(button)) fail(button + ": " + harness_.error());
        settle();
    }
    fresh_ = scene() == to;
}

// ---- Steps -----------------------------------------------------------------------------------

Walker::Goal Walker::tapStep(int row, const char* sceneName, double x, double y) {
    return goal(row, sceneName, [this, x, y] { tap(x, y); });
}

Walker::Goal Walker::useStep(int row, const char* sceneName, int it, double x, double y) {
    return goal(row, sceneName, [this, it, x, y] { useOn(it, x, y); });
}

Walker::Goal Walker::needingRow(int before, Goal then) {
    if (effect(before) && retired(g(), before)) return then;
    return goalFor(before);
}

Walker::Goal Walker::needing(int it, int producerRow, Goal then) {
    if (holds(g(), it)) return then;
    if (producerRow == 0 || (effect(producerRow) && retired(g(), producerRow)))
        fail("item " + std::to_string(it) + " is needed for hint row " + std::to_string(then.row) +
             " but is neither held nor to be had");
    return goalFor(producerRow);
}

void Walker::loop() {
    int tries = 0;
    int lastRow = -1;
    while (true) {
        settle();
        if (scene() == game_ + "_credits2") {
            finished_ = true;
            return;
        }
        if (ended_ || !inWorld()) {
            if (++tries > 400) fail("no way into the game's world");
            frontStep();
            continue;
        }
        const int row = nextRow();
        if (row != lastRow) {
            lastRow = row;
            tries = 0;
        }
        if (++tries > 80) fail("no progress on hint row " + std::to_string(row));
        Goal goal = goalFor(row);
        const std::vector<int> before = g().removedHints;
        if (goal.scene != scene()) {
            const std::optional<Hop> hop = firstHop(scene(), goal.scene);
            if (!hop) fail("no way from " + scene() + " to " + goal.scene);
            move(hop->to, hop->exit);
            // Some steps are done by coming in (a clue seen, a talk opened).
            if (goal.row != 0 && scene() == goal.scene && !wasRetired(before, goal.row) && retired(g(), goal.row) &&
                effect(goal.row))
                report(goal.row, before);
            if (stopped()) return;
            continue;
        }
        trace("step " + std::to_string(goal.row));
        const std::string where = scene();
        goal.act();
        fresh_ = false;
        settle();
        if (goal.row == 0) continue;
        if (goal.row < hintCount() && !retired(g(), goal.row))
            fail("the step of hint row " + std::to_string(goal.row) + " (" + std::string(gist(goal.row)) +
                 ") left it open");
        report(goal.row, before, where);
        if (stopped()) return;
    }
}

bool Walker::wasRetired(const std::vector<int>& hints, int row) {
    const auto i = static_cast<size_t>(row - 1);
    return i < hints.size() && hints[i] == 0;
}

void Walker::report(int row, const std::vector<int>& before, const std::string& where) {
    StepDone done;
    done.row = row;
    done.scene = where.empty() ? scene() : where;
    for (size_t i = 0; i < before.size() && i < g().removedHints.size(); ++i)
        if (before[i] != 0 && g().removedHints[i] == 0) done.retired.push_back(static_cast<int>(i) + 1);
    ++completed_;
    trace("done " + std::to_string(row));
    if (opt_.afterStep) opt_.afterStep(done);
}

}  // namespace walk
