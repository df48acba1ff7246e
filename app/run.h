#pragma once
// The program behind main(): parse the command line, pick the backend, run.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/options.h"

namespace eng {
class Engine;
}

namespace app {

// Exit status: 0 fine, 1 a run failed (script step, window), 2 bad command line or a documents
// folder that cannot be used (another running program holds it), 3 progress left unsaved.
constexpr int kExitUnsaved = 3;
int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runMain(int argc, char** argv);

// The end of a run: what is queued is written (each failing file tried once more), and the
// run's status becomes kExitUnsaved when progress stays unsaved (the files named on stderr).
int closeDocuments(eng::Engine& engine, int status);

int runHeadless(const Options& opts, std::ostream& out, std::ostream& err);
int runWindow(const Options& opts, std::ostream& out, std::ostream& err);

}  // namespace app
