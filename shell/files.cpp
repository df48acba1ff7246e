#include "shell/files.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {

std::string asLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

// The last line of a one-number file that spells a number; nothing when none does, so an empty
// file leaves the value as it was.
std::optional<double> lastNumber(const std::vector<std::string>& lines) {
    std::optional<double> v;
    for (const auto& l : lines)
        if (auto n = parseNumber(l)) v = n;
    return v;
}

// Every number a saved file holds (puzzle positions, cells, page indexes) is far smaller; a
// larger one is damage, and scenes turn these numbers into ints.
constexpr double kLargestSavedNumber = 1e9;

std::optional<double> savedNumber(const std::string& s) {
    auto n = parseNumber(s);
    if (n && std::fabs(*n) > kLargestSavedNumber) n.reset();
    return n;
}

// A text line without the carriage returns that end it. Reading drops one (a CRLF file); a text
// kept with more would be saved as "x\r\n" and read back as "x", so it would change on every
// save and load.
std::string withoutTrailingCR(std::string line) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

const char* gameOfSettingsBlock(int s) { return s <= 8 ? "wx" : s <= 16 ? "qz" : "vh"; }

const char* firstLocation(const std::string& game) {
    if (game == "wx") return "frontofhouse";
    if (game == "qz") return "frontgate";
    return "vh_intro1";
}

bool registryKnowsGame(const SceneRegistry& reg, const std::string& game) {
    for (const auto& n : reg.names())
        if (reg.isPlayable(n, game)) return true;
    return false;
}

}  // namespace

std::vector<std::string> recoverInventory(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& invnames,
                                          const std::function<int(const std::string&)>& rowElsewhere) {
    if (invnames.empty()) return lines;
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::string name;
        if (std::find(invnames.begin(), invnames.end(), line) != invnames.end()) {
            name = line;
        } else {
            const int row = rowElsewhere ? rowElsewhere(line) : 0;
            if (row < 1 || row > static_cast<int>(invnames.size())) continue;
            name = invnames[static_cast<size_t>(row - 1)];
        }
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    return out;
}

GameState& Files::game() { return shell_.state.current(); }

bool Files::write(const std::string& name, const std::string& content) {
    return shell_.engine.documents().replace(name, content);
}

std::vector<std::string> Files::ownFileNames() {
    std::vector<std::string> out = {settingsFile, cooldownFile};
    for (const char* g : {"wx", "qz", "vh"})
        for (auto file : {gameDataFile, inventoryFile, journalFile, mapFile, removedHintsFile, currentHintFile})
            out.push_back(file(g));
    return out;
}

void Files::sweepTemporaries() { shell_.engine.documents().sweepTemporaries(ownFileNames()); }

// ---- userdata.txt ----

void Files::saveUserSettings() {
    std::string out;
    for (const Value& v : shell_.state.userSettings) {
        out += v.saved();
        out += '\n';
    }
    write(settingsFile, out);
}

void Files::loadUserSettings() {
    auto& us = shell_.state.userSettings;
    const auto lines = shell_.engine.documents().readLines(settingsFile);
    if (!lines) {
        shell_.texts.chooseFirstStartLanguage();
        saveUserSettings();
        return;
    }
    for (int s = 1; s <= us.size(); ++s) {
        const size_t i = static_cast<size_t>(s - 1);
        // A missing line takes the first-run value; lines past the 24th are ignored.
        Value v = i < lines->size() ? Value::fromSettingsLine(withoutTrailingCR((*lines)[i])) : firstRunSetting(s);
        const std::string game = gameOfSettingsBlock(s);
        const int off = (s - 1) % 8 + 1;
        if (s == slot::musicVolume || s == slot::sfxVolume) {
            if (!v.toNumber()) v = firstRunSetting(s);  // clamped to 0..1 where applied
        } else if (s == slot::season) {
            const std::string& t = v.text();
            if (!v.isText() || (t != "spr" && t != "sum" && t != "aut" && t != "win")) v = firstRunSetting(s);
        } else if (s == slot::musicStage) {
            const auto n = v.toNumber();
            if (!n) v = firstRunSetting(s);
            else if (*n < 1) v = Value(1);
            else if (*n > 4) v = Value(4);
        } else if (off == slot::started) {
            if (!v.isBool()) v = firstRunSetting(s);
        } else if (off == slot::journalPage || off == slot::mapCell) {
            const auto n = v.toNumber();
            if (!n || std::fabs(*n) > kLargestSavedNumber) v = firstRunSetting(s);
        } else if (off == slot::language) {
            if (!v.isText() || !offersLanguage(game, v.text())) v = Value("en");
        } else if (off == slot::resume) {
            // Before the games' scenes are registered nothing can be checked; the scene manager
            // refuses unknown names on its own.
            if (!v.isText()) v = Value(firstLocation(game));
            else if (registryKnowsGame(shell_.registry, game) && !shell_.registry.isPlayable(v.text(), game))
                v = Value(firstLocation(game));
        }
        // The reserved slots keep whatever they hold.
        us[s] = std::move(v);
    }
}

// ---- the state array ----

void Files::saveGameData() {
    GameState& g = game();
    std::string out;
    for (const Value& v : g.gameData) {
        out += v.saved();
        out += '\n';
    }
    write(gameDataFile(g.id), out);
}

void Files::loadGameData() {
    GameState& g = game();
    if (g.gameData.size() != g.slotCount) fillResetState(g);
    const auto lines = shell_.engine.documents().readLines(gameDataFile(g.id));
    if (!lines) {
        saveGameData();
        return;
    }
    for (int s = 1; s <= g.slotCount; ++s) {
        const size_t i = static_cast<size_t>(s - 1);
        Value v = resetSlotValue(g.id, s);
        if (i < lines->size()) {
            const std::string& l = (*lines)[i];
            if (l == "true") v = Value(true);
            else if (l == "false") v = Value(false);
            else if (auto n = savedNumber(l)) v = Value(*n);
        }
        g.gameData[s] = std::move(v);
    }
}

// ---- the satchel ----

void Files::saveInventory() {
    GameState& g = game();
    write(inventoryFile(g.id), asLines(g.inv));
}

void Files::loadInventory() {
    GameState& g = game();
    auto lines = shell_.engine.documents().readLines(inventoryFile(g.id));
    if (!lines) {
        g.inv.clear();
        const int items = g.id == "qz" ? 2 : 1;
        for (int r = 1; r <= items; ++r)
            if (!g.invname(r).empty()) g.inv.push_back(g.invname(r));
        saveInventory();
        return;
    }
    const std::string id = g.id;
    auto rowElsewhere = [&id](const std::string& name) {
        for (const auto& code : languageMenu(id)) {
            const TextTable* t = findTable(id + "_text_invnames_" + code);
            if (!t) continue;
            for (size_t r = 0; r < t->rows.size(); ++r)
                if (t->rows[r].text == name) return static_cast<int>(r) + 1;
        }
        return 0;
    };
    for (auto& l : *lines) l = withoutTrailingCR(std::move(l));  // as the settings lines
    g.inv = recoverInventory(*lines, g.invnames, rowElsewhere);
}

// ---- journal pages ----

void Files::saveUnlockedJournalPages() {
    GameState& g = game();
    write(journalFile(g.id), asLines(g.unlockedJournalPages));
}

void Files::loadUnlockedJournalPages() {
    GameState& g = game();
    const auto lines = shell_.engine.documents().readLines(journalFile(g.id));
    if (!lines) {
        saveUnlockedJournalPages();
        return;
    }
    std::vector<std::string> pages;
    for (const auto& l : *lines)
        // Only the game's own keys: one of no page would leave the journal item opening nothing
        // and page turns saving an index that shows nothing.
        if (isJournalPageKey(g.id, l) && std::find(pages.begin(), pages.end(), l) == pages.end()) pages.push_back(l);
    g.unlockedJournalPages = std::move(pages);
}

// ---- map cells ----

void Files::saveUnlockedMapLocations() {
    GameState& g = game();
    std::string out;
    for (int c : g.unlockedMapLocations) {
        out += formatNumber(c);
        out += '\n';
    }
    write(mapFile(g.id), out);
}

void Files::loadUnlockedMapLocations() {
    GameState& g = game();
    const auto lines = shell_.engine.documents().readLines(mapFile(g.id));
    if (!lines) {
        saveUnlockedMapLocations();
        return;
    }
    std::vector<int> cells;
    for (const auto& l : *lines) {
        const auto n = savedNumber(l);
        if (!n || *n != std::floor(*n)) continue;
        const int c = static_cast<int>(*n);
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
    }
    g.unlockedMapLocations = std::move(cells);
}

void Files::saveMapLocation(int cell) {
    GameState& g = game();
    auto& cells = g.unlockedMapLocations;
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) {
        cells.push_back(cell);
        saveUnlockedMapLocations();
    }
    shell_.state.userSettings[shell_.state.settingsBase(g.id) + slot::mapCell] = Value(cell);
    saveUserSettings();
}

// ---- retired hints ----

void Files::saveRemovedHints() {
    GameState& g = game();
    std::string out;
    for (int e : g.removedHints) {
        out += formatNumber(e);
        out += '\n';
    }
    // The current-hint file is queued behind this one, so the disk never shows the hint moved
    // on past a retirement it lost.
    if (!write(removedHintsFile(g.id), out)) return;
    if (shell_.state.hintTimeRemaining != 0) return;
    const auto open = std::find(g.removedHints.begin(), g.removedHints.end(), 1);
    if (open == g.removedHints.end()) return;
    const int row = static_cast<int>(open - g.removedHints.begin()) + 1;
    const bool moved = row != g.currentHint;
    g.currentHint = row;
    saveCurrentHint(g.id);
    if (moved) shell_.hud().currentHintChanged();
}

namespace {
// The current-hint file is read at start-up, before the hint table is known; the table is loaded
// by the time the game's retired hints are, so a row past its end is pulled back here.
void clampToHintTable(GameState& g) {
    if (!g.hintstext.empty() && g.currentHint > static_cast<int>(g.hintstext.size()))
        g.currentHint = static_cast<int>(g.hintstext.size());
}
}  // namespace

void Files::loadRemovedHints() {
    GameState& g = game();
    clampToHintTable(g);
    const auto lines = shell_.engine.documents().readLines(removedHintsFile(g.id));
    if (!lines) {
        saveRemovedHints();
        return;
    }
    // One entry per hint row whatever the file's length; anything but a 0 keeps its hint open,
    // and the last hint can never be retired by a damaged file.
    const size_t rows = g.hintstext.empty() ? lines->size() : g.hintstext.size();
    std::vector<int> list(rows, 1);
    for (size_t i = 0; i < rows && i < lines->size(); ++i) {
        const auto n = parseNumber((*lines)[i]);
        if (n && *n == 0) list[i] = 0;
    }
    if (!list.empty()) list.back() = 1;
    g.removedHints = std::move(list);
}

// ---- current hints ----

void Files::saveCurrentHint(const std::string& id) {
    GameState& g = shell_.state.game(id);
    write(currentHintFile(g.id), formatNumber(g.currentHint));
}

void Files::loadCurrentHint(const std::string& id) {
    GameState& g = shell_.state.game(id);
    const auto lines = shell_.engine.documents().readLines(currentHintFile(g.id));
    if (!lines) {
        saveCurrentHint(g.id);
        return;
    }
    double v = lastNumber(*lines).value_or(g.currentHint);
    const double top = g.hintstext.empty() ? 1e9 : static_cast<double>(g.hintstext.size());
    v = std::clamp(std::floor(v), 1.0, top);
    g.currentHint = static_cast<int>(v);
}

// ---- the shared cooldown ----

void Files::saveHintTimeRemaining() {
    write(cooldownFile, formatNumber(shell_.state.hintTimeRemaining));
}

void Files::loadHintTimeRemaining() {
    ShellState& st = shell_.state;
    const auto lines = shell_.engine.documents().readLines(cooldownFile);
    if (!lines) {
        saveHintTimeRemaining();
        return;
    }
    if (auto n = lastNumber(*lines)) st.hintTimeRemaining = std::clamp(*n, 0.0, ShellState::hintDelay);
    if (st.hintTimeRemaining > 0 && !st.hintIsDecrementing) {
        st.hintIsDecrementing = true;
        shell_.hud().startHintCooldown();
    }
}

}  // namespace shell
