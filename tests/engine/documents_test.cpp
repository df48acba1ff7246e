#include "core/documents.h"
#include "core/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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

    // Failure reports of `docs`, kept for the test instead of going to stderr.
    void capture(DiskDocuments& docs) {
        docs.setReporter([this](const std::string& line) {
            std::lock_guard lock(reportsMu);
            reports.push_back(line);
        });
    }
    std::vector<std::string> reported() {
        std::lock_guard lock(reportsMu);
        return reports;
    }
    // What a restart would find: the folder as the disk holds it.
    std::optional<std::string> onDisk(const std::string& name) { return DiskDocuments(folder.string()).readText(name); }

    fs::path base, folder;
    std::mutex reportsMu;
    std::vector<std::string> reports;
};

// A folder whose first file write waits until the test lets it go, and which records every
// write it makes, so a test can queue saves behind one in flight.
class GatedDocuments : public DiskDocuments {
public:
    using DiskDocuments::DiskDocuments;
    ~GatedDocuments() override {
        open();
        stopWriter();
    }
    void open() {
        std::lock_guard lock(mu_);
        open_ = true;
        cv_.notify_all();
    }
    void waitUntilWriting() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return writing_; });
    }
    std::vector<std::string> written() {
        std::lock_guard lock(mu_);
        return written_;
    }

protected:
    int writeFile(const std::string& name, const std::string& content) override {
        {
            std::unique_lock lock(mu_);
            writing_ = true;
            cv_.notify_all();
            cv_.wait(lock, [this] { return open_; });
            written_.push_back(name + "=" + content);
        }
        return DiskDocuments::writeFile(name, content);
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool open_ = false, writing_ = false;
    std::vector<std::string> written_;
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
    ASSERT_TRUE(docs.flush());
    EXPECT_EQ(entries(), (std::vector<std::string>{"save.txt"})) << "no temporaries left behind";
    EXPECT_EQ(slurp(folder / "save.txt"), "");
    EXPECT_TRUE(docs.remove("save.txt"));
    EXPECT_FALSE(docs.remove("save.txt"));
    EXPECT_FALSE(docs.exists("save.txt"));
    ASSERT_TRUE(docs.flush());
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

// Saves reach the disk in the order asked; one queued behind another of the same file takes
// its place, but never that of the write in flight; reads see the latest save at once.
TEST_F(DiskDocumentsTest, SavesLandInOrderAndAdjacentSavesOfAFileMerge) {
    {
        GatedDocuments docs(folder.string());
        ASSERT_TRUE(docs.replace("a.txt", "1"));
        docs.endFrame();  // wakes the writer, asleep since it has written nothing yet
        docs.waitUntilWriting();
        for (const char* v : {"2", "3"}) docs.replace("a.txt", v);
        docs.replace("b.txt", "x");
        for (const char* v : {"4", "5"}) docs.replace("a.txt", v);
        docs.replace("c.txt", "y");
        EXPECT_TRUE(docs.remove("c.txt"));
        EXPECT_EQ(docs.readText("a.txt"), "5");
        EXPECT_EQ(docs.readText("b.txt"), "x");
        EXPECT_FALSE(docs.exists("c.txt"));
        EXPECT_FALSE(fs::exists(folder / "b.txt")) << "the frame did not wait for the disk";
        docs.open();
        ASSERT_TRUE(docs.flush());
        EXPECT_EQ(docs.written(), (std::vector<std::string>{"a.txt=1", "a.txt=3", "b.txt=x", "a.txt=5"}));

        // Nothing is lost on quit: what is queued is written before the folder closes.
        for (int i = 0; i < 20; ++i) docs.replace(i % 2 ? "a.txt" : "b.txt", std::to_string(i));
    }
    EXPECT_EQ(slurp(folder / "a.txt"), "19");
    EXPECT_EQ(slurp(folder / "b.txt"), "18");
    EXPECT_EQ(slurp(folder / "a.txt.previous"), "17") << "each save keeps the file it replaces";
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.txt", "a.txt.previous", "b.txt", "b.txt.previous"}));
}

// Without a flush: the end of the frame that saved wakes the sleeping writer, and for a while
// after a write it finds later saves by itself.
TEST_F(DiskDocumentsTest, SavesReachTheDiskWithoutAFlush) {
    eng::EngineConfig cfg;
    cfg.documents = std::make_unique<DiskDocuments>(folder.string());
    eng::Engine engine(std::move(cfg));
    auto lands = [&](const std::string& text) {
        for (int i = 0; i < 1000 && slurp(folder / "save.txt") != text; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return slurp(folder / "save.txt") == text;
    };
    ASSERT_TRUE(engine.documents().replace("save.txt", "1"));
    engine.step();
    EXPECT_TRUE(lands("1"));
    ASSERT_TRUE(engine.documents().replace("save.txt", "2"));
    EXPECT_TRUE(lands("2"));
}

// A write that fails keeps the old file and holds the later saves behind it until it is
// written: the disk never holds a later save without an earlier one.
TEST_F(DiskDocumentsTest, AFailedWriteKeepsTheOldFileAndHoldsTheLaterOnes) {
    DiskDocuments docs(folder.string());
    capture(docs);
    ASSERT_TRUE(docs.replace("save.txt", "old line\n"));
    ASSERT_TRUE(docs.flush());
    docs.crashWriteAfter("save.txt", 3);
    ASSERT_TRUE(docs.replace("save.txt", "new content\n"));
    ASSERT_TRUE(docs.replace("other.txt", "later\n"));
    EXPECT_FALSE(docs.flush());
    EXPECT_EQ(docs.readText("save.txt"), "new content\n") << "the game reads what it saved";
    EXPECT_EQ(onDisk("save.txt"), "old line\n");
    EXPECT_FALSE(onDisk("other.txt"));
    const auto names = entries();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "save.txt");
    EXPECT_EQ(names[1].rfind("save.txt.tmp-", 0), 0u) << names[1];
    EXPECT_EQ(slurp(folder / names[1]), "new");

    // The fault hits one write; the retry lands, and the one held behind it.
    EXPECT_TRUE(docs.flush());
    EXPECT_EQ(onDisk("save.txt"), "new content\n");
    EXPECT_EQ(onDisk("other.txt"), "later\n");
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_NE(reported()[0].find("cannot save save.txt in " + folder.string() + ": "), std::string::npos)
        << reported()[0];
}

// A file that cannot be written is retried on its own, reported once (with the reason) until
// it is saved again, and what cannot be saved by the time the folder closes is named.
TEST_F(DiskDocumentsTest, AFailingFileIsRetriedAndReportedOnce) {
    {
        DiskDocuments docs(folder.string());
        capture(docs);
        ASSERT_TRUE(docs.replace("save.txt", "kept\n"));
        ASSERT_TRUE(docs.flush());
        docs.failOpen("save.txt");
        EXPECT_FALSE(docs.readLines("save.txt"));
        EXPECT_FALSE(docs.readText("save.txt"));
        ASSERT_TRUE(docs.replace("save.txt", "next\n"));
        ASSERT_TRUE(docs.replace("other.txt", "fine\n"));
        EXPECT_FALSE(docs.flush());
        EXPECT_FALSE(docs.flush());
        EXPECT_EQ(reported(), std::vector<std::string>{"cannot save save.txt in " + folder.string() +
                                                       ": Permission denied (play goes on; the save is tried again)"});
        EXPECT_FALSE(onDisk("other.txt"));

        // Without being asked: the writer tries again until the fault is gone.
        docs.failOpen("save.txt", false);
        for (int i = 0; i < 1000 && !fs::exists(folder / "other.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(slurp(folder / "save.txt"), "next\n");
        EXPECT_EQ(slurp(folder / "other.txt"), "fine\n");

        // Failing again later is news again; at the close it fails once more and is given up.
        docs.failOpen("save.txt");
        docs.replace("save.txt", "last\n");
        docs.replace("other.txt", "last\n");
        EXPECT_FALSE(docs.flush());
        EXPECT_EQ(reported().size(), 2u);
    }
    ASSERT_EQ(reported().size(), 3u);
    EXPECT_EQ(reported()[2], "quitting with progress not saved in " + folder.string() + ": save.txt, other.txt");
    EXPECT_EQ(slurp(folder / "save.txt"), "next\n");
    EXPECT_EQ(slurp(folder / "other.txt"), "fine\n");
}

TEST_F(DiskDocumentsTest, FailuresGoToStderrByDefault) {
    ::testing::internal::CaptureStderr();
    {
        DiskDocuments docs(folder.string());
        docs.failOpen("save.txt");
        docs.replace("save.txt", "x");
        EXPECT_FALSE(docs.flush());
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "triptych: cannot save save.txt in " + folder.string() +
                       ": Permission denied (play goes on; the save is tried again)\n"
                       "triptych: quitting with progress not saved in " + folder.string() + ": save.txt\n");
}

TEST_F(DiskDocumentsTest, TheSweepClearsOnlyTheNamedFilesTemporariesLeftByAKill) {
    {
        DiskDocuments docs(folder.string());
        ASSERT_TRUE(docs.replace("save.txt", "old\n"));
        ASSERT_TRUE(docs.flush());
        docs.crashWriteAfter("save.txt", 2);
        ASSERT_TRUE(docs.replace("save.txt", "new\n"));
        docs.setReporter([](const std::string&) {});
        ASSERT_FALSE(docs.flush());
    }  // closing, the write is tried again and lands
    ASSERT_EQ(entries().size(), 3u);
    const std::string killed = entries()[2];
    ASSERT_EQ(killed.rfind("save.txt.tmp-", 0), 0u) << killed;
    const auto now = fs::file_time_type::clock::now();
    const auto old = now - std::chrono::minutes(5);
    fs::last_write_time(folder / killed, old);
    std::ofstream(folder / "save.txt.previous.tmp-Prev12") << "o";
    fs::last_write_time(folder / "save.txt.previous.tmp-Prev12", old);
    // Dated in the future (the clock was set back since): it would never grow old.
    std::ofstream(folder / "map.txt.tmp-Futur1") << "4";
    fs::last_write_time(folder / "map.txt.tmp-Futur1", now + std::chrono::hours(2));
    // A temporary written just now may be a save in flight: it stays.
    std::ofstream(folder / "map.txt.tmp-AbC123") << "3";
    // A folder shared with other programs: their files stay, whatever their names look like.
    std::ofstream(folder / "notes.txt.tmp-abcdef") << "theirs";
    fs::last_write_time(folder / "notes.txt.tmp-abcdef", old);
    std::ofstream(folder / "notes.tmp-file.txt") << "mine";

    DiskDocuments again(folder.string());
    EXPECT_EQ(entries().size(), 8u) << "opening the folder removes nothing";
    again.sweepTemporaries({"save.txt", "map.txt"});
    EXPECT_EQ(entries(), (std::vector<std::string>{"map.txt.tmp-AbC123", "notes.tmp-file.txt", "notes.txt.tmp-abcdef",
                                                   "save.txt", "save.txt.previous"}));
    EXPECT_EQ(again.readText("save.txt"), "new\n");
}

TEST_F(DiskDocumentsTest, FailedRenameRemovesTemporary) {
    DiskDocuments docs(folder.string());
    capture(docs);
    fs::create_directories(folder / "blocked.txt" / "inside");  // a non-empty folder cannot be renamed over
    EXPECT_FALSE(docs.readText("blocked.txt")) << "a folder is not a document";
    EXPECT_TRUE(docs.replace("blocked.txt", "data"));
    EXPECT_FALSE(docs.flush());
    EXPECT_EQ(entries(), (std::vector<std::string>{"blocked.txt"}));
}

TEST_F(DiskDocumentsTest, FolderCheckReasons) {
    std::string why;
    EXPECT_TRUE(eng::checkDocumentsFolder((folder / "new").string(), why)) << why;
    EXPECT_TRUE(fs::is_directory(folder / "new"));
    EXPECT_EQ(entries(), std::vector<std::string>{"new"}) << "the check leaves nothing behind";
    std::ofstream(folder / "file") << "x";
    const std::vector<std::pair<fs::path, std::string>> refused = {
        {folder / "file", "it is a file, not a folder"},
        {folder / "file" / "sub", "cannot create it: Not a directory"},
        {folder / std::string(300, 'x'), "cannot create it: File name too long"},
    };
    for (const auto& [dir, reason] : refused) {
        EXPECT_FALSE(eng::checkDocumentsFolder(dir.string(), why)) << dir;
        EXPECT_EQ(why, reason) << dir;
    }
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
