// textcheck DIR: checks every table file DIR/*.txt against the rules the code relies on and
// prints each problem as "file:row: message". Exit status 1 when there are problems, 2 when DIR
// cannot be read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "shell/textcheck.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: textcheck DIR\n";
        return 2;
    }
    std::error_code ec;
    fs::directory_iterator it(argv[1], ec);
    if (ec) {
        std::cerr << "textcheck: " << argv[1] << ": " << ec.message() << "\n";
        return 2;
    }
    std::vector<shell::TextFile> files;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // The folder's build file shares the extension.
        if (!entry.is_regular_file() || entry.path().extension() != ".txt" || name == "CMakeLists.txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            std::cerr << "textcheck: cannot read " << entry.path().string() << "\n";
            return 2;
        }
        files.push_back({name, bytes.str()});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.fileName < b.fileName; });
    const auto problems = shell::checkTextTables(files);
    for (const auto& p : problems) std::cout << shell::formatProblem(p) << "\n";
    return problems.empty() ? 0 : 1;
}
