#include "shell/text.h"

#include "shell/shell.h"

namespace shell {

std::vector<TextRow> Texts::rowsOf(TextFamily family, const std::string& code) const {
    const GameState& g = shell_.state.game(shell_.state.currentGame);
    const TextTable* t = findTable(tableName(family, g.id, code));
    return t ? t->rows : std::vector<TextRow>{};
}

std::vector<std::string> Texts::textsOf(TextFamily family, const std::string& code) const {
    std::vector<std::string> out;
    for (auto& r : rowsOf(family, code)) out.push_back(std::move(r.text));
    return out;
}

std::string Texts::currentLanguage() const {
    const ShellState& st = shell_.state;
    // As ShellState::game resolves it: anything but "wx" and "qz" is game three.
    const std::string id = st.currentGame == "wx" || st.currentGame == "qz" ? st.currentGame : "vh";
    const Value& v = st.userSettings[st.settingsBase(id) + slot::language];
    if (v.isText() && offersLanguage(id, v.text()) && findTable(tableName(TextFamily::UI, "", v.text())))
        return v.text();
    return "en";
}

void Texts::loadUIText() { shell_.state.uitext = textsOf(TextFamily::UI, currentLanguage()); }

void Texts::loadHintsText() {
    GameState& g = shell_.state.current();
    g.hintstext = rowsOf(TextFamily::Hints, currentLanguage());
    g.removedHints.assign(g.hintstext.size(), 1);
}

void Texts::loadGameText() { shell_.state.current().gametext = rowsOf(TextFamily::Messages, currentLanguage()); }

void Texts::loadInventoryNames() {
    shell_.state.current().invnames = textsOf(TextFamily::ItemNames, currentLanguage());
}

void Texts::changeLanguage(const std::string& code) {
    ShellState& st = shell_.state;
    GameState& g = st.current();
    // Only a code of the game's own menu with its UI table; anything else would leave a slot
    // that the next load reads back as English.
    if (!offersLanguage(g.id, code) || !findTable(tableName(TextFamily::UI, "", code))) return;

    st.uitext = textsOf(TextFamily::UI, code);
    st.userSettings[st.settingsBase(g.id) + slot::language] = Value(code);
    g.gametext = rowsOf(TextFamily::Messages, code);
    g.hintstext = rowsOf(TextFamily::Hints, code);
    applyFont(code);

    std::vector<std::string> newNames = textsOf(TextFamily::ItemNames, code);
    // With either table missing there is nothing to map through: emptying the satchel would
    // lose the player's items, so it stays as it is.
    if (!g.invnames.empty() && !newNames.empty()) {
        std::vector<size_t> rows;
        for (const auto& entry : g.inv)
            for (size_t r = 0; r < g.invnames.size(); ++r)
                if (g.invnames[r] == entry) rows.push_back(r);
        g.inv.clear();
        for (size_t r : rows)
            if (r < newNames.size()) g.inv.push_back(newNames[r]);
    }
    g.invnames = std::move(newNames);

    shell_.files.saveInventory();
    shell_.files.saveUserSettings();
    shell_.hud().setInventoryItems();
}

void Texts::chooseFirstStartLanguage() {
    ShellState& st = shell_.state;
    const std::string& id = st.current().id;
    Value& slotValue = st.userSettings[st.settingsBase(id) + slot::language];
    slotValue = Value("en");
    const std::string& device = shell_.engine.device().language;
    for (const auto& code : supportedLanguages(id))
        if (!code.empty() && code == device) slotValue = Value(code);
}

void Texts::applyFont(const std::string& code) { shell_.state.myFont = code == "en" ? "Cochin" : "System"; }

}  // namespace shell
