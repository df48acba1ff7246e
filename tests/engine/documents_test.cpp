#include "core/documents.h"
#include "core/engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <functional>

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
    ASSERT_TRUE(docs.flush());
    ASSERT_TRUE(docs.replace("save.txt", ""));
    EXPECT_EQ(docs.readLines("save.txt"), Lines{});
    ASSERT_TRUE(docs.flush());
    EXPECT_EQ(entries(), (std::vector<std::string>{"save.txt", "save.txt.previous"}))
        << "the replaced file kept as previous, no temporaries left behind";
    EXPECT_EQ(slurp(folder / "save.txt"), "");
    EXPECT_TRUE(docs.remove("save.txt"));
    EXPECT_FALSE(docs.remove("save.txt"));
    EXPECT_FALSE(docs.exists("save.txt"));
    ASSERT_TRUE(docs.flush());
    EXPECT_EQ(entries(), std::vector<std::string>{}) << "a removed file takes its previous version along";
    EXPECT_FALSE(DiskDocuments(folder.string()).readLines("save.txt")) << "nothing brings it back";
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
        // The two files are written apart: wait for both.
        for (int i = 0; i < 1000 && !(fs::exists(folder / "other.txt") && slurp(folder / "save.txt") == "next\n"); ++i)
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

// The check writes a whole block, so a disk that has room for a file's name but not for its
// bytes is found before play (a file size limit stands in for the full disk).
TEST_F(DiskDocumentsTest, FolderCheckWritesABlock) {
    std::string why;
    rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    small.rlim_cur = 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = eng::checkDocumentsFolder(folder.string(), why);
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(why, "cannot write in it: File too large");
    EXPECT_TRUE(entries().empty()) << "the probe is removed";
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

namespace {

// Files of two groups, one of them lesser, as the shell orders a game's saves.
Documents::SaveClass twoGroups(const std::string& name) {
    if (name == "a_main.txt") return {"a", false, {"a_kin.txt"}};
    if (name == "a_kin.txt") return {"a", false, {"a_main.txt"}};
    if (name == "a_lesser.txt") return {"a", true, {}};
    return {"b", false, {}};
}

}  // namespace

// A lesser file that keeps failing (a folder in its place) is set aside: the rest of its group
// and the other groups save on, it is shown as unsaved until the fault is gone, and retried.
TEST_F(DiskDocumentsTest, ALesserFileThatKeepsFailingHoldsNothingBack) {
    DiskDocuments docs(folder.string());
    capture(docs);
    docs.setSaveClasses(twoGroups);
    fs::create_directories(folder / "a_lesser.txt" / "inside");
    const uint64_t before = docs.problemsVersion();
    docs.replace("a_lesser.txt", "1");
    docs.replace("a_main.txt", "m1");
    docs.replace("b.txt", "b1");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(docs.flush());
    EXPECT_EQ(onDisk("a_main.txt"), "m1") << "held no longer after its tries";
    EXPECT_EQ(onDisk("b.txt"), "b1");
    docs.replace("a_lesser.txt", "2");
    docs.replace("a_main.txt", "m2");
    EXPECT_FALSE(docs.flush());
    EXPECT_EQ(onDisk("a_main.txt"), "m2");
    EXPECT_NE(docs.problemsVersion(), before);
    ASSERT_EQ(docs.problems().size(), 1u);
    EXPECT_EQ(docs.problems()[0].file, "a_lesser.txt");
    EXPECT_EQ(reported().size(), 1u) << "said once";

    fs::remove_all(folder / "a_lesser.txt");
    EXPECT_TRUE(docs.flush());
    EXPECT_EQ(onDisk("a_lesser.txt"), "2");
    EXPECT_TRUE(docs.problems().empty());
}

// A main file that keeps failing holds the later saves of its own group, never another's, and
// what stays unsaved at the close is named.
TEST_F(DiskDocumentsTest, AMainFileThatKeepsFailingHoldsOnlyItsGroup) {
    std::vector<std::string> unsaved;
    {
        DiskDocuments docs(folder.string());
        capture(docs);
        docs.setSaveClasses(twoGroups);
        docs.replace("a_main.txt", "m0");
        ASSERT_TRUE(docs.flush());
        fs::remove(folder / "a_main.txt");
        fs::create_directories(folder / "a_main.txt" / "inside");
        docs.replace("a_main.txt", "m1");
        docs.replace("a_kin.txt", "k1");
        docs.replace("a_lesser.txt", "l1");
        docs.replace("b.txt", "b1");
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(docs.flush());
        EXPECT_FALSE(onDisk("a_kin.txt")) << "the disk keeps an earlier moment of the group whole";
        EXPECT_FALSE(onDisk("a_lesser.txt"));
        EXPECT_EQ(onDisk("b.txt"), "b1");
        EXPECT_EQ(docs.readText("a_kin.txt"), "k1") << "play reads what it saved";
        unsaved = docs.close();
        docs.replace("b.txt", "late");
    }
    EXPECT_EQ(onDisk("b.txt"), "b1") << "a closed folder takes no more saves";
    EXPECT_EQ(unsaved, (std::vector<std::string>{"a_main.txt", "a_kin.txt", "a_lesser.txt"}));
    ASSERT_FALSE(reported().empty());
    EXPECT_EQ(reported().back(), "quitting with progress not saved in " + folder.string() +
                                     ": a_main.txt, a_kin.txt, a_lesser.txt");
}

// Every save keeps the file it replaces, and its kin's, as copies: damage done to a file in
// place never reaches its previous version.
TEST_F(DiskDocumentsTest, ASaveKeepsThePreviousVersionsOfTheFileAndItsKin) {
    DiskDocuments docs(folder.string());
    docs.setSaveClasses(twoGroups);
    for (const char* v : {"m1", "m2"}) {
        docs.replace("a_main.txt", v);
        ASSERT_TRUE(docs.flush());
    }
    docs.replace("a_kin.txt", "k1");
    ASSERT_TRUE(docs.flush());
    docs.replace("a_kin.txt", "k2");
    ASSERT_TRUE(docs.flush());
    EXPECT_EQ(slurp(folder / "a_kin.txt.previous"), "k1");
    EXPECT_EQ(slurp(folder / "a_main.txt.previous"), "m2") << "the moment before the last save";
    std::ofstream(folder / "a_kin.txt", std::ios::trunc) << "";
    EXPECT_EQ(slurp(folder / "a_kin.txt.previous"), "k1");
}

// Each kind of file that is present but not whole is moved aside (never over an earlier one),
// told once, and its previous version read; a file that cannot be read stays where it is and is
// never written over, its saves kept in memory. A FIFO never holds the read.
TEST_F(DiskDocumentsTest, DamagedFilesAreSetAsideAndThePreviousVersionRead) {
    const auto whole = [](const std::vector<std::string>& lines) { return lines.size() == 2 && lines[0] == "ok"; };
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> damage;
        fs::file_type kept;
    };
    const std::vector<Case> cases = {
        {"cut short", [](const fs::path& p) { std::ofstream(p) << "ok\n"; }, fs::file_type::regular},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "x"); }, fs::file_type::directory},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("gone", p); }, fs::file_type::symlink},
        {"a socket",
         [](const fs::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un at{};
             at.sun_family = AF_UNIX;
             std::snprintf(at.sun_path, sizeof at.sun_path, "%s", p.c_str());
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
             ::close(s);
         },
         fs::file_type::socket},
        {"a link to a FIFO",
         [](const fs::path& p) {
             ASSERT_EQ(::mkfifo((p.string() + "-fifo").c_str(), 0600), 0);
             fs::create_symlink(p.filename().string() + "-fifo", p);
         },
         fs::file_type::symlink},
    };
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::ofstream(folder / "f.txt.previous") << "ok\nprevious\n";
        std::ofstream(folder / "f.txt.damaged") << "an earlier damage";
        c.damage(folder / "f.txt");
        DiskDocuments docs(folder.string());
        capture(docs);
        EXPECT_EQ(docs.readChecked("f.txt", whole), (Lines{"ok", "previous"}));
        EXPECT_EQ(fs::symlink_status(folder / "f.txt.damaged.1").type(), c.kept);
        EXPECT_EQ(slurp(folder / "f.txt.damaged"), "an earlier damage");
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "f.txt")));
        ASSERT_EQ(reported().size(), 1u);
        EXPECT_EQ(reported()[0].rfind("f.txt: ", 0), 0u) << reported()[0];
        ASSERT_EQ(docs.problems().size(), 1u);
        // Saved again, it is whole once more, and the notice goes.
        docs.replace("f.txt", "ok\nnew\n");
        EXPECT_TRUE(docs.flush());
        EXPECT_TRUE(docs.problems().empty());
        reports.clear();
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    }

    // Cannot be opened (as a file of mode 000 for anyone but root): never written over.
    std::ofstream(folder / "f.txt") << "ok\nlatest\n";
    std::ofstream(folder / "f.txt.previous") << "ok\nprevious\n";
    DiskDocuments docs(folder.string());
    capture(docs);
    docs.failRead("f.txt", EACCES);
    EXPECT_EQ(docs.readChecked("f.txt", whole), (Lines{"ok", "previous"}));
    docs.replace("f.txt", "ok\nplayed on\n");
    EXPECT_TRUE(docs.flush());
    EXPECT_EQ(slurp(folder / "f.txt"), "ok\nlatest\n");
    EXPECT_EQ(docs.readText("f.txt"), "ok\nplayed on\n") << "play goes on in memory";
    ASSERT_EQ(docs.problems().size(), 1u);
    EXPECT_EQ(docs.problems()[0].reason, "cannot be read: Permission denied");
    EXPECT_EQ(docs.close(), std::vector<std::string>{"f.txt"});
    EXPECT_EQ(slurp(folder / "f.txt"), "ok\nlatest\n");
}

// One program per folder: a second lock is refused while the first is held, naming the holder,
// and a holder that is killed leaves no lock behind.
TEST_F(DiskDocumentsTest, OneLockPerFolderAndAKilledHolderLeavesNone) {
    fs::create_directories(folder);
    {
        eng::FolderLock first(folder.string());
        ASSERT_TRUE(first.ok()) << first.error();
        eng::FolderLock second(folder.string());
        EXPECT_FALSE(second.ok());
        EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));
        EXPECT_TRUE(second.error().empty());
    }
    EXPECT_TRUE(eng::FolderLock(folder.string()).ok()) << "let go with its holder";

    // Only system calls between the fork and the kill.
    const std::string lockPath = (folder / eng::FolderLock::kFileName).string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
        if (::write(ready[1], "x", 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_FALSE(eng::FolderLock(folder.string()).ok());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(eng::FolderLock(folder.string()).ok()) << "the kernel let go of the killed holder's lock";
}
