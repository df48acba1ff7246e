#pragma once
// The text tables: one data file per table under text/, built into the program and found by
// table name (a fixed registry: names built from saved settings are looked up, never opened as
// paths). Loading follows the current game's language; changeLanguage reloads the tables and
// carries the satchel's items over by row.
#include <string>
#include <vector>

#include "shell/state.h"

namespace shell {

class Shell;

// One table as stored: its rows in order (flag rows keep their flags).
struct TextTable {
    std::string name;
    bool flagged = false;
    std::vector<TextRow> rows;  // text rows have flag 0
};

// Every table built into the program; nullptr when the name is unknown.
const TextTable* findTable(const std::string& name);
std::vector<std::string> tableNames();
// Parse a table file's text (the format the checker and the build read). False with a message
// when the text is not a valid table file.
bool parseTable(const std::string& name, const std::string& text, TextTable& out, std::string& error);

// Language codes, lists and menus.
extern const std::vector<std::string> kAllLanguages;  // the 17 codes in language-number order, "el" last
// Game's supported list by language number (1-based; "" for a gap): wx has gaps at 2, 6, 7.
const std::vector<std::string>& supportedLanguages(const std::string& game);
// The codes a game's language menu offers, in menu order.
const std::vector<std::string>& languageMenu(const std::string& game);
bool offersLanguage(const std::string& game, const std::string& code);

class Texts {
public:
    explicit Texts(Shell& shell) : shell_(shell) {}

    void loadUIText();
    void loadHintsText();  // also marks every hint row open
    void loadGameText();
    void loadInventoryNames();
    void changeLanguage(const std::string& code);
    // First start: game one's language from the device language, exact match only.
    void chooseFirstStartLanguage();
    // myFont from a language code.
    void applyFont(const std::string& code);

    // The current game's language code (its settings slot), "en" when the slot holds a code the
    // game does not offer.
    std::string currentLanguage() const;

private:
    Shell& shell_;
};

}  // namespace shell
