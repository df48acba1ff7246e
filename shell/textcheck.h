#pragma once
// The text-table checker: every rule the tables must keep because code relies on it (names,
// file format, row counts, flags agreeing across languages, tokens and markers, item names),
// checked over a whole set of table files at once. tools/textcheck runs it on text/.
#include <string>
#include <vector>

namespace shell {

struct TextFile {
    std::string fileName;  // "text_ui_en.txt"
    std::string content;   // the bytes as stored
};

struct TextProblem {
    std::string file;
    int row = 0;  // 0: the file as a whole
    std::string message;
};

std::vector<TextProblem> checkTextTables(const std::vector<TextFile>& files);
// "file:row: message"
std::string formatProblem(const TextProblem& p);

}  // namespace shell
