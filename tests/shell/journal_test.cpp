// Journal pages: opening from the satchel, turning with the HUD's page buttons under the curl's
// hold, game two's variant spreads, a frame of the curl, and saved values that must not be
// trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/render.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "journal/journal_page.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "tests/temp_name.h"

namespace {

// Gives the journal tests an empty scene to start from and drives the real shell around it on a
// headless engine. Game registers that scene, enters the chosen game and wraps the few calls the
// tests repeat. A test first sets the unlocked pages and the saved one-based page index, then
// opens a page and turns it, by a HUD tap or by calling the page itself. The busy count is the
// shared state to watch: a turning page holds it, and the tests read it to see when input is
// locked and whether the hold was given back.
class Room : public shell::Scene {
public:
    explicit Room(shell::Shell& sh) : Scene(sh) {}
};

// The real shell started and standing in a stand-in room of the given game.
struct Game {
    explicit Game(const std::string& id) {
        engine = eng::makeHeadlessEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        // The scene change finds its target by name, so the room must be registered, under this
        // game's id, before go asks for it.
        sh->registry.add("testroom", shell::SceneRole::Test, id,
                         [](shell::Shell& s) { return std::make_unique<Room>(s); });
        sh->enterGame(id);
        go("testroom", "");
        harness = std::make_unique<eng::Harness>(*engine);
    }
    void settle() {
        // Returns without a step when nothing holds the lock, and gives up after 600 steps so that
        // a lost hold cannot hang the test.
        for (int i = 0; i < 600 && sh->state.busy > 0; ++i) engine->step();
    }
    void go(const std::string& scene, const std::string& effect) {
        settle();
        sh->changeScene(scene, effect);
        // Runs on a little before settling, since settle would return at once if the change had
        // not taken its hold yet.
        engine->runFor(100);
        settle();
    }
    shell::ShellState& st() { return sh->state; }
    shell::Hud& hud() { return *sh->hudModule(); }
    const std::string& scene() const { return sh->scenarch.currentName(); }
    // Null when the scene on show is no journal page, such as the test room. A finished turn
    // brings another scene, so ask again after it rather than keep the pointer.
    shell::JournalPage* page() { return dynamic_cast<shell::JournalPage*>(sh->scenarch.currentScene()); }
    bool tap(const std::string& name) { return harness->tapName(name); }

    // Members are destroyed in reverse order, so the harness and shell go before the engine they
    // refer to.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

std::string path(eng::Group& g, const std::string& name) {
    auto* img = dynamic_cast<eng::Image*>(g.find(name));
    return img ? img->path() : "<none>";
}

TEST(Journal, PagesOpenInUnlockOrderAndTurnUnderTheCurl) {
    struct Case {
        const char* game;
        int indexSlot;
        std::vector<std::string> unlocked;  // play order, not key order
        const char* leftImage;              // of the first page
    };
    const Case cases[] = {
        {"wx", shell::slot::wxJournalPageIndex, {"page2", "page6", "page1"}, "images_wx/wx_journal_page2_left.jpg"},
        {"qz", shell::slot::qzJournalPageIndex, {"page1", "page8", "page3"}, "images_qz/journal_page1_left.jpg"},
        {"vh", shell::slot::vhJournalPageIndex, {"page1", "page4", "page2"}, "images_vh/journal_page1_left.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        Game g(c.game);
        const std::string prefix = std::string(c.game) + "_journal_";
        g.st().current().unlockedJournalPages = c.unlocked;
        g.st().userSettings[c.indexSlot] = shell::Value(std::string("1"));  // as read back from the file
        ASSERT_TRUE(g.hud().satchel().openJournal());
        g.engine->runFor(1100);
        g.settle();
        ASSERT_EQ(g.scene(), prefix + c.unlocked[0]);
        ASSERT_NE(g.page(), nullptr);
        EXPECT_EQ(path(*g.page(), "journal_left"), c.leftImage);
        EXPECT_EQ(g.hud().prevPage->alpha, 0.5);
        EXPECT_EQ(g.hud().nextPage->alpha, 1);

        // The list counts from 0 and the saved index from 1: the first turn goes to unlocked[1]
        // and saves "2".
        for (size_t to = 1; to < c.unlocked.size(); ++to) {
            ASSERT_TRUE(g.tap("hud_next"));
            // The index is saved before the curl runs.
            const auto saved = g.engine->documents().readLines("userdata.txt");
            ASSERT_TRUE(saved.has_value());
            // Slots are numbered from 1 and the file's lines from 0, so slot 5 would be read at
            // [4].
            EXPECT_EQ((*saved)[static_cast<size_t>(c.indexSlot - 1)], std::to_string(to + 1));
            ASSERT_NE(g.page(), nullptr);
            EXPECT_TRUE(g.page()->isTurning());
            // Just short of 900 + 150 ms the old page still holds the lock and ignores the buttons.
            g.engine->runFor(960);
            EXPECT_EQ(g.scene(), prefix + c.unlocked[to - 1]);
            EXPECT_GT(g.st().busy, 0);
            EXPECT_TRUE(g.tap("hud_prev"));
            // The tap found the button, yet an unchanged index shows that it asked for no turn
            // back.
            EXPECT_EQ(g.st().userSettings[c.indexSlot].numberOr(0), static_cast<double>(to + 1));
            // 960 + 100 ms passes the 1050 ms hold; settle then waits out the change of scene.
            g.engine->runFor(100);
            g.settle();
            EXPECT_EQ(g.scene(), prefix + c.unlocked[to]);
            EXPECT_EQ(g.st().busy, 0);
        }
        EXPECT_EQ(g.hud().nextPage->alpha, 0.5);
        EXPECT_EQ(g.hud().prevPage->alpha, 1);
        ASSERT_TRUE(g.tap("hud_next"));  // dimmed: nothing turns
        EXPECT_FALSE(g.page()->isTurning());
        EXPECT_EQ(g.st().busy, 0);

        ASSERT_TRUE(g.tap("hud_prev"));
        EXPECT_TRUE(g.page()->isTurning());
        g.engine->runFor(1100);
        g.settle();
        // Of three pages the last has index 3, so one step back stands on unlocked[1] with index 2
        // saved.
        EXPECT_EQ(g.scene(), prefix + c.unlocked[c.unlocked.size() - 2]);
        EXPECT_EQ(g.st().userSettings[c.indexSlot].numberOr(0), static_cast<double>(c.unlocked.size() - 1));
    }
}

// A damaged list naming a page game one does not have keeps only its own pages: the journal
// item still opens the journal.
TEST(Journal, ADamagedListOfGameOneStillOpensTheJournal) {
    Game g("wx");
    g.engine->documents().replace("wx_journalpages.txt", "page7\npage2\npage12\n");
    // The constructor entered the game before the file was replaced; entering again is what reads
    // the damaged list.
    g.sh->enterGame("wx");
    EXPECT_EQ(g.st().wx.unlockedJournalPages, std::vector<std::string>{"page2"});
    g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(std::string("1"));
    ASSERT_TRUE(g.tap("hud_satchel")) << g.harness->error();
    g.engine->runFor(600);
    ASSERT_TRUE(g.tap("inv_item_1")) << g.harness->error();
    g.engine->runFor(1100);
    g.settle();
    EXPECT_EQ(g.scene(), "wx_journal_page2");
}

// The first slot decides whether the second matters: while it is false the spread is b, whatever
// the second holds. With the first true, the second picks a when false and c when true.
TEST(Journal, GameTwoVariantSpreadsFollowTheirSlots) {
    struct Case {
        const char* key;
        int first, second;
        bool a, b;
        const char* variant;
    };
    const Case cases[] = {
        {"page5", 148, 149, false, false, "page5b"}, {"page5", 148, 149, true, false, "page5a"},
        {"page5", 148, 149, false, true, "page5b"},  {"page5", 148, 149, true, true, "page5c"},
        {"page6", 96, 108, false, false, "page6b"},  {"page6", 96, 108, true, false, "page6a"},
        {"page6", 96, 108, false, true, "page6b"},   {"page6", 96, 108, true, true, "page6c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.a) + std::to_string(c.b));
        Game g("qz");
        g.st().qz.gameData[c.first] = shell::Value(c.a);
        g.st().qz.gameData[c.second] = shell::Value(c.b);
        g.st().qz.unlockedJournalPages = {"page4", c.key};
        // Already names the second page, as a tap on the HUD's button would have left it by the
        // time the curl runs; the turn is then called directly.
        g.st().userSettings[shell::slot::qzJournalPageIndex] = shell::Value(2);
        g.go("qz_journal_page4", "");
        ASSERT_NE(g.page(), nullptr);
        // The turn onto the page shows the spread the page itself shows afterwards.
        g.page()->goToNextJournalPage(c.key);
        const std::string stem = std::string("images_qz/journal_") + c.variant;
        // The turning sheet bears the left half of the coming spread, while the right half is what
        // it uncovers.
        EXPECT_EQ(path(*g.page(), "journal_sheetImage"), stem + "_left.jpg");
        EXPECT_EQ(path(*g.page(), "journal_revealed"), stem + "_right.jpg");
        g.engine->runFor(1200);
        g.settle();
        ASSERT_EQ(g.scene(), std::string("qz_journal_") + c.key);
        // The picture follows the slots but the key does not: with both slots true, page5 shows
        // page5c and is still page5 by key and scene name.
        EXPECT_EQ(g.page()->pictureKey(), c.variant);
        EXPECT_EQ(path(*g.page(), "journal_left"), stem + "_left.jpg");
        EXPECT_EQ(path(*g.page(), "journal_right"), stem + "_right.jpg");
        EXPECT_EQ(g.page()->key(), c.key);
    }
}

TEST(Journal, CurlGeometryAlongTheTurn) {
    for (int dir : {+1, -1}) {
        SCOPED_TRACE(dir);
        Game g("vh");
        g.st().vh.unlockedJournalPages = {"page1", "page2", "page3"};
        // Starts on the middle of three pages, so there is a neighbour to turn to in both
        // directions.
        g.st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(2);
        g.go("vh_journal_page2", "");
        shell::JournalPage* p = g.page();
        ASSERT_NE(p, nullptr);
        if (dir > 0)
            p->goToNextJournalPage("page3");
        else
            p->goToPrevJournalPage("page1");
        const auto* driver = p->find("journal_driver");
        const auto* sheet = p->find("journal_sheet");
        const auto* shadow = p->find("journal_shadow");
        const auto* highlight = p->find("journal_highlight");
        auto* hlLayer = p->find("journal_highlightLayer");
        ASSERT_TRUE(driver && sheet && shadow && highlight && hlLayer);
        g.engine->step();
        // The first frame walks the highlight mask to the path's first row whatever the driver did.
        EXPECT_DOUBLE_EQ(hlLayer->maskX, dir > 0 ? 1180 : -220);
        EXPECT_DOUBLE_EQ(hlLayer->maskY, 824);
        EXPECT_GT(shadow->alpha, 1);
        bool sawSnap = false;
        for (int f = 0; f < 80 && p->isTurning(); ++f) {
            const double X = driver->x;
            // The driver's distance from the spine as an angle: 0 at X = 480, 45 degrees at X =
            // 874.
            const double a = 45 * (X - 480) / 394;
            // In this band the fold is held at 3 degrees, signed by the direction of the turn and
            // not by the side the driver is on. X = 550 gives about 7.99, so a forward turn must
            // read 3 there.
            if (std::abs(a) <= 8 && std::abs(a) > 3) {
                EXPECT_DOUBLE_EQ(p->foldAngle(), dir * 3.0);
                sawSnap = true;
            }
            // The sheet turns by twice that angle, without the snap: about 16 degrees at X = 550,
            // 90 at X = 874.
            EXPECT_NEAR(sheet->rotation, 90 * (X - 480) / 394, 1e-9);
            g.engine->step();
        }
        // Without this the test would pass even if no frame had fallen in the snapping band.
        EXPECT_TRUE(sawSnap);
        // About 63 frames at 60 a second: one path row a frame, never past the last.
        EXPECT_GE(p->pathRow(), 60);
        EXPECT_LE(p->pathRow(), shell::JournalPage::kPathRows);
    }
}

TEST(Journal, MidCurlFrameShowsTheFold) {
    Game g("wx");
    g.st().wx.unlockedJournalPages = {"page1", "page2"};
    g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(1);
    g.go("wx_journal_page1", "");
    ASSERT_NE(g.page(), nullptr);
    eng::Group& stage = g.engine->stage();
    const auto shot = [&](const char* file) {
        // Drawn at device size, so that the points designToDevice returns can index the bitmap
        // directly.
        eng::Canvas canvas(static_cast<int>(g.st().deviceWidth), static_cast<int>(g.st().deviceHeight));
        canvas.clear({0, 0, 0, 1});
        eng::renderDisplayList(canvas, stage, g.engine->assets());
        const std::string out = testtmp::path(file);
        EXPECT_TRUE(eng::writePng(canvas.target(), out));
        // Copies the pixels out, since the canvas ends with the lambda; the PNG only proves that
        // writing works and is removed at once.
        eng::Bitmap bmp = canvas.target();
        std::remove(out.c_str());
        return bmp;
    };
    const eng::Bitmap before = shot("journal_curl_start.png");
    g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(2);
    g.page()->goToNextJournalPage("page2");
    // Well inside the 1050 ms hold, so the picture is taken with the sheet in mid-air.
    g.engine->runFor(300);
    ASSERT_TRUE(g.page()->isTurning());
    const eng::Bitmap mid = shot("journal_curl_mid.png");
    // The loop reads the same x and y from both bitmaps, so their sizes must agree first.
    ASSERT_EQ(before.px.size(), mid.px.size());
    // Around the fold: the right page between the spine and the sheet's turning edge.
    const double X = g.page()->find("journal_driver")->x;
    const eng::Vec2 a = g.sh->scenarch.designToDevice(480, 100), b = g.sh->scenarch.designToDevice(X + 60, 620);
    int differing = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y) && y < mid.height; ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x) && x < mid.width; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(before.at(x, y)[k] - mid.at(x, y)[k]) > 8) {
                    // Leaving the channel loop here counts a pixel once, however many of its three
                    // colours differ by more than 8.
                    ++differing;
                    break;
                }
    EXPECT_GT(differing, 500);
}

TEST(Journal, SavedValuesAndLeavingMidCurlAreSafe) {
    Game g("wx");
    g.st().wx.unlockedJournalPages = {"page1", "page3"};
    g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(1);
    g.go("wx_journal_page1", "");
    ASSERT_NE(g.page(), nullptr);
    // Keys of another game's journal, or no key at all, never start a turn.
    for (const char* bad : {"page7", "page0", "Page2", "../page2", ""}) {
        g.page()->goToNextJournalPage(bad);
        EXPECT_FALSE(g.page()->isTurning()) << bad;
        // A refused key must take no hold either, as no turn would follow to give it back.
        EXPECT_EQ(g.st().busy, 0) << bad;
    }
    // An index out of range counts as the list's nearer end.
    g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(std::string("99"));
    g.page()->goToNextJournalPage("page3");
    g.page()->goToNextJournalPage("page3");  // a page turns once
    // A second turn under way would have taken a second hold and made this 2.
    EXPECT_EQ(g.st().busy, 1);
    g.engine->runFor(1200);
    g.settle();
    EXPECT_EQ(g.scene(), "wx_journal_page3");

    // A page taken down mid-curl gives its hold back once, and only once.
    g.st().hold();
    g.page()->goToPrevJournalPage("page1");
    // One hold is the test's own and one the page's. Keeping the test's own makes a double release
    // visible, as the count would fall to 0.
    EXPECT_EQ(g.st().busy, 2);
    g.engine->runFor(400);
    g.sh->scenarch.currentView()->clear();
    EXPECT_EQ(g.st().busy, 1);
    // Runs past the time the curl would have ended, so anything it left scheduled has had its
    // chance to release again.
    g.engine->runFor(1500);
    EXPECT_EQ(g.st().busy, 1);
    g.st().release();
}

}  // namespace
