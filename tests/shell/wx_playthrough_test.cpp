// Game one played from a new game to its credits the way a player would: the collection menu,
// Start and the story, then every step of the hint walkthrough in order by taps, drags and
// satchel selections through the real hit test, each step retiring its own hint row and no
// other; the final door, the ending, the reset and the credits. At the end every file of game
// one holds what a fresh reset writes.
#include <cmath>
#include <functional>
#include <numbers>

#include "shell/hints.h"
#include "wx_scene_fixture.h"

namespace {

namespace hint = wx::hint;
namespace item = wx::item;
namespace slot = wx::slot;

class WxPlayThrough : public wxtest::WxSceneTest {
protected:
    // The real road in: no game entered yet.
    void SetUp() override {
        engine = eng::makeHeadlessEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }

    // The first failure ends the play, since every later step depends on it: each step starts
    // by stopping the test once anything has failed.
    struct Stopped {};
    void bail() {
        if (HasFailure()) throw Stopped{};
    }

    std::string scene() { return sh->scenarch.currentName(); }
    // Runs frames until pred holds; false after `ms` of virtual time.
    bool runUntil(const std::function<bool()>& pred, double ms = 60000) {
        const double until = engine->now() + ms;
        while (!pred()) {
            if (engine->now() > until) return false;
            engine->step();
        }
        return true;
    }
    eng::DisplayObject* onStage(const std::string& name) { return engine->stage().find(name); }
    bool shownFully(const std::string& name) {
        eng::DisplayObject* o = onStage(name);
        return o && o->alpha >= 1;
    }

    // Waits for input to be free, taps a design point and lets what it starts run out.
    void tap(double x, double y) {
        bail();
        settle();
        tapAt(x, y);
        step(2);
        settle();
    }
    // Taps a design point that must lead to `target`.
    void go(double x, double y, const std::string& target) {
        bail();
        const std::string from = scene();
        tap(x, y);
        ASSERT_EQ(scene(), target) << "tap at " << x << "," << y << " in " << from << ", busy " << sh->state.busy
                                   << ", selected '" << sh->state.currentInv << "', under the finger: " << under(x, y);
    }
    // The HUD's back button, once it has slid in.
    void back(const std::string& room) {
        bail();
        settle();
        ASSERT_TRUE(runUntil([&] { return shownFully("hud_back"); }, 5000));
        ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
        step(2);
        settle();
        ASSERT_EQ(scene(), room);
    }
    // Selects a satchel item by tapping its icon, paging the bar as a player would.
    void choose(int row) {
        bail();
        settle();
        shell::Satchel& bar = hud().satchel();
        stepMs(500);  // an item just added is still popping in
        if (!bar.isOpen()) {
            ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
            stepMs(600);
        }
        ASSERT_TRUE(bar.isOpen());
        shell::InvItem* icon = bar.iconFor(row);
        ASSERT_NE(icon, nullptr) << "item " << row << " is not in the satchel";
        for (int turns = 0; turns < 10 && !icon->isVisible; ++turns) {
            const int index = static_cast<int>(std::find(wxs().inv.begin(), wxs().inv.end(), wxs().invname(row)) -
                                               wxs().inv.begin()) + 1;
            const int page = (index - 1) / shell::Satchel::kPerPage;
            ASSERT_TRUE(harness->tapName(page > bar.pageCounter() ? "inv_right" : "inv_left"));
            stepMs(400);
        }
        ASSERT_TRUE(harness->tapName("inv_item_" + std::to_string(row))) << harness->error();
        step(2);
        ASSERT_EQ(sh->state.currentInv, wxs().invname(row));
    }
    // Uses a satchel item on a design point.
    void useOn(int row, double x, double y) {
        bail();
        choose(row);
        tapAt(x, y);
        step(2);
        settle();
    }
    // Drags between design points (the finger in steps of one frame).
    void drag(double x1, double y1, double x2, double y2, double ms = 500) {
        bail();
        settle();
        dragAt(x1, y1, x2, y2, ms);
        step(2);
    }
    // Where a named object of the scene stands, in design points.
    eng::Vec2 at(const std::string& name) {
        eng::Vec2 p;
        EXPECT_TRUE(harness->centreOf(name, p)) << name;
        return sh->scenarch.currentScene()->contentToLocal(p.x, p.y);
    }

    // The step of hint row h is done: rows 1 to h retired, every later row still open, and the
    // hint guide points at the next one.
    void done(int h) {
        bail();
        settle();
        for (int r = 1; r <= wx::kHintCount - 1; ++r)
            ASSERT_EQ(hintOpen(r), r <= h ? 0 : 1) << "after the step of hint " << h << ", hint " << r;
        EXPECT_EQ(wxs().currentHint, h + 1);
        EXPECT_EQ(lines(shell::Files::removedHintsFile("wx"))[static_cast<size_t>(h - 1)], "0");
    }

    // ---- The road between rooms ---------------------------------------------------------
    void frontToFoyer() { go(414, 236, "foyer"); }
    void foyerToHall() { go(526, 150, "upstairshall"); }
    void hallToFoyer() { go(240, 580, "foyer"); }
    void foyerToParlour() { go(900, 363, "parlour"); }
    void parlourToFoyer() { go(40, 363, "foyer"); }
    void foyerToDining() { go(40, 363, "diningroom"); }
    void diningToFoyer() { go(900, 250, "foyer"); }
    void parlourToKitchen() { go(652, 166, "kitchen"); }
    void kitchenToParlour() { go(480, 600, "parlour"); }
    void kitchenToYard() {
        if (!slotTrue(slot::kitchenBackDoorOpen)) tap(880, 400);  // the back door opens
        go(880, 400, "backyard");
    }
    void yardToKitchen() { go(480, 600, "kitchen"); }
    void yardToShed() { go(275, 320, "outsideshed"); }
    void shedToYard() { go(480, 600, "backyard"); }
    void outsideToInside() { go(460, 300, "insideshed"); }
    void insideToOutside() { go(36, 320, "outsideshed"); }
    // The hall's doors open at a first tap and lead in at the next.
    void hallToBedroom1() {
        if (!slotTrue(slot::masterBedroomDoorOpen)) tap(844, 351);
        go(844, 351, "bedroom1");
    }
    void hallToBedroom2() {
        if (!slotTrue(slot::pinkBedroomDoorOpen)) tap(608, 305);
        go(608, 305, "bedroom2");
    }
    void hallToBath() {
        if (!slotTrue(slot::bathroomDoorOpen)) tap(352, 278);
        go(352, 278, "bathroom");
    }
    void hallToCorner() { go(480, 240, "aroundcorner"); }
    void roomToHall() { go(480, 600, "upstairshall"); }
    void bathToPassage() { go(282, 360, "secretpassage"); }
    void passageToBath() { go(862, 290, "bathroom"); }
    void passageToStudy() { go(86, 342, "study"); }
    void studyToPassage() { go(861, 373, "secretpassage"); }
    void studyToCorner() { go(100, 320, "aroundcorner"); }
    void cornerToHall() { go(930, 363, "upstairshall"); }
    void cornerToStudy() { go(428, 320, "study"); }
    void foyerToYard() {
        foyerToParlour();
        parlourToKitchen();
        kitchenToYard();
    }
    void yardToFoyer() {
        yardToKitchen();
        kitchenToParlour();
        parlourToFoyer();
    }
    void foyerToBath() {
        foyerToHall();
        hallToBath();
    }
    void bathToHall() { roomToHall(); }

    void play();
};

TEST_F(WxPlayThrough, FromANewGameToTheCreditsByTheHintWalkthrough) {
    try {
        play();
    } catch (const Stopped&) {
    }
}

void WxPlayThrough::play() {
    // ---- The collection menu, the title, Start and the story ----------------------------
    ASSERT_TRUE(runUntil([&] { return scene() == "mainmenu" && sh->state.busy == 0; }, 30000));
    ASSERT_TRUE(runUntil([&] { return shownFully("wx_button"); }, 5000));
    ASSERT_TRUE(harness->tapName("wx_button")) << harness->error();
    ASSERT_TRUE(runUntil([&] { return scene() == "wx_title" && sh->state.busy == 0; }));
    stepMs(1000);
    tapAt(480, 320);
    ASSERT_TRUE(runUntil([&] { return scene() == "wx_mainmenu" && sh->state.busy == 0; }));
    stepMs(3000);
    ASSERT_TRUE(harness->tapName("wx_start")) << harness->error();
    ASSERT_TRUE(runUntil(
        [&] {
            if (scene() == "frontofhouse" && sh->state.busy == 0) return true;
            if (sh->state.busy == 0 && shownFully("story_continue")) harness->tapName("story_continue");
            return false;
        },
        180000));
    EXPECT_TRUE(sh->state.userSettings[shell::slot::wxGameStarted].isTrue());
    EXPECT_EQ(wxs().currentHint, 1);
    ASSERT_EQ(wxs().inv, std::vector<std::string>{wxs().invname(item::blankJournal)});

    // ---- The front of the house -----------------------------------------------------------
    go(738, 372, "closeup_loosebrick");
    tap(539, 335);
    done(hint::removeLooseBrick);
    tap(510, 255);
    done(hint::takeSkeletonKey);
    back("frontofhouse");
    useOn(item::skeletonKey, 414, 236);
    done(hint::openFrontDoor);

    // ---- The chess piece, the silver key, the attic ------------------------------------
    frontToFoyer();
    foyerToHall();
    hallToBedroom2();
    go(560, 440, "closeup_underbed");
    tap(590, 468);
    done(hint::takeChessPiece);
    back("bedroom2");
    roomToHall();
    hallToFoyer();
    foyerToParlour();
    go(764, 442, "closeup_chess");
    useOn(item::chessPiece, 432, 198);
    done(hint::placeChessPiece);
    tap(608, 360);
    done(hint::takeSilverKey);
    back("parlour");
    parlourToFoyer();
    foyerToHall();
    useOn(item::silverKey, 193, 285);
    done(hint::openAtticDoor);

    // ---- The butterfly, the trunk lid, the magnet -------------------------------------
    hallToBedroom1();
    go(224, 134, "closeup_butterfly");
    tap(680, 152);
    done(hint::takeButterfly);
    back("bedroom1");
    roomToHall();
    go(193, 285, "attic");
    go(572, 408, "closeup_trunklock");
    {
        const int turns[16] = {2, 3, 1, 2, 1, 0, 1, 2, 1, 3, 1, 2, 1, 0, 1, 3};
        auto centre = [](int n) -> eng::Vec2 {
            if (n <= 4) return {240.0 + 160 * (n - 1), 400};
            if (n <= 10) return {80.0 + 160 * (n - 5), 240};
            return {80.0 + 160 * (n - 11), 80};
        };
        for (int n = 1; n <= 16; ++n)
            for (int k = 0; k < (4 - turns[n - 1]) % 4; ++k) tap(centre(n).x, centre(n).y);
    }
    done(hint::solveTrunkLid);
    choose(item::jeweledButterfly);
    tapAt(478, 234);
    step(2);
    settle();
    ASSERT_EQ(scene(), "attic");
    done(hint::placeButterfly);
    go(572, 408, "closeup_insidetrunk");
    EXPECT_TRUE(pageUnlocked("page1"));
    tap(480, 398);
    done(hint::takeMagnet);
    back("attic");
    go(480, 600, "upstairshall");
    hallToFoyer();

    // ---- The grate, the tuning fork, the shed -----------------------------------------
    tap(338, 470);
    done(hint::liftRug);
    go(338, 470, "closeup_grate");
    useOn(item::magnetOnAString, 492, 268);
    done(hint::lowerMagnet);
    tap(616, 348);
    done(hint::takeTuningFork);
    back("foyer");
    foyerToParlour();
    parlourToKitchen();
    kitchenToYard();
    yardToShed();
    go(612, 190, "closeup_ear");
    useOn(item::tuningFork, 480, 320);
    done(hint::openShed);
    back("outsideshed");
    outsideToInside();
    tap(618, 366);
    done(hint::takeMallet);

    // ---- The piggy bank, the gumball machine, the jewel --------------------------------
    insideToOutside();
    shedToYard();
    yardToFoyer();
    foyerToHall();
    hallToBedroom1();
    useOn(item::woodenMallet, 898, 270);
    ASSERT_EQ(scene(), "closeup_piggybank");
    done(hint::breakPiggyBank);
    tap(614, 348);
    done(hint::takeBrassToken);
    back("bedroom1");
    roomToHall();
    hallToFoyer();
    foyerToDining();
    go(570, 350, "closeup_gumball");
    useOn(item::brassToken, 482, 64);
    done(hint::insertToken);
    tap(482, 182);  // the crank turns and the jewel drops
    tap(480, 456);
    done(hint::takeJewel);
    back("diningroom");
    diningToFoyer();
    foyerToHall();
    hallToCorner();
    useOn(item::jewel, 656, 276);
    done(hint::placeJewel);
    go(618, 420, "closeup_nook");
    tap(582, 446);
    done(hint::takeIcePick);
    back("aroundcorner");
    cornerToHall();
    hallToFoyer();

    // ---- The ice, the wrench, the bolt --------------------------------------------------
    foyerToParlour();
    parlourToKitchen();
    tap(486, 232);  // the freezer opens
    useOn(item::icePick, 486, 232);
    done(hint::chipIce);
    tap(486, 232);
    done(hint::takeWrench);
    kitchenToParlour();
    parlourToFoyer();
    foyerToBath();
    useOn(item::wrench, 492, 256);
    done(hint::setWrench);
    tap(492, 256);
    done(hint::turnBolt);

    // ---- The falcons and the fuse -----------------------------------------------------
    bathToHall();
    hallToFoyer();
    foyerToYard();
    yardToShed();
    outsideToInside();
    tap(828, 424);
    done(hint::takeFalcon);
    insideToOutside();
    shedToYard();
    yardToKitchen();
    kitchenToParlour();
    go(400, 70, "closeup_falcons");
    useOn(item::carvedFalcon, 586, 176);
    done(hint::placeFalcon);
    back("parlour");
    parlourToFoyer();
    foyerToHall();
    hallToBedroom1();
    go(404, 190, "closeup_drawing");
    EXPECT_TRUE(pageUnlocked("page3"));
    done(hint::falconCode);
    back("bedroom1");
    roomToHall();
    hallToFoyer();
    foyerToParlour();
    go(400, 70, "closeup_falcons");
    {
        const std::pair<double, int> taps[] = {{158, 1}, {586, 6}, {800, 5}};
        for (const auto& [x, n] : taps)
            for (int i = 0; i < n; ++i) tap(x, 176);
    }
    done(hint::turnFalcons);
    tap(480, 424);
    done(hint::takeFuse);
    back("parlour");

    // ---- The secret passage, the golden key, the rod ----------------------------------
    parlourToFoyer();
    foyerToBath();
    bathToPassage();
    tap(512, 210);  // the fuse box opens
    useOn(item::fuse, 512, 210);
    done(hint::fitFuse);
    tap(285, 148);
    done(hint::raiseHandle);
    passageToStudy();
    tap(452, 456);
    done(hint::takeGoldenKey);
    studyToPassage();
    passageToBath();
    bathToHall();
    hallToFoyer();
    go(662, 444, "closeup_keyhole");
    useOn(item::goldenKey, 492, 288);
    done(hint::takeOrnateRod);
    back("foyer");
    foyerToYard();
    go(730, 400, "stump");
    useOn(item::ornateRod, 484, 344);
    ASSERT_EQ(scene(), "backyard");
    done(hint::placeRod);

    // ---- The rune ring, the clock, the stopper ----------------------------------------
    go(730, 400, "stump");
    go(484, 344, "insidestump");
    go(426, 396, "closeup_runes");
    for (const eng::Vec2& stone : {eng::Vec2{600, 514}, eng::Vec2{270, 448}, eng::Vec2{232, 306}, eng::Vec2{472, 70}})
        tap(stone.x, stone.y);
    done(hint::lightRunes);
    EXPECT_TRUE(pageUnlocked("page4"));
    back("insidestump");
    go(112, 232, "stump");
    go(480, 600, "backyard");
    yardToFoyer();
    foyerToDining();
    go(750, 150, "closeup_clock");
    {
        // Each knob is carried along its arc to a height inside its hand's window.
        const double hourA = std::asin((329.0 - 260) / 310), minuteA = std::asin((228.0 - 260) / 310);
        drag(198, 126, 480 - 310 * std::cos(hourA), 329.5);
        drag(758, 394, 480 + 310 * std::cos(minuteA), 228.5);
        (void)minuteA;
    }
    settle();
    ASSERT_EQ(scene(), "closeup_cuckoo");
    done(hint::setClock);
    tap(290, 350);
    done(hint::takeStopper);
    back("diningroom");

    // ---- The tub, the goldfish, the bowl of water -------------------------------------
    diningToFoyer();
    foyerToBath();
    go(720, 420, "closeup_tub");
    useOn(item::drainStopper, 268, 134);
    done(hint::plugDrain);
    tap(90, 120);
    done(hint::fillTub);
    back("bathroom");
    bathToHall();
    hallToBedroom2();
    tap(897, 299);
    done(hint::takeFishBowl);
    roomToHall();
    hallToBath();
    go(720, 420, "closeup_tub");
    useOn(item::goldfishBowl, 740, 300);
    done(hint::goldfishInTub);
    useOn(item::emptyBowl, 740, 300);
    done(hint::fillEmptyBowl);
    back("bathroom");

    // ---- The fire, the study door, the poster, the globe ------------------------------
    bathToHall();
    hallToFoyer();
    foyerToYard();
    yardToShed();
    tap(838, 390);
    done(hint::takeLog);
    shedToYard();
    yardToFoyer();
    foyerToDining();
    tap(407, 491);
    done(hint::takeMatches);
    diningToFoyer();
    foyerToParlour();
    useOn(item::woodLog, 396, 360);
    done(hint::layLog);
    useOn(item::matches, 396, 360);
    done(hint::lightLog);
    parlourToFoyer();
    foyerToBath();
    bathToPassage();
    passageToStudy();
    tap(100, 320);
    done(hint::openStudyDoor);
    studyToPassage();
    tap(285, 148);  // the handle down: the secret door closes, so the study is reached by its door
    passageToBath();
    bathToHall();
    hallToCorner();
    cornerToStudy();
    go(861, 373, "closeup_poster");
    EXPECT_TRUE(pageUnlocked("page5"));
    done(hint::seePoster);
    back("study");
    studyToCorner();
    cornerToHall();
    hallToFoyer();
    foyerToParlour();
    go(230, 360, "closeup_globe");
    {
        // Each handle swung to its colour: the finger well below the pivot, at the angle
        // the handle should take less 180 degrees.
        const struct {
            int n;
            double angle;
        } handles[] = {{1, 275}, {2, 290}, {3, 300}, {4, 258}};
        const eng::Vec2 pivots[4] = {{194, 142}, {402, 172}, {610, 172}, {818, 142}};
        for (const auto& h : handles) {
            const eng::Vec2 grab = at("closeup_globe_handle" + std::to_string(h.n));
            const eng::Vec2 p = pivots[h.n - 1];
            const double a = (h.angle - 180) * std::numbers::pi / 180;
            drag(grab.x, grab.y, p.x + 250 * std::cos(a), p.y + 250 * std::sin(a));
        }
    }
    settle();
    ASSERT_EQ(scene(), "parlour");
    done(hint::setGlobe);
    tap(194, 318);
    done(hint::takeSealedBox);
    useOn(item::sealedWoodenBox, 396, 360);
    done(hint::burnBox);
    useOn(item::bowlOfWater, 396, 360);
    done(hint::douseFire);
    go(396, 360, "closeup_ashes");
    tap(494, 204);
    done(hint::takeWeight);
    back("parlour");

    // ---- The scales, the painting's paper, the knob, the rusty key, the cabinet --------
    parlourToFoyer();
    foyerToHall();
    hallToCorner();
    cornerToStudy();
    useOn(item::fiveOunceWeight, 648, 408);
    done(hint::weightOnScales);
    studyToCorner();
    cornerToHall();
    hallToFoyer();
    go(734, 70, "closeup_painting");
    tap(158, 156);
    done(hint::takePaperOne);
    back("foyer");
    foyerToHall();
    hallToCorner();
    go(618, 420, "closeup_nook");
    tap(340, 434);
    done(hint::takeSilverKnob);
    back("aroundcorner");
    cornerToHall();
    hallToFoyer();
    foyerToParlour();
    parlourToKitchen();
    useOn(item::silverKnob, 260, 420);
    done(hint::fitKnob);
    tap(260, 420);  // the drawer slides open
    go(260, 420, "closeup_drawer");
    tap(484, 296);
    done(hint::takeRustyKey);
    back("kitchen");
    kitchenToYard();
    yardToShed();
    outsideToInside();
    useOn(item::rustyKey, 860, 216);
    done(hint::openCabinet);
    tap(860, 216);
    done(hint::takePaperTwo);
    EXPECT_TRUE(has(item::combination));

    // ---- The safe, the iron key, the basement, the dials ------------------------------
    insideToOutside();
    shedToYard();
    yardToFoyer();
    foyerToHall();
    hallToCorner();
    cornerToStudy();
    go(580, 192, "closeup_safe");
    {
        const eng::Vec2 targets[3] = {{270, 380}, {488, 400}, {706, 440}};
        for (int n = 1; n <= 3; ++n) {
            const eng::Vec2 grab = at("closeup_safe_slider" + std::to_string(n));
            drag(grab.x, grab.y, targets[n - 1].x, targets[n - 1].y + (grab.y - 470));
        }
    }
    settle();
    ASSERT_EQ(scene(), "closeup_insidesafe");
    done(hint::openSafe);
    EXPECT_FALSE(has(item::combination));
    tap(438, 432);
    done(hint::takeIronKey);
    back("study");
    studyToCorner();
    cornerToHall();
    hallToFoyer();
    useOn(item::ironKey, 208, 244);
    done(hint::openBasementDoor);
    go(208, 244, "basement");
    go(220, 240, "closeup_basementdoor");
    {
        // Left dial to 180 (middle 270, right 0), middle to 40 (left 50), right to 130
        // (middle 270): every lamp at its mark.
        const double r = 20, d = std::numbers::pi / 180;
        drag(170 + r, 178, 170 - r, 178.5);
        drag(480, 238 - r, 480 + r * std::cos(40 * d), 238 + r * std::sin(40 * d));
        drag(790 + r, 178, 790 + r * std::cos(130 * d), 178 + r * std::sin(130 * d));
    }
    settle();
    ASSERT_EQ(scene(), "basement");
    done(hint::solveDials);

    // ---- The final door, the ending, the credits --------------------------------------
    tap(220, 240);
    ASSERT_EQ(scene(), "ending");
    for (int page = 1; page <= 5; ++page) {
        ASSERT_TRUE(runUntil([&] {
            eng::DisplayObject* b = onStage("ending_continue");
            return sh->state.busy == 0 && b && b->alpha > 0.8;
        }));
        ASSERT_TRUE(harness->tapName("ending_continue")) << harness->error();
        step(2);
    }
    ASSERT_TRUE(runUntil([&] { return scene() == "wx_credits2" && sh->state.busy == 0; }));

    // ---- Every file of game one as a fresh reset writes it ----------------------------
    auto fresh = eng::makeHeadlessEngine();
    shell::Shell other(*fresh);
    other.startUp();
    fresh->step();
    other.enterGame("wx");
    shell::wx_resetGame(other);
    fresh->step();
    for (const std::string& f :
         {shell::Files::gameDataFile("wx"), shell::Files::inventoryFile("wx"), shell::Files::journalFile("wx"),
          shell::Files::mapFile("wx"), shell::Files::removedHintsFile("wx"), shell::Files::currentHintFile("wx")}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(engine->documents().readText(f), fresh->documents().readText(f));
    }
    const auto mine = lines("userdata.txt");
    const auto theirs = fresh->documents().readLines("userdata.txt");
    ASSERT_TRUE(theirs);
    const int base = sh->state.settingsBase("wx");
    for (int off = 1; off <= 8; ++off) {
        const size_t i = static_cast<size_t>(base + off - 1);
        ASSERT_LT(i, mine.size());
        EXPECT_EQ(mine[i], (*theirs)[i]) << "settings line " << i + 1;
    }
}

}  // namespace
