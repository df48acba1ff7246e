// Game one's house frame on a started shell: small rooms built on WxScene, tapped through the
// real hit test. Takes survive a failed state write, item uses and refusals, the key locks,
// exits with their effect centre, map cells and one-off shows holding busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "games/wx/frame.h"
#include "games/wx/state.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "screen_taps.h"

namespace {

using Build = std::function<void(wx::WxScene&)>;

// Runs wx rooms on a headless engine, checking them by what a player would notice and by what
// reaches the files. A test calls start to bring up engine, shell and game, then enter to register
// a room from a small build function and switch to it. Taps go through the harness, and the
// results are read from live state, saved documents, the banner and the recording audio device.
// The shared clock moves when frames are stepped, so settle waits on the busy count while stepMs
// lands in the middle of an effect. Bringing the shell up is left to the tests, as one of them
// needs a real folder and several launches.
class WxFrame : public ::testing::Test {
protected:
    // An empty folder leaves the documents option empty. The sounds are made known before the
    // shell is built, and the neutral scene is added once the game has been entered, ready for
    // enter and for exits to lead to.
    void start(const std::string& folder = "") {
        eng::HeadlessOptions opts;
        opts.documentsFolder = folder;
        engine = eng::makeHeadlessEngine(opts);
        // The cast is to a reference, so a device of another kind throws std::bad_cast here
        // instead of leaving a null pointer for later.
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        for (const char* s : {"sfx_takeitem", "sfx_locked", "sfx_knock", "sfx_unlock", "sfx_lightning1a"})
            dev.known.emplace_back(std::string(s) + ".wav", 100);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
        sh->enterGame("wx");
        settle();
        sh->registry.add("elsewhere", shell::SceneRole::Test, "wx",
                         [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }
    // The shell was built on a reference to the engine, so it goes first. The folder is removed
    // last because shutting down can still write to it.
    void TearDown() override {
        sh.reset();
        engine.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // A room of game one built by `build`, entered from elsewhere.
    wx::WxScene* enter(Build build, const std::string& name = "testroom", bool settleAfter = true) {
        // Tests reuse the default name with different build functions, so they rely on a later add
        // taking the place of the earlier builder. The builder is captured by value because it
        // runs after this call's arguments could be gone.
        sh->registry.add(name, shell::SceneRole::Location, "wx", [build, name](shell::Shell& s) {
            auto room = std::make_unique<wx::WxScene>(s, name);
            room->addBackground();
            build(*room);
            return room;
        });
        // A room that is already showing is left first, so that the change below builds it again
        // from the current slots.
        if (sh->scenarch.currentName() == name) {
            sh->changeScene("elsewhere");
            settle();
        }
        sh->changeScene(name);
        if (settleAfter)
            settle();
        else  // the change itself: no effect swaps on the next frames
            for (int i = 0; i < 5; ++i) engine->step();
        // Null when the change did not end in a WxScene. The pointer is borrowed from the scene
        // manager and is good while that room exists.
        return dynamic_cast<wx::WxScene*>(sh->scenarch.currentScene());
    }
    // Runs no frame when busy is already 0. The cap of 2000 frames turns a hold that is not
    // released into a failed expectation instead of an endless loop.
    void settle() {
        for (int i = 0; i < 2000 && sh->state.busy > 0; ++i) engine->step();
    }
    // Rounds up to whole frames: with any remainder one more frame runs, so slightly more than ms
    // can pass.
    void stepMs(double ms) {
        for (double t = 0; t < ms; t += eng::Engine::kFrameMs) engine->step();
    }
    void tapAt(double x, double y) { taps::tapDesign(*harness, *sh, x, y); }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::GameState& wxs() { return sh->state.wx; }
    std::string banner() { return hud().bannerText(); }
    std::string row(int r) { return wxs().gameTextRow(r).text; }
    // A missing document reads as a marker text, which keeps it distinct from one that exists but
    // is empty.
    std::string file(const std::string& n) { return engine->documents().readText(n).value_or("<none>"); }
    // A missing document gives an empty list, so a caller that indexes the result needs the file
    // to have been written.
    std::vector<std::string> lines(const std::string& n) {
        return engine->documents().readLines(n).value_or(std::vector<std::string>{});
    }
    // Sounds the device was asked to play, by file name.
    int plays(const std::string& sound) {
        // Play records are matched through their id, so the load records are first turned into an
        // id to file table. The count runs from the launch of the engine, which is why tests
        // compare it with an earlier reading.
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        std::map<int, std::string> files;
        for (const auto& c : dev.callsOf("load")) files[c.id] = c.file;
        int n = 0;
        for (const auto& c : dev.callsOf("play"))
            if (files[c.id].find(sound + ".wav") != std::string::npos) ++n;
        return n;
    }
    // Sets the selection directly, without a satchel tap and without checking that the item is
    // held; 0 clears it.
    void select(int item) { sh->state.currentInv = item ? wxs().invname(item) : ""; }
    void give(int item) {
        hud().satchel().updateInventory(item);
        settle();
    }

    // Declared ahead of the shell and harness, which are built on it: members are destroyed in
    // reverse order, so the engine would outlast both.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    std::string folder_;
};

// A room with the skeleton key lying on the floor.
void keyOnFloor(wx::WxScene& r) {
    eng::Image* key = r.addSlotOverlay("key_pic", "images_wx/key.png", 480, 300, wx::slot::skeletonKeyTaken);
    // The room is rebuilt on each entry, so visibility has to come from the slot: a key already
    // taken starts at alpha 0.
    key->alpha = r.slotTrue(wx::slot::skeletonKeyTaken) ? 0 : 1;
    r.addHotspot("key", 480, 300, 100, 100, [&r, key](eng::TouchEvent&) {
        r.take({wx::item::skeletonKey, wx::slot::skeletonKeyTaken, wx::hint::takeSkeletonKey, 0, key});
    });
}

// A take under a failing write: play goes on with the key held and the take recorded, the
// disk never holds the take without the key, and a relaunch from what the disk holds (the
// write still failing at the quit) gets the key exactly once.
TEST_F(WxFrame, TakeNeverRecordsTheSlotWithoutTheItemInTheSatchelFile) {
    folder_ = (std::filesystem::temp_directory_path() / "wx_frame_take").string();
    const std::string dataFile = shell::Files::gameDataFile("wx"), invFile = shell::Files::inventoryFile("wx");
    // Counts copies instead of testing for presence, so a key gained twice shows up as 2.
    auto keys = [](const std::vector<std::string>& inv, const std::string& key) {
        return std::count(inv.begin(), inv.end(), key);
    };
    for (const std::string& failing : {dataFile, invFile}) {
        SCOPED_TRACE("failing write: " + failing);
        // On the second pass the previous launch is still alive. It is shut down before the folder
        // is deleted so that its last writes cannot land in the new one.
        sh.reset();
        engine.reset();
        std::filesystem::remove_all(folder_);
        start(folder_);
        const std::string keyName = wxs().invname(wx::item::skeletonKey);
        std::vector<std::string> reports;
        auto* disk = dynamic_cast<eng::DiskDocuments*>(&engine->documents());
        ASSERT_NE(disk, nullptr);
        disk->setReporter([&reports](const std::string& l) { reports.push_back(l); });

        wx::WxScene* room = enter(keyOnFloor);
        ASSERT_NE(room, nullptr);
        // Puts a complete state on disk before the failure is armed, so whatever differs
        // afterwards comes from the take.
        ASSERT_TRUE(disk->flush());
        disk->failOpen(failing);
        tapAt(480, 300);
        EXPECT_EQ(plays("sfx_takeitem"), 1);
        EXPECT_EQ(room->find("key_pic")->alpha, 0);
        EXPECT_EQ(keys(wxs().inv, keyName), 1);
        EXPECT_TRUE(room->slotTrue(wx::slot::skeletonKeyTaken));
        EXPECT_FALSE(disk->flush());
        {
            // A second reader on the same folder sees what a relaunch would find, not what the
            // running game still holds in memory.
            eng::DiskDocuments restart(folder_);
            const auto data = restart.readLines(dataFile).value_or(std::vector<std::string>{});
            ASSERT_EQ(data.size(), 122u);
            // The slot reads false in both passes. With the data file failing, the key is on disk
            // and the slot is not, which a relaunch can mend. With the inventory failing, the slot
            // must be held back too, or the key would be lost.
            EXPECT_EQ(data[wx::slot::skeletonKeyTaken - 1], "false");
            EXPECT_EQ(keys(restart.readLines(invFile).value_or(std::vector<std::string>{}), keyName),
                      failing == dataFile ? 1 : 0);
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("cannot save " + failing), std::string::npos) << reports[0];

        // Quit with the write still failing, then relaunch from the folder.
        sh.reset();
        engine.reset();
        // Shutting down tries the pending write once more, and that second failure is reported as
        // well.
        EXPECT_EQ(reports.size(), 2u);
        start(folder_);
        enter(keyOnFloor);
        // Two cases meet here. If the inventory write failed, the key is back on the floor and
        // this tap fetches it. If the data write failed, the satchel already has it while the
        // floor still shows it, and the tap must not add a second.
        tapAt(480, 300);
        EXPECT_EQ(keys(wxs().inv, keyName), 1);
        ASSERT_TRUE(engine->documents().flush());
        eng::DiskDocuments restart(folder_);
        EXPECT_EQ(keys(restart.readLines(invFile).value_or(std::vector<std::string>{}), keyName), 1);
        EXPECT_EQ(restart.readLines(dataFile).value_or(std::vector<std::string>{})[wx::slot::skeletonKeyTaken - 1],
                  "true");
        // Taken for good: another tap does nothing.
        const int taken = plays("sfx_takeitem");
        tapAt(480, 300);
        EXPECT_EQ(plays("sfx_takeitem"), taken);
    }
}

// The front door: the skeleton key opens it; "row 5" is its locked message.
wx::Lock frontDoorLock() { return {5, "sfx_locked", true, 0}; }

// The hotspot hands both descriptions to use, which chooses by the selection: nothing selected
// gives the lock's row 5 and its sound, the skeleton key runs the Use below, and another item is
// refused.
void doorRoom(wx::WxScene& r) {
    eng::Image* open = r.addSlotOverlay("door_open", "images_wx/door_open.png", 480, 300, wx::slot::frontDoorOpen);
    r.addHotspot("door", 480, 300, 200, 200, [&r, open](eng::TouchEvent&) {
        wx::Use u;
        u.item = wx::item::skeletonKey;
        u.hint = wx::hint::openFrontDoor;
        u.slot = wx::slot::frontDoorOpen;
        u.sound = "sfx_unlock";
        u.message = 6;
        // Runs as part of a successful use, so the open door appears without the room being
        // rebuilt.
        u.animate = [open] { open->alpha = 1; };
        r.use(frontDoorLock(), u);
    });
}

TEST_F(WxFrame, UsingTheRightItemRunsTheWholeStep) {
    start();
    give(wx::item::skeletonKey);
    wx::WxScene* room = enter(doorRoom);
    select(wx::item::skeletonKey);
    tapAt(480, 300);
    EXPECT_TRUE(wxs().gameData[wx::slot::frontDoorOpen].isTrue());
    // gameData is indexed by the slot number itself, but the saved lines count from 0, so slot n
    // is line n - 1. Hints are shifted the same way.
    EXPECT_EQ(lines(shell::Files::gameDataFile("wx"))[wx::slot::frontDoorOpen - 1], "true");
    EXPECT_FALSE(wxs().hasItem(wxs().invname(wx::item::skeletonKey)));
    EXPECT_EQ(file(shell::Files::inventoryFile("wx")).find(wxs().invname(wx::item::skeletonKey)), std::string::npos);
    EXPECT_EQ(sh->state.currentInv, "");
    // 0 marks a hint as retired; 1 means it is still open.
    EXPECT_EQ(wxs().removedHints[wx::hint::openFrontDoor - 1], 0);
    EXPECT_EQ(lines(shell::Files::removedHintsFile("wx"))[wx::hint::openFrontDoor - 1], "0");
    EXPECT_EQ(plays("sfx_unlock"), 1);
    EXPECT_EQ(room->find("door_open")->alpha, 1);
    EXPECT_EQ(banner(), row(6));
}

TEST_F(WxFrame, NothingSelectedShowsTheDescriptionAndAnyOtherItemAStockRefusal) {
    start();
    give(wx::item::matches);
    enter(doorRoom);
    select(0);
    tapAt(480, 300);
    EXPECT_EQ(banner(), row(5));
    EXPECT_EQ(plays("sfx_locked"), 1);

    std::map<std::string, int> seen;
    select(wx::item::matches);
    for (int i = 0; i < 90; ++i) {
        tapAt(480, 300);
        ++seen[banner()];
        settle();
    }
    EXPECT_EQ(plays("sfx_locked"), 1);  // refusals are silent
    EXPECT_FALSE(wxs().gameData[wx::slot::frontDoorOpen].isTrue());
    // The three stock rows must account for all 90 taps, so a different banner in even one of them
    // breaks the sum. The next two checks expect row 3 to be drawn less often than the others,
    // which is why so many taps are made.
    EXPECT_EQ(seen[row(1)] + seen[row(2)] + seen[row(3)], 90);
    EXPECT_GT(seen[row(1)], seen[row(3)]);
    EXPECT_GT(seen[row(2)], seen[row(3)]);
}

TEST_F(WxFrame, EachLockRefusesEveryHouseKeyButItsOwn) {
    start();
    for (int k : {2, 10, 14, 25, 30}) give(k);
    struct Case {
        const char* lock;
        int ownKey;  // 0: opened by none of the four
    };
    const Case cases[] = {{"basement door", wx::item::ironKey}, {"attic door", wx::item::silverKey},
                          {"stair step", wx::item::goldenKey},  {"shed cabinet", wx::item::rustyKey},
                          {"shed door", 0}};
    for (const Case& c : cases) {
        int opened = 0;
        const wx::Lock lock{7, "sfx_locked", true, c.ownKey};
        enter([&](wx::WxScene& r) {
            r.addHotspot("lock", 480, 300, 200, 200, [&r, &opened, lock, c](eng::TouchEvent&) {
                wx::Use u;
                // A lock without a key of its own asks for item 99, which this test does not
                // select, so its use cannot succeed.
                u.item = c.ownKey ? c.ownKey : 99;
                // Without keep a successful use takes the item out of the satchel, and the same
                // keys are tried on the locks that follow.
                u.keep = true;
                u.animate = [&opened] { ++opened; };
                r.use(lock, u);
            });
        });
        for (int key : wx::kHouseKeys) {
            SCOPED_TRACE(std::string(c.lock) + " with item " + std::to_string(key));
            const int locked = plays("sfx_locked");
            select(key);
            tapAt(480, 300);
            if (key == c.ownKey) {
                EXPECT_EQ(opened, 1);
                EXPECT_EQ(plays("sfx_locked"), locked);
            } else {
                EXPECT_EQ(banner(), row(wx::msg::wrongKey));
                // A wrong house key sounds the lock as well as showing its message, unlike the
                // silent stock refusal.
                EXPECT_EQ(plays("sfx_locked"), locked + 1);
            }
            settle();
        }
        // The skeleton key is no house key: a stock refusal.
        select(wx::item::skeletonKey);
        tapAt(480, 300);
        EXPECT_NE(banner(), row(wx::msg::wrongKey)) << c.lock;
        settle();
    }
}

TEST_F(WxFrame, ZoomExitCentresOnTheSpotAndTheStripWinsOverSpotsBelow) {
    start();
    int below = 0;
    enter([&below](wx::WxScene& r) {
        r.addHotspot("under_strip", 480, 560, 300, 100, [&below](eng::TouchEvent&) { ++below; });
        r.addExit("cabinet", 300, 250, 120, 120, "elsewhere", "zoomAndFade");
        r.addBackStrip("elsewhere");
    });
    tapAt(300, 250);
    // Fetched before any further frames, while the room being left is still the current view.
    eng::Group* old = sh->scenarch.currentView();
    stepMs(600);
    // Keeps the divisions below away from zero, as a view not yet scaled would give 0 / 0.
    ASSERT_GT(old->xScale, 1.05);
    // Scaling by s about a point p moves the origin to p * (1 - s), so x / (s - 1) gives -p. At
    // scale 1.2 about (300, 250) the view stands at (-60, -50), and -60 / 0.2 = -300.
    EXPECT_NEAR(old->x / (old->xScale - 1), -300, 0.5);
    EXPECT_NEAR(old->y / (old->yScale - 1), -250, 0.5);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "elsewhere");

    enter([&below](wx::WxScene& r) {
        r.addHotspot("under_strip", 480, 560, 300, 100, [&below](eng::TouchEvent&) { ++below; });
        r.addBackStrip("elsewhere");
    });
    tapAt(480, 560);
    EXPECT_EQ(below, 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "elsewhere");
}

TEST_F(WxFrame, RoomsRecordTheirCellsAndTheLastIsCurrent) {
    start();
    enter([](wx::WxScene& r) {
        r.recordMapCell(15);
        r.recordMapCell(21);
    });
    // A reference to the live list, so the count after the second visit sees what that visit did.
    const auto& cells = wxs().unlockedMapLocations;
    EXPECT_NE(std::find(cells.begin(), cells.end(), 15), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), 21), cells.end());
    EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), 21);
    const auto saved = lines(shell::Files::mapFile("wx"));
    EXPECT_NE(std::find(saved.begin(), saved.end(), "21"), saved.end());
    // A second visit adds nothing twice.
    enter([](wx::WxScene& r) { r.recordMapCell(15); });
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 15), 1);
    // Cell 15 was unlocked before, yet recording it again still moves the current location back
    // from 21.
    EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), 15);
}

TEST_F(WxFrame, OneOffShowIsSeenBeforeItPlaysAndReleasesBusyOnce) {
    start();
    for (bool leaveEarly : {false, true}) {
        SCOPED_TRACE(leaveEarly ? "left early" : "played out");
        // The first pass leaves the flag set, so it is cleared to let the show start again.
        sh->state.wx.gameData[wx::slot::lightningShowSeen] = false;
        bool ended = false;
        wx::WxScene* room = enter([&ended](wx::WxScene& r) {
            if (!r.slotTrue(wx::slot::lightningShowSeen))
                r.startShow(wx::slot::lightningShowSeen, 3000, nullptr, [&ended] { ended = true; });
        }, "testroom", false);
        // The room is entered without settling because the show holds busy, and waiting for 0
        // would play it to its end.
        ASSERT_NE(room, nullptr);
        // The slot is on disk while the show is still running, so quitting halfway does not bring
        // it back.
        EXPECT_EQ(lines(shell::Files::gameDataFile("wx"))[wx::slot::lightningShowSeen - 1], "true");
        EXPECT_EQ(sh->state.busy, 1);
        sh->state.hold();  // some other hold that must survive the show's release
        if (leaveEarly) room->cleanUp();
        stepMs(3500);
        // The count was 2 with the test's own hold. One release, by the show's end or by the early
        // clean-up, leaves 1; a double release would give 0.
        EXPECT_EQ(sh->state.busy, 1);
        EXPECT_EQ(ended, !leaveEarly);
        // By now the show has given up its hold on either path, so this clean-up must not release
        // again.
        room->cleanUp();
        EXPECT_EQ(sh->state.busy, 1);
        sh->state.release();
        // Seen: the next visit shows no show.
        enter([](wx::WxScene& r) {
            if (!r.slotTrue(wx::slot::lightningShowSeen)) r.startShow(wx::slot::lightningShowSeen, 3000, nullptr);
        });
        EXPECT_EQ(sh->state.busy, 0);
        sh->changeScene("elsewhere");
        settle();
    }
}

// A close-up that leaves by itself while the scene manager still brings it in (a success found
// at its build) is not refused by the entry's own hold: it leaves once the entry is over.
TEST_F(WxFrame, ALeaveAskedWhileTheSceneStillComesInRunsOnceTheEntryEnds) {
    start();
    sh->registry.add("closeup_quick", shell::SceneRole::CloseUp, "wx", [](shell::Shell& s) {
        auto room = std::make_unique<wx::WxScene>(s, "closeup_quick");
        room->addBackground();
        wx::WxScene* r = room.get();
        // The timer starts at the build and fires at 300 ms, so by the check at 400 ms the leave
        // has been asked for while busy is still held.
        s.engine.timers().after(300, [r] { r->leave("elsewhere", "fade"); }, r);
        return room;
    });
    sh->changeScene("closeup_quick", "fade");
    stepMs(400);
    EXPECT_GT(sh->state.busy, 0);
    // settle stops at the first frame where busy is 0, so the waiting leave has to take over
    // without a gap for the scene name below to be right.
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "elsewhere");
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(WxFrame, ThrottledSoundAndLightningEndWithTheVisit) {
    start();
    wx::WxScene* room = enter([](wx::WxScene& r) {
        eng::Image* layer = r.addLightningLayer("images_wx/testroom_lightning.jpg");
        r.addHotspot("door", 480, 300, 200, 200, [&r](eng::TouchEvent&) {
            r.popText(5);
            r.playThrottled("sfx_knock");
        });
        r.animateLightning1(layer);
    });
    for (int i = 0; i < 10; ++i) tapAt(480, 300);  // 20 frames, well inside 1200 ms
    EXPECT_EQ(plays("sfx_knock"), 1);
    EXPECT_EQ(banner(), row(5));
    // Lets the throttle interval run out, so the next tap may sound again. The banner text is not
    // throttled.
    stepMs(1200);
    tapAt(480, 300);
    EXPECT_EQ(plays("sfx_knock"), 2);

    // Lightning: at most one cycle lasts 5700 ms; two at least ran in 12 s.
    stepMs(12000);
    const int thunder = plays("sfx_lightning1a");
    // Two cycles of the longest length take 2 * 5700 = 11400 ms, which fits in the 12000 just
    // stepped.
    EXPECT_GE(thunder, 2);
    room->cleanUp();
    stepMs(12000);
    EXPECT_LE(plays("sfx_lightning1a"), thunder + 1);  // the cycle in flight only
    // Stopping partway through a flash must not leave the layer lit. The room object itself
    // survives cleanUp, so it can still be asked.
    EXPECT_EQ(room->find("testroom_lightning")->alpha, 0);
}

// Needs no shell, as the tables are read directly. The last slot number, 122, is also the number
// of lines expected in the saved data file, so adding a slot changes both.
TEST(WxState, NamesAndResetsAgree) {
    EXPECT_EQ(wx::slot::ornateRodTaken, 122);
    EXPECT_EQ(wx::resetValue(wx::slot::trunkTile2), shell::Value(3));
    EXPECT_EQ(wx::resetValue(wx::slot::globeHandle4Angle), shell::Value(266));
    EXPECT_EQ(wx::resetValue(wx::slot::spareNumber91), shell::Value(0));
    EXPECT_EQ(wx::resetValue(wx::slot::spareFlag70), shell::Value(false));
    // Hint rows count from 1, and looking up a row must return the entry that carries that same
    // number.
    for (int r = 1; r <= wx::kHintCount; ++r) EXPECT_EQ(wx::hintStep(r)->row, r);
    EXPECT_EQ(wx::hintRetiredBy("closeup_drawing", "when the close-up is built"), wx::hint::falconCode);
    EXPECT_TRUE(wx::hintStep(wx::hint::falconCode)->onlyIfOpen);
    EXPECT_EQ(wx::hintStep(wx::hint::enterFinalDoor)->scene, "");
}

}  // namespace
