// Google Benchmark's usual main, plus the benchmarks registered from the shell's scene list and
// the child run that the peak-memory benchmark starts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/program_bench.h"

int main(int argc, char** argv) {
    // Only a lone argument can ask for a child run; one that matches no child flag, such as a
    // benchmark filter, falls through to the usual start.
    if (argc == 2) {
        const bool random = std::strcmp(argv[1], bench::kRandomPlayerChild) == 0;
        const bool wx = std::strcmp(argv[1], bench::kPlayThroughChild) == 0;
        const bool vh = std::strcmp(argv[1], bench::kPlayThroughVhChild) == 0;
        const std::string drawn = bench::kDrawnPlayThroughChild;
        const bool drawnRun = std::strncmp(argv[1], drawn.c_str(), drawn.size()) == 0;
        if (random || wx || vh || drawnRun) {
            const int status = random    ? bench::randomPlayerChild()
                               : drawnRun ? bench::drawnPlayThroughChild(argv[1] + drawn.size())
                                          : bench::playThroughChild(wx ? "wx" : "vh");
            // Printed after the run so that the peak covers all of it; the parent needs both this
            // line and a zero exit status.
            bench::reportOwnPeak();
            return status;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::registerSceneChangeBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
