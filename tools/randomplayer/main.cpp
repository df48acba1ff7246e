// randomplay [--seeds N] [--first S] [--events N] [--burst N] [--trace E]: runs the random player over
// seeds S .. S+N-1 and prints, per seed, the events, checks and scenes reached; the first
// failure is printed with its seed and the program exits 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "tools/randomplayer/random_player.h"

int main(int argc, char** argv) {
    int seeds = 20, events = 50000, burst = robust::PlayerOptions{}.burst, traceFrom = -1;
    unsigned long long first = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* k = argv[i];
        const long long v = std::atoll(argv[i + 1]);
        if (!std::strcmp(k, "--seeds")) seeds = static_cast<int>(v);
        else if (!std::strcmp(k, "--first")) first = static_cast<unsigned long long>(v);
        else if (!std::strcmp(k, "--events")) events = static_cast<int>(v);
        else if (!std::strcmp(k, "--burst")) burst = static_cast<int>(v);
        else if (!std::strcmp(k, "--trace")) traceFrom = static_cast<int>(v);
        else {
            std::fprintf(stderr, "randomplay: unknown option %s\n", k);
            return 2;
        }
    }
    long long total = 0;
    std::map<std::string, int> scenes;
    for (int s = 0; s < seeds; ++s) {
        robust::PlayerOptions o;
        o.seed = first + static_cast<unsigned long long>(s);
        o.events = events;
        o.burst = burst;
        o.traceFrom = traceFrom;
        const robust::PlayerReport r = robust::runRandomPlayer(o);
        total += r.events;
        for (const auto& [n, c] : r.scenes) scenes[n] += c;
        std::printf("seed %llu: %d events, %d checks, %zu scenes\n", static_cast<unsigned long long>(o.seed),
                    r.events, r.checks, r.scenes.size());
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
