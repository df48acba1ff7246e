// The README's script examples, each run as its first line says, under a French locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/binary_fixture.h"

namespace {

using apptest::Binary;
namespace fs = std::filesystem;

struct Example {
    int line;          // of the README, where the block starts
    std::string args;  // what follows "triptych" on the block's first line
    std::string script;
};

// Fenced blocks without a language: the scripts, each opening with "# triptych ARGS".
std::vector<Example> readmeExamples() {
    std::istringstream in(apptest::slurp(TRIPTYCH_README));
    std::vector<Example> out;
    std::string line;
    int n = 0;
    bool inBlock = false, other = false;  // in a plain block / in a block of another language
    Example cur;
    while (std::getline(in, line)) {
        ++n;
        if (line.rfind("```", 0) == 0) {
            if (inBlock) out.push_back(cur);
            if (inBlock || other) {
                inBlock = other = false;
            } else {
                inBlock = line == "```";
                other = !inBlock;
                cur = {n + 1, "", ""};
            }
            continue;
        }
        if (!inBlock) continue;
        if (cur.script.empty() && line.rfind("# triptych ", 0) == 0) cur.args = line.substr(11);
        cur.script += line + "\n";
    }
    return out;
}

// The argument after --script, and every "shot FILE" of a script.
std::string scriptFile(const std::string& args) {
    std::istringstream s(args);
    std::string w;
    while (s >> w)
        if (w == "--script" && s >> w) return w;
    return "";
}
std::vector<std::string> shots(const std::string& script) {
    std::istringstream s(script);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(s, line))
        if (line.rfind("shot ", 0) == 0) out.push_back(line.substr(5));
    return out;
}

TEST_F(Binary, EveryReadmeExampleRunsAsWritten) {
    const std::vector<Example> examples = readmeExamples();
    ASSERT_GE(examples.size(), 2u);
    // The first-play scripts: one reaching each game's first room.
    for (const char* room : {"frontofhouse", "frontgate", "vh_intro1"}) {
        const std::string want = std::string("\nexpect scene ") + room + "\n";
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                                [&](const Example& ex) { return ex.script.find(want) != std::string::npos; }))
            << "no script block reaches " << room;
    }
    for (const Example& ex : examples) {
        SCOPED_TRACE("README.md:" + std::to_string(ex.line) + ": triptych " + ex.args);
        const std::string file = scriptFile(ex.args);
        ASSERT_FALSE(file.empty()) << "a script block opens with \"# triptych ... --script FILE\"";
        std::ofstream(dir / file) << ex.script;
        const Run r = run(ex.args, "LANG=fr_FR.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const std::string& shot : shots(ex.script)) {
            SCOPED_TRACE(shot);
            const auto pic = apptest::readPng(dir / shot);
            ASSERT_TRUE(pic) << "no PNG written";
            std::set<uint32_t> colours;
            for (size_t i = 0; i < pic->px.size() && colours.size() < 2; i += 4)
                colours.insert(pic->px[i] << 16 | pic->px[i + 1] << 8 | pic->px[i + 2]);
            EXPECT_GE(colours.size(), 2u) << "a shot of one colour";
            if (pic->width == 1440 && pic->height == 900) {
                EXPECT_LT(fs::file_size(dir / shot), 500u * 1024);
            }
        }
    }
}

}  // namespace
