// The garden hub between the planetarium square, the fountain corner and the blacksmith's yard:
// small pictures of what changed nearby, and the flower shield, which opens once the jeweled
// flower sits in its case and leaves a red flower floating there to be taken.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int redFlowerTaken = 59;
}  // namespace row

namespace garden {
constexpr Spot kLittleJewel{600, 380, 60, 60}, kLittleManhole{200, 300, 70, 40}, kLittleDoor{480, 250, 60, 80},
    kFountain{180, 240, 120, 120};
// Each 168 x 202 frame with its border of 1 on every side fills a 170 x 204 cell, so the 1020 x
// 1020 sheet holds 6 columns by 5 rows, of which 26 cells are used.
constexpr Sheet kShield{"vh_imagesheet_garden_flowershield.jpg", 168, 202, 26, 1020, 1020};
constexpr Spot kShieldAt{600, 360, 168, 202};
constexpr Spot kGlow{600, 350, 0, 0}, kFlower{600, 350, 90, 90};
constexpr double kGlowScale = 0.7;
constexpr double kOpenAt = 1000, kOpenMs = 800, kGlowInMs = 200;
constexpr double kGlow1Turn = 0.3, kGlow2Turn = -0.2, kSink = 0.1;
// The case acts in place, so it must clear the exits: it spans x 500 to 700 and y 280 to 480,
// below the upper middle spot (ending at y 270) and above the back strip (starting at y 540).
constexpr Spot kUpperLeft{180, 220, 260, 260}, kUpperMiddle{440, 180, 220, 180}, kFlowerCase{600, 380, 200, 200};
}  // namespace garden

class Garden : public VhLocation {
public:
    static constexpr const char* kName = "vh_garden";
    explicit Garden(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace garden;
        // Read before reveal() below sets the opened slot, so on the visit that plays the opening
        // these still describe the closed shield and the flower starts hidden.
        const bool placed = slotTrue(slot::jeweledFlowerPlaced), opened = slotTrue(slot::flowerShieldOpened);
        const bool floating = opened && !slotTrue(slot::redFlowerTaken);
        addBackground();
        if (placed) addPicture("littlejewel", "vh_garden_littlejewel.jpg", kLittleJewel);
        if (slotTrue(slot::manholeUnlocked)) addPicture("littlemanhole", "vh_garden_littlemanhole.jpg", kLittleManhole);
        if (slotTrue(slot::blacksmithDoorOpen)) addPicture("littledoor", "vh_garden_littledoor.jpg", kLittleDoor);
        if (slotTrue(slot::pipePuzzleSolved)) addPicture("fountain", "vh_garden_fountain.jpg", kFountain);
        shield_ = addSprite("flowershield", kShield, {{.name = "normal", .start = 1, .count = 26, .time = kOpenMs,
                                                       .loopCount = 1}},
                            kShieldAt);
        shield_->alpha = placed && opened ? 0 : 1;
        // One group carries glows and flower, so the bobbing moves them together and the take
        // hides them together.
        float_ = addLayer("floatgroup");
        glow2_ = addPicture("orbglow2", "vh_shrine1_orbglow2.png", kGlow, floating, float_);
        glow1_ = addPicture("orbglow1", "vh_shrine1_orbglow1.png", kGlow, floating, float_);
        for (eng::Image* g : {glow1_, glow2_}) g->xScale = g->yScale = kGlowScale;
        flower_ = addPicture("flower", "vh_garden_flower.png", kFlower, floating, float_);

        addExit("upperleft", kUpperLeft, "vh_fountain");
        addExit("uppermiddle", kUpperMiddle, "vh_outside_blacksmith");
        addSpot("flowercase", kFlowerCase, [this] { flowerCase(); });
        addBackStrip("vh_outside_planetarium");

        // Either the opening plays and starts the float itself, or the shield was already open and
        // the next line starts it; the two cases exclude each other.
        reveal(slot::jeweledFlowerPlaced, slot::flowerShieldOpened, kOpenAt, [this](Hold h) { openShield(h); });
        if (floating) startFloat();
        finishBuild();
    }

    bool floating() const { return floatStep_ != 0; }

private:
    void flowerCase() {
        if (!slotTrue(slot::jeweledFlowerPlaced)) {
            goTo("vh_closeup_flower", garden::kFlowerCase.centre());
            return;
        }
        // The opened slot is already true while the shield is still moving; it is the reveal's
        // hold on busy that keeps a tap from taking the flower before it appears.
        if (!slotTrue(slot::flowerShieldOpened)) return;
        if (takeStep({.item = item::redFlower,
                      .slot = slot::redFlowerTaken,
                      .hint = hint::takeRedFlower,
                      .picture = float_,
                      .message = row::redFlowerTaken})) {
            shield_->alpha = 0;
            stopFrame(floatStep_);
        }
    }

    void openShield(Hold h) {
        using namespace garden;
        shield_->setSequence("normal");
        shield_->play();
        // Waits as long as the sprite sequence runs, so kOpenMs must serve both. The flower
        // appears at once as the shield vanishes, and only the glows fade in.
        after(kOpenMs, [this, h]() mutable {
            h.release();
            flower_->alpha = 1;
            shield_->alpha = 0;
            for (eng::Image* g : {glow1_, glow2_}) fadeTo(g, 1, kGlowInMs);
            startFloat();
        });
    }

    // Sinks and rises once every 120 frames while the glows turn.
    void startFloat() {
        floatStep_ = everyFrame([this] {
            glow1_->rotation += garden::kGlow1Turn;
            glow2_->rotation += garden::kGlow2Turn;
            // A step of pi / 60 makes a full sine cycle in 120 frames. The sine is added to y as a
            // speed, so the group sinks about 3.8 points over the first 60 frames, then returns to
            // its starting height.
            phase_ += std::numbers::pi / 60;
            float_->y += garden::kSink * std::sin(phase_);
        });
    }

    eng::Sprite* shield_ = nullptr;
    eng::Group* float_ = nullptr;
    eng::Image* glow1_ = nullptr;
    eng::Image* glow2_ = nullptr;
    eng::Image* flower_ = nullptr;
    // Zero until the float starts, which is how floating() tells.
    eng::ListenerHandle floatStep_ = 0;
    double phase_ = 0;
};

}  // namespace

void registerGarden(shell::SceneRegistry& registry) { addLocation<Garden>(registry); }

}  // namespace vh
