// The three resets: a game back to the state of a new game, every file of it rewritten.
#include <string>
#include <vector>

#include "core/engine.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/hud.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr double kWxClearDelayMs = 1050;

struct ResetPlan {
    const char* id;
    const char* resumeScene;
    Value extra;  // the block's seventh slot: emptied, the season, the music stage
    int mapCell;
    int items;    // the first item-name rows the satchel starts with
};

const ResetPlan& planOf(const std::string& id) {
    static const ResetPlan wx{"wx", "frontofhouse", Value(), 3, 1};
    static const ResetPlan qz{"qz", "frontgate", Value("aut"), 2, 2};
    static const ResetPlan vh{"vh", "vh_intro1", Value(1), 5, 1};
    return id == "wx" ? wx : id == "qz" ? qz : vh;
}

Hints* hintsOf(Shell& sh) { return sh.hudModule() ? &sh.hudModule()->hints() : nullptr; }

// The cooldown ends for good: no chain left, 0 in memory and in its file.
void clearCooldownNow(Shell& sh) {
    if (Hints* h = hintsOf(sh)) {
        h->cancelCooldown();
        return;
    }
    sh.state.hintTimeRemaining = 0;
    sh.state.hintIsDecrementing = false;
    sh.files.saveHintTimeRemaining();
}

// Another game's current hint follows its retired-hint file as saved: the only list of that
// game that is sure to be its own (its list in memory may never have been loaded this run).
void followSavedHints(Shell& sh, const std::string& other) {
    const auto lines = sh.engine.documents().readLines(Files::removedHintsFile(other));
    if (!lines) return;
    const auto row = firstOpenHintInLines(*lines);
    if (!row) return;
    sh.state.game(other).currentHint = *row;
    sh.files.saveCurrentHint(other);
}

std::vector<std::string> startingItems(const GameState& g, const ResetPlan& plan) {
    std::vector<std::string> items;
    for (int r = 1; r <= plan.items; ++r)
        if (!g.invname(r).empty()) items.push_back(g.invname(r));
    return items;
}

void resetGame(Shell& sh, const std::string& id) {
    ShellState& st = sh.state;
    // Every saver writes the current game's files: another game's reset would overwrite them.
    if (st.currentGame != id) {
        sh.debugMessage("reset of '" + id + "' refused while '" + st.currentGame + "' is the current game");
        return;
    }
    const ResetPlan& plan = planOf(id);
    GameState& g = st.game(id);
    const int base = st.settingsBase(id);

    st.userSettings[base + slot::started] = Value(false);
    st.userSettings[base + slot::resume] = Value(plan.resumeScene);
    st.userSettings[base + slot::journalPage] = Value(1);
    st.userSettings[base + slot::extra] = plan.extra;
    st.userSettings[base + slot::mapCell] = Value(plan.mapCell);
    sh.files.saveUserSettings();

    g.inv = startingItems(g, plan);
    sh.files.saveInventory();

    fillResetState(g);
    sh.files.saveGameData();

    g.unlockedJournalPages.clear();
    sh.files.saveUnlockedJournalPages();

    g.unlockedMapLocations = {plan.mapCell};
    sh.files.saveUnlockedMapLocations();

    g.removedHints.assign(g.hintstext.size(), 1);
    sh.files.saveRemovedHints();

    if (id == "wx") {
        // Game one lets a running cooldown count on briefly before it clears it.
        if (Hints* h = hintsOf(sh)) h->clearCooldownAfter(kWxClearDelayMs);
        else clearCooldownNow(sh);
    } else {
        clearCooldownNow(sh);
    }

    g.currentHint = 1;
    sh.files.saveCurrentHint(id);

    for (const std::string& other : gameIds())
        if (other != id) followSavedHints(sh, other);
}

// What a new game holds, as a first start or the reset leaves it (the cooldown and the other
// games aside): a first start has no map cell yet, a reset the first location's.
bool holdsANewGame(const GameState& g, const ResetPlan& plan) {
    if (g.inv != startingItems(g, plan) || !g.unlockedJournalPages.empty() || g.currentHint != 1) return false;
    const auto& cells = g.unlockedMapLocations;
    if (!cells.empty() && cells != std::vector<int>{plan.mapCell}) return false;
    for (int r : g.removedHints)
        if (r != 1) return false;
    if (g.gameData.size() != g.slotCount) return false;
    for (int i = 1; i <= g.slotCount; ++i)
        if (!(g.gameData[i] == resetSlotValue(g.id, i))) return false;
    return true;
}

}  // namespace

void finishStoppedReset(Shell& shell, const std::string& game) {
    if (shell.state.currentGame != game || holdsANewGame(shell.state.game(game), planOf(game))) return;
    resetGame(shell, game);
}

void wx_resetGame(Shell& shell) { resetGame(shell, "wx"); }
void qz_resetGame(Shell& shell) { resetGame(shell, "qz"); }
void vh_resetGame(Shell& shell) { resetGame(shell, "vh"); }

}  // namespace shell
