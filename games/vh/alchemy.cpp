// The alchemist's square, the workshop's front and back rooms, and the portal plaza: the jar
// shelf moves through its pictures as the bottle grid is worked, the back room's window shows
// its solution once the stained glass is in, and in the plaza the kit catches the fireflies,
// the shovel digs, and the ring opens the vortex that carries the player home.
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
constexpr int kitTaken = 50, firefliesEmpty = 51, firefliesCaught = 52, rainbow = 99, holeDug = 133,
              vortexClosed = 144;
}  // namespace row

// ==== The square ==============================================================================

namespace square {
// The first line places the pictures, the second the tap areas. The door's tap area is 20 pixels
// wider and higher than its picture.
constexpr Spot kVortex{760, 260, 160, 200}, kDoor{400, 320, 140, 220}, kWheel{470, 330, 50, 50};
constexpr Spot kPath{800, 380, 260, 360}, kCarving{760, 250, 90, 120}, kDoorSpot{400, 320, 160, 240};
}  // namespace square

class OutsideAlchemy : public VhLocation {
public:
    static constexpr const char* kName = "vh_outside_alchemy";
    explicit OutsideAlchemy(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace square;
        // Read once, for the pictures only; the tap handlers below read their slots afresh.
        const bool open = slotTrue(slot::alchemyDoorOpen);
        addBackground();
        addPicture("vortex", "vh_outside_alchemy_vortex.jpg", kVortex, slotTrue(slot::vortexOpen));
        addPicture("closeddoor", "vh_outside_alchemy_door.jpg", kDoor, !open);
        // The wheel sits on the closed door, so it goes when the door does, even though its slot
        // stays set.
        addPicture("symbolwheel", "vh_outside_alchemy_symbolwheel.jpg", kWheel,
                   slotTrue(slot::symbolWheelPlaced) && !open);

        addExit("path", kPath, "vh_diablo");
        // Read or not, the carving keeps its taps from the path beneath.
        addStoppingSpot("carving", kCarving, [this] {
            if (!slotTrue(slot::jonruSeen)) goTo("vh_closeup_jonru", square::kCarving.centre());
        });
        // One spot serves both states: a closed door leads to its close-up, an open one into the
        // front room.
        addSpot("door", kDoorSpot, [this] {
            goTo(slotTrue(slot::alchemyDoorOpen) ? "vh_alchemy1" : "vh_closeup_alchemydoor", square::kDoorSpot.centre());
        });
        addBackStrip("vh_shrine1");
        finishBuild();
    }
};

// ==== The front room ==========================================================================

namespace front {
constexpr Spot kJars{200, 260, 260, 220}, kPowder{640, 470, 100, 50}, kHopper{460, 200, 120, 100},
    kJar{460, 400, 90, 110};
constexpr Spot kShelf{200, 260, 260, 220}, kMachine{460, 320, 200, 340}, kDoorway{800, 300, 200, 400},
    kMortar{720, 470, 140, 110};
}  // namespace front

class AlchemyFront : public VhLocation {
public:
    static constexpr const char* kName = "vh_alchemy1";
    explicit AlchemyFront(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace front;
        addBackground();
        addPicture("jars", shelfPicture(), kJars);
        // The powder lies there only between grinding and taking: with redFlowerGround set and
        // redPowderTaken unset.
        addPicture("redpowder", "vh_alchemy1_redpowder.jpg", kPowder,
                   slotTrue(slot::redFlowerGround) && !slotTrue(slot::redPowderTaken));
        addPicture("red", "vh_alchemy1_red.jpg", kHopper, slotTrue(slot::powderLoaded));
        // The empty jar shows until it is filled, then the full one; once that is taken, no jar
        // picture is added.
        if (!slotTrue(slot::filledJarTaken))
            addPicture("jar", slotTrue(slot::jarFilled) ? "vh_alchemy1_jar2.jpg" : "vh_alchemy1_jar1.jpg", kJar);

        // The shelf and the machine each stay open until their prize is gone, the stained glass
        // for one and the filled jar for the other.
        addExit("jarshelf", kShelf, "vh_closeup_alchemypuzzle", [this] { return !slotTrue(slot::stainedGlassTaken); });
        addExit("colormachine", kMachine, "vh_closeup_colormachine", [this] { return !slotTrue(slot::filledJarTaken); });
        addExit("doorway", kDoorway, "vh_alchemy2");
        // Its powder taken, the mortar still keeps its taps from the doorway beneath.
        addStoppingSpot("mortar", kMortar, [this] {
            // The close-up can be reached before the flower is ground as well as after, until the
            // powder is taken.
            if (!slotTrue(slot::redPowderTaken)) goTo("vh_closeup_mortar", front::kMortar.centre());
        });
        addBackStrip("vh_outside_alchemy");
        finishBuild();
    }

private:
    // The tests follow the order of progress, and the first unset slot picks the picture. With the
    // jar placed and the puzzle solved but the glass not taken, the first two tests fail and the
    // third gives jars3. A new stage must be put in at its place in this order.
    const char* shelfPicture() const {
        if (!slotTrue(slot::alchemyJarPlaced)) return "vh_alchemy1_jars1.jpg";
        if (!slotTrue(slot::alchemyPuzzleSolved)) return "vh_alchemy1_jars2.jpg";
        if (!slotTrue(slot::stainedGlassTaken)) return "vh_alchemy1_jars3.jpg";
        return "vh_alchemy1_jars4.jpg";
    }
};

// ==== The back room ===========================================================================

namespace back {
constexpr Spot kWindow{480, 220, 552, 390}, kKit{760, 480, 140, 90}, kBoard{300, 520, 200, 80};
constexpr Spot kKitSpot{760, 480, 160, 110}, kBoardSpot{300, 520, 220, 100}, kWindowSpot{480, 220, 552, 390};
constexpr double kRevealDelay = 1000, kRevealMs = 1000;
}  // namespace back

class AlchemyBack : public VhLocation {
public:
    static constexpr const char* kName = "vh_alchemy2";
    explicit AlchemyBack(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace back;
        const bool placed = slotTrue(slot::stainedGlassPlaced);
        addBackground();
        addPicture("solution", "vh_alchemy2_solution.jpg", kWindow, placed);
        // On the first visit after the glass is placed, windowSolutionShown is still unset, so
        // this picture is built hidden over the first one for the reveal to fade in. Later visits
        // build it visible.
        solution_ = addPicture("solution2", "vh_alchemy2_solution2.jpg", kWindow,
                               placed && slotTrue(slot::windowSolutionShown));
        eng::Image* kit = addPicture("kit", "vh_alchemy2_bugkit.jpg", kKit, !slotTrue(slot::bugKitTaken));
        addPicture("board", "vh_alchemy2_floorboard.jpg", kBoard, slotTrue(slot::floorboardPried));

        // The kit pointer is captured by value, because it is a local of the constructor and the
        // tap comes after that has returned.
        addSpot("bugkit", kKitSpot, [this, kit] {
            takeStep({.item = item::insectKit,
                      .slot = slot::bugKitTaken,
                      .hint = hint::takeInsectKit,
                      .picture = kit,
                      .message = row::kitTaken});
        });
        // Depends on the star alone, so the close-up opens both before and after the board is
        // pried up.
        addExit("floorboard", kBoardSpot, "vh_closeup_floorboard", [this] { return !slotTrue(slot::star2Taken); });
        addExit("window", kWindowSpot, "vh_closeup_stainedglasswindow",
                [this] { return !slotTrue(slot::stainedGlassPlaced); });
        addBackStrip("vh_alchemy1");

        // The hold must be released when the fade ends, here 1000 ms after it starts. The inner
        // lambda is mutable because release() acts on its own captured copy, and it releases
        // before the note is taken.
        reveal(slot::stainedGlassPlaced, slot::windowSolutionShown, kRevealDelay, [this](Hold h) {
            fadeTo(solution_, 1, back::kRevealMs, 0, [this, h]() mutable {
                h.release();
                takeNote("page7");
            });
        });
        finishBuild();
    }

private:
    eng::Image* solution_ = nullptr;
};

// ==== The portal plaza ========================================================================

namespace plaza {
// The inner spot shares the arch's centre but is 40 pixels smaller each way; vortex layers 5 and 6
// use it, layers 1 to 4 the whole arch.
constexpr Spot kArch{480, 260, 240, 300}, kInner{480, 260, 200, 260}, kRainbow{760, 140, 300, 200},
    kHole{480, 480, 120, 60}, kFireflies{700, 330, 78, 98};
constexpr Sheet kFireflySheet{"vh_imagesheet_diablo_fireflies.png", 78, 98, 29, 800, 300};
constexpr double kFireflyScale = 1.2;
constexpr Spot kChasmPath{100, 330, 200, 400}, kVortex{480, 260, 240, 300}, kGround{480, 470, 240, 100},
    kLibraryPath{820, 330, 240, 400}, kFirefliesSpot{640, 330, 200, 160}, kRainbowSpot{800, 160, 280, 180};
// The opening, in ms from the ring's use.
constexpr double kLayer5From = 0.6, kLayer6Alpha = 0.2, kLayer6Turn = 20, kSpin = 0.5;
}  // namespace plaza

class PortalPlaza : public VhLocation {
public:
    static constexpr const char* kName = "vh_diablo";
    explicit PortalPlaza(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace plaza;
        const bool open = slotTrue(slot::vortexOpen), caught = slotTrue(slot::firefliesCaught);
        addBackground();
        // Pictures are numbered from 1 and the array from 0, so vortex5 is layers_[4] and vortex6
        // is layers_[5]. All six start hidden.
        for (int k = 1; k <= 4; ++k)
            layers_[k - 1] = addPicture("vortex" + std::to_string(k), "vh_diablo_vortex" + std::to_string(k) + ".jpg",
                                        kArch, false);
        for (int k = 5; k <= 6; ++k)
            layers_[k - 1] = addPicture("vortex" + std::to_string(k), "vh_diablo_vortex" + std::to_string(k) + ".png",
                                        kInner, false);
        // Additive blending lets the top layer brighten the ones beneath instead of covering them.
        layers_[5]->blendMode = eng::BlendMode::Add;
        // A vortex opened on an earlier visit is shown at once without the opening: layer 5 in
        // full and layer 6 at the alpha its glow ends on. Layers 1 to 4 stay hidden.
        if (open) {
            layers_[4]->alpha = 1;
            layers_[5]->alpha = kLayer6Alpha;
        }
        addPicture("rainbowarc", "vh_diablo_rainbow.jpg", kRainbow, rainbowStands());
        hole_ = addPicture("hole", "vh_diablo_hole.png", kHole, slotTrue(slot::holeDug));
        fireflies_ = addSprite("swarm", kFireflySheet, {{.name = "normal", .start = 1, .count = 29, .time = 1800}},
                               kFireflies);
        fireflies_->blendMode = eng::BlendMode::Add;
        fireflies_->xScale = fireflies_->yScale = kFireflyScale;
        // The swarm is built even when caught, hidden and not playing, so fireflies_ can be used
        // without a null check.
        if (caught) {
            fireflies_->alpha = 0;
        } else {
            fireflies_->play();
        }

        addExit("chasmpath", kChasmPath, "vh_chasm");
        addSpot("vortex", kVortex, [this] { vortex(); });
        addSpot("ground", kGround, [this] { ground(); });
        addExit("librarypath", kLibraryPath, "vh_outside_library");
        // Caught or not, the fireflies' patch keeps its taps from the ways beneath.
        addStoppingSpot("fireflies", kFirefliesSpot, [this] { fireflies(); });
        addSpot(
            "rainbow", kRainbowSpot, [this] {
                if (rainbowStands()) popText(row::rainbow);
            },
            [this] { return rainbowStands(); });
        addBackStrip("vh_outside_alchemy");

        // The spin is started once per build, either here or at the end of openVortex(), which
        // runs only if the slot was unset. A second start would double the speed.
        if (open) startSpin();
        finishBuild();
    }

private:
    // True from the machine being switched on until the star is taken. It reads the slots at each
    // call, so the picture, the tap and its condition share one rule.
    bool rainbowStands() const { return slotTrue(slot::rainbowMachineOn) && !slotTrue(slot::star3Taken); }

    // The first successful use of the ring opens the vortex; taps after that travel. The ring is
    // the only item used in this plaza with keep set.
    void vortex() {
        if (!slotTrue(slot::vortexOpen)) {
            useStep(row::vortexClosed, Use{.item = item::magicRing,
                                           .slot = slot::vortexOpen,
                                           .hint = hint::openVortex,
                                           .keep = true,
                                           .then = [this] { openVortex(); }});
            return;
        }
        // Checked before the hint and the sound, so if that scene is not registered the tap has no
        // effect at all.
        if (!shell().registry.has("vh_intro1")) return;
        if (hintOpen(hint::travelHome)) retireHint(hint::travelHome);
        playSFX("sfx_vh_travel_portal");
        goTo("vh_intro1");
    }

    // The first use of the shovel digs the hole; from then on the same spot leads to its close-up,
    // whatever is held.
    void ground() {
        if (slotTrue(slot::holeDug)) {
            goTo("vh_closeup_hole", plaza::kGround.centre());
            return;
        }
        useStep(0, Use{.item = item::shovel,
                       .slot = slot::holeDug,
                       .hint = hint::digHole,
                       .sound = "sfx_vh_dig_hole",
                       .message = row::holeDug,
                       .then = [this] { hole_->alpha = 1; }});
    }

    // The kit is swapped for the caught fireflies, so the early return keeps a later tap from
    // asking for it again.
    void fireflies() {
        if (slotTrue(slot::firefliesCaught)) return;
        useStep(row::firefliesEmpty, Use{.item = item::insectKit,
                                         .slot = slot::firefliesCaught,
                                         .hint = hint::catchFireflies,
                                         .swapTo = item::fireflies,
                                         .sound = "sfx_takeitem",
                                         .message = row::firefliesCaught,
                                         .then = [this] {
                                             // Leaves the swarm as the constructor builds it once
                                             // caught: hidden and not running.
                                             fireflies_->alpha = 0;
                                             fireflies_->pause();
                                         }});
    }

    // The portal opens in 2.9 s, shaking, with busy held.
    void openVortex() {
        using namespace plaza;
        // The copy captured by the glow's completion ends this hold, at 2400 + 500 = 2900 ms. That
        // tween must therefore always be started.
        Hold h = hold();
        playSFX("sfx_vh_portal");
        startShake();
        eng::Image* l5 = layers_[4];
        eng::Image* l6 = layers_[5];
        // Shrunk while still invisible, so that the elastic growth below has a size to start from.
        l5->xScale = l5->yScale = kLayer5From;
        // Times in ms: layer 1 appears from 0 to 200; layer 2 flickers, coming in at 300, cut off
        // from 450 to 500 and back from 600 to 800; layer 3 follows from 800 to 1000 and layer 4
        // from 1000 to 2000.
        fadeTo(layers_[0], 1, 200);
        fadeTo(layers_[1], 1, 200, 300);
        fadeTo(layers_[1], 0, 50, 450);
        fadeTo(layers_[1], 1, 200, 600);
        fadeTo(layers_[2], 1, 200, 800);
        fadeTo(layers_[3], 1, 1000, 1000);
        eng::Tween grow;
        // Runs from 2200 to 4200 ms, so layer 5 is still springing into place for 1300 ms after
        // the hold is released.
        grow.delay = 2200;
        grow.time = 2000;
        grow.easing = eng::easing::outElastic;
        grow.xScale = grow.yScale = 1;
        grow.alpha = 1;
        tween(l5, grow);
        eng::Tween glow;
        glow.delay = 2400;
        glow.time = 500;
        glow.alpha = kLayer6Alpha;
        glow.rotation = kLayer6Turn;
        // The spin starts only when this tween has finished turning layer 6, so the two never set
        // its rotation at the same time, and it carries on from 20 without a jump.
        glow.onComplete = [this, h]() mutable {
            h.release();
            startSpin();
            stopShake();
        };
        tween(l6, glow);
    }

    void startSpin() {
        // The step is added per frame, not per unit of time, so the speed follows the frame rate.
        everyFrame([this] { layers_[5]->rotation += plaza::kSpin; });
    }

    // The constructor fills all six entries before startSpin() or a tap can use them.
    eng::Image* layers_[6] = {};
    eng::Image* hole_ = nullptr;
    eng::Sprite* fireflies_ = nullptr;
};

}  // namespace

// No names are passed here; exits refer to these scenes by the strings in kName, so the two must
// agree.
void registerAlchemy(shell::SceneRegistry& registry) {
    addLocation<OutsideAlchemy>(registry);
    addLocation<AlchemyFront>(registry);
    addLocation<AlchemyBack>(registry);
    addLocation<PortalPlaza>(registry);
}

}  // namespace vh
