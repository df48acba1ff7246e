#include "app/shell_host.h"

#include <sstream>

#include "shell/shell.h"

namespace app {

namespace {

// A 1-based row as a script writes it: digits only.
bool parseRow(const std::string& s, int& row) {
    if (s.empty() || s.size() > 6) return false;
    row = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        row = row * 10 + (c - '0');
    }
    return row >= 1;
}

}  // namespace

std::string ShellHost::sceneName() { return shell_.scenarch.currentName(); }

int ShellHost::busy() { return shell_.state.busy; }

bool ShellHost::slot(int n, std::string& value, std::string& why) {
    const shell::GameState& g = shell_.state.current();
    if (!g.gameData.has(n)) {
        why = "slot " + std::to_string(n) + " is out of range (" + g.id + "_gameData has " +
              std::to_string(g.gameData.size()) + ")";
        return false;
    }
    value = g.gameData[n].saved();
    return true;
}

bool ShellHost::setting(int n, std::string& value, std::string& why) {
    const auto& us = shell_.state.userSettings;
    if (!us.has(n)) {
        why = "setting " + std::to_string(n) + " is out of range (1.." + std::to_string(us.size()) + ")";
        return false;
    }
    value = us[n].saved();
    return true;
}

bool ShellHost::hasItem(const std::string& rowText, bool& has, std::string& why) {
    const shell::GameState& g = shell_.state.current();
    int row = 0;
    if (!parseRow(rowText, row)) {
        why = "item row must be a whole number from 1, not \"" + rowText + "\"";
        return false;
    }
    const std::string& name = g.invname(row);
    if (name.empty()) {
        why = "item " + rowText + " has no name in " + g.id + "_invnames (" + std::to_string(g.invnames.size()) +
              " rows loaded)";
        return false;
    }
    has = g.hasItem(name);
    return true;
}

bool ShellHost::hintState(const std::string& rowText, std::string& state, std::string& why) {
    const shell::GameState& g = shell_.state.current();
    int row = 0;
    if (!parseRow(rowText, row)) {
        why = "hint row must be a whole number from 1, not \"" + rowText + "\"";
        return false;
    }
    if (row > static_cast<int>(g.removedHints.size())) {
        why = "hint " + rowText + " is out of range (" + g.id + "_removedHints has " +
              std::to_string(g.removedHints.size()) + ")";
        return false;
    }
    state = g.removedHints[static_cast<size_t>(row - 1)] == 0 ? "retired" : "open";
    return true;
}

bool ShellHost::banner(std::string&, std::string& why) { return why = kNoHud, false; }
bool ShellHost::pressHud(const std::string&, std::string& why) { return why = kNoHud, false; }
bool ShellHost::selectItem(const std::string&, std::string& why) { return why = kNoHud, false; }

bool ShellHost::describeState(std::string& text, std::string&) {
    const shell::ShellState& st = shell_.state;
    const shell::GameState& g = shell_.state.current();
    std::ostringstream s;
    s << "game " << st.currentGame << ", scene " << shell_.scenarch.currentName() << ", busy " << st.busy
      << ", currentInv \"" << st.currentInv << "\", isCloseUp " << (st.isCloseUp ? "true" : "false")
      << ", returnScene " << g.returnScene << ", currentHint " << g.currentHint << ", hintTimeRemaining "
      << shell::formatNumber(st.hintTimeRemaining) << ", language "
      << st.userSettings[st.settingsBase(st.currentGame) + shell::slot::language].saved() << ", myFont "
      << st.myFont;
    text = s.str();
    return true;
}

bool ShellHost::describeSatchel(std::string& text, std::string&) {
    const shell::GameState& g = shell_.state.current();
    std::ostringstream s;
    s << g.inv.size() << (g.inv.size() == 1 ? " item" : " items");
    for (size_t i = 0; i < g.inv.size(); ++i) s << (i ? ", " : ": ") << g.inv[i];
    text = s.str();
    return true;
}

eng::Affine designToDevice(const shell::Shell& sh) {
    const eng::Vec2 o = sh.scenarch.designToDevice(0, 0);
    const eng::Vec2 ex = sh.scenarch.designToDevice(1, 0);
    const eng::Vec2 ey = sh.scenarch.designToDevice(0, 1);
    return {ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y};
}

}  // namespace app
