#pragma once
// What every game's autoplayer shares: the loop that picks the next hint row and walks to its
// step, the routes over a game's exits, the front end between the collection menu and the game,
// and a player's hands (taps at points on the screen, drags, satchel selections, waiting for the
// input lock). A game's walker derives from Walker and tells the rest: its exits, what each
// row's step leaves behind, the row that gives each item and how each step is done.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/geometry.h"
#include "headless/harness.h"
#include "shell/shell.h"
#include "tools/walkthrough/walkthrough.h"

namespace walk {

// What a row's step leaves in the state: nothing lasting of its own, or its mark, missing or there.
enum class Effect { None, Missing, Done };
inline Effect doneIf(bool b) { return b ? Effect::Done : Effect::Missing; }

// A game's world as tables (games one and three keep theirs so): the state as the gates read it,
// a tap in `from` that leads to `to` while the gate holds (at (x, y), or at the middle of the
// scene's spot of that name), and what leads out of a scene with no exit of its own (the HUD's
// back button, or a named button such as a talk's continue).
bool on(const shell::GameState& g, int slot);
double num(const shell::GameState& g, int slot, double fallback);
bool retired(const shell::GameState& g, int row);
bool holds(const shell::GameState& g, int item);
using Gate = bool (*)(const shell::GameState&);
struct Exit {
    const char* from;
    const char* to;
    double x, y;
    Gate gate;
    const char* spot = nullptr;
};
struct Way {
    std::string to;
    std::string button;
};

class Walker {
public:
    Walker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options, std::string game);
    virtual ~Walker() = default;
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    Result run();

    // The row the next step is taken for: the first whose step is not done; lastRow() when
    // every step before it is done.
    int nextRow() const;
    // Is the step of `row` done? Its effect there, or, for a row without one, retired (or, for
    // a step the game says cannot be done again, followed by a later step's effect).
    bool stepDone(int row) const;
    int finalRow() const { return lastRow(); }

protected:
    // A tap that leads to `to`: at (x, y), at the middle of the scene's spot of that name, or,
    // with neither (x < 0), on the HUD's back button or a named button (a talk's continue).
    struct Hop {
        std::string to;
        double x = -1, y = -1;
        std::string spot = {};
        std::string button = {};
    };
    // What a failure throws, to the end of run().
    struct Stop {
        std::string why;
    };
    // The scene a step is done in and the step. Row 0: a move another step needs first.
    struct Goal {
        int row = 0;
        std::string scene;
        std::function<void()> act;
    };

    // ---- What each game tells -----------------------------------------------------------
    virtual int lastRow() const = 0;  // the final step, which retires no row
    virtual Effect effectOf(int row) const = 0;
    // The row whose step puts the item into the satchel (0: none).
    virtual int producer(int item) const = 0;
    virtual Goal goalFor(int row) = 0;
    // The hops out of a scene of the game as things stand.
    virtual std::vector<Hop> hopsFrom(const std::string& scene) = 0;
    // Has any step after `row` left its effect?
    bool laterDone(int row) const;
    // A goal that opens the way when no route reaches `to` (none: the play fails).
    virtual std::optional<Goal> wayTo(const std::string& /*to*/) { return std::nullopt; }
    virtual std::string creditsScene() const { return game_ + "_credits2"; }
    // The gist of a row for failure messages.
    virtual std::string gistOf(int row) const = 0;

    // ---- State --------------------------------------------------------------------------
    shell::GameState& g() const;
    bool on(int slot) const;
    double num(int slot, double fallback) const;
    bool retired(int row) const;
    bool holds(int item) const;
    std::string scene() const;
    std::string season() const;  // settings slot 15 as text ("" when none)

    // ---- Failure and trace --------------------------------------------------------------
    [[noreturn]] void fail(const std::string& what);
    void trace(const std::string& what);

    // ---- Time ---------------------------------------------------------------------------
    void step(int frames = 1);
    void stepMs(double ms);
    // Runs frames until busy is 0; a hold of more than a minute is a failure.
    void settle();
    bool runUntil(const std::function<bool()>& pred, double ms);

    // ---- Hands --------------------------------------------------------------------------
    eng::DisplayObject* onStage(const std::string& name);
    bool shown(const std::string& name, double alpha = 1);
    // A named object through the harness (it must show).
    bool tapName(const std::string& name);
    // A design point through the real hit test; it must lie on the screen.
    void tapAt(double x, double y);
    // Bare-handed: the satchel shut and nothing selected, then a tap at the design point.
    void tap(double x, double y);
    // The middle of the part of a named object of the scene that lies on the screen (shown or
    // not, as invisible hotspots are), bare-handed.
    void tapSpot(const std::string& name);
    // Selects a satchel item by its icon, paging the bar as a player would.
    void choose(int item);
    // The item selected, then a tap at the design point (or on the named spot); a refused or a
    // kept item is put away.
    void useOn(int item, double x, double y);
    void useOnSpot(int item, const std::string& spot);
    void drag(double x1, double y1, double x2, double y2, double ms = 500);
    void handFree();
    // Where a named object of the scene is centred, in design points (shown or not).
    eng::Vec2 at(const std::string& name);
    bool has(const std::string& name);

    // ---- Goals --------------------------------------------------------------------------
    Goal goal(int row, const std::string& sceneName, std::function<void()> act);
    Goal tapStep(int row, const std::string& sceneName, double x, double y);
    Goal spotStep(int row, const std::string& sceneName, const std::string& spot);
    Goal useStep(int row, const std::string& sceneName, int item, double x, double y);
    // A step done by coming in: leave first if already there, so the scene is built again.
    Goal arrive(int row, const std::string& sceneName);
    // The goal, or that of the step the item comes from while it is not held (the row named,
    // or the game's producer of the item).
    Goal needing(int item, Goal then);
    Goal needing(int item, int from, Goal then);
    // The hops of the tables out of `from`, as things stand.
    std::vector<Hop> hopsOf(std::span<const Exit> exits, const std::map<std::string, Way>& ways,
                            const std::string& from) const;
    // The goal, or that of row `before` while that is not done.
    Goal needingRow(int before, Goal then);

    // Front end: one move toward the game's locations; games add their endings' own scenes.
    virtual void frontStep();
    bool inGame() const;

    // Call from the act of the final step once it has handed over to the ending.
    void leftForEnding() { leftForEnding_ = true; }
    // The current scene was entered by the last move and no step has acted in it since.
    bool fresh() const { return fresh_; }

    eng::Engine& engine_;
    shell::Shell& sh_;
    eng::Harness& harness_;
    const Options opt_;
    const std::string game_;

    // One hop: an exit's tap or the back button.
    void move(const Hop& h);

private:
    std::optional<Hop> firstHop(const std::string& from, const std::string& to);
    void tapSpotNow(const std::string& name);
    void loop();
    void report(int row, const std::vector<int>& before, const std::string& where = "");
    bool stopped() const { return opt_.maxSteps >= 0 && completed_ >= opt_.maxSteps; }
    bool offScreen(eng::Vec2 device) const;

    double deadline_;
    bool finished_ = false;
    bool leftForEnding_ = false;
    bool fresh_ = false;
    int completed_ = 0;
};

std::unique_ptr<Walker> makeWxWalker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                                     const Options& options);
std::unique_ptr<Walker> makeQzWalker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                                     const Options& options);
std::unique_ptr<Walker> makeVhWalker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                                     const Options& options);

}  // namespace walk
