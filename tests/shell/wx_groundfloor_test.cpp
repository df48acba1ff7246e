// Game one's ground floor and basement on a started shell, entered from fixture states and
// tapped through the real hit test: where every exit leads (with which effect and sound, and
// under which gate), the cells the rooms record, the overlays drawn from the slots, and the
// doors, rug, matches, freezer and drawer as they change the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "games/wx/state.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace {

namespace slot = wx::slot;
namespace item = wx::item;

const char* const kSounds[] = {"sfx_knock",    "sfx_frontdoor",  "sfx_stairs2",  "sfx_inv_close", "sfx_locked",
                               "sfx_halldoor", "sfx_takeitem",   "sfx_fridgeopen", "sfx_fridgeclose",
                               "sfx_icepick",  "sfx_tokenslot",  "sfx_drawer",   "sfx_ancient",  "sfx_lightning1a"};

// The scenes the ground floor leads to that are not its own: stand-ins.
const char* const kElsewhere[] = {"elsewhere",        "closeup_loosebrick", "closeup_keyhole", "closeup_painting",
                                  "closeup_grate",    "closeup_gumball",    "closeup_clock",   "closeup_cuckoo",
                                  "closeup_alphabet", "closeup_drawer",     "closeup_basementdoor",
                                  "parlour",          "upstairshall",       "backyard",        "ending"};

class WxGroundFloor : public ::testing::Test {
protected:
    void SetUp() override {
        engine = eng::makeHeadlessEngine();
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        for (const char* s : kSounds) dev.known.emplace_back(std::string(s) + ".wav", 100);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
        sh->enterGame("wx");
        settle();
        for (const char* n : kElsewhere)
            sh->registry.add(n, shell::SceneRole::Test, "wx",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }
    void TearDown() override {
        harness.reset();
        sh.reset();
        engine.reset();
    }

    // The fresh game with `slots` set true, then the room entered from elsewhere.
    eng::Group* enter(const std::string& room, const std::vector<int>& slots = {}) {
        for (int n = 1; n <= wx::kSlotCount; ++n) wxs().gameData[n] = wx::resetValue(n);
        for (int n : slots) wxs().gameData[n] = true;
        if (sh->scenarch.currentName() != "elsewhere") {
            sh->changeScene("elsewhere");
            settle();
        }
        sh->changeScene(room);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), room);
        return sh->scenarch.currentScene();
    }
    void settle() {
        for (int i = 0; i < 2000 && sh->state.busy > 0; ++i) engine->step();
    }
    void stepMs(double ms) {
        for (double t = 0; t < ms; t += eng::Engine::kFrameMs) engine->step();
    }
    void tapAt(double x, double y) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        harness->tap(p.x, p.y);
    }
    // The effect of the change in flight, read from the views half-way through it.
    std::string effectInFlight() {
        stepMs(500);
        eng::Group& fx = *sh->scenarch.effectView();
        if (fx.numChildren() > 0) {
            const eng::Color c = fx.child(0)->fill;
            std::ostringstream s;
            s << "fadetocolor " << c.r << "," << c.g << "," << c.b;
            return s.str();
        }
        const eng::Group& n = *sh->scenarch.nextView();
        if (n.numChildren() == 0) return "none";
        if (n.x < -1) return "slideLeft";
        if (n.x > 1) return "slideRight";
        if (n.alpha < 1) return "fade";
        return "?";
    }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::GameState& wxs() { return sh->state.wx; }
    std::string banner() { return hud().bannerText(); }
    std::string row(int r) { return wxs().gameTextRow(r).text; }
    bool savedTrue(int n) {
        const auto l = engine->documents().readLines(shell::Files::gameDataFile("wx"));
        return l && static_cast<int>(l->size()) >= n && (*l)[static_cast<size_t>(n - 1)] == "true";
    }
    bool hintOpen(int r) { return wxs().removedHints[static_cast<size_t>(r - 1)] != 0; }
    int plays(const std::string& sound) {
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        std::map<int, std::string> files;
        for (const auto& c : dev.callsOf("load")) files[c.id] = c.file;
        int n = 0;
        for (const auto& c : dev.callsOf("play"))
            if (files[c.id].find(sound + ".wav") != std::string::npos) ++n;
        return n;
    }
    void give(int it) {
        hud().satchel().updateInventory(it);
        settle();
    }
    void select(int it) { sh->state.currentInv = it ? wxs().invname(it) : ""; }
    bool holds(int it) { return wxs().hasItem(wxs().invname(it)); }
    double alphaOf(const std::string& name) {
        eng::DisplayObject* o = sh->scenarch.currentScene()->find(name);
        return o ? o->alpha : -1;
    }
    bool isStockRefusal() { return banner() == row(1) || banner() == row(2) || banner() == row(3); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

TEST_F(WxGroundFloor, ExitsLeadWhereTheHousePlanSaysUnderTheirGates) {
    struct Case {
        const char* room;
        std::vector<int> slots;
        double x, y;
        const char* target;  // "" stays
        const char* effect;
        const char* sound;
    };
    const Case cases[] = {
        {"frontofhouse", {slot::frontDoorOpen}, 414, 236, "foyer", "fade", ""},
        {"frontofhouse", {}, 414, 236, "", "", ""},
        {"frontofhouse", {slot::skeletonKeyTaken}, 414, 236, "", "", ""},
        {"frontofhouse", {}, 738, 372, "closeup_loosebrick", "fade", ""},
        {"frontofhouse", {slot::looseBrickRemoved}, 738, 372, "closeup_loosebrick", "fade", ""},
        {"frontofhouse", {slot::looseBrickRemoved, slot::skeletonKeyTaken}, 738, 372, "", "", ""},
        {"foyer", {}, 20, 363, "diningroom", "slideLeft", ""},
        {"foyer", {}, 900, 363, "parlour", "slideRight", ""},
        {"foyer", {}, 662, 444, "closeup_keyhole", "fade", ""},
        {"foyer", {}, 526, 150, "upstairshall", "fade", "sfx_stairs2"},
        {"foyer", {}, 734, 70, "closeup_painting", "fade", ""},
        {"foyer", {}, 338, 488, "", "", ""},
        {"foyer", {slot::foyerRugFlipped}, 338, 488, "closeup_grate", "fade", ""},
        {"foyer", {}, 208, 244, "", "", ""},
        {"foyer", {slot::basementDoorOpen}, 208, 244, "basement", "fade", "sfx_stairs2"},
        {"diningroom", {}, 950, 250, "foyer", "slideRight", ""},
        {"diningroom", {}, 570, 350, "closeup_gumball", "fade", ""},
        {"diningroom", {}, 750, 150, "closeup_clock", "fade", ""},
        {"diningroom", {slot::clockSolved}, 750, 150, "closeup_cuckoo", "fade", ""},
        {"kitchen", {}, 480, 600, "parlour", "fade", ""},
        {"kitchen", {}, 502, 410, "closeup_alphabet", "fade", ""},
        {"kitchen", {}, 850, 400, "", "", ""},
        {"kitchen", {slot::kitchenBackDoorOpen}, 850, 400, "backyard", "fade", ""},
        {"kitchen", {slot::drawerKnobFitted}, 260, 420, "", "", ""},
        {"kitchen", {slot::drawerKnobFitted, slot::kitchenDrawerOpen}, 260, 420, "closeup_drawer", "fade", ""},
        {"kitchen", {slot::drawerKnobFitted, slot::kitchenDrawerOpen}, 260, 530, "parlour", "fade", ""},
        {"kitchen", {slot::drawerKnobFitted, slot::kitchenDrawerOpen, slot::drawerRustyKeyTaken}, 260, 420, "", "", ""},
        {"basement", {}, 800, 363, "foyer", "fade", "sfx_stairs2"},
        {"basement", {}, 220, 240, "closeup_basementdoor", "fade", ""},
        {"basement", {slot::finalDoorOpen}, 220, 240, "ending", "fadetocolor 1,1,1", "sfx_ancient"},
    };
    for (const Case& c : cases) {
        std::ostringstream label;
        label << c.room << " at (" << c.x << ", " << c.y << ") with " << c.slots.size() << " slots set";
        SCOPED_TRACE(label.str());
        enter(c.room, c.slots);
        const int sounded = *c.sound ? plays(c.sound) : 0;
        tapAt(c.x, c.y);
        if (!*c.target) {
            EXPECT_EQ(sh->state.busy, 0);
            EXPECT_EQ(sh->scenarch.currentName(), c.room);
            continue;
        }
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
        EXPECT_EQ(effectInFlight(), c.effect);
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound), sounded + 1);
        }
        settle();
    }
}

TEST_F(WxGroundFloor, EachRoomRecordsItsCellOnEveryVisit) {
    const std::pair<const char*, int> cells[] = {
        {"frontofhouse", 3}, {"foyer", 9}, {"diningroom", 8}, {"kitchen", 17}, {"basement", 14}};
    for (int visit = 0; visit < 2; ++visit)
        for (const auto& [room, cell] : cells) {
            SCOPED_TRACE(room);
            enter(room);
            EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), cell);
            const auto& seen = wxs().unlockedMapLocations;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), cell), 1);
        }
}

TEST_F(WxGroundFloor, FrontOfHouseFlickersWithThunderFromTheStart) {
    enter("frontofhouse");
    stepMs(5800);  // one whole cycle at most
    EXPECT_GE(plays("sfx_lightning1a"), 1);
    for (const char* room : {"foyer", "diningroom", "kitchen", "basement"}) {
        enter(room);
        const int before = plays("sfx_lightning1a");
        stepMs(12000);
        EXPECT_LE(plays("sfx_lightning1a"), before + 1) << room;  // the cycle in flight at most
    }
}

TEST_F(WxGroundFloor, OverlaysAreDrawnFromTheSlotsAtBuild) {
    struct Case {
        const char* room;
        std::vector<int> slots;
        std::map<std::string, double> alphas;
    };
    const Case cases[] = {
        {"frontofhouse", {}, {{"frontdoor_open", 0}, {"loosebrick", 1}}},
        {"frontofhouse", {slot::frontDoorOpen, slot::looseBrickRemoved}, {{"frontdoor_open", 1}, {"loosebrick", 0}}},
        {"foyer", {}, {{"rugflip", 0}, {"basementdoor_open", 0}}},
        {"foyer", {slot::foyerRugFlipped, slot::basementDoorOpen}, {{"rugflip", 1}, {"basementdoor_open", 1}}},
        {"diningroom", {}, {{"matchesontable", 1}}},
        {"diningroom", {slot::matchesTaken}, {{"matchesontable", 0}}},
        {"kitchen",
         {slot::iceChipped, slot::drawerKnobFitted},
         {{"freezeropen", 0}, {"chipaway1", 0}, {"chipaway2", 0}, {"knobon", 1}, {"draweropen", 0}, {"backdooropen", 0}}},
        {"kitchen",
         {slot::freezerOpen, slot::iceChipped, slot::kitchenDrawerOpen, slot::kitchenBackDoorOpen},
         {{"freezeropen", 1}, {"chipaway1", 1}, {"chipaway2", 0}, {"draweropen", 1}, {"backdooropen", 1}}},
        {"kitchen",
         {slot::freezerOpen, slot::iceChipped, slot::wrenchTaken},
         {{"freezeropen", 1}, {"chipaway1", 0}, {"chipaway2", 1}}},
        {"kitchen", {slot::freezerOpen}, {{"freezeropen", 1}, {"chipaway1", 0}, {"chipaway2", 0}}},
        {"basement", {}, {{"finaldoor_open", 0}}},
        {"basement", {slot::finalDoorOpen}, {{"finaldoor_open", 1}}},
    };
    for (const Case& c : cases) {
        enter(c.room, c.slots);
        for (const auto& [name, alpha] : c.alphas) {
            EXPECT_EQ(alphaOf(name), alpha) << c.room << " " << name;
        }
    }
}

TEST_F(WxGroundFloor, FrontDoorKnocksUntilTheSkeletonKeyOpensIt) {
    give(item::skeletonKey);
    give(item::blankJournal);
    // Before the key is found, whatever is held knocks; the knock is throttled, the row is not.
    enter("frontofhouse");
    select(item::skeletonKey);
    for (int i = 0; i < 5; ++i) {
        tapAt(414, 236);
        EXPECT_EQ(banner(), row(5));
    }
    EXPECT_EQ(plays("sfx_knock"), 1);
    stepMs(1250);
    tapAt(414, 236);
    EXPECT_EQ(plays("sfx_knock"), 2);
    EXPECT_FALSE(wxs().gameData[slot::frontDoorOpen].isTrue());

    // Key found: the journal is refused, nothing held knocks, the key opens without entering.
    enter("frontofhouse", {slot::looseBrickRemoved, slot::skeletonKeyTaken});
    select(item::blankJournal);
    tapAt(414, 236);
    EXPECT_TRUE(isStockRefusal()) << banner();
    select(0);
    tapAt(414, 236);
    EXPECT_EQ(banner(), row(5));
    select(item::skeletonKey);
    tapAt(414, 236);
    EXPECT_EQ(banner(), row(8));
    EXPECT_EQ(alphaOf("frontdoor_open"), 1);
    EXPECT_TRUE(savedTrue(slot::frontDoorOpen));
    EXPECT_FALSE(hintOpen(wx::hint::openFrontDoor));
    EXPECT_EQ(plays("sfx_frontdoor"), 1);
    EXPECT_FALSE(holds(item::skeletonKey));
    EXPECT_EQ(sh->scenarch.currentName(), "frontofhouse");
    tapAt(414, 236);
    EXPECT_EQ(sh->scenarch.currentName(), "foyer");
}

TEST_F(WxGroundFloor, FoyerRugFlipsOnceAndTheBasementDoorTakesOnlyTheIronKey) {
    enter("foyer");
    tapAt(338, 488);
    EXPECT_EQ(alphaOf("rugflip"), 1);
    EXPECT_TRUE(savedTrue(slot::foyerRugFlipped));
    EXPECT_FALSE(hintOpen(wx::hint::liftRug));
    EXPECT_EQ(plays("sfx_inv_close"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "foyer");

    for (int k : {item::rustyKey, item::woodLog, item::ironKey}) give(k);
    enter("foyer");
    tapAt(208, 244);
    EXPECT_EQ(banner(), row(14));
    EXPECT_EQ(plays("sfx_locked"), 1);
    select(item::rustyKey);
    tapAt(208, 244);
    EXPECT_EQ(banner(), row(wx::msg::wrongKey));
    EXPECT_EQ(plays("sfx_locked"), 2);
    select(item::woodLog);
    tapAt(208, 244);
    EXPECT_TRUE(isStockRefusal()) << banner();
    EXPECT_FALSE(wxs().gameData[slot::basementDoorOpen].isTrue());
    select(item::ironKey);
    tapAt(208, 244);
    EXPECT_EQ(banner(), row(101));
    EXPECT_EQ(alphaOf("basementdoor_open"), 1);
    EXPECT_TRUE(savedTrue(slot::basementDoorOpen));
    EXPECT_FALSE(hintOpen(wx::hint::openBasementDoor));
    EXPECT_EQ(plays("sfx_halldoor"), 1);
    EXPECT_FALSE(holds(item::ironKey));
    EXPECT_TRUE(holds(item::rustyKey));
    EXPECT_EQ(sh->scenarch.currentName(), "foyer");
}

TEST_F(WxGroundFloor, MatchesAreTakenOnce) {
    enter("diningroom");
    tapAt(407, 491);
    EXPECT_EQ(banner(), row(48));
    EXPECT_EQ(alphaOf("matchesontable"), 0);
    EXPECT_TRUE(savedTrue(slot::matchesTaken));
    EXPECT_FALSE(hintOpen(wx::hint::takeMatches));
    EXPECT_TRUE(holds(item::matches));
    tapAt(407, 491);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(std::count(wxs().inv.begin(), wxs().inv.end(), wxs().invname(item::matches)), 1);
}

TEST_F(WxGroundFloor, FreezerOpensChipsYieldsTheWrenchAndClosesWithoutReachingTheBackDoor) {
    give(item::icePick);
    give(item::woodLog);
    enter("kitchen");
    tapAt(486, 232);
    EXPECT_EQ(alphaOf("freezeropen"), 1);
    EXPECT_TRUE(savedTrue(slot::freezerOpen));
    EXPECT_EQ(plays("sfx_fridgeopen"), 1);
    tapAt(486, 232);
    EXPECT_EQ(banner(), row(97));
    select(item::woodLog);
    tapAt(486, 232);
    EXPECT_TRUE(isStockRefusal()) << banner();
    select(item::icePick);
    tapAt(486, 232);
    EXPECT_EQ(banner(), row(98));
    EXPECT_EQ(alphaOf("chipaway1"), 1);
    EXPECT_TRUE(savedTrue(slot::iceChipped));
    EXPECT_FALSE(hintOpen(wx::hint::chipIce));
    EXPECT_EQ(plays("sfx_icepick"), 1);
    EXPECT_FALSE(holds(item::icePick));
    // The wrench comes out whatever is held.
    select(item::woodLog);
    tapAt(486, 232);
    EXPECT_EQ(banner(), row(99));
    EXPECT_EQ(alphaOf("chipaway1"), 0);
    EXPECT_EQ(alphaOf("chipaway2"), 1);
    EXPECT_TRUE(savedTrue(slot::wrenchTaken));
    EXPECT_FALSE(hintOpen(wx::hint::takeWrench));
    EXPECT_TRUE(holds(item::wrench));
    tapAt(486, 232);
    EXPECT_EQ(plays("sfx_takeitem"), 1);

    // The door spot lies over the shut back door: closing takes the whole tap.
    tapAt(760, 232);
    EXPECT_EQ(plays("sfx_fridgeclose"), 1);
    for (const char* n : {"freezeropen", "chipaway1", "chipaway2"}) EXPECT_EQ(alphaOf(n), 0) << n;
    EXPECT_FALSE(savedTrue(slot::freezerOpen));
    EXPECT_FALSE(wxs().gameData[slot::kitchenBackDoorOpen].isTrue());
    EXPECT_EQ(plays("sfx_halldoor"), 0);
    // Shut, the door spot lets the tap through to the back door.
    tapAt(760, 232);
    EXPECT_TRUE(savedTrue(slot::kitchenBackDoorOpen));
    EXPECT_EQ(plays("sfx_fridgeclose"), 1);
    // Reopened: the emptied ice only.
    tapAt(486, 232);
    EXPECT_EQ(alphaOf("chipaway1"), 0);
    EXPECT_EQ(alphaOf("chipaway2"), 1);
}

TEST_F(WxGroundFloor, DrawerTakesTheKnobThenOpens) {
    give(item::silverKnob);
    enter("kitchen");
    tapAt(260, 420);
    EXPECT_EQ(banner(), row(94));
    select(item::silverKnob);
    tapAt(260, 420);
    EXPECT_EQ(banner(), row(95));
    EXPECT_EQ(alphaOf("knobon"), 1);
    EXPECT_TRUE(savedTrue(slot::drawerKnobFitted));
    EXPECT_FALSE(hintOpen(wx::hint::fitKnob));
    EXPECT_EQ(plays("sfx_tokenslot"), 1);
    EXPECT_FALSE(holds(item::silverKnob));
    tapAt(260, 420);
    EXPECT_EQ(alphaOf("draweropen"), 1);
    EXPECT_TRUE(savedTrue(slot::kitchenDrawerOpen));
    EXPECT_EQ(plays("sfx_drawer"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "kitchen");
    tapAt(260, 420);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_drawer");
}

TEST_F(WxGroundFloor, KitchenBackDoorOpensOnTheFirstTapAndLeadsOnTheNext) {
    enter("kitchen");
    tapAt(850, 400);
    EXPECT_EQ(alphaOf("backdooropen"), 1);
    EXPECT_TRUE(savedTrue(slot::kitchenBackDoorOpen));
    EXPECT_EQ(plays("sfx_halldoor"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "kitchen");
    tapAt(850, 400);
    EXPECT_EQ(sh->scenarch.currentName(), "backyard");
}

}  // namespace
