// The HUD's layout in its four modes, the buttons' resting-state gates and the close button's
// cases, on a phone (with safe-area insets) and a desktop screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/hud_room.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Counts its cleanUp calls and the touches that reach it; remembers journal page turns.
class Room : public shell::Scene {
public:
    struct Log {
        int cleaned = 0;
        int touches = 0;
        std::vector<std::string> turns;
    };
    Room(shell::Shell& sh, Log* log) : Scene(sh), log_(log) {
        eng::RectShape* floor = eng::newRect(*this, 480, 320, 1440, 726);
        floor->onTouch = [log](eng::TouchEvent&) { return ++log->touches, true; };
    }
    void cleanUp() override { ++log_->cleaned; }
    void goToNextJournalPage(const std::string& key) override { log_->turns.push_back("next " + key); }
    void goToPrevJournalPage(const std::string& key) override { log_->turns.push_back("prev " + key); }

private:
    Log* log_;
};

shell::TextTable itemNames() {
    shell::TextTable t;
    t.name = "wx_text_invnames_en";
    t.rows = {{0, "blank journal"}, {0, "rusty key"}, {0, "ripped piece of paper 1 *1*"}};
    return t;
}

struct Profile {
    const char* label;
    eng::DeviceProfile device;
};
const Profile kProfiles[] = {{"phone", eng::DeviceProfile::phone()}, {"desktop", eng::DeviceProfile::desktop()}};

const char* const kStandIns[] = {"room",          "closeup_room", "wx_mainmenu",   "mainmenu",
                                 "wx_map",        "hints",        "inventorypop_1", "wx_journal_page1",
                                 "instructions_page2"};

// The real shell started on a device, in game one.
class Game {
public:
    explicit Game(const eng::DeviceProfile& device, bool enterRoom = true) {
        shell::registerTableForTests(itemNames());
        eng::HeadlessOptions o;
        o.device = device;
        engine = eng::makeHeadlessEngine(std::move(o));
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        for (const char* name : kStandIns)
            sh->registry.add(name, shell::SceneRole::Test, "wx",
                             [this](shell::Shell& s) { return std::make_unique<Room>(s, &log); });
        harness = std::make_unique<eng::Harness>(*engine);
        if (!enterRoom) return;
        sh->enterGame("wx");
        go("room");
        hud().changeHUDtoGame();
        settle();
    }
    ~Game() { shell::clearTablesForTests(); }

    void go(const std::string& scene, const std::string& effect = "") {
        settleBusy();
        sh->changeScene(scene, effect);
        settleBusy();
    }
    void settleBusy() {
        for (int i = 0; i < 1200 && sh->state.busy > 0; ++i) engine->step();
    }
    void settle() { engine->runFor(1000); }
    bool tap(const std::string& name) {
        const bool ok = harness->tapName(name);
        EXPECT_TRUE(ok) << harness->error();
        return ok;
    }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::ShellState& st() { return sh->state; }
    std::string scene() const { return sh->scenarch.currentName(); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    Room::Log log;
};

// Screen metrics in device pixels, as the formulas name them.
struct M {
    double W, H, rm, L, R, T, B;
};
M metricsOf(const shell::ShellState& s) {
    return {s.deviceWidth, s.deviceHeight, s.retinaMultiplier, s.leftInset, s.rightInset, s.topInset, s.bottomInset};
}

// Where each piece stands (the property that its slides move).
struct Pose {
    double menuY, satchelX, mapX, magX, prevX, nextX, closeY;
};
Pose poseOf(shell::Hud& h) {
    return {h.menuButton->y, h.satchelButton->x, h.mapButton->x, h.magnifier->x,
            h.prevPage->x,   h.nextPage->x,      h.closeButton->y};
}
void expectPose(const Pose& got, const Pose& want, const std::string& where) {
    EXPECT_DOUBLE_EQ(got.menuY, want.menuY) << where << ": menu y";
    EXPECT_DOUBLE_EQ(got.satchelX, want.satchelX) << where << ": satchel x";
    EXPECT_DOUBLE_EQ(got.mapX, want.mapX) << where << ": map x";
    EXPECT_DOUBLE_EQ(got.magX, want.magX) << where << ": magnifier x";
    EXPECT_DOUBLE_EQ(got.prevX, want.prevX) << where << ": previous x";
    EXPECT_DOUBLE_EQ(got.nextX, want.nextX) << where << ": next x";
    EXPECT_DOUBLE_EQ(got.closeY, want.closeY) << where << ": close y";
}

TEST(HudLayout, PiecesArtAnchorsAndStacking) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device, false);
        shell::Hud& h = g.hud();
        const std::string sf = g.st().scaleFactor;
        struct Art {
            eng::Image* img;
            const char* art;
            double ax, ay;
        };
        const Art arts[] = {
            {h.menuButton, "menu_btn_up", 1, 1},        {h.mapButton, "map_button", 0, 1},
            {h.magOff, "mag_button_off", 0, 1},          {h.magLit, "mag_button", 0, 1},
            {h.magGlow, "mag_button_glow", 0, 1},        {h.backBtn, "backbutton", 0, 1},
            {h.prevPage, "journal_prevbutton_up", .5, .5}, {h.nextPage, "journal_nextbutton_up", .5, .5},
            {h.closeButton, "journal_xbutton_up", .5, .5},
        };
        for (const Art& a : arts) {
            ASSERT_NE(a.img, nullptr) << a.art;
            EXPECT_EQ(a.img->path(), std::string("images_wx/") + a.art + sf + ".png");
            EXPECT_EQ(a.img->anchorX, a.ax) << a.art;
            EXPECT_EQ(a.img->anchorY, a.ay) << a.art;
        }
        const double rm = g.st().retinaMultiplier;
        EXPECT_EQ(h.satchelButton->anchorX, 0);
        EXPECT_EQ(h.satchelButton->anchorY, 1);
        EXPECT_EQ(h.satchelButton->currentSheet().path(), "images_wx/imagesheet_satchel" + sf + ".png");
        EXPECT_EQ(h.satchelButton->frame(), 1);
        EXPECT_NEAR(h.satchelButton->width(), 64 * rm - 2, 0.5);
        // The unlit magnifier takes the touches while transparent; the lit one shows the cooldown.
        EXPECT_EQ(h.magOff->alpha, 0);
        EXPECT_TRUE(h.magOff->isHitTestable);
        ASSERT_NE(h.magLit->mask(), nullptr);
        EXPECT_EQ(h.magLit->mask()->path, "images_wx/mag_button_mask" + sf + ".png");
        EXPECT_DOUBLE_EQ(h.magLit->maskY, -23 * rm);
        EXPECT_EQ(h.magGlow->alpha, 0);

        const std::vector<eng::DisplayObject*> order = {
            h.inventoryBar, h.menuButton, h.magnifier,   h.mapButton,  h.satchelButton,      h.prevPage,
            h.nextPage,     h.backBtn,    h.bannerGroup, h.noteGroup, h.journalBannerGroup, h.closeButton, h.saveNotice};
        ASSERT_EQ(h.localGroup->numChildren(), static_cast<int>(order.size()));
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(h.localGroup->child(static_cast<int>(i)), order[i]) << i;
    }
}

// Every mode on both screens, in a sequence that also shows what map mode leaves alone.
// The box of an object in device pixels.
eng::Rect onScreen(const eng::DisplayObject& o) {
    const eng::Rect b = o.localBounds();
    const eng::Vec2 a = o.localToContent(b.x, b.y), z = o.localToContent(b.x + b.w, b.y + b.h);
    return {std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
}
bool overlap(const eng::Rect& p, const eng::Rect& q) {
    constexpr double e = 1e-6;
    return p.x + e < q.x + q.w && q.x + e < p.x + p.w && p.y + e < q.y + q.h && q.y + e < p.y + p.h;
}

// At the smallest screen of each band of the HUD's scale (and the long extremes), with the
// satchel open on a full page: every game button wholly on the screen, every icon too and clear
// of the satchel and menu buttons. One point narrower at scale 1, the last icon meets the menu.
TEST(HudLayout, EveryButtonAndIconIsWholeAndClearOnTheSmallestScreens) {
    const struct {
        int w, h;
        bool fits;
    } cases[] = {{414, 200, true},    {413, 200, false},  {828, 358, true},    {953, 1249, true},
                 {1440, 412, true},   {1242, 1920, true}, {1920, 716, true},   {10000, 716, true},
                 {1242, 10000, true}, {10000, 10000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ASSERT_EQ(shell::hudFits(c.w, c.h), c.fits);
        Game g(eng::DeviceProfile::desktop(c.w, c.h));
        shell::Hud& h = g.hud();
        g.st().wx.inv = {"blank journal", "rusty key", "ripped piece of paper 1 *1*", "a", "b", "c"};
        h.setInventoryItems();
        h.satchel().raiseInventory();
        h.showBackButton();
        g.settle();
        const eng::Rect screen{0, 0, static_cast<double>(c.w), static_cast<double>(c.h)};
        const auto inside = [&](const eng::Rect& b) {
            constexpr double e = 1e-6;
            return b.x >= -e && b.y >= -e && b.x + b.w <= screen.w + e && b.y + b.h <= screen.h + e;
        };
        bool whole = true;
        for (const eng::DisplayObject* b : {static_cast<const eng::DisplayObject*>(h.menuButton),
                                            static_cast<const eng::DisplayObject*>(h.satchelButton),
                                            static_cast<const eng::DisplayObject*>(h.mapButton),
                                            static_cast<const eng::DisplayObject*>(h.magnifier),
                                            static_cast<const eng::DisplayObject*>(h.backBtn)})
            whole = whole && inside(onScreen(*b));
        for (int i = 1; i <= shell::Satchel::kPerPage; ++i) {
            const shell::InvItem* icon = h.satchel().iconAt(i);
            ASSERT_NE(icon, nullptr) << i;
            const eng::Rect b = onScreen(*icon->hitBox);
            whole = whole && inside(b) && !overlap(b, onScreen(*h.satchelButton)) && !overlap(b, onScreen(*h.menuButton));
        }
        EXPECT_EQ(whole, c.fits);
    }
}

TEST(HudLayout, ModesPlaceEveryButton) {
    using Fn = std::function<Pose(const M&)>;
    const auto hiddenMenu = [](const M& m) { return m.H + 80 * m.rm; };
    const Fn built = [&](const M& m) {
        return Pose{hiddenMenu(m), -52 * m.rm, -50 * m.rm, -50 * m.rm, -50 * m.rm, m.W + 50 * m.rm, -50 * m.rm};
    };
    const Fn menu = [&](const M& m) {
        return Pose{hiddenMenu(m), -82 * m.rm, -80 * m.rm, -80 * m.rm, -50 * m.rm, m.W + 50 * m.rm, -50 * m.rm};
    };
    const Fn game = [](const M& m) {
        return Pose{m.H - m.B,       m.L,         m.L + 3 * m.rm, m.L + 8 * m.rm, -50 * m.rm,
                    m.W + 50 * m.rm, -50 * m.rm};
    };
    const Fn journal = [&](const M& m) {
        return Pose{hiddenMenu(m), -82 * m.rm, -80 * m.rm, -80 * m.rm, m.L + 36 * m.rm, m.W - m.R - 35 * m.rm,
                    m.T + 39 * m.rm};
    };
    const Fn mapAfterJournal = journal;  // the page buttons stay where journal mode put them
    const Fn mapAfterGame = [&](const M& m) {
        Pose p = journal(m);
        p.prevX = -50 * m.rm;
        p.nextX = m.W + 50 * m.rm;
        return p;
    };
    struct Step {
        const char* mode;
        void (shell::Hud::*call)();
        Fn want;
    };
    const Step steps[] = {
        {"game", &shell::Hud::changeHUDtoGame, game},
        {"journal", &shell::Hud::changeHUDfromGameToJournal, journal},
        {"map after journal", &shell::Hud::changeHUDfromGameToMap, mapAfterJournal},
        {"menu", &shell::Hud::changeHUDfromGameToMenu, menu},
        {"game again", &shell::Hud::changeHUDtoGame, game},
        {"map after game", &shell::Hud::changeHUDfromGameToMap, mapAfterGame},
    };
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device, false);
        shell::Hud& h = g.hud();
        const M m = metricsOf(g.st());
        // Start-up has asked for menu mode, but nothing has moved before the first frame.
        expectPose(poseOf(h), built(m), "built");
        EXPECT_EQ(h.backBtn->alpha, 0);
        g.settle();
        expectPose(poseOf(h), menu(m), "start-up");
        EXPECT_DOUBLE_EQ(h.mapButton->y, m.H - m.B - 13 * m.rm);
        EXPECT_DOUBLE_EQ(h.magnifier->y, m.H - m.B - 18 * m.rm);
        for (const Step& s : steps) {
            (h.*s.call)();
            g.settle();
            expectPose(poseOf(h), s.want(m), s.mode);
        }
        // The back button never slides; the page buttons sit at mid-height.
        EXPECT_DOUBLE_EQ(h.backBtn->x, m.L + 3 * m.rm);
        EXPECT_DOUBLE_EQ(h.backBtn->y, m.H - m.B - 70 * m.rm);
        EXPECT_DOUBLE_EQ(h.prevPage->y, m.H / 2);
        EXPECT_DOUBLE_EQ(h.nextPage->y, m.H / 2);
        EXPECT_DOUBLE_EQ(h.closeButton->x, m.W - m.R - 36 * m.rm);
        EXPECT_DOUBLE_EQ(h.menuButton->x, m.W - m.R);
    }
    // The phone's numbers, spelled out once: rm 4, insets 132 left and right, 63 at the bottom.
    Game g(eng::DeviceProfile::phone(), false);
    g.hud().changeHUDtoGame();
    g.settle();
    expectPose(poseOf(g.hud()), Pose{1062, 132, 144, 164, -200, 2636, -200}, "phone game");
    EXPECT_DOUBLE_EQ(g.hud().mapRaisedY(), 822);
    EXPECT_DOUBLE_EQ(g.hud().magRaisedY(), 602);
}

TEST(HudLayout, SlideTimingAndTheLastModeWins) {
    Game g(eng::DeviceProfile::desktop(), false);
    shell::Hud& h = g.hud();
    const M m = metricsOf(g.st());
    g.settle();
    h.changeHUDtoGame();
    // "In" slides wait 300 ms, then take 400 ms.
    g.engine->runFor(280);
    EXPECT_DOUBLE_EQ(h.menuButton->y, m.H + 80 * m.rm);
    g.engine->runFor(400);
    EXPECT_NE(h.menuButton->y, m.H - m.B);
    g.engine->runFor(20);
    EXPECT_DOUBLE_EQ(h.menuButton->y, m.H - m.B);
    // A mode asked for while another's delayed slides still wait ends in the later mode.
    h.changeHUDtoGame();
    h.changeHUDfromGameToMenu();
    g.settle();
    EXPECT_DOUBLE_EQ(h.menuButton->y, m.H + 80 * m.rm);
    EXPECT_DOUBLE_EQ(h.satchelButton->x, -82 * m.rm);
}

// The map button and the magnifier act only once risen, and swallow the touches before that.
TEST(HudButtons, MapAndMagnifierActOnlyAtTheirRaisedY) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Profile& p : kProfiles)
        for (const Case c : {Case{"hud_map", "wx_map"}, Case{"hud_magnifier", "hints"}}) {
            SCOPED_TRACE(std::string(p.label) + " " + c.button);
            Game g(p.device);
            shell::Hud& h = g.hud();
            const M m = metricsOf(g.st());
            ASSERT_TRUE(g.tap("hud_satchel"));  // opens the bar: both rise over 300 ms
            g.engine->runFor(215);
            ASSERT_NE(h.mapButton->y, h.mapRaisedY());
            ASSERT_TRUE(g.tap(c.button));
            EXPECT_EQ(g.scene(), "room");
            EXPECT_EQ(g.log.touches, 0) << "the touch went through to the scene";
            EXPECT_EQ(g.log.cleaned, 0);

            g.engine->runFor(200);
            ASSERT_DOUBLE_EQ(h.mapButton->y, m.H - m.B - 60 * m.rm);
            ASSERT_DOUBLE_EQ(h.magnifier->y, m.H - m.B - 115 * m.rm);
            ASSERT_TRUE(g.tap(c.button));
            EXPECT_EQ(g.scene(), c.scene);
            EXPECT_EQ(g.log.cleaned, 1);
            g.settleBusy();
            g.settle();
            // Map mode: only the close button is shown.
            EXPECT_DOUBLE_EQ(h.closeButton->y, m.T + 39 * m.rm);
            EXPECT_DOUBLE_EQ(h.mapButton->x, -80 * m.rm);
            EXPECT_DOUBLE_EQ(h.menuButton->y, m.H + 80 * m.rm);
            EXPECT_FALSE(h.satchel().isOpen());
        }
}

TEST(HudButtons, BackActsAtFullAlphaAndLeadsToTheResumeScene) {
    Game g(eng::DeviceProfile::phone());
    shell::Hud& h = g.hud();
    g.go("closeup_room", "fade");
    g.settle();
    EXPECT_EQ(g.st().current().returnScene, "closeup_room");
    ASSERT_EQ(h.backBtn->alpha, 1);
    // Fading in again: the tap is swallowed and nothing happens.
    h.hideBackButton();
    g.settle();
    h.showBackButton();
    g.engine->runFor(400);
    ASSERT_GT(h.backBtn->alpha, 0);
    ASSERT_LT(h.backBtn->alpha, 1);
    ASSERT_TRUE(g.tap("hud_back"));
    EXPECT_EQ(g.scene(), "closeup_room");
    EXPECT_EQ(g.log.touches, 0);
    g.engine->runFor(400);
    ASSERT_EQ(h.backBtn->alpha, 1);
    ASSERT_TRUE(g.tap("hud_back"));
    EXPECT_EQ(g.scene(), "room");
    EXPECT_EQ(g.log.cleaned, 1);
    g.settleBusy();
    g.settle();
    EXPECT_EQ(h.backBtn->alpha, 0);
}

// The close button's cases are tried in order; each test state also satisfies every later case.
TEST(HudButtons, CloseTakesItsFourCasesInOrder) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device);
        shell::Hud& h = g.hud();
        const M m = metricsOf(g.st());
        auto showClose = [&] {
            h.changeHUDfromGameToMap();
            g.settle();
        };

        // 1. A pop-up is open: it closes, game mode, no scene change.
        g.go("wx_map", "fade");
        showClose();
        g.sh->scenarch.showInventoryPop("inventorypop_1");
        g.settleBusy();
        g.st().isInstructions = true;
        g.st().isMainMenu = true;
        const int cleaned = g.log.cleaned;
        ASSERT_TRUE(g.tap("hud_close"));
        EXPECT_EQ(g.st().currentInventoryPop, "");
        EXPECT_EQ(g.scene(), "wx_map");
        EXPECT_TRUE(g.st().isInstructions);
        EXPECT_EQ(g.log.cleaned, cleaned);
        g.settleBusy();
        g.settle();
        EXPECT_DOUBLE_EQ(h.closeButton->y, -50 * m.rm);
        EXPECT_DOUBLE_EQ(h.menuButton->y, m.H - m.B);

        // 2. Instruction pages: back to the game menu, without the pages' cleanUp.
        showClose();
        ASSERT_TRUE(g.tap("hud_close"));
        EXPECT_EQ(g.scene(), "wx_mainmenu");
        EXPECT_FALSE(g.st().isInstructions);
        EXPECT_TRUE(g.st().isMainMenu);
        EXPECT_EQ(g.log.cleaned, cleaned);
        g.settleBusy();

        // 3. The game menu: to the collection menu, which will play its entrance again.
        showClose();
        g.st().fromVDK = false;
        ASSERT_TRUE(g.tap("hud_close"));
        EXPECT_EQ(g.scene(), "mainmenu");
        EXPECT_FALSE(g.st().isMainMenu);
        EXPECT_TRUE(g.st().fromVDK);
        EXPECT_EQ(g.log.cleaned, cleaned + 1);
        g.settleBusy();
        g.settle();
        EXPECT_DOUBLE_EQ(h.closeButton->y, -50 * m.rm);

        // 4. Otherwise: the return scene (the map and the hint guide never become one).
        g.go("room");
        g.go("hints", "fade");
        showClose();
        ASSERT_TRUE(g.tap("hud_close"));
        EXPECT_EQ(g.scene(), "room");
        EXPECT_EQ(g.log.cleaned, cleaned + 2);
        g.settleBusy();
        g.settle();
        EXPECT_DOUBLE_EQ(h.menuButton->y, m.H - m.B);
        EXPECT_DOUBLE_EQ(h.closeButton->y, -50 * m.rm);
    }
}

TEST(HudButtons, MenuButtonLeavesForTheGameMenu) {
    Game g(eng::DeviceProfile::desktop());
    g.st().currentInventoryPop = "inventorypop_1";
    ASSERT_TRUE(g.tap("hud_menu"));
    EXPECT_EQ(g.scene(), "wx_mainmenu");
    EXPECT_EQ(g.st().currentInventoryPop, "");
    EXPECT_EQ(g.log.cleaned, 1);
    g.settleBusy();
    g.settle();
    EXPECT_DOUBLE_EQ(g.hud().menuButton->y, g.st().deviceHeight + 80 * g.st().retinaMultiplier);
}

// Page buttons dim at the ends of the journal and of the instruction pages, and only full ones act.
TEST(HudButtons, PageButtonsDimAtTheEndsAndTurnPages) {
    struct Case {
        bool instructions;
        int pages;     // unlocked journal pages
        const char* index;  // saved journal index, or the instruction page
        double prev, next;
    };
    const Case cases[] = {
        {false, 1, "1", 0.5, 0.5}, {false, 3, "1", 0.5, 1}, {false, 3, "2", 1, 1}, {false, 3, "3", 1, 0.5},
        {false, 3, "9", 1, 0.5},  // an index past the list counts as its end
        {false, 3, "x", 0.5, 1},  // a saved index that is no number counts as the first page
        {true, 0, "1", 0.5, 1},    {true, 0, "4", 1, 1},    {true, 0, "8", 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.instructions ? "instructions " : "journal ") + c.index);
        Game g(eng::DeviceProfile::desktop());
        for (int i = 1; i <= c.pages; ++i) g.st().wx.unlockedJournalPages.push_back("page" + std::to_string(i));
        if (c.instructions) {
            g.st().isInstructions = true;
            g.st().currentInstructionsPage = std::stoi(c.index);
        } else {
            g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(std::string(c.index));
        }
        g.hud().changeHUDfromGameToJournal();
        g.settle();
        EXPECT_EQ(g.hud().prevPage->alpha, c.prev);
        EXPECT_EQ(g.hud().nextPage->alpha, c.next);
    }

    // A full next button turns the journal page and saves the index; a dimmed one does nothing.
    Game g(eng::DeviceProfile::phone());
    g.st().wx.unlockedJournalPages = {"page1", "page4"};
    g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(1);
    g.go("wx_journal_page1", "fade");
    g.hud().changeHUDfromGameToJournal();
    g.settle();
    ASSERT_TRUE(g.tap("hud_prev"));
    ASSERT_TRUE(g.tap("hud_next"));
    EXPECT_EQ(g.log.turns, std::vector<std::string>{"next page4"});
    EXPECT_EQ(g.st().userSettings[shell::slot::wxJournalPageIndex].numberOr(0), 2);
    const auto saved = g.engine->documents().readLines("userdata.txt");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)[shell::slot::wxJournalPageIndex - 1], "2");
    EXPECT_EQ(g.hud().nextPage->alpha, 0.5);
    EXPECT_EQ(g.hud().prevPage->alpha, 1);
    ASSERT_TRUE(g.tap("hud_next"));
    EXPECT_EQ(g.log.turns.size(), 1u);

    // Instruction page 1 to 2 goes through a scene change.
    g.st().isInstructions = true;
    g.st().currentInstructionsPage = 1;
    g.hud().updatePageButtons();
    ASSERT_TRUE(g.tap("hud_next"));
    EXPECT_EQ(g.scene(), "instructions_page2");
    EXPECT_EQ(g.st().currentInstructionsPage, 2);
}

TEST(HudButtons, PopUpControlsLowerMapAndBringInClose) {
    Game g(eng::DeviceProfile::phone());
    shell::Hud& h = g.hud();
    const M m = metricsOf(g.st());
    ASSERT_TRUE(g.tap("hud_satchel"));
    g.settle();
    ASSERT_DOUBLE_EQ(h.mapButton->y, h.mapRaisedY());
    h.showPopUpControls();
    g.engine->runFor(250);
    EXPECT_DOUBLE_EQ(h.closeButton->y, -50 * m.rm);  // still waiting for its delay
    g.engine->runFor(60);
    EXPECT_DOUBLE_EQ(h.mapButton->y, m.H - m.B - 13 * m.rm);
    EXPECT_DOUBLE_EQ(h.magnifier->y, m.H - m.B - 18 * m.rm);
    g.engine->runFor(400);
    EXPECT_DOUBLE_EQ(h.closeButton->y, m.T + 39 * m.rm);
    EXPECT_TRUE(h.satchel().isOpen());
}

}  // namespace
