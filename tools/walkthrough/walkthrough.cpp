#include "tools/walkthrough/walkthrough.h"

#include "tools/walkthrough/walker.h"

namespace walk {

const std::vector<std::string>& games() {
    static const std::vector<std::string> ids = {"wx", "qz"};
    return ids;
}

Result playToCredits(const std::string& game, eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                     const Options& options) {
    std::unique_ptr<Walker> w;
    if (game == "wx") w = makeWxWalker(engine, shell, harness, options);
    if (game == "qz") w = makeQzWalker(engine, shell, harness, options);
    if (!w) {
        Result r;
        r.failure = "no autoplayer for game '" + game + "'";
        return r;
    }
    return w->run();
}

}  // namespace walk
