// The text-table parser and checker. The whole input is parsed as one table file (with and
// without flags): never a crash, one row per line, problems only at rows that exist, and a
// table without problems written back out gives the same bytes. Then the input, cut at NUL
// bytes into files (first line the file name; a one-byte name picks one of the table names the
// games have), goes through checkTextTables; a leading '+' adds the built-in English tables.
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "shell/textcheck.h"
#include "text/embedded.h"

namespace {

// The table format written out: the escapes the parser reads, one LF-ended line per row.
std::string writeRows(const std::vector<shell::TextRow>& rows, bool flagged) {
    std::string out;
    for (const auto& r : rows) {
        if (flagged) {
            out += static_cast<char>('0' + r.flag);
            out += '\t';
        }
        for (char c : r.text) {
            if (c == '\\') out += "\\\\";
            else if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else out += c;
        }
        out += '\n';
    }
    return out;
}

size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

void checkParse(const std::string& text, bool flagged) {
    std::vector<shell::TextRow> rows;
    const auto errors = shell::parseTableText(text, flagged, rows);
    FUZZ_CHECK(rows.size() == lineCount(text));
    int last = 0;
    for (const auto& e : errors) {
        FUZZ_CHECK(e.row >= 1 && e.row <= static_cast<int>(rows.size()));
        FUZZ_CHECK(e.row >= last);
        FUZZ_CHECK(!e.message.empty());
        last = e.row;
    }
    for (const auto& r : rows) FUZZ_CHECK(r.flag == 0 || (flagged && r.flag == 1));
    if (errors.empty()) FUZZ_CHECK(writeRows(rows, flagged) == text);
}

const std::vector<std::string>& knownNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& code : shell::kAllLanguages) n.push_back(shell::tableName(shell::TextFamily::UI, "", code));
        for (const auto& game : shell::gameIds())
            for (auto fam : {shell::TextFamily::Messages, shell::TextFamily::Hints, shell::TextFamily::ItemNames})
                for (const auto& code : shell::languageMenu(game)) n.push_back(shell::tableName(fam, game, code));
        return n;
    }();
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input = fuzz::bytes(data, size);
    checkParse(input, false);
    checkParse(input, true);

    std::vector<shell::TextFile> files;
    if (!input.empty() && input[0] == '+') {
        input.erase(0, 1);
        // The English tables only: the reference of the flag check, at a tenth of the bytes.
        for (const auto& f : textdata::embeddedFiles())
            if (f.name && std::string(f.name).ends_with("_en"))
                files.push_back({std::string(f.name) + ".txt", std::string(reinterpret_cast<const char*>(f.data), f.size)});
    }
    for (size_t pos = 0; pos <= input.size();) {
        size_t end = input.find('\0', pos);
        if (end == std::string::npos) end = input.size();
        const std::string chunk = input.substr(pos, end - pos);
        pos = end + 1;
        const size_t nl = chunk.find('\n');
        std::string name = chunk.substr(0, nl);
        const std::string content = nl == std::string::npos ? "" : chunk.substr(nl + 1);
        if (name.size() == 1) name = knownNames()[static_cast<unsigned char>(name[0]) % knownNames().size()] + ".txt";
        bool replaced = false;
        for (auto& f : files)
            if (f.fileName == name) {
                f.content = content;
                replaced = true;
            }
        if (!replaced) files.push_back({name, content});

        // The loader's own parse agrees with the checker's on whether a file is a valid table.
        const std::string stem = name.ends_with(".txt") ? name.substr(0, name.size() - 4) : name;
        shell::TextTable table;
        std::string error;
        if (shell::parseTable(stem, content, table, error)) {
            FUZZ_CHECK(error.empty() && table.name == stem);
            FUZZ_CHECK(writeRows(table.rows, table.flagged) == content);
        } else {
            FUZZ_CHECK(!error.empty());
        }
    }

    for (const auto& p : shell::checkTextTables(files)) {
        FUZZ_CHECK(!p.message.empty() && p.row >= 0);
        (void)shell::formatProblem(p);
    }
    return 0;
}
