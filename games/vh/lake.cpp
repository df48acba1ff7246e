// The lake past the library: a rocking boat that takes the oars and rows over, the symbol wheel
// in the roots, and glowing star 3 in the water while the rainbow stands. On the island the
// conch raises it out of the lake and the octopus opens its cave; in the cave the pedestal
// trades the ring for the mirror shard, after which the cave shows its other face. The lake's
// water loop goes on over the boat both ways and into the lake's close-ups; the island fades
// it for its close-ups and the cave, and the cave fades it again as it is left.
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
constexpr int boatEmpty = 84, islandTooFar = 85, oarsPlaced = 86, conchSpot = 87;
}  // namespace row

// The lakeside and the island both start this loop, and one shared name keeps them on the same
// sound.
constexpr const char* kLakeLoop = "sfx_vh_lakeside_water";

// ==== The lakeside ============================================================================

namespace lakeside {
constexpr Spot kWheel{190, 470, 160, 110};
// Three frames of 931 by 339, one below the other, fill 1017 of the sheet's 1024 rows. The count
// must agree with the sprite's animation.
constexpr Sheet kWater{"vh_imagesheet_lakesidewater2.png", 931, 339, 3, 933, 1024};
constexpr Spot kWaterAt{520, 400, 931, 339};
constexpr double kWaterAlpha = 0.6;
constexpr eng::Vec2 kBoatRest{560, 505};
// Both are relative to the group standing at the boat's rest place, so the oars' -10 puts them at
// y 495 on the stage.
constexpr Spot kBoat{0, 0, 280, 110}, kOars{0, -10, 260, 80};
constexpr Spot kRainbow{620, 230, 672, 546};
constexpr double kRockMs = 1000, kRockDip = 2;
constexpr Spot kRoots{190, 470, 220, 150}, kBoatSpot{560, 495, 300, 120}, kIsland{650, 290, 240, 110},
    kLakeWater{330, 370, 300, 110};
}  // namespace lakeside

// The oars in the boat are the key to the far shore: until they are placed, the boat spot asks for
// them and the island spot only answers with a message. Afterwards both spots row over.
class Lakeside : public VhLocation {
public:
    static constexpr const char* kName = "vh_lakeside";
    explicit Lakeside(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace lakeside;
        addBackground();
        addPicture("symbolwheel", "vh_lakeside_symbolwheel.jpg", kWheel, !slotTrue(slot::symbolWheelTaken));
        eng::Sprite* water =
            addSprite("water", kWater, {{.name = "normal", .start = 1, .count = 3, .time = 500}}, kWaterAt);
        water->alpha = kWaterAlpha;
        water->play();
        boat_ = boatGroup("boat", "vh_lakeside_boatmask.jpg", "vh_lakeside_boat.png", kBoat, true);
        // The oars have their own group and mask but share the boat's rest place, and they are
        // rocked even while hidden, so they are already in step when placed.
        oars_ = boatGroup("oars", "vh_lakeside_oarmask.jpg", "vh_lakeside_boatoars.png", kOars,
                          slotTrue(slot::oarsInBoat));
        // The group's one child is the oars picture. It is kept so that boat can show it without
        // rebuilding the scene.
        oarsPicture_ = oars_->child(0);
        rainbow_ = addPicture("rainbow", "vh_lakeside_rainbow.png", kRainbow, rainbowStands());

        addExit("treeroots", kRoots, "vh_closeup_treeroots", [this] { return !slotTrue(slot::symbolWheelTaken); });
        addSpot("boatspot", kBoatSpot, [this] { boat(); });
        // The name row is both a namespace and a method in this class. Before a double colon the
        // compiler looks for namespaces and types only, so row::islandTooFar and row(kIsland) do
        // not clash.
        addSpot("island", kIsland, [this] {
            if (slotTrue(slot::oarsInBoat))
                row(kIsland);
            else
                popText(row::islandTooFar);
        });
        addExit("lakewater", kLakeWater, "vh_closeup_lakewater", [this] { return rainbowStands(); });
        // The empty braces leave the condition out so that the leave mode can be given. This exit
        // fades the water, while rowing over and the two close-up exits name no mode.
        addExit("back", {kStripX, kStripY, kStripW, kStripH}, "vh_outside_library", {}, Leave::FadeLoopSound);

        startLoopSound(kLakeLoop);
        ambientLoop([this](const std::function<void()>& again) { rockBoat(again); });
        if (slotTrue(slot::star3Taken) && !slotTrue(slot::lakeRainbowCleared)) {
            setSlot(slot::lakeRainbowCleared, true);
            saveGameData();
            after(500, [this] { rainbow_->alpha = 0; });
        }
        finishBuild();
    }

private:
    bool rainbowStands() const { return slotTrue(slot::rainbowMachineOn) && !slotTrue(slot::star3Taken); }

    // The boat (or the oars) in a group of its own at the rest place, inside its masked layer.
    eng::Group* boatGroup(const std::string& thing, const char* mask, const char* file, Spot at, bool shown) {
        // The mask sits on the outer layer and stays still while the inner group rocks beneath it.
        eng::Group* layer = addMaskedLayer(thing + "layer", mask);
        eng::Group* g = addLayer(thing + "group", layer);
        g->x = lakeside::kBoatRest.x;
        g->y = lakeside::kBoatRest.y;
        addPicture(thing, file, at, shown, g);
        return g;
    }

    void boat() {
        if (slotTrue(slot::oarsInBoat)) {
            row(lakeside::kBoatSpot);
            return;
        }
        // Placing the oars sets the slot and then shows the picture, so the next press on the boat
        // takes the branch above and rows.
        useStep(row::boatEmpty, Use{.item = item::oars,
                                    .slot = slot::oarsInBoat,
                                    .hint = hint::placeOars,
                                    .sound = "sfx_vh_place_oars",
                                    .message = row::oarsPlaced,
                                    .then = [this] { oarsPicture_->alpha = 1; }});
    }

    // Over to the island, the lake's loop going on.
    void row(Spot from) {
        // Both ways of setting off come through here, so the hint is retired whichever spot was
        // pressed.
        retireHint(hint::rowToIsland, true);
        playSFX("sfx_vh_paddle_boat");
        goTo("vh_island1", from.centre());
    }

    // One rocking of two seconds: down to y 507 with a tilt one way, then up to 503 with a tilt
    // the other way. From the second round on it starts at 503, where the last one ended.
    void rockBoat(const std::function<void()>& again) {
        using namespace lakeside;
        // Drawn once before the loop, so boat and oars tilt by the same amounts and the oars do
        // not slide about in the boat.
        const double a = randomMs(1, 3), b = randomMs(1, 3);
        for (eng::Group* g : {boat_, oars_}) {
            eng::Tween sink;
            sink.time = kRockMs;
            sink.easing = eng::easing::inQuad;
            sink.y = kBoatRest.y + kRockDip;
            sink.rotation = a;
            tween(g, sink);
            eng::Tween rise;
            rise.delay = kRockMs;
            rise.time = kRockMs;
            rise.easing = eng::easing::outQuad;
            rise.y = kBoatRest.y - kRockDip;
            rise.rotation = -b;
            // Only the boat's tween asks for the next round. If the oars' did too, each round
            // would start two more.
            if (g == boat_) rise.onComplete = again;
            tween(g, rise);
        }
    }

    eng::Group* boat_ = nullptr;
    eng::Group* oars_ = nullptr;
    eng::DisplayObject* oarsPicture_ = nullptr;
    eng::Image* rainbow_ = nullptr;
};

// ==== The island ==============================================================================

namespace island {
constexpr Spot kPanelOpen{250, 420, 220, 160};
// Before the conch is blown the riser sits 270 below its place, inside the masked layer that
// limits what is seen of it.
constexpr double kRaisedY = kStageCY, kSunk = 270;
constexpr Spot kRiser{kStageCX, kRaisedY, 1136, 726}, kSand{kStageCX, 470, 1136, 220};
constexpr Spot kGlow{250, 420, 220, 220};
constexpr Spot kCave{560, 330, 180, 170};
// Each door is 90 wide; side by side they span x 470 to 650, exactly the width of the cave
// picture.
constexpr Spot kDoor1{515, 330, 90, 170}, kDoor2{605, 330, 90, 170};
constexpr double kDoorSlide = 80;
// Eight frames of 126 fill 1008 of the sheet's 1024 rows, and the picture is then stretched to
// 1440 across.
constexpr Sheet kWater{"vh_imagesheet_island1water.jpg", 1022, 126, 8, 1024, 1024};
constexpr Spot kWaterAt{kStageCX, 575, 1440, 178};
constexpr double kSandRise = 100;
constexpr Spot kPanel{250, 420, 220, 160}, kConch{560, 360, 320, 230}, kCaveSpot{560, 330, 180, 170},
    kBoatSpot{830, 520, 220, 90};
}  // namespace island

// Three states follow one another: sunk, risen with closed doors, and risen with an open cave. The
// conch brings the first change and the solved octopus the second. Each is played once, and the
// finished state is what later visits build.
class Island : public VhLocation {
public:
    static constexpr const char* kName = "vh_island1";
    explicit Island(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace island;
        // Taken before the reveal, so a visit that opens the cave is still built with its doors
        // shut.
        const bool risen = slotTrue(slot::islandRisen), open = slotTrue(slot::caveDoorsOpen);
        addBackground();
        addPicture("shellpuzzleopen", "vh_island1_shellpuzzleopen.jpg", kPanelOpen, slotTrue(slot::shellsSolved));
        eng::Group* rising = addMaskedLayer("risinglayer", "vh_island1_mask1.jpg");
        riser_ = addPicture("riser", "vh_island1_riser.png", kRiser, true, rising);
        if (!risen) riser_->y = kRaisedY + kSunk;
        sand_ = addPicture("sand", "vh_island1_sand.png", kSand, true, rising);
        glow_ = addPicture("shellglow", "vh_island1_shellglow.png", kGlow, false);
        cave_ = addPicture("cave", "vh_island1_cave.jpg", kCave, open);
        eng::Group* doors = addMaskedLayer("doorlayer", "vh_island1_mask2.jpg");
        // Closed doors need a risen island, and on the visit that raises it this was already
        // decided as hidden.
        door1_ = addPicture("door1", "vh_island1_door1.png", kDoor1, risen && !open, doors);
        door2_ = addPicture("door2", "vh_island1_door2.png", kDoor2, risen && !open, doors);
        eng::Sprite* water =
            addSprite("water", kWater, {{.name = "normal", .start = 1, .count = 8, .time = 900}}, kWaterAt);
        water->play();

        addSpot("shellpanel", kPanel, [this] { shellPanel(); });
        addSpot("conch", kConch, [this] { conch(); });
        addSpot("cavespot", kCaveSpot, [this] {
            // The cave spot exists from the start and keeps quiet while the island is sunk.
            if (!slotTrue(slot::islandRisen)) return;
            goTo(slotTrue(slot::octopusSolved) ? "vh_island2" : "vh_closeup_octopus", kCaveSpot.centre(),
                 Leave::FadeLoopSound);
        });
        // Rowing back plays a sound of its own, so these are plain spots with a handler and are
        // then marked as exits.
        markExit(addSpot("boat", kBoatSpot, [this] { rowBack(kBoatSpot); }));
        // rowBack uses only the centre of what it is given, so the strip's width and height are
        // left out.
        markExit(addSpot("back", {kStripX, kStripY, kStripW, kStripH}, [this] { rowBack({kStripX, kStripY}); }));

        reveal(slot::octopusSolved, slot::caveDoorsOpen, 1000, [this](Hold h) { openCaveDoors(h); });
        startLoopSound(kLakeLoop);
        finishBuild();
    }

private:
    void shellPanel() {
        // The panel leads to the puzzle, then to the piano key behind it, and does nothing once
        // the key is taken.
        if (!slotTrue(slot::shellsSolved))
            goTo("vh_closeup_shellpuzzle", island::kPanel.centre(), Leave::FadeLoopSound);
        else if (!slotTrue(slot::pianoKeyTaken))
            goTo("vh_closeup_shellpuzzle2", island::kPanel.centre(), Leave::FadeLoopSound);
    }

    void conch() {
        // Once the island is up the conch is no longer asked for. The slot is the same one useStep
        // sets, so the rising cannot be started twice.
        if (slotTrue(slot::islandRisen)) return;
        useStep(row::conchSpot, Use{.item = item::conchShell,
                                    .slot = slot::islandRisen,
                                    .hint = hint::blowConch,
                                    .sound = "sfx_vh_conch_rising_island",
                                    .then = [this] { raiseIsland(); }});
    }

    void rowBack(Spot from) {
        playSFX("sfx_vh_paddle_boat");
        goTo("vh_lakeside", from.centre());
    }

    // The doors stay hidden on this visit: they stand in the doorway from the next build.
    void raiseIsland() {
        using namespace island;
        // The call comes from a finished item step, which passes no hold, so one is taken here and
        // released when the riser arrives.
        Hold h = hold();
        fadeTo(glow_, 1, 400);
        // Waits out the 400 ms of the first fade, then dims until 1400 ms, and only then does the
        // shaking begin, shortly before the riser starts at 1600.
        fadeTo(glow_, 0, 1000, 400, [this] { startShake(); });
        eng::Tween up;
        up.delay = 1000;
        up.time = 1500;
        // The sand swells from y 470 to 370 between 1000 and 2500 ms, ahead of the riser.
        up.y = kSand.y - kSandRise;
        tween(sand_, up);
        eng::Tween down;
        // Starts 100 ms after the sand has reached its top and settles until 5600 ms, a second
        // after the riser is in place and the hold is released.
        down.delay = 2600;
        down.time = 3000;
        down.y = kSand.y;
        tween(sand_, down);
        eng::Tween rise;
        rise.delay = 1600;
        rise.time = 3000;
        rise.y = kRaisedY;
        // At 4600 ms the longest part that the player must wait for is over.
        rise.onComplete = [this, h]() mutable {
            h.release();
            stopShake();
        };
        tween(riser_, rise);
    }

    void openCaveDoors(Hold h) {
        playSFX("sfx_vh_open_cave");
        // The cave was built hidden because the doors were shut, so it has to be shown before they
        // part.
        cave_->alpha = 1;
        startShake();
        eng::Tween left;
        left.time = 1000;
        left.x = door1_->x - island::kDoorSlide;
        tween(door1_, left);
        eng::Tween right;
        right.time = 1000;
        right.x = door2_->x + island::kDoorSlide;
        // The doors move 80 apart in the same second, so the end of one stands for both, and the
        // hold is released once.
        right.onComplete = [this, h]() mutable {
            h.release();
            stopShake();
        };
        tween(door2_, right);
    }

    eng::Image* riser_ = nullptr;
    eng::Image* sand_ = nullptr;
    eng::Image* glow_ = nullptr;
    eng::Image* cave_ = nullptr;
    eng::Image* door1_ = nullptr;
    eng::Image* door2_ = nullptr;
};

// ==== The cave ================================================================================

namespace cave {
constexpr Spot kRing{480, 360, 80, 60};
// Twice the size of a frame, which is 510 by 152.
constexpr Spot kWaterAt{kStageCX, 560, 1020, 304};
constexpr Spot kWall{190, 290, 260, 320}, kPedestal{480, 390, 200, 220};
constexpr double kWaterDelayMs = 590, kWaterInMs = 500;
constexpr int kDripMinMs = 2000, kDripMaxMs = 3500;
}  // namespace cave

// The placed mirror shard swaps the background and the water together. It also closes the
// pedestal, while the wall's close-up is open until it has been seen once.
class Cave : public VhLocation {
public:
    static constexpr const char* kName = "vh_island2";
    explicit Cave(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace cave;
        const bool shard = slotTrue(slot::mirrorShardPlaced);
        addBackground(shard ? "vh_island3_bg.jpg" : "");
        addPicture("ring", "vh_island2_ring.png", kRing, !slotTrue(slot::magicRingTaken));
        // Only the file differs between the two faces. Both sheets must therefore hold twelve
        // frames of the same size, which the fixed numbers here rely on.
        const Sheet sheet{shard ? "vh_imagesheet_island3water.jpg" : "vh_imagesheet_island2water.png", 510, 152, 12,
                          1024, 924};
        water_ = addSprite("water", sheet, {{.name = "normal", .start = 1, .count = 12, .time = 900}}, kWaterAt);
        // The water already runs while unseen and fades in from 590 to 1090 ms.
        water_->alpha = 0;
        water_->play();
        fadeTo(water_, 1, kWaterInMs, kWaterDelayMs);

        addExit("cavewall", kWall, "vh_closeup_cavewall", [this] { return !slotTrue(slot::caveWallSeen); });
        addExit("pedestal", kPedestal, "vh_closeup_pedestal", [this] { return !slotTrue(slot::mirrorShardPlaced); });
        addBackStrip("vh_island1");

        ambientLoop([this](const std::function<void()>& again) {
            // The inner function runs after this one has returned, so it takes its own copy of
            // again and not the reference. The wait comes first, so entering the cave is not met
            // by a drip at once.
            after(randomMs(kDripMinMs, kDripMaxMs), [this, again] {
                playSFX("sfx_vh_cave_drip");
                again();
            });
        });
        finishBuild();
    }

    void cleanUp() override {
        // The sprite is touched only while the scene is alive. The base class's cleanup comes
        // last, after the water has been paused.
        if (alive()) {
            water_->pause();
            fadeLoopSound();
        }
        VhLocation::cleanUp();
    }

private:
    eng::Sprite* water_ = nullptr;
};

}  // namespace

// Lakeside, island and cave reach one another by scene name, so all three have to be registered.
void registerLake(shell::SceneRegistry& registry) {
    addLocation<Lakeside>(registry);
    addLocation<Island>(registry);
    addLocation<Cave>(registry);
}

}  // namespace vh
