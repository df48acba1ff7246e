#pragma once
// The text tables: one data file per table under text/, built into the program and found by
// table name (a fixed registry: names built from saved settings are looked up, never opened as
// paths). Loading follows the current game's language; changeLanguage reloads the tables and
// carries the satchel's items over by row.
//
// Table file format (text/<table name>.txt): UTF-8, one row per line in row order, each line
// ended by LF (the last one too). Rows of message and hint tables are the flag digit (0 or 1),
// a TAB and the text. In texts "\n" is a line break, "\t" a tab and "\\" a backslash; no other
// backslash sequence, raw tab or control character is allowed. Empty texts are allowed.
#include <optional>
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

// A format problem at a row (1-based) of a table file.
struct TableFormatError {
    int row = 0;
    std::string message;
};
// Parse a file's text into rows, collecting every format problem; rows are kept best-effort
// even when there are problems.
std::vector<TableFormatError> parseTableText(const std::string& text, bool flagged, std::vector<TextRow>& rows);

// Test-only: make `table` the one findTable returns under its name (it must be a known table
// name), ahead of any built-in table, until clearTablesForTests(). Production code never calls
// these.
void registerTableForTests(TextTable table);
// Test-only: findTable answers null for `name` until clearTablesForTests(), as for a table the
// program does not have.
void hideTableForTests(const std::string& name);
void clearTablesForTests();

// The four table families.
enum class TextFamily { UI, Messages, Hints, ItemNames };

// A known table name taken apart; game is "" for the UI family.
struct TableId {
    TextFamily family = TextFamily::UI;
    std::string game;
    std::string code;
};
// The name of a family's table: "text_ui_fr", "wx_text_game_fr", ...
std::string tableName(TextFamily family, const std::string& game, const std::string& code);
// Only names of tables that exist by design (the game offers the code) are known.
std::optional<TableId> parseTableName(const std::string& name);
bool isFlaggedFamily(TextFamily family);
// Rows a table of the family has in that language.
int expectedRowCount(TextFamily family, const std::string& game, const std::string& code);

// Language codes, lists and menus.
extern const std::vector<std::string> kAllLanguages;  // the 17 codes in language-number order, "el" last
// Game's supported list by language number (1-based; "" for a gap): wx has gaps at 2, 6, 7.
// Element i of the vector is language number i + 1.
const std::vector<std::string>& supportedLanguages(const std::string& game);
// The codes a game's language menu offers, in menu order.
const std::vector<std::string>& languageMenu(const std::string& game);
bool offersLanguage(const std::string& game, const std::string& code);
// The three game ids.
const std::vector<std::string>& gameIds();

class Texts {
public:
    explicit Texts(Shell& shell) : shell_(shell) {}

    // Each loader fills its global from the current game's table in the current language; a
    // table that does not exist leaves the global empty.
    void loadUIText();
    void loadHintsText();  // also marks every hint row open
    void loadGameText();
    void loadInventoryNames();
    // Switches the current game to `code`. A code the game does not offer is refused (nothing
    // changes). When either item-name table (old or new) is missing the satchel is kept as it is
    // rather than emptied.
    void changeLanguage(const std::string& code);
    // First start: the current game's language from the device language, exact match only. The
    // caller writes the settings file.
    void chooseFirstStartLanguage();
    // myFont from a language code.
    void applyFont(const std::string& code);

    // The current game's language code (its settings slot), "en" when the slot holds a code the
    // game does not offer or one without a UI table.
    std::string currentLanguage() const;

private:
    std::vector<TextRow> rowsOf(TextFamily family, const std::string& code) const;
    std::vector<std::string> textsOf(TextFamily family, const std::string& code) const;

    Shell& shell_;
};

}  // namespace shell
