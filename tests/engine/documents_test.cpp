#include "core/documents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::DiskDocuments;
using eng::Documents;
using eng::MemoryDocuments;
using Lines = std::vector<std::string>;

// A fresh folder per test, removed afterwards.
class DiskDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "triptych-docs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        base = tmpl;
        folder = base / "nested" / "folder";
    }
    void TearDown() override { fs::remove_all(base); }

    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string slurp(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path base, folder;
};

TEST(SplitLines, Cases) {
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"a\rb", {"a\rb"}},
        {"a\r\r\n", {"a\r"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(eng::splitLines(text), lines) << ::testing::PrintToString(text);
}

TEST(DocumentNames, RefusedAndAccepted) {
    const std::vector<std::string> refused = {
        "", "/abs", "a/b", "a\\b", ".hidden", "..", ".", std::string("a\0b", 3), std::string(129, 'x'),
    };
    const std::vector<std::string> accepted = {"save.txt", "a..b", "x.", std::string(128, 'x'), "settings"};
    MemoryDocuments mem;
    for (const auto& n : refused) {
        EXPECT_FALSE(Documents::validName(n)) << ::testing::PrintToString(n);
        EXPECT_FALSE(mem.replace(n, "x")) << ::testing::PrintToString(n);
    }
    EXPECT_TRUE(mem.files.empty());
    for (const auto& n : accepted) EXPECT_TRUE(Documents::validName(n)) << n;
}

TEST_F(DiskDocumentsTest, RefusedNamesTouchNothing) {
    DiskDocuments docs(folder.string());
    fs::create_directories(folder / "sub");
    for (const std::string n : {"../escape.txt", "sub/inner.txt", ".dot", ""}) {
        EXPECT_FALSE(docs.replace(n, "x")) << n;
        EXPECT_FALSE(docs.readText(n)) << n;
        EXPECT_FALSE(docs.exists(n)) << n;
    }
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(folder / "sub" / "inner.txt"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"sub"}));
}

TEST_F(DiskDocumentsTest, CreatesFolderAndRoundTrips) {
    DiskDocuments docs(folder.string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(docs.readLines("save.txt"));
    EXPECT_FALSE(docs.exists("save.txt"));
    ASSERT_TRUE(docs.replace("save.txt", "one\r\ntwo\nthree"));
    EXPECT_EQ(docs.readLines("save.txt"), (Lines{"one", "two", "three"}));
    ASSERT_TRUE(docs.replace("save.txt", ""));
    EXPECT_EQ(docs.readLines("save.txt"), Lines{});
    EXPECT_EQ(entries(), (std::vector<std::string>{"save.txt"})) << "no temporaries left behind";
    EXPECT_TRUE(docs.remove("save.txt"));
    EXPECT_FALSE(docs.remove("save.txt"));
    EXPECT_FALSE(docs.exists("save.txt"));
}

TEST_F(DiskDocumentsTest, WriteCutShortKeepsOldFile) {
    DiskDocuments docs(folder.string());
    ASSERT_TRUE(docs.replace("save.txt", "old line\n"));
    docs.crashWriteAfter("save.txt", 3);
    EXPECT_FALSE(docs.replace("save.txt", "new content\n"));
    EXPECT_EQ(docs.readText("save.txt"), "old line\n");
    EXPECT_EQ(slurp(folder / "save.txt"), "old line\n");

    const auto names = entries();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "save.txt");
    EXPECT_EQ(names[1].rfind("save.txt.tmp-", 0), 0u) << names[1];
    EXPECT_EQ(slurp(folder / names[1]), "new");

    // The fault hits one write; the next replaces the file.
    EXPECT_TRUE(docs.replace("save.txt", "new content\n"));
    EXPECT_EQ(docs.readLines("save.txt"), Lines{"new content"});
}

TEST_F(DiskDocumentsTest, TheSweepClearsOnlyTheNamedFilesTemporariesLeftByAKill) {
    {
        DiskDocuments docs(folder.string());
        ASSERT_TRUE(docs.replace("save.txt", "kept\n"));
        docs.crashWriteAfter("save.txt", 2);
        ASSERT_FALSE(docs.replace("save.txt", "lost\n"));
    }
    ASSERT_EQ(entries().size(), 2u);
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(folder / entries()[1], old);
    // A temporary written just now may be another instance's save in flight: it stays.
    std::ofstream(folder / "map.txt.tmp-AbC123") << "3";
    // A folder shared with other programs: their files stay, whatever their names look like.
    std::ofstream(folder / "notes.txt.tmp-abcdef") << "theirs";
    fs::last_write_time(folder / "notes.txt.tmp-abcdef", old);
    std::ofstream(folder / "notes.tmp-file.txt") << "mine";

    DiskDocuments again(folder.string());
    EXPECT_EQ(entries().size(), 5u) << "opening the folder removes nothing";
    again.sweepTemporaries({"save.txt", "map.txt"});
    EXPECT_EQ(entries(), (std::vector<std::string>{"map.txt.tmp-AbC123", "notes.tmp-file.txt", "notes.txt.tmp-abcdef",
                                                   "save.txt"}));
    EXPECT_EQ(again.readText("save.txt"), "kept\n");
}

TEST_F(DiskDocumentsTest, FailedRenameRemovesTemporary) {
    DiskDocuments docs(folder.string());
    fs::create_directories(folder / "blocked.txt" / "inside");  // a non-empty folder cannot be renamed over
    EXPECT_FALSE(docs.replace("blocked.txt", "data"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"blocked.txt"}));
    EXPECT_FALSE(docs.readText("blocked.txt")) << "a folder is not a document";
}

TEST_F(DiskDocumentsTest, FailOpenOnReadAndWrite) {
    DiskDocuments docs(folder.string());
    ASSERT_TRUE(docs.replace("save.txt", "kept\n"));
    docs.failOpen("save.txt");
    EXPECT_FALSE(docs.readLines("save.txt"));
    EXPECT_FALSE(docs.readText("save.txt"));
    EXPECT_FALSE(docs.replace("save.txt", "lost\n"));
    EXPECT_TRUE(docs.replace("other.txt", "fine\n")) << "only the named file fails";
    docs.failOpen("save.txt", false);
    EXPECT_EQ(docs.readLines("save.txt"), Lines{"kept"});
}

// Sets or clears environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_) {
            const char* v = std::getenv(n.c_str());
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (size_t i = 0; i < names_.size(); ++i) set(names_[i], saved_[i]);
    }
    static void set(const std::string& n, const std::optional<std::string>& v) {
        if (v)
            ::setenv(n.c_str(), v->c_str(), 1);
        else
            ::unsetenv(n.c_str());
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

TEST(DiskDocumentsDefault, FollowsXdgThenHome) {
    EnvGuard guard({"XDG_DATA_HOME", "HOME"});
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"/data", "/home/u", "/data/triptych"},
        {std::nullopt, "/home/u", "/home/u/.local/share/triptych"},
        {"", "/home/u", "/home/u/.local/share/triptych"},
        {"relative/dir", "/home/u", "/home/u/.local/share/triptych"},
        {std::nullopt, std::nullopt, "./triptych-data"},
    };
    for (const auto& c : cases) {
        EnvGuard::set("XDG_DATA_HOME", c.xdg);
        EnvGuard::set("HOME", c.home);
        EXPECT_EQ(DiskDocuments::defaultFolder(), c.folder);
    }
}

TEST(MemoryDocuments, CountsWritesAndSplitsLikeDisk) {
    MemoryDocuments docs;
    EXPECT_TRUE(docs.replace("a.txt", "x\r\ny"));
    EXPECT_TRUE(docs.replace("a.txt", "z\n"));
    EXPECT_EQ(docs.writes, 2);
    EXPECT_EQ(docs.bytesWritten, 6u);
    EXPECT_EQ(docs.readLines("a.txt"), Lines{"z"});
    EXPECT_FALSE(docs.readLines("b.txt"));
    EXPECT_TRUE(docs.remove("a.txt"));
    EXPECT_FALSE(docs.exists("a.txt"));
}

}  // namespace
