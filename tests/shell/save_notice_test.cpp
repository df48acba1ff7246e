// A save that keeps failing is shown: a lasting notice at the foot of the HUD while the file
// stays unsaved (the game's other files saving on meanwhile), gone once it saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/documents.h"
#include "core/render.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    // The file is read in binary so that line ends are compared exactly as stored. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Box {
    int x0, y0, w, h;
};

// Where the notice text stands (centred on x, its foot on y).
Box boxOf(const eng::Text& text) {
    // The text's x is its middle and its y the lower edge, so a text of 400 by 30 at (720, 880)
    // gives a box from (520, 850).
    const int w = static_cast<int>(text.measuredWidth()), h = static_cast<int>(text.measuredHeight());
    return {static_cast<int>(text.x) - w / 2, static_cast<int>(text.y) - h, w, h};
}

// Pixels of the notice's colour inside the box.
int noticePixels(eng::Bitmap shot, const Box& b) {
    int n = 0;
    // The box is cut to the picture, since a notice near the edge could reach outside it and at()
    // would be asked for pixels that do not exist.
    for (int y = std::max(0, b.y0); y < std::min(shot.height, b.y0 + b.h); ++y)
        for (int x = std::max(0, b.x0); x < std::min(shot.width, b.x0 + b.w); ++x) {
            const uint8_t* p = shot.at(x, y);
            // Each channel has a range, so pixels slightly blended at the letters' edges count
            // too.
            if (p[0] > 230 && p[1] > 190 && p[1] < 240 && p[2] > 40 && p[2] < 120) ++n;
        }
    return n;
}

TEST(SaveNotice, ShownWhileAFileStaysUnsavedAndGoneOnceItSaves) {
    std::string tmpl = (fs::temp_directory_path() / "triptych-notice-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so it needs writable memory, and the folder's
    // name is known only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path folder = tmpl;
    {
        // The inner block ends the shell and the engine before the folder they write to is
        // removed.
        eng::HeadlessOptions o;
        o.device.language = "en";
        o.documentsFolder = folder.string();
        auto engine = eng::makeHeadlessEngine(o);
        auto& disk = dynamic_cast<eng::DiskDocuments&>(engine->documents());
        std::vector<std::string> told;
        disk.setReporter([&told](const std::string& l) { told.push_back(l); });
        shell::Shell sh(*engine);
        eng::Harness harness(*engine);
        sh.startUp();
        engine->runFor(3000);
        ASSERT_TRUE(disk.flush());
        shell::Hud& hud = *sh.hudModule();
        EXPECT_EQ(hud.saveNoticeText(), "");
        EXPECT_FALSE(hud.saveNotice->isVisible);
        // This picture is the baseline: the background may hold pixels of the same colour, so
        // later counts are compared with it.
        const eng::Bitmap before = harness.render();

        // A folder in place of the journal file: every save of it fails.
        const std::string journal = shell::Files::journalFile("wx");
        // The subfolder keeps the folder from being empty, so a plain remove cannot clear it out
        // of the way.
        fs::create_directories(folder / journal / "inside");
        sh.state.wx.unlockedJournalPages = {"page1"};
        sh.files.saveUnlockedJournalPages();
        sh.state.wx.inv = {"blank journal"};
        sh.files.saveInventory();
        // The file that failed stays pending, so each flush tries it again and reports failure,
        // even when the other files were written.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(disk.flush());
        sh.state.wx.gameData[1] = shell::Value(true);
        sh.files.saveGameData();
        EXPECT_FALSE(disk.flush());
        EXPECT_EQ(slurp(folder / shell::Files::inventoryFile("wx")), "blank journal\n") << "the others save on";
        EXPECT_EQ(slurp(folder / shell::Files::gameDataFile("wx")).substr(0, 5), "true\n");

        engine->step(1);
        EXPECT_EQ(hud.saveNoticeText(), "Progress cannot be saved: " + journal + ": Is a directory");
        ASSERT_TRUE(hud.saveNotice->isVisible);
        const auto* text = dynamic_cast<const eng::Text*>(hud.saveNotice->child(1));
        ASSERT_NE(text, nullptr);
        const Box box = boxOf(*text);
        EXPECT_GT(noticePixels(harness.render(), box), 10 + noticePixels(before, box)) << "seen on the screen";
        // Four flushes have failed by now, yet the reporter was called once.
        EXPECT_EQ(told.size(), 1u) << "said once";

        fs::remove_all(folder / journal);
        // No new save is asked for: the pending pages are written as soon as the path is free.
        EXPECT_TRUE(disk.flush());
        engine->step(1);
        EXPECT_EQ(hud.saveNoticeText(), "");
        EXPECT_FALSE(hud.saveNotice->isVisible);
        EXPECT_LE(noticePixels(harness.render(), box), noticePixels(before, box) + 2);
        EXPECT_EQ(slurp(folder / journal), "page1\n");
    }
    fs::remove_all(folder);
}

}  // namespace
