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

bool wholeState(const GameState& g, const std::vector<std::string>& ls) {
    const size_t slots = static_cast<size_t>(g.slotCount);
    if (ls.size() < slots) return false;  // cut short
    for (size_t i = 0; i < slots; ++i)
        if (ls[i] != "true" && ls[i] != "false" && !savedNumber(ls[i])) return false;
    return true;
}

// The files a game survives losing are read line by line, each line on its own: only a file that
// is no regular file or cannot be read is damage.
bool anyLines(const std::vector<std::string>&) { return true; }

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

Files::Files(Shell& shell) : shell_(shell) { shell_.engine.documents().setSaveClasses(saveClassOf); }

eng::Documents::SaveClass Files::saveClassOf(const std::string& name) {
    // The satchel and the state slots of a game are written in the order play changed them; the
    // files a game survives losing may fall behind on their own.
    for (const char* g : {"wx", "qz", "vh"}) {
        if (name == gameDataFile(g)) return {g, false, {inventoryFile(g)}};
        if (name == inventoryFile(g)) return {g, false, {gameDataFile(g)}};
        for (auto file : {journalFile, mapFile, removedHintsFile, currentHintFile})
            if (name == file(g)) return {g, true, {}};
    }
    return {name, name == cooldownFile, {}};
}

GameState& Files::game() { return shell_.state.current(); }

std::optional<std::vector<std::string>> Files::read(const std::string& name, const Whole& whole, bool* fromPrevious) {
    return shell_.engine.documents().readChecked(name, whole, fromPrevious);
}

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

namespace {

// One settings line as its slot takes it: nothing when it is not of the slot's kind (damage);
// a value of the right kind out of range is brought into range.
std::optional<Value> settingOf(int s, const std::string& line, const SceneRegistry& reg) {
    Value v = Value::fromSettingsLine(withoutTrailingCR(line));
    const std::string game = gameOfSettingsBlock(s);
    const int off = (s - 1) % 8 + 1;
    if (s == slot::musicVolume || s == slot::sfxVolume) {
        if (!v.toNumber()) return std::nullopt;  // clamped to 0..1 where applied
    } else if (s == slot::season) {
        const std::string& t = v.text();
        if (!v.isText() || (t != "spr" && t != "sum" && t != "aut" && t != "win")) return std::nullopt;
    } else if (s == slot::musicStage) {
        const auto n = v.toNumber();
        if (!n) return std::nullopt;
        if (*n < 1) v = Value(1);
        else if (*n > 4) v = Value(4);
    } else if (off == slot::started) {
        if (!v.isBool()) return std::nullopt;
    } else if (off == slot::journalPage || off == slot::mapCell) {
        const auto n = v.toNumber();
        if (!n || std::fabs(*n) > kLargestSavedNumber) return std::nullopt;
    } else if (off == slot::language) {
        if (!v.isText()) return std::nullopt;
        if (!offersLanguage(game, v.text())) v = Value("en");
    } else if (off == slot::resume) {
        if (!v.isText()) return std::nullopt;
        // Before the games' scenes are registered nothing can be checked; the scene manager
        // refuses unknown names on its own.
        if (registryKnowsGame(reg, game) && !reg.isPlayable(v.text(), game)) v = Value(firstLocation(game));
    }
    // The reserved slots keep whatever they hold.
    return v;
}

}  // namespace

void Files::loadUserSettings() {
    auto& us = shell_.state.userSettings;
    const int slots = us.size();
    bool fromPrevious = false;
    const auto lines = read(settingsFile, [&](const std::vector<std::string>& ls) {
        if (static_cast<int>(ls.size()) < slots) return false;  // cut short
        for (int s = 1; s <= slots; ++s)
            if (!settingOf(s, ls[static_cast<size_t>(s - 1)], shell_.registry)) return false;
        return true;
    }, &fromPrevious);
    if (!lines) {
        shell_.texts.chooseFirstStartLanguage();
        keepStartedGames();
        saveUserSettings();
        return;
    }
    // Lines past the 24th are ignored.
    for (int s = 1; s <= slots; ++s) us[s] = *settingOf(s, (*lines)[static_cast<size_t>(s - 1)], shell_.registry);
    // The previous version may be from before a game's start.
    if (fromPrevious) keepStartedGames();
}

// Settings that start over lose the games' started flags; a game whose own files hold play is
// still a started game, so Continue stays and Start does not erase it unasked.
void Files::keepStartedGames() {
    for (const char* id : {"wx", "qz", "vh"}) {
        const GameState& g = shell_.state.game(id);
        bool played = false;
        if (const auto hints = wholeLines(removedHintsFile(id), anyLines))
            played = std::find(hints->begin(), hints->end(), "0") != hints->end();
        const auto state = wholeLines(gameDataFile(id), [&g](const auto& ls) { return wholeState(g, ls); });
        for (size_t i = 0; state && i < static_cast<size_t>(g.slotCount) && !played; ++i) {
            const std::string& l = (*state)[i];
            const Value v = l == "true" ? Value(true) : l == "false" ? Value(false) : Value(*savedNumber(l));
            played = !(v == resetSlotValue(id, static_cast<int>(i) + 1));
        }
        if (played) shell_.state.userSettings[shell_.state.settingsBase(id) + slot::started] = Value(true);
    }
}

// The file's lines, else its previous version's, whichever reads whole first; nothing is moved
// or told.
std::optional<std::vector<std::string>> Files::wholeLines(const std::string& name, const Whole& whole) {
    const auto found = shell_.engine.documents().find(name);
    if (found.kind == eng::Documents::Found::Kind::Read) {
        auto lines = eng::splitLines(found.text);
        if (whole(lines)) return lines;
    }
    return previousLines(name, whole);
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

namespace {

// The row of an item name in any of the game's languages, 0 when none has it.
int itemRowInAnyLanguage(const std::string& game, const std::string& name) {
    for (const auto& code : languageMenu(game)) {
        const TextTable* t = findTable(game + "_text_invnames_" + code);
        if (!t) continue;
        for (size_t r = 0; r < t->rows.size(); ++r)
            if (t->rows[r].text == name) return static_cast<int>(r) + 1;
    }
    return 0;
}

// A satchel always holds the journal; every line names an item in some language.
bool wholeSatchel(const GameState& g, const std::vector<std::string>& ls) {
    if (ls.empty()) return false;
    if (g.invnames.empty()) return true;
    for (const auto& l : ls) {
        const std::string name = withoutTrailingCR(l);
        if (std::find(g.invnames.begin(), g.invnames.end(), name) == g.invnames.end() &&
            itemRowInAnyLanguage(g.id, name) == 0)
            return false;
    }
    return true;
}

void takeSatchel(GameState& g, std::vector<std::string> lines) {
    for (auto& l : lines) l = withoutTrailingCR(std::move(l));  // as the settings lines
    const std::string id = g.id;
    g.inv = recoverInventory(lines, g.invnames, [&id](const std::string& name) { return itemRowInAnyLanguage(id, name); });
}

}  // namespace

std::optional<std::vector<std::string>> Files::previousLines(const std::string& name, const Whole& whole) {
    const auto found = shell_.engine.documents().find(eng::Documents::previousName(name));
    if (found.kind != eng::Documents::Found::Kind::Read) return std::nullopt;
    auto lines = eng::splitLines(found.text);
    if (!whole(lines)) return std::nullopt;
    return lines;
}

void Files::loadGameData() {
    GameState& g = game();
    if (g.gameData.size() != g.slotCount) fillResetState(g);
    const Whole whole = [&g](const std::vector<std::string>& ls) { return wholeState(g, ls); };
    bool fromPrevious = false;
    auto lines = read(gameDataFile(g.id), whole, &fromPrevious);
    // The satchel and the state slots are loaded from one moment: when either has to go back to
    // its previous version, so does the other (their previous versions are kept together).
    const bool satchelWentBack = satchelFromPrevious_ == g.id;
    if (lines && !fromPrevious && satchelWentBack) {
        if (auto previous = previousLines(gameDataFile(g.id), whole)) lines = std::move(previous);
    }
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
    if (fromPrevious && !satchelWentBack) {
        if (auto previous = previousLines(inventoryFile(g.id), [&g](const auto& ls) { return wholeSatchel(g, ls); }))
            takeSatchel(g, std::move(*previous));
    }
}

// ---- the satchel ----

void Files::saveInventory() {
    GameState& g = game();
    write(inventoryFile(g.id), asLines(g.inv));
}

void Files::loadInventory() {
    GameState& g = game();
    bool fromPrevious = false;
    auto lines = read(inventoryFile(g.id), [&g](const std::vector<std::string>& ls) { return wholeSatchel(g, ls); },
                      &fromPrevious);
    satchelFromPrevious_ = fromPrevious ? g.id : "";
    if (!lines) {
        g.inv.clear();
        const int items = g.id == "qz" ? 2 : 1;
        for (int r = 1; r <= items; ++r)
            if (!g.invname(r).empty()) g.inv.push_back(g.invname(r));
        saveInventory();
        return;
    }
    takeSatchel(g, std::move(*lines));
}

// ---- journal pages ----

void Files::saveUnlockedJournalPages() {
    GameState& g = game();
    write(journalFile(g.id), asLines(g.unlockedJournalPages));
}

void Files::loadUnlockedJournalPages() {
    GameState& g = game();
    const auto lines = read(journalFile(g.id), anyLines);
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
    const auto lines = read(mapFile(g.id), anyLines);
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
    const auto lines = read(removedHintsFile(g.id), anyLines);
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
    const auto lines = read(currentHintFile(g.id), anyLines);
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
    const auto lines = read(cooldownFile, anyLines);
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
