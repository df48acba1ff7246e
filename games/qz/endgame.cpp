// The hall under the lion plaza, whose inner door and bars open onto the crystal chamber, and
// the chamber itself, where the four heart stones end the game.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "core/audio.h"
#include "core/easing.h"
#include "core/engine.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {
namespace row {
// Texts for a tap on the closed inner door, on the lowered bars and on the crystal.
constexpr int doorShut = 144, barsDown = 145, crystal = 146;
}  // namespace row

constexpr int kMusicChannel = 1;

// ==== endgame1 =================================================================================

class Endgame1 : public QzScene {
public:
    explicit Endgame1(shell::Shell& sh) : QzScene(sh, "endgame1", Weather::Indoor) {
        addBackground();
        // These describe the hall as it was on entry and only set up the pictures. The handlers
        // and exits ask the slots again, since a reveal can change them during the visit.
        const bool doorOpen = slotTrue(slot::innerDoorOpened), barsUp = slotTrue(slot::chamberBarsRaised);
        addOverlay("endgame1_moon", "images_qz/moon_small.jpg", 834, 216, !slotTrue(slot::moonTaken));
        eng::Image* blue = addOverlay("endgame1_bluelight", "images_qz/bluelight_small.jpg", 298, 254, true);
        blue->blendMode = eng::BlendMode::Add;
        // Each blue step turns the disc by 20 and each red step by 60, so the discs that raise the
        // bars, blue 3 and red 5, stand at 60 and 300.
        blue->rotation = slotNumber(slot::blueDialStep) * 20;
        eng::Image* red = addOverlay("endgame1_redlight", "images_qz/redlight_small.jpg", 298, 254, true);
        red->blendMode = eng::BlendMode::Add;
        red->rotation = slotNumber(slot::redDialStep) * 60;
        doorGlow_ = addOverlay("endgame1_doorglow", "images_qz/endgame1_doorglow.jpg", 486, 350, doorOpen);

        eng::Group* layer = addMaskedGroup("endgame1_doorlayer", "images_qz/endgame1_mask.jpg");
        // A second copy of the door's glow at the same spot, but inside the masked layer with the
        // door. It always starts hidden and serves only the opening, while doorGlow_ is the
        // lasting one.
        revealGlow_ = addImageIn(*layer, "endgame1_revealglow", "images_qz/endgame1_doorglow.jpg", 486, 350, false);
        innerDoor_ = addImageIn(*layer, "endgame1_innerdoor", "images_qz/endgame1_innerdoor.jpg", 488, 314, !doorOpen);
        bars_ = addImageIn(*layer, "endgame1_bars", "images_qz/endgame1_bars.png", 492, 352, !barsUp);
        // The shadow belongs to lowered bars seen through an open doorway, so it needs both
        // conditions.
        barShadow_ = addOverlay("endgame1_barshadow", "images_qz/endgame1_barshadow.png", 484, 408,
                                doorOpen && !barsUp);

        addExit("endgame1_nook", 840, 220, 200, 200, "closeup_endgame1nook", "fade",
                [this] { return !slotTrue(slot::moonTaken); });
        addExit("endgame1_wayback", 120, 320, 200, 640, "lions", "slideUp");
        // Closed once the bars are up, so the discs can no longer be reached from here after they
        // have done their work.
        addExit("endgame1_controls", 300, 260, 160, 160, "closeup_endgame1controls", "fade",
                [this] { return !slotTrue(slot::chamberBarsRaised); });
        // Tested in the order of the obstacles: door first, then bars, and the way on only when
        // both are out of the way.
        addHotspot("endgame1_door", 490, 320, 200, 360, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::innerDoorOpened))
                popText(row::doorShut);
            else if (!slotTrue(slot::chamberBarsRaised))
                popText(row::barsDown);
            else
                leave("endgame2", "fade");
        });
        finishBuild(0);
        // Both reveals are tried on every entry, after the scene is complete, because they animate
        // pictures made above. Each has its own conditions, so in most states nothing moves.
        openInnerDoor();
        raiseChamberBars();
    }

private:
    // The moon taken from its nook lets the inner door down.
    void openInnerDoor() {
        startReveal({.trigger = slot::moonTaken, .done = slot::innerDoorOpened, .shake = true}, [this] {
            // The masked glow is up at 1000 ms, the moment the door starts to move, so the
            // widening gap shows light and not the background.
            tween(revealGlow_, {.time = 50, .delay = 950, .alpha = 1});
            tween(innerDoor_, {.time = 1500, .delay = 1000, .easing = eng::easing::inOutQuad, .y = 610});
            tween(doorGlow_, {.time = 1000, .delay = 1500, .alpha = 1});
            // Door, outer glow and shadow all finish at 2500 ms, so ending the reveal on the
            // shadow's completion cuts none of them short. If a time changes, endReveal belongs on
            // the tween that ends last.
            tween(barShadow_, {.time = 1500, .delay = 1000, .alpha = 1, .onComplete = [this] { endReveal(); }});
        });
    }

    // Both halves of the sun code recorded and the discs on blue 3 and red 5: the bars rise,
    // whether or not the controls were visited since.
    void raiseChamberBars() {
        const bool codeKnown = slotTrue(slot::moonPlaced) && slotTrue(slot::sundialLit);
        // A disc step that is missing reads as -1, which matches neither 3 nor 5, so the bars stay
        // down.
        if (!codeKnown || slotNumber(slot::blueDialStep, -1) != 3 || slotNumber(slot::redDialStep, -1) != 5) return;
        // The trigger slot is already known to be set at this point. The full condition is the
        // early return above, as a single trigger could not express all four parts.
        startReveal(
            {.trigger = slot::moonPlaced, .done = slot::chamberBarsRaised, .hint = hint::raiseChamberBars, .shake = true},
            [this] {
                playSFX("sfx_solvedpuzzle");
                // The shadow is gone by 1400 ms while the bars go on rising until 2500 ms, so the
                // reveal ends with the bars.
                tween(barShadow_, {.time = 400, .delay = 1000, .alpha = 0});
                tween(bars_, {.time = 1500,
                              .delay = 1000,
                              .easing = eng::easing::inOutQuad,
                              .y = 0,
                              .onComplete = [this] { endReveal(); }});
            });
    }

    eng::Image* doorGlow_ = nullptr;
    eng::Image* revealGlow_ = nullptr;
    eng::Image* innerDoor_ = nullptr;
    eng::Image* bars_ = nullptr;
    eng::Image* barShadow_ = nullptr;
};

// ==== endgame2 =================================================================================

struct Plaque {
    // One slot decides both things about a plaque: whether its stone is drawn and whether its
    // close-up can still be entered.
    int slot;
    const char* stoneImage;
    double stoneX, stoneY;
    double spotX, spotY;
    const char* closeUp;
};
// The position in this table gives the number in the names of the stone picture and the plaque
// exit, so reordering the entries renames both.
constexpr std::array<Plaque, 4> kPlaques = {{
    {slot::plaqueStone1Placed, "images_qz/endgame2_stone1.jpg", 250, 448, 250, 450, "closeup_endgame2stone1"},
    {slot::plaqueStone2Placed, "images_qz/endgame2_stone2.jpg", 386, 460, 380, 460, "closeup_endgame2stone2"},
    {slot::plaqueStone3Placed, "images_qz/endgame2_stone3.jpg", 592, 460, 590, 460, "closeup_endgame2stone3"},
    {slot::plaqueStone4Placed, "images_qz/endgame2_stone4.jpg", 726, 448, 726, 450, "closeup_endgame2stone4"},
}};

class Endgame2 : public QzScene {
public:
    explicit Endgame2(shell::Shell& sh) : QzScene(sh, "endgame2", Weather::Indoor) {
        addBackground();
        for (size_t i = 0; i < kPlaques.size(); ++i) {
            const Plaque& p = kPlaques[i];
            addSlotOverlay("endgame2_stone" + std::to_string(i + 1), p.stoneImage, p.stoneX, p.stoneY, p.slot);
        }
        glow_ = eng::newImageRect(*this, "images_qz/endgame2_glow.jpg", 1136, 726, kStageCX, kStageCY);
        glow_->name = "endgame2_glow";
        // Additive blending lets the glow brighten the chamber beneath it without covering it. It
        // and the white sheet start invisible and are used only by the finale.
        glow_->blendMode = eng::BlendMode::Add;
        glow_->alpha = 0;
        glow_->markOwnsEngineWork();
        whiteOut_ = eng::newRect(*this, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
        whiteOut_->name = "endgame2_whiteout";
        whiteOut_->fill = {1, 1, 1, 1};
        whiteOut_->alpha = 0;
        whiteOut_->markOwnsEngineWork();

        addBackStrip("endgame1");
        addTextSpot("endgame2_crystal", 490, 220, 240, 360, row::crystal);
        for (size_t i = 0; i < kPlaques.size(); ++i) {
            const Plaque& p = kPlaques[i];
            const int s = p.slot;
            addExit("endgame2_plaque" + std::to_string(i + 1), p.spotX, p.spotY, 120, 120, p.closeUp, "fade",
                    [this, s] { return !slotTrue(s); });
        }
        finishBuild(0);
        // One empty plaque is enough to keep the finale from starting. The test runs only at build
        // time, so the last stone counts when the chamber is next entered.
        bool allPlaced = true;
        for (const Plaque& p : kPlaques) allPlaced = allPlaced && slotTrue(p.slot);
        if (allPlaced) playCrystalFinale();
    }

private:
    // No done slot: until the ending resets the game, an entry here plays the finale again.
    void playCrystalFinale() {
        // Held through the whole sequence and released at 5500 ms, just before the scene changes.
        holdBusy();
        // Everything below is timed from the same start: sound, music fade and shaking at 1000 ms,
        // glow from 2000 to 3500, white from 3500 to 4500.
        after(1000, [this] {
            playSFX("sfx_crystalglow");
            shell().engine.audio().fadeOut(kMusicChannel, 1000);
            startShake();
        });
        tween(glow_, {.time = 1500, .delay = 2000, .alpha = 1});
        tween(whiteOut_, {.time = 1000, .delay = 3500, .easing = eng::easing::outQuad, .alpha = 1});
        // The white sheet is complete at this moment, so the shaking stops and the HUD changes
        // while the chamber is hidden. Changing one of these times means shifting the others with
        // it.
        after(4500, [this] {
            stopShake();
            shell().hud().changeHUDfromGameToMenu();
        });
        // Leaves one second of plain white. The scene is then released and cleaned up before the
        // change to the ending is asked for.
        after(5500, [this] {
            releaseBusy();
            cleanUp();
            shell().changeScene("ending1", "fade");
        });
    }

    eng::Image* glow_ = nullptr;
    eng::RectShape* whiteOut_ = nullptr;
};

}  // namespace

// These classes have no kName, so their names are given here and must equal the ones passed to
// QzScene.
void registerEndgame(shell::SceneRegistry& registry) {
    addLocation<Endgame1>(registry, "endgame1");
    addLocation<Endgame2>(registry, "endgame2");
}

}  // namespace qz
