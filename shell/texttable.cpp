// Table names, the language lists, the table file format and the built-in tables. Kept apart
// from the loaders so the checker tool links without the rest of the shell.
#include "shell/text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "text/embedded.h"

namespace shell {

// The order matters: kQzSupported drops the last entry, so appending a code here would bring el
// into qz. This list must also stay defined above the ones copied from it, since they are filled
// in definition order.
const std::vector<std::string> kAllLanguages = {"en", "es", "fr", "de", "it", "nb", "sv", "zh_Hans", "ja",
                                                "ru", "tr", "pt", "nl", "ko", "da", "ar", "el"};

namespace {

// Each code sits at the index it has in kAllLanguages, so zh_Hans is at 7 in both lists; dropping
// a blank slot would shift the codes after it.
const std::vector<std::string> kWxSupported = {"en", "", "fr", "de", "it", "", "", "zh_Hans", "ja", "ru"};
const std::vector<std::string> kQzSupported(kAllLanguages.begin(), kAllLanguages.end() - 1);
// Game three's numbers beyond 2 are free: its menu order, which puts "es" second anyway.
const std::vector<std::string> kVhSupported = kAllLanguages;

const std::vector<std::string> kWxMenu = {"en", "fr", "de", "it", "ru", "zh_Hans", "ja"};
const std::vector<std::string> kQzMenu = kQzSupported;
const std::vector<std::string> kVhMenu = kAllLanguages;

const std::vector<std::string> kGames = {"wx", "qz", "vh"};

struct FamilyName {
    TextFamily family;
    const char* infix;  // after the game prefix, or the whole prefix for the UI family
};
// No infix is the start of another, so at most one row can match a name in parseTableName. UI has
// no row because its names carry no game prefix; tableName and parseTableName handle it
// separately.
const FamilyName kFamilyNames[] = {
    {TextFamily::Messages, "_text_game_"},
    {TextFamily::Hints, "_text_hints_"},
    {TextFamily::ItemNames, "_text_invnames_"},
};

std::map<std::string, TextTable>& testTables() {
    static std::map<std::string, TextTable> tables;
    return tables;
}

// Built-in tables, parsed on first use; a table that fails to parse stays absent.
const TextTable* builtInTable(const std::string& name) {
    // A failed or absent table is cached too, as an empty optional, so it isn't searched for or
    // parsed again. Map nodes don't move on insertion, so a returned pointer stays good while
    // other tables are added.
    static std::map<std::string, std::optional<TextTable>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second ? &*it->second : nullptr;
    std::optional<TextTable> parsed;
    for (const auto& f : textdata::embeddedFiles()) {
        if (name != f.name) continue;
        TextTable t;
        std::string error;
        if (parseTable(name, std::string(reinterpret_cast<const char*>(f.data), f.size), t, error))
            parsed = std::move(t);
        break;
    }
    auto& slot = cache[name] = std::move(parsed);
    return slot ? &*slot : nullptr;
}

// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t utf8Length(const std::string& s, size_t i) {
    // Plain char may be signed, and a byte such as 0xE3 would then compare as negative.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0u) != 0x80u) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3Fu);
    }
    // Rejects encodings longer than needed and values past the end of Unicode: E0 80 80 decodes to
    // 0, below 0x800, and F4 90 80 80 to 0x110000. Two-byte forms need no such test because the
    // lead bytes C0 and C1 were already refused.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    // Surrogate halves aren't valid in UTF-8, so ED A0 80, which decodes to 0xD800, is refused.
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

// One line's text (after any flag) unescaped; the first problem, if any, in `error`.
std::string unescape(const std::string& line, size_t from, std::string& error) {
    std::string out;
    out.reserve(line.size() - from);
    for (size_t i = from; i < line.size();) {
        // Plain printable ASCII needs no look at all: copy it in one run.
        size_t run = i;
        while (run < line.size() && line[run] >= 0x20 && line[run] < 0x7F && line[run] != '\\') ++run;
        if (run > i) {
            out.append(line, i, run - i);
            i = run;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\\') {
            const char e = i + 1 < line.size() ? line[i + 1] : '\0';
            if (e == 'n') out += '\n';
            else if (e == 't') out += '\t';
            else if (e == '\\') out += '\\';
            else {
                if (error.empty())
                    error = i + 1 < line.size() ? std::string("unknown escape \\") + e : "backslash at the end of the line";
                out += '\\';
                // Step past the backslash alone; the character after it goes round the loop as
                // ordinary text, so \q comes out unchanged, backslash included.
                ++i;
                continue;
            }
            i += 2;
            continue;
        }
        if (c == '\t') {
            if (error.empty()) error = "raw tab in the text (write \\t)";
        } else if (c < 0x20 || c == 0x7F) {
            if (error.empty()) error = c == '\r' ? "carriage return (lines must end in LF only)" : "control character in the text";
        } else if (c >= 0x80) {
            const size_t n = utf8Length(line, i);
            if (n == 0) {
                if (error.empty()) error = "invalid UTF-8";
                out += line[i++];
                continue;
            }
            out.append(line, i, n);
            i += n;
            continue;
        }
        out += line[i++];
    }
    return out;
}

}  // namespace

std::vector<TableFormatError> parseTableText(const std::string& text, bool flagged, std::vector<TextRow>& rows) {
    std::vector<TableFormatError> errors;
    rows.clear();
    size_t pos = 0;
    // A line feed closes a row and doesn't open a new one: "a\nb\n" gives two rows, "\n" gives one
    // empty row, and an empty text gives no rows and no error.
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        const bool ended = nl != std::string::npos;
        std::string line = text.substr(pos, ended ? nl - pos : std::string::npos);
        pos = ended ? nl + 1 : text.size();
        const int row = static_cast<int>(rows.size()) + 1;

        std::string error;
        if (!line.empty() && line.back() == '\r') {
            error = "CRLF line end (lines must end in LF only)";
            line.pop_back();
        }
        TextRow r;
        size_t from = 0;
        if (flagged) {
            if (line.size() >= 2 && (line[0] == '0' || line[0] == '1') && line[1] == '\t') {
                r.flag = line[0] - '0';
                from = 2;
            } else {
                if (error.empty()) error = "expected the flag 0 or 1 and a tab";
                // Resume after the first tab so a bad flag stays out of the text: a 2, a tab and
                // "Hi" still yield "Hi". Without a tab the whole line is kept as text.
                const size_t tab = line.find('\t');
                if (tab != std::string::npos) from = tab + 1;
            }
        } else if (line.size() >= 2 && (line[0] == '0' || line[0] == '1') && line[1] == '\t') {
            if (error.empty()) error = "flag on a row of a table without flags";
            from = 2;
        }
        std::string textError;
        r.text = unescape(line, from, textError);
        if (error.empty()) error = textError;
        if (!error.empty()) errors.push_back({row, error});
        if (!ended) errors.push_back({row, "no line feed after the last row"});
        rows.push_back(std::move(r));
    }
    return errors;
}

bool parseTable(const std::string& name, const std::string& text, TextTable& out, std::string& error) {
    // Reset first, so nothing of an earlier table survives. After a format error out still holds
    // the name and the rows, so callers must go by the return value. Row counts aren't checked
    // here.
    out = TextTable{};
    out.name = name;
    const auto id = parseTableName(name);
    if (!id) {
        error = "unknown table name " + name;
        return false;
    }
    out.flagged = isFlaggedFamily(id->family);
    const auto errors = parseTableText(text, out.flagged, out.rows);
    if (!errors.empty()) {
        error = name + ".txt:" + std::to_string(errors.front().row) + ": " + errors.front().message;
        return false;
    }
    error.clear();
    return true;
}

namespace {
std::set<std::string>& hiddenTables() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

const TextTable* findTable(const std::string& name) {
    // Hiding wins over registered and built-in tables alike, and a registered table takes the
    // place of the built-in one with the same name.
    if (hiddenTables().count(name)) return nullptr;
    if (auto it = testTables().find(name); it != testTables().end()) return &it->second;
    // Unknown names stop here, so they don't fill the built-in cache with empty entries.
    if (!parseTableName(name)) return nullptr;
    return builtInTable(name);
}

// Asks builtInTable directly, so registering or hiding tables doesn't alter the list; an embedded
// file that fails to parse is left out.
std::vector<std::string> tableNames() {
    std::vector<std::string> names;
    for (const auto& f : textdata::embeddedFiles())
        if (f.name && builtInTable(f.name)) names.emplace_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

void registerTableForTests(TextTable table) {
    if (!parseTableName(table.name)) return;
    std::string name = table.name;
    testTables()[name] = std::move(table);
}

void hideTableForTests(const std::string& name) { hiddenTables().insert(name); }

// Pointers that findTable gave out to registered tables dangle after this; those to built-in
// tables stay valid.
void clearTablesForTests() {
    testTables().clear();
    hiddenTables().clear();
}

// Only joins the parts, without checking that the game or language exists: Hints, wx and fr give
// wx_text_hints_fr.
std::string tableName(TextFamily family, const std::string& game, const std::string& code) {
    if (family == TextFamily::UI) return "text_ui_" + code;
    for (const auto& f : kFamilyNames)
        if (f.family == family) return game + f.infix + code;
    return {};
}

// The reverse of tableName, but strict: a UI code must be in kAllLanguages, and a game table's
// code must be on that game's menu. So vh_text_hints_el parses while qz_text_hints_el doesn't.
std::optional<TableId> parseTableName(const std::string& name) {
    const std::string ui = "text_ui_";
    if (name.starts_with(ui)) {
        const std::string code = name.substr(ui.size());
        if (std::find(kAllLanguages.begin(), kAllLanguages.end(), code) == kAllLanguages.end()) return std::nullopt;
        return TableId{TextFamily::UI, "", code};
    }
    for (const auto& game : kGames) {
        if (!name.starts_with(game)) continue;
        for (const auto& f : kFamilyNames) {
            const std::string prefix = game + f.infix;
            if (!name.starts_with(prefix)) continue;
            const std::string code = name.substr(prefix.size());
            if (!offersLanguage(game, code)) return std::nullopt;
            return TableId{f.family, game, code};
        }
    }
    return std::nullopt;
}

bool isFlaggedFamily(TextFamily family) { return family == TextFamily::Messages || family == TextFamily::Hints; }

// The language changes the count only for Messages of wx and qz. A game id other than those two
// gets the vh figure, so an unknown id isn't rejected here.
int expectedRowCount(TextFamily family, const std::string& game, const std::string& code) {
    switch (family) {
    case TextFamily::UI: return 48;
    case TextFamily::Messages:
        // English lacks the last row: the game's translated title, which the title art carries.
        if (game == "wx") return code == "en" ? 127 : 128;
        if (game == "qz") return code == "en" ? 165 : 166;
        return 172;
    case TextFamily::Hints: return game == "wx" ? 68 : game == "qz" ? 108 : 131;
    case TextFamily::ItemNames: return game == "wx" ? 30 : game == "qz" ? 43 : 49;
    }
    return 0;
}

const std::vector<std::string>& supportedLanguages(const std::string& game) {
    if (game == "wx") return kWxSupported;
    if (game == "qz") return kQzSupported;
    // An unknown id also ends up here, so callers can't use the result to tell whether a game
    // exists.
    return kVhSupported;
}

const std::vector<std::string>& languageMenu(const std::string& game) {
    if (game == "wx") return kWxMenu;
    if (game == "qz") return kQzMenu;
    return kVhMenu;
}

bool offersLanguage(const std::string& game, const std::string& code) {
    const auto& menu = languageMenu(game);
    return !code.empty() && std::find(menu.begin(), menu.end(), code) != menu.end();
}

const std::vector<std::string>& gameIds() { return kGames; }

}  // namespace shell
