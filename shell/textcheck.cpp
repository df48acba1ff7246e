/*
 * Checks a set of text table files and collects every problem it finds instead of stopping at the
 * first. checkTextTables parses each file with a known table name, runs the per-table checks, then
 * compares flags between the languages of a family, and last reports tables that are absent. A
 * single Checker gathers all the results, so problems come out in the order of these passes. Row 0
 * marks a problem with a whole file.
 */
#include "shell/textcheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "shell/text.h"

namespace shell {

namespace {

// text() does not check its row: callers either loop within rows.size() or ask hasRow() first.
struct Parsed {
    std::string file;
    TableId id;
    std::vector<TextRow> rows;
    const std::string& text(int row) const { return rows[static_cast<size_t>(row - 1)].text; }
    bool hasRow(int row) const { return row >= 1 && row <= static_cast<int>(rows.size()); }
};

class Checker {
public:
    std::vector<TextProblem> problems;

    void add(const std::string& file, int row, std::string msg) { problems.push_back({file, row, std::move(msg)}); }

    void checkTable(const Parsed& t) {
        const int expected = expectedRowCount(t.id.family, t.id.game, t.id.code);
        // A wrong row count does not end the checks, so the later ones must cope with short
        // tables.
        if (static_cast<int>(t.rows.size()) != expected)
            add(t.file, 0, std::to_string(t.rows.size()) + " rows, expected " + std::to_string(expected));
        if (t.id.family != TextFamily::Messages)
            for (int r = 1; r <= static_cast<int>(t.rows.size()); ++r)
                if (t.text(r).find('\n') != std::string::npos) add(t.file, r, "line break outside a message table");
        if (t.id.family == TextFamily::UI) checkUI(t);
        if (t.id.family == TextFamily::ItemNames) checkItems(t);
        if (t.id.code == "fr") checkFrenchSpacing(t);
    }

    // French sets these marks off by a no-break space, so that a line never starts with one.
    void checkFrenchSpacing(const Parsed& t) {
        for (int r = 1; r <= static_cast<int>(t.rows.size()); ++r)
            for (const char* plain : {" :", " ;", " !", " ?"})
                if (t.text(r).find(plain) != std::string::npos) {
                    // plain[1] is the mark itself. The break keeps this to one report per row,
                    // however many marks are wrong.
                    add(t.file, r, std::string("a plain space before \"") + plain[1] + "\": French takes a no-break space");
                    break;
                }
    }

    void checkUI(const Parsed& t) {
        const std::string& code = t.id.code;
        if (t.hasRow(19)) {
            const std::string& s = t.text(19);
            int count = 0;
            // Stepping by one byte also counts overlapping matches: "00000" holds the token twice
            // and is refused.
            for (size_t p = s.find("0000"); p != std::string::npos; p = s.find("0000", p + 1)) ++count;
            const bool atEnd = s.ends_with("0000");
            if (count != 1)
                add(t.file, 19, "must hold the token 0000 exactly once (holds it " + std::to_string(count) + " times)");
            else if (code == "tr" && atEnd)
                add(t.file, 19, "in tr the token 0000 stands inside the sentence, not at its end");
            else if (code != "tr" && !atEnd)
                add(t.file, 19, "the token 0000 must end the text");
        }
        // Four languages use one wording for touch and mouse; the others word the desktop rows
        // (41 to 48) for a mouse.
        const bool repeats = code == "ar" || code == "da" || code == "ru" || code == "tr";
        // Desktop row r pairs with touch row r - 9, so 40 goes with 31 and 48 with 39. Row 40 must
        // match its touch row in the four repeating languages, while in the others it may match or
        // differ.
        for (int r = 40; r <= 48; ++r) {
            const int touch = r - 9;
            if (!t.hasRow(r) || !t.hasRow(touch)) continue;
            const bool same = t.text(r) == t.text(touch);
            if (repeats && !same)
                add(t.file, r, "must repeat row " + std::to_string(touch) + " word for word in " + code);
            else if (!repeats && same && r != 40)
                add(t.file, r, "repeats touch row " + std::to_string(touch) + "; the desktop row is worded for a mouse");
        }
    }

    static bool endsInDigit(const std::string& s) { return !s.empty() && s.back() >= '0' && s.back() <= '9'; }

    // A set of like items told apart by a final space and one digit, numbered 1 up in row order,
    // all with the same label.
    void checkNumberedSet(const Parsed& t, int first, int last, int markerLen) {
        // Taken from the first well-formed row of the set; later rows must carry the same label.
        // For a set starting at row 26 with a 4-byte marker, "Key 2 *1*" in row 27 is cut to "Key
        // 2", the expected digit is '1' + 1 = '2', and the label is "Key".
        std::optional<std::string> label;
        for (int r = first; r <= last; ++r) {
            if (!t.hasRow(r)) return;
            const std::string& full = t.text(r);
            // Without this guard the subtraction below would wrap around on a name shorter than
            // the marker. checkItems has already reported such a row, since it is empty or lacks
            // the marker.
            if (full.size() < static_cast<size_t>(markerLen)) continue;
            const std::string name = full.substr(0, full.size() - static_cast<size_t>(markerLen));
            const char digit = static_cast<char>('1' + (r - first));
            // Three bytes is the least that holds a label, the space and the digit.
            if (name.size() < 3 || name[name.size() - 2] != ' ' || name.back() != digit) {
                add(t.file, r, std::string("must end in a space and the digit ") + digit + (markerLen ? " before the marker" : ""));
                continue;
            }
            const std::string l = name.substr(0, name.size() - 2);
            if (!label) label = l;
            else if (*label != l)
                add(t.file, r, "label \"" + l + "\" differs from row " + std::to_string(first) + "'s \"" + *label + "\"");
        }
    }

    void checkItems(const Parsed& t) {
        const std::string& game = t.id.game;
        const int n = static_cast<int>(t.rows.size());
        std::map<std::string, int> seen;
        for (int r = 1; r <= n; ++r) {
            const std::string& s = t.text(r);
            if (s.empty()) {
                add(t.file, r, "empty item name");
                continue;
            }
            // Names must be unique because the satchel stores names, not rows: rowOfItem finds
            // just the first match, and changeLanguage would carry an item over once for each row
            // that shares its name. emplace keeps the earliest row, so a third copy is also
            // reported against the first.
            if (auto [it, fresh] = seen.emplace(s, r); !fresh)
                add(t.file, r, "same name as row " + std::to_string(it->second));
        }

        // Inclusive row ranges of the numbered items. In wx and vh, a row outside them may not end
        // in a digit.
        std::vector<std::pair<int, int>> sets;
        if (game == "wx") sets = {{26, 27}};
        else if (game == "qz") {
            // The zh_Hans table of qz gets no sets, so its numbering goes unchecked, but the rule
            // that a final digit follows a space still holds for it.
            if (t.id.code != "zh_Hans") sets = {{2, 5}, {14, 17}, {26, 27}};
        } else
            sets = {{11, 13}, {15, 17}, {44, 45}};
        auto inSet = [&](int r) {
            return std::any_of(sets.begin(), sets.end(), [r](auto s) { return r >= s.first && r <= s.second; });
        };

        const std::string marker = " *1*";
        for (int r = 1; r <= n; ++r) {
            const std::string& s = t.text(r);
            if (s.empty()) continue;
            if (game == "wx") {
                // Row 28 carries the marker too but lies outside the numbered set 26 to 27, so its
                // name may not end in a digit once the marker is off.
                const bool popUp = r >= 26 && r <= 28;
                std::string base = s;
                if (popUp) {
                    if (!s.ends_with(marker)) {
                        add(t.file, r, "must end in the pop-up marker \" *1*\"");
                        continue;
                    }
                    // The marker comes off first; otherwise its own asterisks would be reported
                    // and the last byte would never be a digit.
                    base = s.substr(0, s.size() - marker.size());
                }
                if (base.find('*') != std::string::npos) add(t.file, r, "asterisk outside the pop-up marker");
                else if (!inSet(r) && endsInDigit(base)) add(t.file, r, "ends in a digit but is not a numbered item");
            } else {
                if (s.back() == '*') add(t.file, r, "ends in an asterisk, which opens an item pop-up");
                else if (game == "qz" && endsInDigit(s) && (s.size() < 3 || s[s.size() - 2] != ' '))
                    add(t.file, r, "a final digit must follow a space: the label drops the last two bytes");
                else if (game == "vh" && !inSet(r) && endsInDigit(s))
                    add(t.file, r, "ends in a digit but is not a numbered item");
            }
        }
        // The 4 is the byte length of the wx marker " *1*" and has to change along with it.
        for (auto [first, last] : sets) checkNumberedSet(t, first, last, game == "wx" ? 4 : 0);
    }

    // A flagged row keeps its flag in every language: each table is held against the English one
    // (or the first present), row by row over the rows both have.
    void checkFlags(const std::vector<const Parsed*>& family) {
        if (family.empty() || !isFlaggedFamily(family.front()->id.family)) return;
        const Parsed* ref = family.front();
        for (const Parsed* t : family)
            if (t->id.code == "en") ref = t;
        for (const Parsed* t : family) {
            if (t == ref) continue;
            // Tables may differ in length; surplus rows are left to the row count check.
            const size_t common = std::min(t->rows.size(), ref->rows.size());
            for (size_t i = 0; i < common; ++i)
                if (t->rows[i].flag != ref->rows[i].flag)
                    add(t->file, static_cast<int>(i) + 1,
                        "flag " + std::to_string(t->rows[i].flag) + " differs from " + ref->file + "'s " +
                            std::to_string(ref->rows[i].flag));
        }
    }
};

}  // namespace

std::vector<TextProblem> checkTextTables(const std::vector<TextFile>& files) {
    Checker c;
    std::vector<Parsed> tables;
    std::set<std::string> present;
    for (const auto& f : files) {
        const std::string stem =
            f.fileName.ends_with(".txt") ? f.fileName.substr(0, f.fileName.size() - 4) : f.fileName;
        // A name without ".txt" is refused even if the rest would be a known table name.
        const auto id = f.fileName.ends_with(".txt") ? parseTableName(stem) : std::nullopt;
        if (!id) {
            c.add(f.fileName, 0, "not a table name: a family prefix and a code that the game offers, then .txt");
            continue;
        }
        Parsed p{f.fileName, *id, {}};
        // Format problems do not drop the table: the rows that could be read still go through the
        // other checks.
        for (const auto& e : parseTableText(f.content, isFlaggedFamily(id->family), p.rows))
            c.add(f.fileName, e.row, e.message);
        // Recorded even when the content has format problems, so a faulty file is not reported as
        // missing as well.
        present.insert(stem);
        tables.push_back(std::move(p));
    }
    // Puts the table and flag checks in file name order, whatever order the files were passed in.
    std::sort(tables.begin(), tables.end(), [](const Parsed& a, const Parsed& b) { return a.file < b.file; });

    // Groups the languages of one table family and game. The groups point into the tables vector,
    // so it must not be sorted or grown from here on.
    std::map<std::pair<int, std::string>, std::vector<const Parsed*>> families;
    for (const auto& t : tables) {
        c.checkTable(t);
        families[{static_cast<int>(t.id.family), t.id.game}].push_back(&t);
    }
    for (const auto& [key, family] : families) c.checkFlags(family);

    for (const auto& code : kAllLanguages) {
        const std::string name = tableName(TextFamily::UI, "", code);
        if (!present.count(name)) c.add(name + ".txt", 0, "missing: the UI table exists in all 17 languages");
    }
    // A game's menu offers each of its languages, so once a game has tables, every language it
    // offers needs all three of them.
    for (const auto& game : gameIds()) {
        // A game with no tables at all is skipped, while a single table is enough to require the
        // full set: one wx file calls for three tables in each language of the wx menu.
        bool any = false;
        for (const auto& t : tables) any = any || t.id.game == game;
        if (!any) continue;
        for (const auto& code : languageMenu(game))
            for (TextFamily fam : {TextFamily::Messages, TextFamily::Hints, TextFamily::ItemNames}) {
                const std::string name = tableName(fam, game, code);
                if (!present.count(name))
                    c.add(name + ".txt", 0, "missing: " + game + " offers " + code + ", which needs all three tables");
            }
    }
    return c.problems;
}

// Gives "file:row: message", for example "text_ui_fr.txt:19: the token 0000 must end the text".
std::string formatProblem(const TextProblem& p) { return p.file + ":" + std::to_string(p.row) + ": " + p.message; }

}  // namespace shell
