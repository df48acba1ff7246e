// A damaged or unreadable settings, state or satchel file costs no progress: the program loads
// the previous version kept beside it, keeps the damaged one aside, writes nothing over a file
// it could not read, and the game plays on from there to the credits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/documents.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/shell.h"
#include "tools/walkthrough/walkthrough.h"

namespace {

namespace fs = std::filesystem;
using shell::Files;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spill(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// One run of the program on a folder.
struct Program {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;

    explicit Program(const fs::path& folder, const std::function<void(eng::DiskDocuments&)>& before = {}) {
        eng::HeadlessOptions o;
        o.device.language = "en";
        o.documentsFolder = folder.string();
        engine = eng::makeHeadlessEngine(o);
        disk().setReporter([this](const std::string& line) { told.push_back(line); });
        if (before) before(disk());
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }
    ~Program() {
        harness.reset();
        sh.reset();
        engine.reset();
    }
    eng::DiskDocuments& disk() { return dynamic_cast<eng::DiskDocuments&>(engine->documents()); }
    walk::Result play(const std::string& game, int steps = -1) {
        walk::Options o;
        o.maxSteps = steps;
        return walk::playToCredits(game, *engine, *sh, *harness, o);
    }
    std::vector<std::string> told;  // touched by the writer thread only after the shell is gone
};

// How a file is damaged, and what is left where it stood.
struct Damage {
    const char* kind;
    std::function<void(const fs::path&)> apply;
    bool unreadable = false;  // present, but cannot be opened: kept where it is, never written
};

std::string noise(size_t n) {
    std::mt19937 rng(25);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        {"empty", [](const fs::path& p) { spill(p, ""); }},
        {"cut short", [](const fs::path& p) { spill(p, slurp(p).substr(0, slurp(p).size() / 2)); }},
        {"random bytes", [](const fs::path& p) { spill(p, noise(slurp(p).size())); }},
        {"NULs", [](const fs::path& p) { spill(p, std::string(slurp(p).size(), '\0')); }},
        {"wrong types",
         [](const fs::path& p) {
             std::string out;
             for (size_t i = 0; i < 400; ++i) out += "42.5.x\n";
             spill(p, out);
         }},
        {"a folder",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directories(p / "inside");
         }},
        {"a FIFO",
         [](const fs::path& p) {
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         }},
        {"a dangling link",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink("nowhere/at/all", p);
         }},
        // Root opens anything: the documents layer's read fault stands in for the refusal a
        // file of mode 000 meets as anyone else.
        {"mode 000", [](const fs::path& p) { fs::permissions(p, fs::perms::none); }, true},
    };
    return all;
}

using Param = std::tuple<const char*, const char*>;  // game, file ("settings", "state", "satchel")

// A fresh folder per test, removed afterwards.
template <class P>
class InFolder : public ::testing::TestWithParam<P> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "triptych-damage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        base = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(base, fs::perms::all, ec);
        fs::remove_all(base, ec);
    }
    fs::path base;
};

class DamagedFile : public InFolder<Param> {
protected:
    std::string name() const {
        const std::string game = std::get<0>(GetParam()), file = std::get<1>(GetParam());
        return file == "settings" ? Files::settingsFile : file == "state" ? Files::gameDataFile(game) : Files::inventoryFile(game);
    }
};

// The steps a game takes from a new game to the credits.
int stepsOfAWholeGame(const std::string& game) {
    static std::map<std::string, int> steps;
    if (!steps.count(game)) {
        std::unique_ptr<eng::Engine> engine = eng::makeHeadlessEngine({});
        shell::Shell sh(*engine);
        eng::Harness harness(*engine);
        sh.startUp();
        const walk::Result r = walk::playToCredits(game, *engine, sh, harness);
        steps[game] = r.finished ? r.rowsCompleted : -1;
    }
    return steps[game];
}

TEST_P(DamagedFile, PlayGoesOnFromThePreviousVersionToTheCredits) {
    const std::string game = std::get<0>(GetParam());
    const std::string file = name();
    const int whole = stepsOfAWholeGame(game);
    ASSERT_GT(whole, 12) << "the autoplayer plays " << game << " to the credits";
    for (const Damage& d : damages()) {
        SCOPED_TRACE(std::string(d.kind) + " " + file);
        const fs::path folder = base / d.kind;
        // Well under way, and the file saved at least twice, so a previous version stands beside it.
        int played = 0;
        {
            Program first(folder);
            for (walk::Result r; played < 10 || !fs::exists(folder / eng::Documents::previousName(file)); ++played) {
                ASSERT_LT(played, whole / 2);
                r = first.play(game, 1);
                ASSERT_TRUE(r.ok) << r.failure;
                ASSERT_TRUE(first.engine->documents().flush());
            }
        }
        d.apply(folder / file);
        const fs::file_status damaged = fs::symlink_status(folder / file);
        const std::string damagedBytes = fs::is_regular_file(damaged) ? slurp(folder / file) : "";

        const auto previous = eng::splitLines(slurp(folder / eng::Documents::previousName(file)));
        Program second(folder, [&](eng::DiskDocuments& docs) {
            if (d.unreadable) docs.failRead(file, EACCES);
        });
        if (file == Files::settingsFile) {
            // Read at start-up: the previous version, slot by slot.
            ASSERT_EQ(previous.size(), 24u);
            for (int s = 1; s <= 24; ++s)
                EXPECT_EQ(second.sh->state.userSettings[s].saved(), previous[static_cast<size_t>(s - 1)]) << s;
        }
        const walk::Result r = second.play(game);
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_TRUE(r.finished);
        // From where the first run was, give or take the step the previous version lacks.
        EXPECT_LE(r.rowsCompleted, whole - played + 2) << "the progress was lost";
        ASSERT_TRUE(second.engine->documents().flush());

        const fs::path aside = folder / (file + ".damaged");
        if (d.unreadable) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
            EXPECT_EQ(slurp(folder / file), damagedBytes) << "a file that could not be read is never written over";
            const auto problems = second.engine->documents().problems();
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems.front().file, file);
        } else {
            const fs::file_status kept = fs::symlink_status(aside);
            EXPECT_EQ(kept.type(), damaged.type()) << "the damaged file is kept aside as it was";
            if (fs::is_regular_file(kept)) {
                EXPECT_EQ(slurp(aside), damagedBytes);
            }
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / file))) << "saved again in its place";
        }
        second.sh.reset();
        ASSERT_FALSE(second.told.empty());
        EXPECT_EQ(second.told.front().rfind(file + ": ", 0), 0u) << second.told.front();
    }
}

// Settings and their previous version both lost: a game whose own files hold play is still a
// started game (Continue, not a Start that would erase it).
class SettingsLost : public InFolder<const char*> {};

TEST_P(SettingsLost, AGameWhoseFilesHoldPlayStaysStarted) {
    const std::string game = GetParam();
    {
        Program first(base);
        const walk::Result r = first.play(game, 3);
        ASSERT_TRUE(r.ok) << r.failure;
        ASSERT_TRUE(first.engine->documents().flush());
    }
    spill(base / Files::settingsFile, "");
    spill(base / eng::Documents::previousName(Files::settingsFile), "garbage\n");
    Program second(base);
    const shell::ShellState& st = second.sh->state;
    for (const char* id : {"wx", "qz", "vh"})
        EXPECT_EQ(st.userSettings[st.settingsBase(id) + shell::slot::started], shell::Value(id == game)) << id;
}

INSTANTIATE_TEST_SUITE_P(AllGames, DamagedFile,
                         ::testing::Combine(::testing::Values("wx", "qz", "vh"),
                                            ::testing::Values("settings", "state", "satchel")),
                         [](const ::testing::TestParamInfo<Param>& p) {
                             return std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                         });

INSTANTIATE_TEST_SUITE_P(AllGames, SettingsLost, ::testing::Values("wx", "qz", "vh"));

}  // namespace
