#pragma once
// A seeded random player: bursts of taps, drags and HUD presses at random points over every
// scene of the program it can reach, with checks after each burst: input comes free again
// within 30 s without input (longer than any hold of play: placing the birdseed holds it 11 s),
// no timer, listener or transition is left on an object that is no longer on stage, and every
// saved file loads back to the state in memory.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace shell {
class Shell;
}

namespace robust {

struct PlayerOptions {
    uint64_t seed = 1;
    int events = 2000;      // input events in all
    int burst = 25;         // events between two checks
    bool jumps = true;      // a burst may start in a random scene with a random state
    int traceFrom = -1;     // from this event on, print each event and the scene it leaves
    // A test aid: run before each check, to plant a fault the check must find.
    std::function<void(shell::Shell&)> beforeCheck;
};

struct PlayerReport {
    bool ok = true;
    std::string failure;     // what failed, where, at which event; "" when ok
    int events = 0;          // events delivered
    int checks = 0;
    std::map<std::string, int> scenes;  // scenes seen after an event, with counts
};

PlayerReport runRandomPlayer(const PlayerOptions& options);

// How much of each game's world a set of scenes reaches.
struct Coverage {
    int locations = 0, locationsReached = 0;
    int closeUps = 0, closeUpsReached = 0;
};
// By game ("wx", "qz", "vh"), for the scenes of one or more reports.
std::map<std::string, Coverage> coverage(const std::map<std::string, int>& scenes);

}  // namespace robust
