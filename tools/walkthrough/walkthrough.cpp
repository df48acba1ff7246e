/*
 * Picks the autoplayer for a game id, then either runs it to the credits or asks it one question
 * about its rows. playToCredits, nextRow and lastRow each build a new walker through make and drop
 * it on return. An id without a walker becomes a failed Result in playToCredits and 0 in the two
 * row queries.
 */
#include "tools/walkthrough/walkthrough.h"

#include "tools/walkthrough/walker.h"

namespace walk {

namespace {

std::unique_ptr<Walker> make(const std::string& game, eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                             const Options& options) {
    // The ids here and in games() are separate lists, so a new game needs an entry in both.
    if (game == "wx") return makeWxWalker(engine, shell, harness, options);
    if (game == "qz") return makeQzWalker(engine, shell, harness, options);
    if (game == "vh") return makeVhWalker(engine, shell, harness, options);
    return nullptr;
}

}  // namespace

const std::vector<std::string>& games() {
    static const std::vector<std::string> ids = {"wx", "qz", "vh"};
    return ids;
}

Result playToCredits(const std::string& game, eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                     const Options& options) {
    std::unique_ptr<Walker> w = make(game, engine, shell, harness, options);
    if (!w) {
        Result r;
        r.failure = "no autoplayer for game '" + game + "'";
        return r;
    }
    return w->run();
}

namespace {
int askWalker(const std::string& game, shell::Shell& shell, int (Walker::*what)() const) {
    eng::Harness hands(shell.engine);
    std::unique_ptr<Walker> w = make(game, shell.engine, shell, hands, {});
    return w ? (*w.*what)() : 0;
}
}  // namespace

int nextRow(const std::string& game, shell::Shell& shell) { return askWalker(game, shell, &Walker::nextRow); }
int lastRow(const std::string& game, shell::Shell& shell) { return askWalker(game, shell, &Walker::finalRow); }

}  // namespace walk
