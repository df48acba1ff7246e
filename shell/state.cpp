/*
 * Gives the lasting shell and game values their starting contents and answers lookups on them. The
 * ShellState constructor fills the settings slots first, then sets up the three games through one
 * helper. Row lookups turn 1-based row numbers into vector positions and never index outside a
 * table.
 */
#include "shell/state.h"

#include "shell/files.h"

namespace shell {

namespace {
// Lookups return references, so the out-of-range answers must be objects that outlive the call.
const std::string kEmpty;
const TextRow kEmptyRow;

void initGame(GameState& g, const char* id, int slots, int items, const char* firstScene) {
    g.id = id;
    g.slotCount = slots;
    g.itemCount = items;
    g.gameData = SlotArray<Value>(slots, Value(false));
    fillResetState(g);
    g.returnScene = firstScene;
}
}  // namespace

bool isJournalPageKey(std::string_view game, std::string_view key) {
    // For "wx" this accepts "page1" to "page6"; "page01" and "page7" fail. An unknown game has 0
    // pages, so nothing matches.
    for (int n = 1; n <= journalPageCount(game); ++n)
        if (key == "page" + std::to_string(n)) return true;
    return false;
}

const std::string& GameState::invname(int row) const {
    return row >= 1 && row <= static_cast<int>(invnames.size()) ? invnames[static_cast<size_t>(row - 1)] : kEmpty;
}

const TextRow& GameState::gameTextRow(int row) const {
    return row >= 1 && row <= static_cast<int>(gametext.size()) ? gametext[static_cast<size_t>(row - 1)] : kEmptyRow;
}

const TextRow& GameState::hintRow(int row) const {
    return row >= 1 && row <= static_cast<int>(hintstext.size()) ? hintstext[static_cast<size_t>(row - 1)] : kEmptyRow;
}

int GameState::rowOfItem(const std::string& name) const {
    // With duplicate names the first row wins.
    for (size_t i = 0; i < invnames.size(); ++i)
        if (invnames[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

bool GameState::hasItem(const std::string& name) const {
    for (const auto& n : inv)
        if (n == name) return true;
    return false;
}

ShellState::ShellState() : userSettings(24) {
    for (int i = 1; i <= 24; ++i) userSettings[i] = firstRunSetting(i);
    // Every game's return scene starts as game one's first room.
    initGame(wx, "wx", 122, 30, "frontofhouse");
    initGame(qz, "qz", 289, 43, "frontofhouse");
    initGame(vh, "vh", 326, 49, "frontofhouse");
}

GameState& ShellState::game(std::string_view id) {
    if (id == "wx") return wx;
    if (id == "qz") return qz;
    return vh;
}

int ShellState::settingsBase(std::string_view id) const {
    if (id == "wx") return 0;
    if (id == "qz") return 8;
    return 16;
}

const std::string& ShellState::ui(int row) const {
    return row >= 1 && row <= static_cast<int>(uitext.size()) ? uitext[static_cast<size_t>(row - 1)] : kEmpty;
}

void ShellState::release() {
    // An unmatched release leaves the count at 0, so the next hold() still locks input.
    if (busy > 0) --busy;
}

}  // namespace shell
