#pragma once
// The solutions of game three's board and mechanism puzzles, for its autoplayer: each hint row
// such a close-up retires, the scene its step is done in, what the step leaves in the slots, and
// how to do it from whatever the slots (and, for the turning rings, the scene) hold, as taps
// through the real hit test. From a reset board each solution is the walkthrough's own.
#include <span>
#include <string>

#include "core/display.h"
#include "shell/state.h"

namespace walk::vh {

// The hands a solution plays with: the autoplayer's taps, each settled after.
class Hands {
public:
    virtual ~Hands() = default;
    // At the centre of a named object of the scene shown.
    virtual void tapSpot(const std::string& name) = 0;
    virtual void tapAt(double x, double y) = 0;  // a design point
    virtual void useOnSpot(int item, const std::string& name) = 0;
    virtual void wait(double ms) = 0;
    virtual void frame() = 0;  // one frame
    virtual const shell::GameState& game() const = 0;
    virtual std::string scene() const = 0;
    // An object of the scene shown, null when there is none.
    virtual const eng::DisplayObject* object(const std::string& name) const = 0;
};

struct Puzzle {
    int row;
    const char* scene;  // where its step is done (the peg boards: the first still unsolved)
    const char* from;   // the location that opens it, where its back button leads
    int item;           // held for the step (0: none), from the step of row `itemFrom`
    int itemFrom;
    bool (*done)(const shell::GameState&);  // what the step leaves (null: nothing lasting)
    void (*solve)(Hands&);
};

// A step that is no puzzle, as the tables of the kingdom's two halves list them.
struct Step {
    int row;
    const char* scene;  // where the step is done (a close-up entered to do it: the step itself)
    int item;           // held for the step (0: none), from the step of row `itemFrom`
    int itemFrom;
    bool (*done)(const shell::GameState&);  // what the step leaves (null: nothing lasting)
    void (*act)(Hands&);                    // null: coming in is the step
    int item2 = 0;                          // a second item the step uses
    int item2From = 0;
    int after = 0;  // a row whose step must be done first (0: none)
    // Slots set once `item` / `item2` is used (0: none): a step half done by a stopped run
    // needs only the item still to use.
    int itemUsed = 0;
    int item2Used = 0;
};

std::span<const Puzzle> puzzles();
// The solution, then the moment a win takes to fall due (10 ms after its last move).
void play(const Puzzle& p, Hands& h);
const Puzzle* puzzleFor(int row);  // null when no puzzle's step retires the row
std::string sceneOf(const Puzzle& p, const shell::GameState& g);

}  // namespace walk::vh
