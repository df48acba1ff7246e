// What a newcomer's mistakes on the command line get told, and the hotspot outlines on the
// first scenes of games one and two.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "core/documents.h"
#include "core/engine.h"
#include "headless/headless.h"
#include "tests/app/binary_fixture.h"

namespace {

using apptest::Binary;
namespace fs = std::filesystem;

// Runs the real program on mistaken or unusual command lines and compares its exit status and
// stderr with the expected words. Most tests go through the fixture's run and script, which work
// in a scratch folder, so runs within one test share what earlier ones left there. The hotspot
// test plays up to a room, takes a picture with and one without outlines, and matches the printed
// boxes to the pixels. The last two tests also use the engine in-process, to hold a folder's lock
// and to make a save fail.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Binary, MistakesAreNamedWithWhatToDo) {
    std::ofstream(dir / "afile") << "not a folder";
    // Root writes through any mode bits; a kernel folder refuses even root.
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    const std::string locked = ::geteuid() == 0 ? "/sys" : "locked";
    // Longer than the 255 bytes common file systems allow for one name, so creating the folder
    // fails with the system's own reason.
    const std::string longName(300, 'a');
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> err;  // each expected in stderr
    };
    // An empty list of messages means stderr must stay empty; a warning may still come with status
    // 0, as for language xx. Long values are echoed up to 200 bytes: the last row's option is 2
    // dashes and 1000 letters, 1002 bytes, of which the 2 dashes and 198 letters are shown. The
    // rows 413x200 and 414x200 stand one pixel either side of the HUD's limit.
    const Case cases[] = {
        {"--headless --documents afile", 2, {"--documents \"afile\": it is a file, not a folder"}},
        {"--headless --documents " + locked, 2, {"--documents \"" + locked + "\": cannot write in it: "}},
        {"--headless --documents " + longName, 2,
         {"cannot create it: File name too long", std::string(200, 'a') + "\"..."}},
        {"--headless --documents new/folder", 0, {}},
        {"--headless --language xx", 0, {"--language \"xx\": game one does not offer it, so it starts in English; "
                                         "its codes are en, fr, de, it, zh_Hans, ja, ru"}},
        {"--headless --language fr_XX", 0, {}},
        {"--headless --language zh-Hans", 0, {}},
        {"--headless --script .", 1, {".: cannot read the script: it is a folder"}},
        {"--headless --device 10x10", 2, {"--device \"10x10\": out of range, each side 200 to 10000 pixels"}},
        {"--headless --device 200X200", 2, {"--device \"200X200\": write the size as WxH with a lowercase x"}},
        {"--headless --device 0200x0200", 2, {"no leading zeros"}},
        {"--headless --device 413x200", 2, {"--device \"413x200\": too small for the HUD, which needs with the "
                                            "longer side up to 720, at least 414x200"}},
        {"--headless --device 414x200", 0, {}},
        {"--headless --device toaster", 2, {"unknown device (desktop, phone, tablet or WxH, each side 200 to 10000"}},
        {"--" + std::string(1000, 'x'), 2, {"unknown option \"--" + std::string(198, 'x') + "\"... (1002 bytes)"}},
    };
    for (const Case& c : cases) {
        // Cut because one row's argument is a thousand letters long.
        SCOPED_TRACE(c.args.substr(0, 80));
        const Run r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& e : c.err) EXPECT_NE(r.err.find(e), std::string::npos) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        }
        // The row with a thousand letters would break this bound if the option were repeated in
        // full.
        EXPECT_LT(r.err.size(), 400u) << "a bad value is echoed cut short";
    }
    EXPECT_TRUE(fs::is_directory(dir / "new" / "folder")) << "a missing folder is made";
    EXPECT_EQ(run("--headless --language ja").err, "");
    EXPECT_NE(run("--help").out.find("each side 200 to 10000 pixels"), std::string::npos);
    EXPECT_NE(run("--help").out.find("with the longer side up to 720, at least 414x200;"), std::string::npos);
}

TEST_F(Binary, ALanguageIsTakenAsALocaleOrATag) {
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR", "fr"}, {"FR", "fr"}, {"fr-FR", "fr"}, {"zh_CN", "zh_Hans"}, {"zh-Hans", "zh_Hans"}};
    // The setting is read only after game one has been entered from the collection menu. No
    // documents folder is given, so a language from the previous case cannot decide the result.
    for (const auto& [written, code] : cases) {
        const Run r = script("wait 6000\nsettle\ntapname mainmenu_wx_button\nsettle\nexpect setting 5 " +
                                 std::string(code) + "\n",
                             std::string("--language ") + written);
        EXPECT_EQ(r.status, 0) << written << ": " << r.err;
        EXPECT_EQ(r.err, "") << written;
    }
}

TEST_F(Binary, ASavedLanguageIsKeptAndTheCommandLineSaysSo) {
    // Creates the folder with French saved in it. Every later run here depends on that, hence the
    // assertion that stops the test.
    ASSERT_EQ(run("--headless --documents docs --language fr").status, 0);
    const Run again = run("--headless --documents docs --language de");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(count(again.err, "--language \"de\" has no effect"), 1u) << again.err;
    EXPECT_NE(again.err.find("(game one: fr)"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("Options, then Select Language"), std::string::npos) << again.err;
    // A code game one lacks gets the same one message, not also "starts in English".
    const Run unknown = run("--headless --documents docs --language xx");
    // Counts the program's own message prefix, so a second message of whatever wording would show
    // up as 2.
    EXPECT_EQ(count(unknown.err, "triptych: "), 1u) << unknown.err;
    EXPECT_NE(unknown.err.find("--language \"xx\" has no effect"), std::string::npos) << unknown.err;
    // The messages alone do not show which language is in force, so game one is entered and its
    // language setting read: still fr although de was asked for.
    const Run kept = script("wait 6000\nsettle\ntapname mainmenu_wx_button\nsettle\nexpect setting 5 fr\n",
                            "--documents docs --language de");
    EXPECT_EQ(kept.status, 0) << kept.err;
    // Asking for the language already saved, or for none, is no mistake.
    EXPECT_EQ(run("--headless --documents docs --language fr").err, "");
    EXPECT_EQ(run("--headless --documents docs").err, "");
}

// ---- hotspots -------------------------------------------------------------------------------

struct Box {
    // The name as printed, one word without spaces, since it is read back with the stream
    // operator.
    std::string name;
    // Pixels of the screenshot: x and y are the top left corner, and the last column and row
    // inside the box are x + w - 1 and y + h - 1.
    int x, y, w, h;
};

// The boxes of "print hotspots".
std::vector<Box> printedHotspots(const std::string& out) {
    // Skips whatever the script printed before the hotspot list. Without that heading find gives
    // npos, substr throws and the test fails.
    std::istringstream in(out.substr(out.find("hotspots: ")));
    std::string line;
    std::getline(in, line);
    std::vector<Box> boxes;
    Box b;
    while (in >> b.name >> b.x >> b.y >> b.w >> b.h) boxes.push_back(b);
    // Reading ends at the first entry that does not fit a name and four whole numbers, or at the
    // end of the output.
    return boxes;
}

// Whether magenta shows at the point or at one of its eight neighbours, so an outline drawn one
// pixel off through rounding still counts. Pure magenta, 255 0 255, passes; white fails on its
// green of 255.
bool outline(const testpng::Picture& p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
            const uint8_t* c = p.at(px, py);
            if (c[0] > 230 && c[1] < 40 && c[2] > 230) return true;
        }
    return false;
}

// Share of a box's edge pixels on the screen that show the outline colour (other boxes' names
// cover some); -1 when none of its edge is on the screen.
double outlined(const testpng::Picture& p, const Box& b) {
    // Only points on the picture enter the total, so a box partly off the screen is judged by its
    // visible edge. Corners are visited twice: a box of 10 by 5 fully in view gives 2 * 10 + 2 * 5
    // = 30 samples.
    int on = 0, all = 0;
    const auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
        ++all;
        on += outline(p, x, y);
    };
    for (int x = b.x; x < b.x + b.w; ++x) at(x, b.y), at(x, b.y + b.h - 1);
    for (int y = b.y; y < b.y + b.h; ++y) at(b.x, y), at(b.x + b.w - 1, y);
    // The -1 keeps a box that is out of view apart from one in view without any outline, which
    // gives 0, and avoids dividing by zero.
    return all ? static_cast<double>(on) / all : -1;
}

// The closing expect makes a route that ends elsewhere fail the script, so hotspots are never
// compared in the wrong room. The second story scene needs its continue button tapped twice.
const char* const kToTheFrontOfTheHouse =
    "wait 6000\nsettle\ntapname mainmenu_wx_button\nsettle\nwait 3000\ntapname wx_title_logo\nwait 6000\nsettle\n"
    "wait 4000\nsettle\ntapname wx_mainmenu_start\nwait 4000\nsettle\nwait 3000\n"
    "tapname wx_story1_continue\nwait 8000\nsettle\nwait 3000\n"
    "tapname wx_story2_continue\nwait 10000\nsettle\n"
    "tapname wx_story2_continue\nwait 4000\nsettle\nexpect scene frontofhouse\n";
// The same for game two, where the third story scene is the one with two taps.
const char* const kToTheFrontGate =
    "wait 6000\nsettle\ntapname mainmenu_qz_button\nsettle\nwait 1000\ntapname qz_title_logo\nwait 4000\nsettle\n"
    "wait 3000\ntapname qz_mainmenu_start\nwait 4000\nsettle\nwait 6000\n"
    "tapname qz_story1_continue\nwait 6000\nsettle\nwait 6000\n"
    "tapname qz_story2_continue\nwait 6000\nsettle\nwait 6000\n"
    "tapname qz_story3_continue\nwait 8000\nsettle\n"
    "tapname qz_story3_continue\nwait 8000\nsettle\nexpect scene frontgate\n";

TEST_F(Binary, ShowHotspotsOutlinesEveryObjectThatTakesTouches) {
    struct Case {
        const char* scene;
        const char* way;
        int sceneSpots;  // hotspots of the scene itself, besides the HUD's
    };
    for (const Case& c : {Case{"frontofhouse", kToTheFrontOfTheHouse, 7}, Case{"frontgate", kToTheFrontGate, 4}}) {
        SCOPED_TRACE(c.scene);
        const std::string plain = std::string(c.scene) + "_plain.png", shown = std::string(c.scene) + ".png";
        // The option turns the outlines on; the step turns them off and on again.
        const std::string steps =
            "hotspots off\nshot " + plain + "\nhotspots on\nprint hotspots\nshot " + shown + "\n";
        const Run r = script(c.way + steps, "--language en --show-hotspots");
        // Stops here on a failed script, because the pictures read next are written by its last
        // steps.
        ASSERT_EQ(r.status, 0) << r.err;
        const auto without = apptest::readPng(dir / plain), with = apptest::readPng(dir / shown);
        ASSERT_TRUE(without && with);
        int stray = 0;
        // Every second pixel both ways is enough, since outline() also looks at the neighbours of
        // each point it is given.
        for (int y = 0; y < without->height; y += 2)
            for (int x = 0; x < without->width; x += 2) stray += outline(*without, x, y);
        EXPECT_EQ(stray, 0) << "no outline colour without the outlines";

        const std::vector<Box> boxes = printedHotspots(r.out);
        int own = 0, checked = 0;
        for (const Box& b : boxes) {
            // Counts the names that start with neither the HUD's nor the satchel items' prefix;
            // rfind with position 0 tests the start of the name only.
            own += b.name.rfind("hud_", 0) != 0 && b.name.rfind("inv_", 0) != 0;
            const double share = outlined(*with, b);
            if (share < 0) continue;  // parked off the screen
            ++checked;
            EXPECT_GT(share, 0.6) << b.name << " " << b.x << " " << b.y << " " << b.w << " " << b.h;
        }
        EXPECT_EQ(own, c.sceneSpots) << r.out;
        // Keeps the loop from passing with nothing compared, as it would if all boxes were off the
        // screen.
        EXPECT_GE(checked, c.sceneSpots);
    }
}

}  // namespace

// One program per documents folder: a second one stops at once, naming the holder, and touches
// nothing; the folder is free again once the holder has gone.
TEST_F(Binary, ASecondProgramOnAFolderInUseStops) {
    fs::create_directories(dir / "docs");
    {
        // The test process itself holds the lock, so its own pid is the one the second program
        // must name. The lock lasts until the end of this block, and the run after the block needs
        // it gone.
        eng::FolderLock holder((dir / "docs").string());
        ASSERT_TRUE(holder.ok()) << holder.error();
        const Run second = run("--headless --documents docs");
        EXPECT_EQ(second.status, 2);
        EXPECT_EQ(second.err, "triptych: docs is in use by another running triptych (pid " + std::to_string(::getpid()) + ")\n");
        EXPECT_FALSE(fs::exists(dir / "docs" / "userdata.txt")) << "nothing read or written";
        EXPECT_EQ(run("--headless").status, 0) << "in memory, without a folder, nothing is locked";
    }
    EXPECT_EQ(run("--headless --documents docs").status, 0);
    EXPECT_TRUE(fs::exists(dir / "docs" / "userdata.txt"));
}

// Progress that stays unsaved at the end makes the run's status 3; a run's own failure keeps its.
TEST_F(Binary, UnsavedProgressEndsWithStatusThree) {
    eng::HeadlessOptions o;
    o.documentsFolder = (dir / "docs").string();
    std::vector<std::string> told;
    // Each call makes a new engine on the same folder, with its reports collected in told. The
    // reference cast throws if the documents are not kept on disk.
    const auto open = [&] {
        auto engine = eng::makeHeadlessEngine(o);
        dynamic_cast<eng::DiskDocuments&>(engine->documents()).setReporter([&told](const std::string& l) {
            told.push_back(l);
        });
        return engine;
    };
    auto engine = open();
    engine->documents().replace("wx_gamedata.txt", "true\n");
    EXPECT_EQ(app::closeDocuments(*engine, 0), 0) << "all saved";

    // Puts a folder with something in it where the file belongs, so the save cannot succeed.
    // Unlike a read-only mode, this stops root too.
    fs::remove(dir / "docs" / "wx_gamedata.txt");
    fs::create_directories(dir / "docs" / "wx_gamedata.txt" / "inside");
    engine = open();
    engine->documents().replace("wx_gamedata.txt", "false\n");
    // The save fails here as well, but the run's own status 1 is more telling and must come
    // through unchanged; the same failure after a status of 0 gives kExitUnsaved below.
    EXPECT_EQ(app::closeDocuments(*engine, 1), 1);
    engine = open();
    engine->documents().replace("wx_gamedata.txt", "false\n");
    EXPECT_EQ(app::closeDocuments(*engine, 0), app::kExitUnsaved);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "quitting with progress not saved in " + (dir / "docs").string() + ": wx_gamedata.txt");
}
