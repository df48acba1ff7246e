#pragma once
// Benchmarks of the headless program whose list depends on what the shell registers: one
// scene-change benchmark per room, location and close-up of games one and three. main()
// registers them before the run.

namespace bench {

void registerSceneChangeBenchmarks();

// The bodies of the child processes the peak-memory benchmarks start (this program run with
// the flag as its only argument); each returns the exit status.
inline constexpr const char* kRandomPlayerChild = "--random-player-child";
inline constexpr const char* kPlayThroughChild = "--play-through-child";
int randomPlayerChild();
int playThroughChild();
// The line a child ends with: its own peak resident memory, in KiB.
inline constexpr const char* kPeakLine = "peak_kib ";
void reportOwnPeak();

}  // namespace bench
