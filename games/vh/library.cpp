// The street before the library, its ground floor with the oars, flame gem 1, the piano and
// the bookcase the three stars slide aside, and the hidden room behind it with the peg boards,
// the desk whose panel slides off the conch, and the talking mirror.
#include <memory>
#include <string>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
// Message numbers for the things taken here and for the look above the library door.
constexpr int oarsTaken = 83, flameGemTaken = 110, shardTaken = 115, aboveDoor = 171;
}  // namespace row

// ==== The street ==============================================================================

namespace street {
constexpr Spot kRainbow{700, 120, 400, 200}, kIvy{250, 300, 220, 300}, kDoor{480, 330, 150, 230};
constexpr Spot kIvySpot{250, 300, 220, 300}, kDoorSpot{480, 330, 150, 230}, kLakePath{850, 380, 200, 360},
    kAboveDoor{480, 190, 140, 50};
}  // namespace street

// The library door takes two presses: the first opens it for good, the second goes in. The ivy
// leads to its close-up until it is cut, and the lake path is open from the start.
class OutsideLibrary : public VhLocation {
public:
    static constexpr const char* kName = "vh_outside_library";
    explicit OutsideLibrary(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace street;
        addBackground();
        addPicture("rainbow", "vh_outside_library_rainbow.jpg", kRainbow,
                   slotTrue(slot::rainbowMachineOn) && !slotTrue(slot::star3Taken));
        addPicture("ivyleaves", "vh_outside_library_ivy.jpg", kIvy, !slotTrue(slot::ivyCut));
        eng::Image* door = addPicture("closeddoor", "vh_outside_library_door.jpg", kDoor, !slotTrue(slot::libraryDoorOpen));

        addExit("ivy", kIvySpot, "vh_closeup_ivy", [this] { return !slotTrue(slot::ivyCut); });
        addSpot("door", kDoorSpot, [this, door] {
            // The open case comes first and returns, so the press that opens the door does not
            // also walk through it.
            if (slotTrue(slot::libraryDoorOpen)) {
                goTo("vh_library1");
                return;
            }
            // The slot is set and saved at once; hiding the picture merely brings this visit into
            // line with what the next one will build.
            setSlot(slot::libraryDoorOpen, true);
            saveGameData();
            door->alpha = 0;
            playSFX("sfx_vh_open_building");
        });
        addExit("lakepath", kLakePath, "vh_lakeside");
        addLook("abovedoor", kAboveDoor, row::aboveDoor);
        addBackStrip("vh_diablo");
        finishBuild();
    }
};

// ==== The ground floor ========================================================================

namespace ground {
// The oars and the cabinet stand to the right, where the bookcase covers them neither standing
// nor slid.
constexpr Spot kKeyGap{700, 430, 200, 60}, kCabinetOpen{800, 215, 160, 180}, kFlameGem{800, 215, 60, 60},
    kOars{800, 60, 260, 80}, kOpenPiano{700, 380, 240, 220}, kOrbGlow{700, 360, 100, 100};
// The bookcase, placed by its bottom-right corner, and its stars.
constexpr double kCaseW = 350, kCaseH = 656, kCaseRight = 640, kCaseBottom = 600;
constexpr Spot kStars{465, 300, 200, 120};
// Sliding moves and enlarges the group. The case's right edge goes from 640 to 640 * 1.25 - 270 =
// 530, and its bottom from 600 to 690.
constexpr double kSlidX = -270, kSlidY = -60, kSlidScale = 1.25, kSlideDelay = 800, kSlideMs = 1500;
constexpr Spot kBookcase{465, 300, 300, 500}, kOarsSpot{800, 60, 280, 100}, kPiano{760, 420, 260, 200},
    kCabinet{800, 215, 180, 200};
}  // namespace ground

// Stars, piano and cabinet are three separate threads. The stars are counted, and the third one
// slides the case and turns its spot into the way to the hidden room; piano and cabinet spots
// change their meaning as their slots are set.
class LibraryGround : public VhLocation {
public:
    static constexpr const char* kName = "vh_library1";
    explicit LibraryGround(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace ground;
        const bool cabinet = slotTrue(slot::bookCabinetOpen), doors = slotTrue(slot::pianoDoorsOpen);
        addBackground();
        addPicture("key", "vh_library1_key.jpg", kKeyGap, !slotTrue(slot::pianoKeyPlaced));
        addPicture("panelopen", "vh_library1_panelopen.jpg", kCabinetOpen, cabinet);
        eng::Image* gem =
            addPicture("flamegem", "vh_library1_flamegem.jpg", kFlameGem, cabinet && !slotTrue(slot::flameGem1Taken));
        eng::Image* oars = addPicture("oarsonfloor", "vh_library1_oars.jpg", kOars, !slotTrue(slot::oarsTaken));
        case_ = addLayer("bookcasegroup");
        // The shelf is first given by its centre, worked out from the right and bottom edges.
        eng::Image* shelf = addPicture("shelf", "vh_library1_bookcase.png",
                                       {kCaseRight - kCaseW / 2, kCaseBottom - kCaseH / 2, kCaseW, kCaseH}, true, case_);
        // With the anchor moved to the corner, x and y mean that corner, so they are set again
        // below. Without this the case would stand half its size too far up and to the left.
        shelf->anchorX = shelf->anchorY = 1;
        shelf->x = kCaseRight;
        shelf->y = kCaseBottom;
        // Read once for the whole build; it picks the picture and decides on the slide at the end.
        const int stars = readCounter(slot::starsPlaced);
        // No picture is asked for at zero, since the file name is made from the count. The stars
        // go into the case's group and so travel with it.
        if (stars > 0)
            addPicture("stars", "vh_library1_stars" + std::to_string(stars) + ".jpg", kStars, true, case_);
        // This test must come before the slide below sets the slot, or the case would already be
        // standing aside when it should start to move.
        if (slotTrue(slot::bookcaseMoved)) slid(case_);
        addPicture("openpiano", "vh_library1_openpiano.jpg", kOpenPiano, doors);
        addPicture("orbglow", "vh_library1_orbglow.jpg", kOrbGlow, doors && !slotTrue(slot::orb2Taken));

        addSpot("bookcase", kBookcase, [this] {
            // Reads the counter at the press rather than the value kept from the build. The spot
            // itself does not move with the case.
            goTo(readCounter(slot::starsPlaced) >= 3 ? "vh_library2" : "vh_closeup_bookcase", kBookcase.centre());
        });
        addSpot("oars", kOarsSpot, [this, oars] {
            takeStep({.item = item::oars,
                      .slot = slot::oarsTaken,
                      .hint = hint::takeOars,
                      .picture = oars,
                      .message = row::oarsTaken});
        });
        addSpot("piano", kPiano, [this] {
            // First the closed piano, then the orb inside it; after the orb is taken a press does
            // nothing.
            if (!slotTrue(slot::pianoDoorsOpen))
                goTo("vh_closeup_piano", kPiano.centre());
            else if (!slotTrue(slot::orb2Taken))
                goTo("vh_closeup_piano2", kPiano.centre());
        });
        addSpot("bookcabinet", kCabinet, [this, gem] {
            // A closed cabinet leads to the books. Only an open one lets the gem be taken,
            // straight from this scene without a close-up.
            if (!slotTrue(slot::bookCabinetOpen)) {
                goTo("vh_closeup_books", kCabinet.centre());
                return;
            }
            takeStep({.item = item::flameGem1,
                      .slot = slot::flameGem1Taken,
                      .hint = hint::takeFlameGem1,
                      .picture = gem,
                      .message = row::flameGemTaken});
        });
        addBackStrip("vh_outside_library");

        // The one-shot slide: its cause is a count, not a flag.
        if (stars >= 3 && !slotTrue(slot::bookcaseMoved)) {
            // Set and saved before anything moves, so the slide is not played again if the player
            // leaves early; the next build puts the case aside.
            setSlot(slot::bookcaseMoved, true);
            saveGameData();
            Hold h = hold();
            // The hold is taken now and travels through the wait into slide, covering the 800 ms
            // pause and the 1500 ms move.
            after(kSlideDelay, [this, h] { slide(h); });
        }
        finishBuild();
    }

private:
    // Slid aside: moved and scaled about the stage's top-left corner.
    static void slid(eng::Group* g) {
        g->x = ground::kSlidX;
        g->y = ground::kSlidY;
        g->xScale = g->yScale = ground::kSlidScale;
    }

    // Ends on the very place and scale that slid sets, so this visit and later ones look the same.
    void slide(Hold h) {
        using namespace ground;
        playSFX("sfx_vh_bookshelf_move");
        startShake();
        eng::Tween t;
        t.time = kSlideMs;
        t.easing = eng::easing::inQuad;
        t.x = kSlidX;
        t.y = kSlidY;
        t.xScale = t.yScale = kSlidScale;
        // Releases the hold and ends the shaking together, 2300 ms after the build.
        t.onComplete = [this, h]() mutable {
            h.release();
            stopShake();
        };
        tween(case_, t);
    }

    eng::Group* case_ = nullptr;
};

// ==== The hidden room =========================================================================

namespace hidden {
constexpr Spot kWhiteSeal{300, 470, 80, 50}, kMirror{700, 280, 200, 320}, kShard{700, 480, 60, 40},
    kShell{480, 200, 100, 80}, kPanel{480, 200, 140, 110};
// The panel moves from (480, 200) to (356, 228).
constexpr double kPanelDX = -124, kPanelDY = 28, kPanelDelay = 1000, kPanelMs = 800;
constexpr Spot kPegBoard{150, 300, 200, 260}, kDesk{320, 460, 260, 140}, kNiche{480, 200, 140, 110},
    kMirrorSpot{700, 280, 200, 320}, kShardSpot{700, 480, 100, 70};
}  // namespace hidden

// The desk opens the conch's panel, the mirror leaves its shard once shattered, and the peg boards
// lead one after another to the small gear. These threads share the room but not their slots.
class LibraryHidden : public VhLocation {
public:
    static constexpr const char* kName = "vh_library2";
    explicit LibraryHidden(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace hidden;
        // Fixed before the reveal, so on the visit that opens the panel it is built closed and the
        // shell hidden.
        const bool shattered = slotTrue(slot::mirrorShattered), panel = slotTrue(slot::conchPanelOpen);
        addBackground();
        addPicture("whiteseal", "vh_library2_whiteseal.jpg", kWhiteSeal, slotTrue(slot::deskWaxDripped));
        // The whole and the broken mirror share one place and opposite conditions, so exactly one
        // of them shows.
        addPicture("wholemirror", "vh_library2_mirror.jpg", kMirror, !shattered);
        addPicture("brokenglass", "vh_library2_brokenglass.jpg", kMirror, shattered);
        eng::Image* shard =
            addPicture("shardonfloor", "vh_library2_shard.jpg", kShard, shattered && !slotTrue(slot::mirrorShardTaken));
        shell_ = addPicture("shell", "vh_library2_shell.jpg", kShell, panel && !slotTrue(slot::conchTaken));
        // The panel has a masked layer to itself, which stays still while the panel slides within
        // it.
        eng::Group* opening = addMaskedLayer("panellayer", "vh_library2_mask.jpg");
        panel_ = addPicture("panel", "vh_library2_panel.png", kPanel, !panel, opening);

        addSpot("pegboard", kPegBoard, [this] { pegBoard(); });
        addExit("desk", kDesk, "vh_closeup_desk", [this] { return !slotTrue(slot::deskOpened); });
        // The niche needs the open panel and a conch still in it, the same two facts that decide
        // whether the shell is drawn.
        addExit("conchniche", kNiche, "vh_closeup_conch",
                [this] { return slotTrue(slot::conchPanelOpen) && !slotTrue(slot::conchTaken); });
        // The mirror is spoken to while whole, through talkTo; once shattered it is an ordinary
        // close-up.
        addSpot("mirror", kMirrorSpot, [this] {
            if (slotTrue(slot::mirrorShattered))
                goTo("vh_closeup_brokenmirror", kMirrorSpot.centre());
            else
                talkTo("vh_closeup_mirror", kMirrorSpot.centre());
        });
        addSpot("shard", kShardSpot, [this, shard] {
            // The spot is there from the start, so it must hold back the shard until the mirror
            // has broken.
            if (!slotTrue(slot::mirrorShattered)) return;
            takeStep({.item = item::mirrorShard,
                      .slot = slot::mirrorShardTaken,
                      .hint = hint::takeMirrorShard,
                      .picture = shard,
                      .message = row::shardTaken});
        });
        addBackStrip("vh_library1");

        reveal(slot::deskOpened, slot::conchPanelOpen, kPanelDelay, [this](Hold h) {
            // The shell must be visible before the panel leaves it. The conch cannot have been
            // taken through the niche yet, since that way needs the panel open.
            shell_->alpha = 1;
            eng::Tween t;
            t.time = hidden::kPanelMs;
            // Reckoned from where the panel stands, which is its closed place because the slide
            // plays only from a closed build.
            t.x = panel_->x + hidden::kPanelDX;
            t.y = panel_->y + hidden::kPanelDY;
            t.onComplete = [h]() mutable { h.release(); };
            tween(panel_, t);
        });
        finishBuild();
    }

private:
    // The one board spot walks the boards in order, then the reward panel.
    void pegBoard() {
        // The first unsolved board wins: with board 1 solved and board 2 not, the press opens
        // board 2, whatever the third slot says. Once the small gear is taken the spot does
        // nothing.
        const Spot at = hidden::kPegBoard;
        if (!slotTrue(slot::pegPuzzle1Solved))
            goTo("vh_closeup_pegpuzzle1", at.centre());
        else if (!slotTrue(slot::pegPuzzle2Solved))
            goTo("vh_closeup_pegpuzzle2", at.centre());
        else if (!slotTrue(slot::pegPuzzle3Solved))
            goTo("vh_closeup_pegpuzzle3", at.centre());
        else if (!slotTrue(slot::smallGearTaken))
            goTo("vh_closeup_pegpuzzle4", at.centre());
    }

    eng::Image* shell_ = nullptr;
    eng::Image* panel_ = nullptr;
};

}  // namespace

// The street, the ground floor and the hidden room name one another in their exits, so they are
// registered together.
void registerLibrary(shell::SceneRegistry& registry) {
    addLocation<OutsideLibrary>(registry);
    addLocation<LibraryGround>(registry);
    addLocation<LibraryHidden>(registry);
}

}  // namespace vh
