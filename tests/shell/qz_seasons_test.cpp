// The four statue locations and their close-ups on a started shell, through the real hit test:
// exits, cells and weather, the stone patches, the season change a button press asks for (its
// timeline, its save, its hints and message), the sockets, the glow pulses and the tint.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/documents.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;

using Slots = std::vector<std::pair<int, shell::Value>>;

// Plays the four statues from one table, so a check written once runs for each statue. A
// close-up's button and its location's timeline are joined by the shared flag
// pleaseChangeSeasonsNow: the press leads to the location, whose build takes the flag, and the
// season, the weather and the message then follow at set times. Tests set the season and slots
// first, enter a scene, tap fixed points and step the engine's clock to times counted from a t0
// read just before the action. Season, slots, hints and satchel outlive a scene, so loops that
// change them call fresh() or set the values again in each round.
struct Statue {
    const char* location;
    const char* closeUp;
    // Names the season the statue brings, and is also the part of the picture file names that
    // varies, as in images_qz/vista_sum_bg.jpg.
    const char* code;
    int stone, stoneSlot, placeHint;
    int changeHint;  // retired at the location's change, 0 when the close-up does it
    // Text row of the banner shown shortly after the new weather starts, not when the season
    // itself flips.
    int message;
    // The weather running after the change. It equals the season code except at springstatue,
    // which has a rain of its own.
    const char* weather;
    const char* other;  // a season other than the statue's
};
const Statue kStatues[] = {
    {"springstatue", "closeup_springstatue", "spr", item::mysteriousStone1, slot::springStonePlaced,
     hint::placeSpringStone, 0, 47, "springstatue_rain", "aut"},
    {"vista", "closeup_summerstatue", "sum", item::mysteriousStone2, slot::summerStonePlaced, hint::placeSummerStone,
     hint::changeToSummer, 49, "sum", "win"},
    {"island3", "closeup_fallstatue", "aut", item::mysteriousStone3, slot::autumnStonePlaced, hint::placeAutumnStone,
     hint::changeToAutumn, 48, "aut", "sum"},
    {"winterstatue", "closeup_winterstatue", "win", item::mysteriousStone4, slot::winterStonePlaced,
     hint::placeWinterStone, hint::changeToWinter, 50, "win", "spr"},
};

class QzSeasons : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_placeheart_floortile", "sfx_statuebutton", "sfx_statuebutton_nostone"});
        standIns({"ladder", "island2", "rockface"});
        fresh();
    }
    // Also drops a request or banner left by the round before. A leftover request would be taken
    // by the next statue location built and change the season there unasked.
    void fresh() {
        QzSceneTest::fresh();
        sh->state.pleaseChangeSeasonsNow = false;
        clearBanner();
    }
    std::string savedSeason() {
        const auto l = lines(shell::Files::settingsFile);
        return l.size() >= 15 ? l[14] : "<none>";
    }
    std::vector<std::string> savedHints() { return lines(shell::Files::removedHintsFile("qz")); }
};

// ---- The statue locations ------------------------------------------------------------------

TEST_F(QzSeasons, StatueLocationsLeadToTheirCloseUpsAndBack) {
    struct Case {
        const char* scene;
        double x, y;
        const char* to;
    };
    const Case cases[] = {
        {"springstatue", 480, 280, "closeup_springstatue"}, {"springstatue", 480, 600, "frontgateright"},
        {"vista", 830, 470, "ladder"},                      {"vista", 480, 300, "closeup_summerstatue"},
        {"vista", 480, 600, "ladder"},                      {"island3", 480, 300, "closeup_fallstatue"},
        {"island3", 480, 600, "island2"},                   {"winterstatue", 480, 300, "closeup_winterstatue"},
        {"winterstatue", 480, 560, "rockface"},             {"springstatue", 800, 200, ""},
    };
    // An empty target means the tap must do nothing: springstatue at 800,200 has to leave the
    // player where he is.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        enter(c.scene);
        tapAt(c.x, c.y);
        // True only when the name begins with the prefix, since rfind from position 0 can match
        // nowhere else.
        const bool zoom = std::string(c.to).rfind("closeup_", 0) == 0;
        if (*c.to) {
            eng::Group* o = sh->scenarch.currentView();
            stepMs(600);
            // A zoom grows the old scene about the spot's centre; a fade leaves it still.
            if (zoom) {
                // Has to be an ASSERT, because a scale of exactly 1 would make the next check
                // divide by zero.
                ASSERT_GT(o->xScale, 1);
                // Scaling by k about a centre c moves the group to x = -c * (k - 1), so c is
                // recovered as -x / (k - 1). At scale 1.5 about 480 the group sits at -240, and
                // 240 / 0.5 gives 480 again.
                EXPECT_NEAR(-o->x / (o->xScale - 1), 480, 1e-6);
            } else {
                EXPECT_EQ(o->xScale, 1);
            }
        }
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), *c.to ? c.to : c.scene);
    }
}

TEST_F(QzSeasons, EnteringWithoutARequestShowsTheSeasonsWeatherAndChangesNothing) {
    const std::pair<const char*, int> cells[] = {{"springstatue", 6}, {"vista", 44}, {"island3", 39}, {"winterstatue", 40}};
    for (const char* code : {"spr", "sum", "aut", "win"}) {
        setSeason(code);
        for (const auto& [scene, cell] : cells) {
            SCOPED_TRACE(std::string(scene) + " " + code);
            // Entered without settling, so that a hold begun by the build would still be seen in
            // busy on the next check.
            enter(scene, {}, false);
            EXPECT_EQ(sh->state.busy, 0);
            EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), cell);
            const std::string expected = std::string(scene) == "springstatue" && std::string(code) == "spr"
                                             ? "springstatue_rain"
                                             : code;
            EXPECT_EQ(weather().currentWeather().value_or(""), expected);
            EXPECT_EQ(weatherAlpha(), 1);
            EXPECT_EQ(imagePath(std::string(scene) + "_bg"), "images_qz/" + std::string(scene) + "_" + code + "_bg.jpg");
            // Longer than the whole wait for a requested change, whose message is up by 3110 ms,
            // so a change started by mistake would show in the season or the banner.
            stepMs(4000);
            EXPECT_EQ(season(), code);
            EXPECT_EQ(banner(), "");
        }
    }
    // The statue's own rain gives way to the plain rain once the player walks on.
    setSeason("spr");
    enter("springstatue");
    tapAt(480, 600);
    settle();
    EXPECT_EQ(weather().currentWeather().value_or(""), "spr");
}

TEST_F(QzSeasons, TheStonePatchCoversPicturesThatLackThePlacedStone) {
    struct Case {
        const char* scene;
        int stoneSlot;
        const char* shownIn;  // seasons whose picture lacks the stone
    };
    const Case cases[] = {
        {"springstatue", slot::springStonePlaced, "aut"},
        {"vista", slot::summerStonePlaced, "spr aut win"},
        {"island3", slot::autumnStonePlaced, "spr sum win"},
        {"winterstatue", slot::winterStonePlaced, "spr sum aut"},
    };
    for (const Case& c : cases) {
        for (const char* code : {"spr", "sum", "aut", "win"}) {
            SCOPED_TRACE(std::string(c.scene) + " " + code);
            setSeason(code);
            // The patch must stay hidden in all four seasons while the stone is out. The same
            // scene is then entered with the stone in, so the slot is the only thing that differs.
            enter(c.scene, {{c.stoneSlot, false}});
            EXPECT_EQ(alphaOf(std::string(c.scene) + "_stonepatch"), 0);
            enter(c.scene, {{c.stoneSlot, true}});
            // A plain substring search is enough because the codes are three letters parted by
            // spaces. For vista, "sum" is not found in "spr aut win", so the patch is expected at
            // 0 in summer.
            const bool shown = std::string(c.shownIn).find(code) != std::string::npos;
            EXPECT_EQ(alphaOf(std::string(c.scene) + "_stonepatch"), shown ? 1 : 0);
        }
    }
}

// Sets the flag by hand instead of pressing a button, which leaves the close-up out and tests the
// location's half alone. Pairs of checks bracket each step: the season flips between 975 and 1010
// ms, the weather between 2950 and 3010, and the message comes between 3010 and 3110.
TEST_F(QzSeasons, ARequestChangesTheSeasonOnItsTimelineAtEveryStatue) {
    for (const Statue& s : kStatues) {
        SCOPED_TRACE(s.location);
        fresh();
        setSeason(s.other);
        goElsewhere();
        // Raised only after going elsewhere, so that the statue location entered next is the one
        // to take it.
        sh->state.pleaseChangeSeasonsNow = true;
        const double t0 = engine->now();
        sh->changeScene(s.location, "fade");
        // Already false when changeScene returns: the build takes the request at once, so a second
        // visit cannot repeat the change.
        EXPECT_FALSE(sh->state.pleaseChangeSeasonsNow);
        EXPECT_EQ(weather().currentWeather().value_or(""), s.other);
        // The spring row holds 0, which is no hint number. Its hint is retired by the close-up's
        // button, and as no button is pressed here, changeToSpring must still be open in each
        // round.
        if (s.changeHint) {
            EXPECT_EQ(hintOpen(s.changeHint), 0);
        }
        EXPECT_EQ(hintOpen(hint::changeToSpring), 1);

        until(t0, 975);
        EXPECT_EQ(season(), s.other);
        until(t0, 1010);
        EXPECT_EQ(season(), s.code);
        // Checked at the flip itself, long before the weather and the message, so leaving the game
        // during the rest of the timeline keeps the new season.
        EXPECT_EQ(savedSeason(), s.code);
        const std::string newBg = std::string(s.location) + "_newbg";
        EXPECT_EQ(imagePath(newBg), "images_qz/" + std::string(s.location) + "_" + s.code + "_bg.jpg");
        EXPECT_EQ(alphaOf(std::string(s.location) + "_glow"), 1);
        // Every tap waits until the new weather runs.
        until(t0, 2950);
        EXPECT_GT(sh->state.busy, 0);
        // With taps free this point leads away from springstatue, vista and island3, so staying
        // put shows that the hold works.
        tapAt(480, 600);
        EXPECT_EQ(sh->scenarch.currentName(), s.location);
        EXPECT_EQ(weather().currentWeather().value_or(""), s.other);
        until(t0, 3010);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(weather().currentWeather().value_or(""), s.weather);
        EXPECT_EQ(banner(), "");
        until(t0, 3110);
        EXPECT_EQ(banner(), row(s.message));
        until(t0, 7100);
        eng::DisplayObject* glow = obj(std::string(s.location) + "_glow");
        // By now the glow has made one full turn and is back at its natural size, while the new
        // picture stays fully drawn over the old one.
        EXPECT_EQ(glow->rotation, 360);
        EXPECT_EQ(glow->xScale, 1);
        EXPECT_EQ(glow->yScale, 1);
        EXPECT_EQ(alphaOf(newBg), 1);

        // The next visit is built in the new season at once.
        enter(s.location, {}, false);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(imagePath(std::string(s.location) + "_bg"),
                  "images_qz/" + std::string(s.location) + "_" + s.code + "_bg.jpg");
        // With no request there is nothing to fade in, so the second picture is not even created.
        EXPECT_EQ(obj(newBg), nullptr);
    }
}

// Compares the hints file before and after a change whose own hint is already retired. The file
// may only be written when a hint is newly retired.
TEST_F(QzSeasons, ALaterChangeAtTheSameStatueSavesNothingForHints) {
    const Statue& s = kStatues[1];
    // Hints are numbered from 1 and stored from index 0, hence the - 1. A stored 0 means retired
    // and 1 means open.
    qzs().removedHints[static_cast<size_t>(s.changeHint - 1)] = 0;  // retired in memory, not on file
    sh->saveRemovedHints();
    const std::vector<std::string> before = savedHints();
    // Left unsaved on purpose: memory and file now differ, so any save during the change would
    // alter the file and break the final comparison.
    qzs().removedHints[static_cast<size_t>(hint::takeFlints - 1)] = 0;  // a change that a save would show
    setSeason(s.other);
    goElsewhere();
    sh->state.pleaseChangeSeasonsNow = true;
    sh->changeScene(s.location, "fade");
    settle();
    EXPECT_EQ(season(), s.code);
    EXPECT_EQ(savedHints(), before);
}

// ---- The statue close-ups ------------------------------------------------------------------

TEST_F(QzSeasons, CloseUpsShowTheirOwnSeasonsPictureTintedByTheCurrentOne) {
    const std::pair<const char*, eng::Color> tints[] = {
        {"spr", {0.2, 1, 0, 1}}, {"sum", {1, 0.8, 0, 1}}, {"aut", {1, 0.6, 0, 1}}, {"win", {0, 0.6, 1, 1}}};
    for (const Statue& s : kStatues)
        for (const auto& [code, colour] : tints) {
            SCOPED_TRACE(std::string(s.closeUp) + " in " + code);
            setSeason(code);
            enter(s.closeUp);
            EXPECT_EQ(imagePath(std::string(s.closeUp) + "_bg"),
                      std::string("images_qz/closeup_statue_") + s.code + "_bg.jpg");
            auto* fill = dynamic_cast<eng::RectShape*>(obj("seasonTintFill"));
            ASSERT_TRUE(fill);
            EXPECT_EQ(fill->fill.r, colour.r);
            EXPECT_EQ(fill->fill.g, colour.g);
            EXPECT_EQ(fill->fill.b, colour.b);
            EXPECT_EQ(fill->alpha, 0.3);
            EXPECT_EQ(weatherAlpha(), 0);
        }
}

// The stone's glow needs only the placed stone. The button's also needs a season other than the
// statue's, because a press in the statue's own season changes nothing.
TEST_F(QzSeasons, GlowsPulseWithTheStoneInAndTheButtonOnlyOutOfItsSeason) {
    struct Case {
        bool stoneIn;
        const char* season;
        bool stonePulses, buttonPulses;
    };
    const Case cases[] = {
        {false, "aut", false, false}, {true, "aut", true, true}, {true, "spr", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + (c.stoneIn ? " with the stone" : " without"));
        setSeason(c.season);
        const double t0 = engine->now();
        // Settling here would use up part of the pulse, whose times are counted from just before
        // the entry.
        enter("closeup_springstatue", {{slot::springStonePlaced, c.stoneIn}}, false);
        EXPECT_EQ(alphaOf("closeup_springstatue_stone"), c.stoneIn ? 1 : 0);
        // Up over 800 ms, down over the next 800, and again.
        for (double at : {800.0, 2400.0}) {
            until(t0, at + 20);
            EXPECT_NEAR(alphaOf("closeup_springstatue_stoneglow"), c.stonePulses ? 1 : 0, 0.05);
            EXPECT_NEAR(alphaOf("closeup_springstatue_buttonglow"), c.buttonPulses ? 0.5 : 0, 0.05);
        }
        until(t0, 3220);
        EXPECT_NEAR(alphaOf("closeup_springstatue_stoneglow"), 0, 0.05);
        EXPECT_NEAR(alphaOf("closeup_springstatue_buttonglow"), 0, 0.05);
    }
}

TEST_F(QzSeasons, TheSocketTakesOnlyItsOwnStone) {
    for (const Statue& s : kStatues) {
        SCOPED_TRACE(s.closeUp);
        fresh();
        // A new satchel already holds the first stone, so only the other three are given and none
        // is held twice.
        if (!has(s.stone)) give(s.stone);
        enter(s.closeUp);
        const std::string name = s.closeUp;
        // Tapped before anything is selected: an empty hand gets the socket's own message, while a
        // wrong stone gets one of the stock refusals.
        tapAt(480, 240);
        EXPECT_EQ(banner(), row(44));
        // Any stone but the right one will do: the first stone for three statues, the second for
        // the spring statue, whose own stone is the first.
        const int other = s.stone == item::mysteriousStone1 ? item::mysteriousStone2 : item::mysteriousStone1;
        select(other);
        clearBanner();
        tapAt(480, 240);
        EXPECT_TRUE(isStock(banner())) << banner();
        EXPECT_FALSE(slotTrue(s.stoneSlot));

        select(s.stone);
        const int places = plays("sfx_placeheart_floortile");
        const double t0 = engine->now();
        tapAt(480, 240);
        EXPECT_EQ(plays("sfx_placeheart_floortile"), places + 1);
        EXPECT_EQ(hintOpen(s.placeHint), 0);
        EXPECT_FALSE(has(s.stone));
        EXPECT_EQ(alphaOf(name + "_stone"), 1);
        EXPECT_EQ(savedSlot(s.stoneSlot), "true");
        // Both glows pulse from the placing, in any season.
        until(t0, 820);
        EXPECT_NEAR(alphaOf(name + "_stoneglow"), 1, 0.05);
        // SetUp chooses autumn and this test picks no other season, so the fall statue is in its
        // own season here. Its button still pulses after the placing, though it would stay dark on
        // a new entry.
        EXPECT_NEAR(alphaOf(name + "_buttonglow"), 0.5, 0.05);

        clearBanner();
        select(0);
        tapAt(480, 240);
        EXPECT_EQ(banner(), row(45));
        clearBanner();
        // A filled socket gives the same answer with an empty hand and with another stone, so the
        // held item no longer matters.
        select(other);
        tapAt(480, 240);
        EXPECT_EQ(banner(), row(45));
    }
}

// Once chamberBarsRaised is set the socket works the other way round: a tap takes the stone out,
// and an emptied socket neither accepts one nor says anything.
TEST_F(QzSeasons, OnceTheBarsAreUpEachSocketGivesItsStoneBackOnce) {
    const Statue& s = kStatues[2];
    enter(s.closeUp, {{s.stoneSlot, true}, {slot::chamberBarsRaised, true}});
    const int takes = plays("sfx_takeitem");
    tapAt(480, 240);
    EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
    EXPECT_EQ(alphaOf(std::string(s.closeUp) + "_stone"), 0);
    EXPECT_EQ(savedSlot(s.stoneSlot), "false");
    EXPECT_EQ(count(s.stone), 1);
    // Lets the stone's arrival finish, so the next tap meets the empty socket and is not merely
    // held off.
    settle();
    tapAt(480, 240);
    EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
    EXPECT_EQ(count(s.stone), 1);
    // No stone goes back in from now on.
    select(s.stone);
    tapAt(480, 240);
    EXPECT_FALSE(slotTrue(s.stoneSlot));
    EXPECT_EQ(banner(), "");
    EXPECT_TRUE(has(s.stone));

    // With the stone still in, the button still asks for the change.
    fresh();
    // Winter differs from this statue's autumn, as it must for the button to act.
    setSeason("win");
    enter(s.closeUp, {{s.stoneSlot, true}, {slot::chamberBarsRaised, true}});
    tapAt(480, 408);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), s.location);
    EXPECT_EQ(season(), s.code);
}

TEST_F(QzSeasons, AButtonThatCannotChangeTheSeasonShowsItsMessageAfterThePress) {
    struct Case {
        bool stoneIn;
        const char* season;
    };
    // Two separate reasons to refuse, a missing stone and a season that is already spring, tried
    // singly and together. All three must look and sound the same.
    const Case cases[] = {{false, "aut"}, {false, "spr"}, {true, "spr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + (c.stoneIn ? " with the stone" : " without"));
        fresh();
        setSeason(c.season);
        enter("closeup_springstatue", {{slot::springStonePlaced, c.stoneIn}});
        const int dull = plays("sfx_statuebutton_nostone"), live = plays("sfx_statuebutton");
        const double t0 = engine->now();
        tapAt(480, 408);
        EXPECT_EQ(plays("sfx_statuebutton_nostone"), dull + 1);
        EXPECT_EQ(plays("sfx_statuebutton"), live);
        EXPECT_GT(sh->state.busy, 0);
        until(t0, 200);
        EXPECT_NEAR(alphaOf("closeup_springstatue_buttondown"), 1, 0.1);
        // The press lasts about 400 ms: at 380 there is no message yet, at 420 it is up, the hold
        // is released and the pressed button is hidden again.
        until(t0, 380);
        EXPECT_EQ(banner(), "");
        until(t0, 420);
        EXPECT_EQ(banner(), row(46));
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(alphaOf("closeup_springstatue_buttondown"), 0);
        EXPECT_EQ(sh->scenarch.currentName(), "closeup_springstatue");
        EXPECT_FALSE(sh->state.pleaseChangeSeasonsNow);
        // The gate slot belongs to a working spring press, so a dull one must not set it.
        EXPECT_FALSE(slotTrue(slot::frontGateOpened));
        EXPECT_EQ(season(), c.season);
    }
}

TEST_F(QzSeasons, ARefusedChangeLeavesNoRequestBehind) {
    setSeason("win");
    enter("closeup_fallstatue", {{slot::autumnStonePlaced, true}});
    // Takes away the button's target, so the scene change asked for after the press cannot happen.
    // The 500 ms wait outlasts the 400 ms press.
    sh->registry.remove("island3");
    tapAt(480, 408);
    stepMs(500);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_fallstatue");
    // A flag left standing would change the season at whichever statue location was entered next.
    EXPECT_FALSE(sh->state.pleaseChangeSeasonsNow);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(season(), "win");
}

// Follows the whole path by taps, from the satchel's first stone to the changed season, and checks
// which half does what: the close-up opens the gate and retires the hint, the location changes
// season and weather.
TEST_F(QzSeasons, TheFirstSpringOpensTheFrontGateForGood) {
    // A new game: the bricked gate, autumn, the first stone in the satchel.
    enter("frontgate");
    EXPECT_EQ(imagePath("frontgate_bg"), "images_qz/frontgate_intro_bg.jpg");
    enter("springstatue");
    tapAt(480, 280);
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "closeup_springstatue");
    select(item::mysteriousStone1);
    tapAt(480, 240);
    settle();
    hud().lowerInventory();
    settle();

    const int live = plays("sfx_statuebutton");
    const double t0 = engine->now();
    tapAt(480, 408);
    EXPECT_EQ(plays("sfx_statuebutton"), live + 1);
    until(t0, 380);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_springstatue");
    EXPECT_FALSE(slotTrue(slot::frontGateOpened));
    until(t0, 420);
    EXPECT_EQ(sh->scenarch.currentName(), "springstatue");
    // Saved as soon as the press ends, while the location's timeline has barely begun.
    EXPECT_EQ(savedSlot(slot::frontGateOpened), "true");
    EXPECT_EQ(hintOpen(hint::changeToSpring), 0);
    EXPECT_FALSE(sh->state.pleaseChangeSeasonsNow);  // taken by the statue's build
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_EQ(season(), "spr");
    EXPECT_EQ(weather().currentWeather().value_or(""), "springstatue_rain");

    // The gate is open in every later season.
    enter("frontgate");
    EXPECT_EQ(imagePath("frontgate_bg"), "images_qz/frontgate_spr_bg.jpg");

    // A later spring change leaves the gate's slot and the hint alone.
    qzs().removedHints[static_cast<size_t>(hint::changeToSpring - 1)] = 1;
    setSeason("win");
    enter("closeup_springstatue");
    tapAt(480, 408);
    settle();
    EXPECT_EQ(season(), "spr");
    EXPECT_EQ(hintOpen(hint::changeToSpring), 1);
    EXPECT_TRUE(slotTrue(slot::frontGateOpened));
}

TEST_F(QzSeasons, EveryButtonSendsThePlayerToItsStatueForTheChange) {
    for (const Statue& s : kStatues) {
        SCOPED_TRACE(s.closeUp);
        fresh();
        setSeason(s.other);
        enter(s.closeUp, {{s.stoneSlot, true}});
        tapAt(480, 408);
        // Long enough for the 400 ms press but far short of the location's timeline, so this
        // catches the arrival before the season changes.
        stepMs(500);
        EXPECT_EQ(sh->scenarch.currentName(), s.location);
        settle();
        EXPECT_EQ(season(), s.code);
        EXPECT_EQ(weather().currentWeather().value_or(""), s.weather);
        // The message comes up to 100 ms after the weather starts and the hold ends, so it may
        // still be due when settling is done.
        stepMs(150);
        EXPECT_EQ(banner(), row(s.message));
        // A placed stone is still in on the next visit, its glow pulsing; the button's only
        // out of the statue's own season, which it now is not.
        const double t0 = engine->now();
        enter(s.closeUp, {}, false);
        EXPECT_EQ(alphaOf(std::string(s.closeUp) + "_stone"), 1);
        until(t0, 820);
        EXPECT_NEAR(alphaOf(std::string(s.closeUp) + "_stoneglow"), 1, 0.05);
        // Compared exactly, unlike the stone's glow: a button in its own season does not pulse at
        // all, so there is no motion to allow for.
        EXPECT_EQ(alphaOf(std::string(s.closeUp) + "_buttonglow"), 0);
    }
}

}  // namespace
