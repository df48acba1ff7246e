#pragma once
// Benchmarks of the headless program whose list depends on what the shell registers: one
// scene-change benchmark per room, location and close-up of games one and three. main()
// registers them before the run.
#include <string>

namespace bench {

void registerSceneChangeBenchmarks();

// The bodies of the child processes the peak-memory benchmarks start (this program run with
// the flag as its only argument); each returns the exit status.
inline constexpr const char* kRandomPlayerChild = "--random-player-child";
inline constexpr const char* kPlayThroughChild = "--play-through-child";  // game one
inline constexpr const char* kPlayThroughVhChild = "--play-through-vh-child";
// Followed by the game (and "/art" for stand-in pictures): its play-through drawn as the window
// draws it.
inline constexpr const char* kDrawnPlayThroughChild = "--drawn-play-through-child=";
int randomPlayerChild();
int playThroughChild(const std::string& game);
int drawnPlayThroughChild(const std::string& run);
// The line a child ends with: its own peak resident memory, in KiB.
inline constexpr const char* kPeakLine = "peak_kib ";
void reportOwnPeak();

}  // namespace bench
