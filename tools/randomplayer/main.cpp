// randomplay [--seeds N] [--first S] [--events N] [--burst N] [--trace E]: runs the random player over
// seeds S .. S+N-1 and prints, per seed, the events, checks and scenes reached; the first
// failure is printed with its seed and the program exits 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "tools/randomplayer/random_player.h"

// Turns option pairs into one set of settings, then plays the seeds one after another, each run
// getting its own PlayerOptions. Scene counts from the runs add up in one map, which
// robust::coverage turns into totals per game after the last seed passes. A bad command line
// returns 2 before a run starts.
int main(int argc, char** argv) {
    // A traceFrom of -1 keeps tracing off; the options accept no negative number, so only this
    // default gives it.
    int seeds = 20, events = 50000, burst = robust::PlayerOptions{}.burst, traceFrom = -1;
    unsigned long long first = 1;
    const char* usage = "usage: randomplay [--seeds N] [--first S] [--events N] [--burst N] [--trace E]";
    for (int i = 1; i < argc; i += 2) {
        const std::string k = argv[i];
        if (k != "--seeds" && k != "--first" && k != "--events" && k != "--burst" && k != "--trace") {
            std::fprintf(stderr, "randomplay: unknown option %s\n%s\n", k.c_str(), usage);
            return 2;
        }
        char* end = nullptr;
        const long long v = i + 1 < argc ? std::strtoll(argv[i + 1], &end, 10) : -1;
        // The missing-value test must come first, as end is still null then. An empty value needs
        // its own test because strtoll leaves *end at '\0' for it, while "12x" stops at the x. The
        // upper limit keeps the casts to int below in range.
        if (i + 1 >= argc || *argv[i + 1] == '\0' || *end != '\0' || v < 0 || v > 1000000000) {
            std::fprintf(stderr, "randomplay: %s takes a whole number\n%s\n", k.c_str(), usage);
            return 2;
        }
        if (k == "--seeds") seeds = static_cast<int>(v);
        else if (k == "--first") first = static_cast<unsigned long long>(v);
        else if (k == "--events") events = static_cast<int>(v);
        else if (k == "--burst") burst = static_cast<int>(v);
        else traceFrom = static_cast<int>(v);
    }
    long long total = 0;
    std::map<std::string, int> scenes;
    for (int s = 0; s < seeds; ++s) {
        robust::PlayerOptions o;
        // With --first 5 --seeds 3 the runs use seeds 5, 6 and 7.
        o.seed = first + static_cast<unsigned long long>(s);
        o.events = events;
        o.burst = burst;
        o.traceFrom = traceFrom;
        const robust::PlayerReport r = robust::runRandomPlayer(o);
        total += r.events;
        for (const auto& [n, c] : r.scenes) scenes[n] += c;
        std::printf("seed %llu: %d events, %d checks, %zu scenes\n", static_cast<unsigned long long>(o.seed),
                    r.events, r.checks, r.scenes.size());
        // Flushed per seed so finished results show even if a later run crashes.
        std::fflush(stdout);
        if (!r.ok) {
            std::printf("FAILED: %s\n", r.failure.c_str());
            return 1;
        }
    }
    std::printf("%lld events over %d seeds, %zu scenes reached, no failure\n", total, seeds, scenes.size());
    for (const auto& [game, c] : robust::coverage(scenes))
        std::printf("%s: %d of %d locations, %d of %d close-ups\n", game.c_str(), c.locationsReached, c.locations,
                    c.closeUpsReached, c.closeUps);
    return 0;
}
