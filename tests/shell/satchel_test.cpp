// The satchel: paging, the three update forms, the journal item, the note pop-up, the item
// label and the map/magnifier rule, on a phone and a desktop screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Game one's item names as the tests need them: the journal, plain items, the two paper halves
// and the combination with their marker.
shell::TextTable testItemNames() {
    // A row's number is its place in this list, counted from 1: the journal is row 1, the loop
    // fills rows 2 to 25, the paper halves are 26 and 27, the combination 28, the knob 29 and the
    // key 30. The tests use these numbers directly, so a new row may only go at the end, and then
    // row 31 in the bad-input test would no longer be missing.
    shell::TextTable t;
    t.name = "wx_text_invnames_en";
    t.rows.push_back({0, "blank journal"});
    // The loop starts at 2 because the journal already took row 1, so "item#5" really is row 5.
    for (int r = 2; r <= 25; ++r) t.rows.push_back({0, "item#" + std::to_string(r)});
    t.rows.push_back({0, "ripped piece of paper 1 *1*"});
    t.rows.push_back({0, "ripped piece of paper 2 *1*"});
    t.rows.push_back({0, "combination *1*"});
    t.rows.push_back({0, "silver knob"});
    t.rows.push_back({0, "rusty key"});
    return t;
}

// A scene that only records its cleanUp.
class StandIn : public shell::Scene {
public:
    // The counter belongs to the caller and is shared by the scenes that get its address. A null
    // pointer is accepted and means that nothing is counted.
    explicit StandIn(shell::Shell& sh, int* cleaned) : Scene(sh), cleaned_(cleaned) {}
    void cleanUp() override {
        if (cleaned_) ++*cleaned_;
    }

private:
    int* cleaned_;
};

struct Profile {
    const char* label;
    eng::DeviceProfile device;
};
const Profile kProfiles[] = {{"phone", eng::DeviceProfile::phone()}, {"desktop", eng::DeviceProfile::desktop()}};

// The real shell started on a device, in game one, standing in a location.
class Game {
public:
    explicit Game(const eng::DeviceProfile& device, const std::string& room = "testroom") {
        shell::registerTableForTests(testItemNames());
        eng::HeadlessOptions o;
        o.device = device;
        engine = eng::makeHeadlessEngine(std::move(o));
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        // The click sound is made known to the recording device by name, since no real sound file
        // is needed for the tests that count clicks.
        dev.known.emplace_back("sfx_click.wav", 100);
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        for (const char* name : {"testroom", "closeup_test", "wx_journal_page1", "wx_journal_page2"})
            sh->registry.add(name, shell::SceneRole::Test, "wx",
                             [this](shell::Shell& s) { return std::make_unique<StandIn>(s, &cleaned); });
        sh->enterGame("wx");
        go(room);
        harness = std::make_unique<eng::Harness>(*engine);
    }
    // The tables are registered through a free function and not held by this object, so they are
    // cleared here for the next test. This body runs before the members go, so the shell is still
    // there at that moment.
    ~Game() { shell::clearTablesForTests(); }

    void go(const std::string& scene) {
        // A scene change is refused while the lock is held, so the running one is waited for
        // first. The limit of 600 frames ends the wait if the lock is never released, and the test
        // then fails on its own checks instead of hanging.
        for (int i = 0; i < 600 && sh->state.busy > 0; ++i) engine->step();
        sh->changeScene(scene);
        // A change without an effect swaps after one frame, so 100 ms is ample.
        engine->runFor(100);
    }
    shell::Satchel& sat() { return sh->hudModule()->satchel(); }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::ShellState& st() { return sh->state; }
    double rm() const { return sh->state.retinaMultiplier; }
    double W() const { return sh->state.deviceWidth; }
    // Items by row; the satchel is set as a loaded file would leave it.
    void hold(const std::vector<int>& rows) {
        // This writes only the list in the state: no icon is built and no file is saved. The bar
        // follows once the test calls raiseInventory or updateInventory. The order given is the
        // order on the bar.
        st().wx.inv.clear();
        for (int r : rows) st().wx.inv.push_back(st().wx.invname(r));
    }
    // Bar positions (1-based) of the icons shown.
    std::vector<int> shown() {
        std::vector<int> out;
        // The comparison with 1 is exact, so an icon still popping in is not counted. Tests let
        // the motion end before they compare pages.
        for (int i = 1; i <= sat().iconCount(); ++i)
            if (sat().iconAt(i)->alpha == 1) out.push_back(i);
        return out;
    }
    std::vector<std::string> inventoryFile() {
        return engine->documents().readLines("wx_inventory.txt").value_or(std::vector<std::string>{"<none>"});
    }
    size_t clicks() {
        size_t n = 0;
        // The file is searched for the name and not compared with it, so a folder in front or an
        // ending does not matter.
        for (const auto& c : harness->audioCalls())
            if (c.op == "play" && c.file.find("sfx_click") != std::string::npos) ++n;
        return n;
    }
    bool tap(const std::string& name) {
        // The result is false when the harness could not deliver the touch, and harness->error()
        // then tells why. The 50 ms let the handlers' first frames run before the test looks.
        const bool ok = harness->tapName(name);
        engine->runFor(50);
        return ok;
    }

    // Members are destroyed in reverse order, so the harness and the shell, which were both built
    // on this engine, go before it does.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    int cleaned = 0;
};

// Both ends are included: range(1, 6) gives six positions, and an end below the start gives an
// empty list.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// Starts one item short and adds the last through updateInventory. Rows are held from 1 upwards
// without gaps, so a row number and its bar position are the same here.
TEST(Satchel, AddingOpensOnTheLastPageAndArrowsPage) {
    struct Case {
        int items;  // after the add
        int page;
        std::vector<int> shown;
        bool left, right;
    };
    // A page has six slots, so the last page is (items - 1) / 6 in whole numbers: 6 items give
    // page 0, 7 and 12 give page 1, 13 gives page 2. The counts sit on both sides of each page
    // break. The right arrow stays hidden because the bar opens on the last page.
    const Case cases[] = {
        {6, 0, range(1, 6), false, false},
        {7, 1, {7}, true, false},
        {12, 1, range(7, 12), true, false},
        {13, 2, {13}, true, false},
    };
    for (const Profile& p : kProfiles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.label) + ", " + std::to_string(c.items) + " items");
            Game g(p.device);
            g.hold(range(1, c.items - 1));
            g.sat().updateInventory(c.items);
            // The bar's rise and the icon's pop-in must both be over, as the checks below compare
            // final values.
            g.engine->runFor(2000);
            EXPECT_TRUE(g.sat().isOpen());
            EXPECT_EQ(g.sat().pageCounter(), c.page);
            EXPECT_EQ(g.shown(), c.shown);
            EXPECT_EQ(g.sat().leftArrow()->alpha, c.left ? 1 : 0);
            EXPECT_EQ(g.sat().rightArrow()->alpha, c.right ? 1 : 0);
            // The first icon shown stands in the first slot, and the new one popped in fully.
            const shell::InvItem* first = g.sat().iconAt(c.shown.front());
            EXPECT_DOUBLE_EQ(first->x, g.W() / 2 - 120 * g.rm());
            EXPECT_DOUBLE_EQ(g.sat().iconAt(c.items)->xScale, 1);
            // Adding also saves: the file has one line for each item, with the new one last.
            EXPECT_EQ(g.inventoryFile().size(), static_cast<size_t>(c.items));
            EXPECT_EQ(g.inventoryFile().back(), g.st().wx.invname(c.items));

            // With one page there is no arrow to tap, so the paging part is left out.
            if (!c.left) continue;
            ASSERT_TRUE(g.tap("inv_left")) << g.harness->error();
            EXPECT_EQ(g.sat().pageCounter(), c.page - 1);
            // Going back from page 2 shows positions 6 * 1 + 1 = 7 to 12, a full page. Going right
            // again must give exactly the page the bar opened on.
            EXPECT_EQ(g.shown(), range(6 * (c.page - 1) + 1, 6 * c.page));
            EXPECT_EQ(g.sat().rightArrow()->alpha, 1);
            ASSERT_TRUE(g.tap("inv_right"));
            EXPECT_EQ(g.sat().pageCounter(), c.page);
            EXPECT_EQ(g.shown(), c.shown);
        }
    }
}

// A player sees the new item's slot and taps it at once: the icon takes the tap while it still
// pops in. Icons of a page not shown take none.
TEST(Satchel, AnIconJustAddedTakesTheTapWhileItPopsIn) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device);
        // Rows 2 to 7 fill page one, so row 8 lands at position 7, alone on the second page.
        // Position and row differ here: iconAt takes the position, while the icon's name carries
        // the row.
        g.hold(range(2, 7));
        g.sat().raiseInventory();
        g.engine->runFor(500);
        g.sat().updateInventory(8);  // page 2, alone
        g.engine->runFor(100);
        // Without this check the tap could come after the pop-in and prove nothing. The icon must
        // still be invisible when it is touched.
        ASSERT_EQ(g.sat().iconAt(7)->alpha, 0) << "still popping in";
        ASSERT_TRUE(g.tap("inv_item_8")) << g.harness->error();
        EXPECT_EQ(g.st().currentInv, g.st().wx.invname(8));
        // Row 2 stands on the page that is not shown. The harness must refuse the tap for that
        // reason, and the selection must stay with item 8.
        EXPECT_FALSE(g.tap("inv_item_2"));
        EXPECT_NE(g.harness->error().find("takes no touches"), std::string::npos) << g.harness->error();
        EXPECT_EQ(g.st().currentInv, g.st().wx.invname(8));
    }
}

TEST(Satchel, ReplacingOnPageTwoKeepsThePage) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device);
        g.hold({1, 2, 3, 4, 5, 6, 7});
        g.sat().updateInventory(26);  // 8 items: page 2 shows 7 and 8
        g.engine->runFor(2000);
        ASSERT_EQ(g.sat().pageCounter(), 1);

        // A replacement keeps the place in the list: row 26 was at position 8, so row 28 stands
        // there afterwards and the bar stays on the same page.
        g.sat().replaceItem(g.st().wx.invname(26), g.st().wx.invname(28));
        EXPECT_EQ(g.sat().pageCounter(), 1);
        const shell::InvItem* popped = g.sat().iconAt(8);
        // The icon keeps the raw name with its marker. Only the label shown to the player is
        // trimmed.
        EXPECT_EQ(popped->myName, "combination *1*");
        EXPECT_EQ(popped->icon->sheetFrame(), 28);
        EXPECT_EQ(popped->xScale, 0.5);  // popping in
        g.engine->runFor(2000);
        EXPECT_EQ(popped->xScale, 1);
        EXPECT_EQ(g.shown(), (std::vector<int>{7, 8}));
        // Index 7 counts from zero, so this is the eighth line of the file, the same place as on
        // the bar.
        EXPECT_EQ(g.inventoryFile()[7], "combination *1*");

        // An item replaced off the page shown does not appear outside the window.
        g.sat().replaceItem(g.st().wx.invname(2), g.st().wx.invname(29));
        g.engine->runFor(2000);
        // Position 2 belongs to page one while page two is shown. If the pop-in made this icon
        // visible regardless of the page, the list below would be 2, 7, 8.
        EXPECT_EQ(g.sat().iconAt(2)->myName, "silver knob");
        EXPECT_EQ(g.shown(), (std::vector<int>{7, 8}));

        ASSERT_TRUE(g.tap("inv_left"));
        // Paging back shows all six again, the replaced icon among them, so hiding it was not
        // permanent.
        EXPECT_EQ(g.shown(), range(1, 6));
    }
}

// Found by the random player: a replacement by an item already held (a state that left both an
// empty bowl and a bowl of water) must not hold it twice, as the file's loader drops repeats.
TEST(Satchel, ReplacingByAnItemAlreadyHeldDropsTheOld) {
    Game g(eng::DeviceProfile::phone());
    g.hold({1, 23, 5, 24});
    // Row 24 is already the last item, so row 23 is simply taken out and row 24 keeps its place:
    // 1, 23, 5, 24 becomes 1, 5, 24. The list, the file and the icons must agree on this.
    g.sat().replaceItem(g.st().wx.invname(23), g.st().wx.invname(24));
    const std::vector<std::string> want = {g.st().wx.invname(1), g.st().wx.invname(5), g.st().wx.invname(24)};
    EXPECT_EQ(g.st().wx.inv, want);
    EXPECT_EQ(g.inventoryFile(), want);
    EXPECT_EQ(g.sat().iconCount(), 3);
}

// The bar is first brought to its second page, so that the return to page 0 after a removal is a
// real change.
TEST(Satchel, RemovalLowersTheBarAndReopensOnPageOne) {
    Game g(eng::DeviceProfile::phone());
    g.hold(range(1, 7));
    g.sat().updateInventory(8);
    g.engine->runFor(2000);
    ASSERT_EQ(g.sat().pageCounter(), 1);

    g.sat().removeItem(g.st().wx.invname(3));
    g.engine->runFor(1000);
    EXPECT_FALSE(g.sat().isOpen());
    EXPECT_EQ(g.sat().pageCounter(), 0);
    // Lowered, the bar stands below the screen's edge by 56 times the multiplier. Raised, it
    // stands as far above it and higher still by the bottom inset, as checked further down.
    EXPECT_DOUBLE_EQ(g.hud().inventoryBar->y, 56 * g.rm());
    EXPECT_EQ(g.hud().satchelButton->frame(), 1);
    EXPECT_EQ(g.inventoryFile().size(), 7u);

    // A name the satchel does not hold removes nothing, and the file is written all the same.
    g.engine->documents().remove("wx_inventory.txt");
    g.sat().removeItem("no such thing");
    EXPECT_EQ(g.inventoryFile().size(), 7u);

    g.sat().raiseInventory();
    g.engine->runFor(1000);
    EXPECT_DOUBLE_EQ(g.hud().inventoryBar->y, -56 * g.rm() - g.st().bottomInset);
    // Seven items remain, so the first page is full and the right arrow leads to the seventh.
    EXPECT_EQ(g.shown(), range(1, 6));
    EXPECT_EQ(g.sat().rightArrow()->alpha, 1);
}

TEST(Satchel, UnknownEntriesShowTheJournalIcon) {
    Game g(eng::DeviceProfile::desktop());
    // The list is set directly because hold() can only give names from the table.
    g.st().wx.inv = {"blank journal", "a name from elsewhere", "item#5"};
    g.sat().raiseInventory();
    ASSERT_EQ(g.sat().iconCount(), 3);
    EXPECT_EQ(g.sat().iconAt(2)->icon->sheetFrame(), 1);
    // A name the table lacks counts as row 0, while its picture is frame 1, that of the journal.
    EXPECT_EQ(g.sat().iconAt(2)->name, "inv_item_0");
    EXPECT_EQ(g.sat().iconAt(3)->icon->sheetFrame(), 5);
    // iconFor looks up by row and iconAt by position: row 5 is found at position 3, and a row not
    // held gives null.
    EXPECT_EQ(g.sat().iconFor(5), g.sat().iconAt(3));
    EXPECT_EQ(g.sat().iconFor(9), nullptr);
}

TEST(Satchel, JournalItemSelectsUntilAPageIsUnlocked) {
    Game g(eng::DeviceProfile::phone());
    g.hold({1, 2});
    g.sat().raiseInventory();
    g.engine->runFor(500);
    // With no page unlocked the journal behaves as a plain item: it is selected and highlighted,
    // and the scene stays.
    ASSERT_TRUE(g.tap("inv_item_1"));
    EXPECT_EQ(g.st().currentInv, "blank journal");
    EXPECT_EQ(g.sat().labelText(), "blank journal");
    EXPECT_EQ(g.sat().iconAt(1)->highlight->alpha, 1);
    EXPECT_EQ(g.sh->scenarch.currentName(), "testroom");
    // Tapped again it is deselected, silently.
    const size_t clicks = g.clicks();
    // At least one click must have been counted by now. Otherwise the equal count after the second
    // tap would not show that deselecting is silent.
    EXPECT_GT(clicks, 0u);
    ASSERT_TRUE(g.tap("inv_item_1"));
    EXPECT_EQ(g.st().currentInv, "");
    EXPECT_EQ(g.sat().iconAt(1)->highlight->alpha, 0);
    EXPECT_EQ(g.clicks(), clicks);

    // The saved page index may be text or out of range.
    struct Case {
        shell::Value index;
        const char* scene;
    };
    // Two pages are unlocked. The text "2" is read as a number, 9 is held to the last page, and an
    // empty value opens the first.
    const Case cases[] = {{shell::Value("2"), "wx_journal_page2"},
                          {shell::Value(9), "wx_journal_page2"},
                          {shell::Value(), "wx_journal_page1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The case before left the game on a journal page, so each one starts again from the room
        // and raises the bar anew.
        g.go("testroom");
        g.st().wx.unlockedJournalPages = {"page1", "page2"};
        g.st().userSettings[shell::slot::wxJournalPageIndex] = c.index;
        g.sat().raiseInventory();
        g.engine->runFor(500);
        // The count is taken after go(), which may itself clean up a scene. The tap must then add
        // exactly one, for the room being left.
        const int cleanedBefore = g.cleaned;
        ASSERT_TRUE(g.tap("inv_item_1"));
        g.engine->runFor(1500);
        EXPECT_EQ(g.sh->scenarch.currentName(), c.scene);
        EXPECT_EQ(g.cleaned, cleanedBefore + 1);
        // Opening the journal leaves no item selected, the bar down and the lock free.
        EXPECT_EQ(g.st().currentInv, "");
        EXPECT_FALSE(g.sat().isOpen());
        EXPECT_EQ(g.st().busy, 0);
    }
}

TEST(Satchel, JournalItemClosesAnOpenPopUp) {
    Game g(eng::DeviceProfile::desktop());
    g.hold({1, 26});
    g.st().wx.unlockedJournalPages = {"page1"};
    g.sat().raiseInventory();
    g.engine->runFor(500);
    ASSERT_TRUE(g.tap("inv_item_26"));
    // A pop-up holds the lock for 1500 ms while it opens. The journal is tapped only after that,
    // as a scene change under the lock would be refused.
    g.engine->runFor(1600);
    ASSERT_EQ(g.st().currentInventoryPop, "inventorypop_1");
    ASSERT_TRUE(g.tap("inv_item_1"));
    g.engine->runFor(1500);
    EXPECT_EQ(g.st().currentInventoryPop, "");
    // The state's name and the view's content are checked separately, since clearing one does not
    // prove that the other is gone.
    EXPECT_EQ(g.sh->scenarch.invPopUpView()->numChildren(), 0);
    EXPECT_EQ(g.sh->scenarch.currentName(), "wx_journal_page1");
    EXPECT_EQ(g.st().busy, 0);
}

// Rows the table lacks, empty replacement names and page keys no scene has change nothing but
// still leave the satchel file as the satchel is.
TEST(Satchel, BadInputsChangeNothing) {
    Game g(eng::DeviceProfile::desktop());
    g.hold({1, 2});
    // Rows count from 1 to 30 here, so these are one below, one above and a negative number.
    for (int row : {0, 31, -1}) g.sat().updateInventory(row);
    g.sat().replaceItem(g.st().wx.invname(2), "");
    EXPECT_FALSE(g.sat().isOpen());
    EXPECT_EQ(g.inventoryFile(), (std::vector<std::string>{"blank journal", "item#2"}));

    // The page key becomes the end of a scene name, as "page1" gives wx_journal_page1. This key
    // gives a name that is not registered, so the tap falls back to selecting the journal.
    g.st().wx.unlockedJournalPages = {"../page1"};
    g.sat().raiseInventory();
    g.engine->runFor(500);
    ASSERT_TRUE(g.tap("inv_item_1"));
    g.engine->runFor(1500);
    EXPECT_EQ(g.sh->scenarch.currentName(), "testroom");
    // A count of zero shows that the room was not left and entered again in between.
    EXPECT_EQ(g.cleaned, 0);
    EXPECT_EQ(g.st().currentInv, "blank journal");
}

TEST(Satchel, MarkedItemsOpenTheNoteFromThePaperFlags) {
    struct Case {
        int row;
        bool one, two;
        const char* picture;
        const char* label;
    };
    // The flags choose the picture: the first alone gives note 1, the second alone note 2, both
    // note 3. With neither set, note 2 is shown.
    const Case cases[] = {
        {26, true, false, "images_wx/invpop_note1.png", "ripped piece of paper"},
        {27, false, true, "images_wx/invpop_note2.png", "ripped piece of paper"},
        {27, false, false, "images_wx/invpop_note2.png", "ripped piece of paper"},
        {28, true, true, "images_wx/invpop_note3.png", "combination"},
    };
    for (const Profile& p : kProfiles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.label) + ", item " + std::to_string(c.row) + " -> " + c.picture);
            Game g(p.device);
            g.st().wx.gameData[6] = c.one;
            g.st().wx.gameData[40] = c.two;
            g.hold({1, c.row});
            g.sat().raiseInventory();
            g.engine->runFor(500);
            ASSERT_TRUE(g.tap("inv_item_" + std::to_string(c.row)));
            // The opening takes 1500 ms, and the later tap on the item needs the lock free.
            g.engine->runFor(1600);
            EXPECT_EQ(g.st().currentInventoryPop, "inventorypop_1");
            EXPECT_EQ(g.st().currentInv, g.st().wx.invname(c.row));
            EXPECT_EQ(g.sat().labelText(), c.label);
            // The cast gives null both when nothing has this name and when the object is not an
            // image, so one assertion covers both.
            auto* note = dynamic_cast<eng::Image*>(g.sh->scenarch.invPopUpView()->find("inventorypop_1_note"));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->path(), c.picture);
            // The veil takes every touch meant for the scene below.
            EXPECT_TRUE(g.engine->touch().dispatch(eng::TouchPhase::Began, 5, 5));
            // The pop-up controls: map and magnifier down, the close button in.
            EXPECT_DOUBLE_EQ(g.hud().mapButton->y, g.hud().mapLoweredY());
            EXPECT_DOUBLE_EQ(g.hud().closeButton->y, g.st().topInset + 39 * g.rm());
            // Selecting it again only deselects; the pop-up stays.
            ASSERT_TRUE(g.tap("inv_item_" + std::to_string(c.row)));
            EXPECT_EQ(g.st().currentInv, "");
            EXPECT_EQ(g.st().currentInventoryPop, "inventorypop_1");
        }
    }
}

// In a location the two controls rise with the bar and stay visible. In a close-up they are hidden
// at their lowered place instead, and lowering the bar brings them back in both rooms.
TEST(Satchel, MapAndMagnifierRiseOnlyInALocationWithoutPopUp) {
    for (const Profile& p : kProfiles) {
        for (const char* room : {"testroom", "closeup_test"}) {
            SCOPED_TRACE(std::string(p.label) + " in " + room);
            const bool closeUp = std::string(room) == "closeup_test";
            Game g(p.device, room);
            g.hud().changeHUDtoGame();
            g.engine->runFor(1000);
            g.sat().raiseInventory();
            g.engine->runFor(400);
            shell::Hud& h = g.hud();
            EXPECT_EQ(h.mapButton->alpha, closeUp ? 0 : 1);
            EXPECT_EQ(h.magnifier->alpha, closeUp ? 0 : 1);
            EXPECT_DOUBLE_EQ(h.mapButton->y, closeUp ? h.mapLoweredY() : h.mapRaisedY());
            EXPECT_DOUBLE_EQ(h.magnifier->y, closeUp ? h.magLoweredY() : h.magRaisedY());

            // Nothing was put into the satchel by this test, so the journal selected here is the
            // one game one starts with. It is selected only to show that lowering the bar drops
            // the selection.
            g.sat().selectItem(1);
            ASSERT_EQ(g.st().currentInv, "blank journal");
            g.sat().lowerInventory();
            g.engine->runFor(400);
            EXPECT_EQ(g.st().currentInv, "");
            EXPECT_EQ(h.mapButton->alpha, 1);
            EXPECT_EQ(h.magnifier->alpha, 1);
            EXPECT_DOUBLE_EQ(h.mapButton->y, h.mapLoweredY());
            EXPECT_DOUBLE_EQ(h.magnifier->y, h.magLoweredY());
        }
    }
}

TEST(Satchel, MapAndMagnifierHideWhenAPopUpIsOpen) {
    Game g(eng::DeviceProfile::phone());
    // Only the name in the state is set and no pop-up is built, which shows that the rule reads
    // the state. The room is a plain location, so nothing else could hide the controls.
    g.st().currentInventoryPop = "inventorypop_1";
    g.sat().raiseInventory();
    g.engine->runFor(400);
    EXPECT_EQ(g.hud().mapButton->alpha, 0);
    EXPECT_EQ(g.hud().magnifier->alpha, 0);
    EXPECT_DOUBLE_EQ(g.hud().mapButton->y, g.hud().mapLoweredY());
}

// The label loses a marker that follows a space, then a single digit that follows a space: "ripped
// piece of paper 1 *1*" first loses " *1*", then " 1". The pop-up name needs only the marker at
// the end, so "note*1*" keeps its label and still names inventorypop_1.
TEST(ItemLabel, TrimsOnlyWhatTheNameReallyEndsWith) {
    const struct {
        const char* name;
        const char* label;
        const char* popUp;
    } cases[] = {
        {"ripped piece of paper 1 *1*", "ripped piece of paper", "inventorypop_1"},
        {"combination *1*", "combination", "inventorypop_1"},
        {"mysterious stone 1", "mysterious stone", ""},
        {"5 ounce weight", "5 ounce weight", ""},
        {"pierre mystérieuse 3", "pierre mystérieuse", ""},
        {"حجر 2", "حجر", ""},
        // A multi-byte character before the digit: nothing may be cut into it.
        {"камень1", "камень1", ""},
        {"神秘之石四", "神秘之石四", ""},
        {"石 １", "石 １", ""},  // a full-width digit is no digit here
        {"room 12", "room 12", ""},
        // Names that only look marked.
        {"star*", "star*", ""},
        {"note*1*", "note*1*", "inventorypop_1"},
        {"note *a*", "note *a*", "inventorypop_a"},
        {"*1*", "*1*", "inventorypop_1"},
        {"a **", "a **", ""},
        {"plain", "plain", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Label and pop-up are worked out by separate functions from the same name, so both are
        // checked for each row, and the name is printed to tell which one failed.
        EXPECT_EQ(shell::itemLabel(c.name), c.label) << c.name;
        EXPECT_EQ(shell::itemPopUp(c.name), c.popUp) << c.name;
    }
}

}  // namespace
