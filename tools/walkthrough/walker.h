#pragma once
// What every game's autoplayer shares: from whatever the program shows (a front-end scene, a
// scene of the game, the journal, a map) and whatever progress the state holds, it plays the
// way a player would, by taps, drags and satchel selections through the real hit test. Each
// turn it takes the hint row the game names next (the first still open, or the first whose
// effect a cut-short run left undone), walks to the scene of that row's step over the game's
// exits by a shortest route, and does the step as the current slots call for it.
//
// A game's autoplayer is a Walker with its ways (exits, and what leads out of each close-up)
// and its steps (goalFor, effect, nextRow).
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "shell/shell.h"

namespace walk {

// One completed step: the hint row it was taken for and the rows it retired.
struct StepDone {
    int row = 0;
    std::vector<int> retired;  // rows that went from open to retired during the step
    std::string scene;         // where the step was done
};

struct Options {
    // Called after each completed step, including the game's last one.
    std::function<void(const StepDone&)> afterStep;
    // Virtual time the run may take, from the call on.
    double maxVirtualMs = 4.0 * 3600 * 1000;
    // Stop (ok, not finished) after this many completed steps; negative: no limit.
    int maxSteps = -1;
    // A line per step and per move on stderr.
    bool trace = false;
};

struct Result {
    bool ok = false;        // no failure (finished, or stopped at maxSteps)
    bool finished = false;  // the game's credits reached, input free
    std::string failure;    // why the play failed; "" when ok
    int rowsCompleted = 0;  // steps completed by this call
};

using Gate = bool (*)(const shell::GameState&);

// A tap in `from` that leads to `to` while the gate holds: at (x, y), or at the centre of the
// scene's spot of that name.
struct Exit {
    const char* from;
    const char* to;
    double x, y;
    Gate gate;
    const char* spot = nullptr;
};

// What leads out of a scene that has no exit of its own: the HUD's back button (no name), or
// a named button that must be tapped (a talk's continue).
struct Way {
    std::string to;
    std::string button;
};

bool on(const shell::GameState& g, int slot);
double num(const shell::GameState& g, int slot, double fallback);
bool retired(const shell::GameState& g, int row);
bool holds(const shell::GameState& g, int item);

class Walker {
public:
    Walker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options, std::string game);
    virtual ~Walker() = default;
    Result run();

protected:
    // A goal: the scene a step is done in, and the step.
    struct Goal {
        int row = 0;  // 0: a move the step needs first, not a step of its own
        std::string scene;
        std::function<void()> act;
    };
    struct Stop {
        std::string why;
    };

    // ---- The game ---------------------------------------------------------------------------
    virtual std::span<const Exit> exits() const = 0;
    virtual const std::map<std::string, Way>& ways() const = 0;
    virtual Goal goalFor(int row) = 0;
    // The row of the next step; the game's last row once every other is done.
    virtual int nextRow() const = 0;
    // The slots (and items) a row's step leaves; true for rows that leave nothing lasting.
    virtual bool effect(int row) const = 0;
    virtual int hintCount() const = 0;
    virtual std::string_view gist(int row) const = 0;
    virtual std::string endingScene() const = 0;

    shell::GameState& g() const { return sh_.state.game(game_); }
    std::string scene() const { return sh_.scenarch.currentName(); }
    [[noreturn]] void fail(const std::string& what);
    void trace(const std::string& what);

    // ---- Time and input ---------------------------------------------------------------------
    void step(int frames = 1);
    void stepMs(double ms);
    // Runs frames until busy is 0; a hold of more than a minute is a failure.
    void settle();
    bool runUntil(const std::function<bool()>& pred, double ms);
    eng::DisplayObject* onStage(const std::string& name);
    bool shown(const std::string& name, double alpha = 1);
    bool tapName(const std::string& name);
    void tapAt(double x, double y);
    // Nothing selected and the satchel shut, so a plain tap acts as a bare hand.
    void handFree();
    void tap(double x, double y);
    // A tap at the centre of the shown scene's object of that name, visible or not (a hotspot).
    void tapSpot(const std::string& name);
    // Selects a satchel item by its icon, paging the bar as a player would.
    void choose(int row);
    void useOn(int row, double x, double y);
    void useOnSpot(int row, const std::string& name);
    void drag(double x1, double y1, double x2, double y2, double ms = 500);
    // Where a named object of the scene stands, in design points.
    eng::Vec2 at(const std::string& name);

    // ---- Ways -------------------------------------------------------------------------------
    bool inWorld() const;
    void frontStep();
    void move(const std::string& to, const Exit* exit);

    // ---- Steps ------------------------------------------------------------------------------
    Goal goal(int row, const char* sceneName, std::function<void()> act) { return {row, sceneName, std::move(act)}; }
    Goal tapStep(int row, const char* sceneName, double x, double y);
    Goal useStep(int row, const char* sceneName, int item, double x, double y);
    // The goal for `row` once `before` is done, else that of `before`.
    Goal needingRow(int before, Goal then);
    // The goal for `then`, or that of the step the item it needs comes from.
    Goal needing(int item, int producerRow, Goal then);

    eng::Engine& engine_;
    shell::Shell& sh_;
    eng::Harness& harness_;
    Options opt_;
    std::string game_;
    double deadline_;
    bool finished_ = false;
    bool fresh_ = false;  // the scene was entered by the last move
    bool ended_ = false;  // the last step led out of the world, to the ending
    int completed_ = 0;

private:
    struct Hop {
        std::string to;
        const Exit* exit = nullptr;
    };
    void tapSpotNow(const std::string& name);
    std::vector<Hop> hopsFrom(const std::string& from) const;
    std::optional<Hop> firstHop(const std::string& from, const std::string& to) const;
    void loop();
    static bool wasRetired(const std::vector<int>& hints, int row);
    void report(int row, const std::vector<int>& before, const std::string& where = "");
    bool stopped() const { return opt_.maxSteps >= 0 && completed_ >= opt_.maxSteps; }
};

}  // namespace walk
