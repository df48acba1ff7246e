// The devices fed with items in more than one step: the mortar, the colour machine, the writing
// desk, the blueprints and their compass circle, the star bookcase, the crate under its clutter,
// the balloon's basket and the closed fire control. Each step is gated by the slots of the steps
// before it, and each slot is saved as its step starts, so a device always shows the stage it
// has reached and no animation plays twice.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/closeup_frame.h"
#include "games/vh/closeups.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

// ==== The mortar ================================================================================

namespace mortar {
constexpr int kLook = 60, kPowderTaken = 61;
// Centre and size of each picture. The powder shares the petals' middle closely, so that it
// appears in their place.
constexpr Spot kPestle{560, 250, 110, 300}, kPetals{480, 380, 200, 90}, kPowder{480, 390, 220, 90},
    kShadow{480, 470, 420, 110};
constexpr Spot kBowl{480, 380, 420, 260}, kPowderSpot{480, 390, 260, 120};
constexpr double kLift = 160, kPetalsDrop = 80, kPetalsSink = 20;
// Seven strokes of 500 ms starting at 1000 end at 4500, the moment grind begins to fade the powder
// in. Changing the count or length of the strokes means moving that fade too.
constexpr double kStrokesFrom = 1000, kStrokeMs = 500;
constexpr double kStrokeTilts[7] = {20, -60, 20, -60, 20, -60, 0};  // the last one at rest
}  // namespace mortar

// Two stages share the bowl: grinding the flower, then taking the powder. The two spots overlap,
// and their guards read redFlowerGround in opposite senses, so each stays quiet during the other's
// stage.
class Mortar : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_mortar";
    explicit Mortar(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace mortar;
        addBackground();
        eng::Group* bowl = addMaskedLayer("mortarlayer", "vh_closeup_mortar_mask.jpg");
        pestle_ = addPicture("pestle", "vh_closeup_mortar_pestle.png", kPestle, true, bowl);
        pestle_->anchorY = 0.9;  // it turns about its head, in the bowl
        petals_ = addPicture("petals", "vh_closeup_mortar_petals.png", kPetals, false, bowl);
        // A bowl built after the grinding shows just the powder, and an emptied one shows neither
        // powder nor petals. The petals appear only through grind.
        powder_ = addPicture("powder", "vh_closeup_mortar_powder.jpg", kPowder,
                             slotTrue(slot::redFlowerGround) && !slotTrue(slot::redPowderTaken));
        addPicture("shadow", "vh_closeup_mortar_shadow.png", kShadow);
        addSpot("bowl", kBowl, [this] {
            if (slotTrue(slot::redFlowerGround)) return;
            useStep(kLook, Use{.item = item::redFlower,
                               .slot = slot::redFlowerGround,
                               .hint = hint::grindRedFlower,
                               .then = [this] { grind(); }});
        });
        addSpot("powderspot", kPowderSpot, [this] {
            if (!slotTrue(slot::redFlowerGround)) return;
            takeStep({.item = item::redPowder,
                      .slot = slot::redPowderTaken,
                      .hint = hint::takeRedPowder,
                      .picture = powder_,
                      .message = kPowderTaken});
        });
    }

private:
    // Plays the grinding once the flower has been used. The pestle lifts by 500 ms, the petals
    // fall in from 700 to 1000, and the strokes then start. The hold lasts until the powder is
    // fully visible at 4700 ms.
    void grind() {
        using namespace mortar;
        Hold h = hold();
        playSFX("sfx_vh_grind_flower");
        // Tween targets are absolute, so the resting height is read before the lift; the strokes
        // bring the pestle back to it.
        const double restY = pestle_->y;
        tween(pestle_, {.time = 500, .y = restY - kLift});
        for (int i = 0; i < 7; ++i)
            tween(pestle_, {.time = kStrokeMs, .delay = kStrokesFrom + kStrokeMs * i, .y = restY,
                            .rotation = kStrokeTilts[i]});
        const double petalsY = petals_->y;
        // The petals start 80 points above their place and become visible as they fall into it.
        petals_->y = petalsY - kPetalsDrop;
        tween(petals_, {.time = 300, .delay = 700, .y = petalsY, .alpha = 1});
        tween(petals_, {.time = 4000, .delay = 1500, .y = petalsY + kPetalsSink});
        fadeTo(powder_, 1, 200, 4500, [h]() mutable { h.release(); });
    }

    eng::Image* pestle_ = nullptr;
    eng::Image* petals_ = nullptr;
    eng::Image* powder_ = nullptr;
};

// ==== The colour machine ========================================================================

namespace colour {
constexpr int kHopperLook = 62, kHopperLoaded = 63, kMiddle = 64, kRight = 65, kJarEmpty = 66, kLocked = 67,
              kJarTaken = 68;
// The columns leave the handle and the jar uncovered, so each tap has one answer.
constexpr Spot kHopperColumn{180, 280, 240, 560}, kMiddleColumn{480, 190, 240, 380}, kRightColumn{815, 280, 170, 560},
    kHandleSpot{665, 420, 120, 80}, kJarSpot{480, 500, 220, 240};
constexpr Spot kHandle{600, 420, 120, 30}, kSpigotCover{480, 290, 80, 60}, kJar{480, 480, 220, 260};
constexpr Spot kPowderFrom{180, 40, 180, 80};
constexpr double kPowderSlide = 100;
// For bars, x and y give the anchor point. The falling and spigot streams hang from their top and
// grow downwards; the fill stands on y 520 and grows upwards.
constexpr Spot kFalling{180, 90, 10, 400}, kFill{180, 520, 200, 280}, kSpigot{480, 300, 8, 250};
constexpr double kStreamDrop = 150;
constexpr double kFlat = 0.001;  // a bar not yet grown
// The jar holds five units of 25 points, so its contents reach from y 540 up to 415.
constexpr double kJarBottom = 540, kUnit = 25, kLayerW = 200;
constexpr eng::Color kRed{1, 0, 0}, kOrange{1, 0.6, 0}, kGreen{0.4, 1, 0}, kBlue{0, 0.4, 1};
// The jar's contents from the bottom up: no yellow.
struct Layer {
    const char* thing;
    eng::Color colour;
    int units;
    // Equal to the layer's own height, 25 points a unit, so a layer begins one full height below
    // its place.
    double from;  // points below its place where it appears
    double at, ms;  // its rise, from the start of the fill
};
// The units are the jar's counts in the bottle puzzle: red 1, orange 2, green 1, blue 1. Each unit
// takes 500 ms and each layer starts as the one before it ends; orange runs from 1000 to 2000,
// green from 2000. Blue ends at 3000, which is kDrainAt.
constexpr Layer kLayers[] = {{"red", kRed, 1, 25, 500, 500},
                             {"orange", kOrange, 2, 50, 1000, 1000},
                             {"green", kGreen, 1, 25, 2000, 500},
                             {"blue", kBlue, 1, 25, 2500, 500}};
constexpr double kDrainAt = 3000, kDrainMs = 300, kDrainedScale = 0.1;
constexpr double kTurned = -40, kJerk = -5;
}  // namespace colour

// The slots carry the machine through powder loaded, jar filled and jar taken, and the constructor
// draws whichever stage they give. The hopper, handle and jar spots test the same slots again at
// the tap, since the stage can change while the view is open.
class ColourMachine : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_colormachine";
    explicit ColourMachine(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace colour;
        const bool loaded = slotTrue(slot::powderLoaded), filled = slotTrue(slot::jarFilled),
                   taken = slotTrue(slot::filledJarTaken);
        addBackground();
        handle_ = addPicture("handle", "vh_closeup_colormachine_handle.png", kHandle);
        handle_->anchorX = 0;  // it turns about its left end
        addPicture("spigotcover", "vh_closeup_colormachine_spigotcover.png", kSpigotCover);
        eng::Group* powderLayer = addMaskedLayer("powderlayer", "vh_closeup_colormachine_powdermask.jpg");
        powder_ = addPicture("powder", "vh_closeup_colormachine_powder.png", kPowderFrom, false, powderLayer);
        eng::Group* redLayer = addMaskedLayer("redlayer", "vh_closeup_colormachine_redmask.jpg");
        falling_ = addBar("fallingstream", kFalling, kRed, 0.5, 0, redLayer);
        falling_->yScale = kFlat;
        fill_ = addBar("redfill", kFill, kRed, 0.5, 1, redLayer);
        // A loaded machine is built with its hopper already full, as fillHopper leaves it.
        fill_->yScale = loaded ? 1 : kFlat;
        spigot_ = addBar("spigotstream", kSpigot, kRed, 0.5, 0);
        spigot_->alpha = 0;
        spigot_->yScale = kFlat;
        layers_ = addMaskedLayer("bottlelayer", "vh_closeup_colormachine_bottlemask.jpg");
        double bottom = kJarBottom;
        for (const Layer& l : kLayers) {
            const double h = kUnit * l.units;
            eng::RectShape* bar = addBar(l.thing, {kJar.x, bottom - h / 2, kLayerW, h}, l.colour, 0.5, 0.5, layers_);
            // The coloured bars are separate from the bottle picture, so they must be hidden along
            // with it once the jar has been taken.
            bar->alpha = filled && !taken ? 1 : 0;
            bars_.push_back(bar);
            // Stacks upwards: red is centred at 527.5, then orange at 490, green at 452.5 and blue
            // at 427.5.
            bottom -= h;
        }
        jar_ = addPicture("bottle", "vh_closeup_colormachine_bottle.png", kJar, !taken);

        addSpot("hoppercolumn", kHopperColumn, [this] { hopper(); });
        addLook("middlecolumn", kMiddleColumn, kMiddle);
        addLook("rightcolumn", kRightColumn, kRight);
        addSpot("handlespot", kHandleSpot, [this] { pull(); });
        addSpot("jarspot", kJarSpot, [this] { jar(); });
    }

private:
    // A loaded hopper answers with its own text and never reaches the step again.
    void hopper() {
        if (slotTrue(slot::powderLoaded)) {
            popText(colour::kHopperLoaded);
            return;
        }
        useStep(colour::kHopperLook, Use{.item = item::redPowder,
                                         .slot = slot::powderLoaded,
                                         .hint = hint::loadRedPowder,
                                         .then = [this] { fillHopper(); }});
    }

    // The powder slides for 1000 ms, the stream grows from 500 to 1000 and the level rises from
    // 800 to 2300. The stream drops away from 2100 to 2300, so its end, which releases the hold,
    // is also the end of the fill.
    void fillHopper() {
        using namespace colour;
        Hold h = hold();
        playSFX("sfx_vh_fill_red_hopper");
        powder_->alpha = 1;
        tween(powder_, {.time = 1000, .y = powder_->y + kPowderSlide});
        tween(falling_, {.time = 500, .delay = 500, .yScale = 1});
        tween(fill_, {.time = 1500, .delay = 800, .yScale = 1});
        tween(falling_, {.time = 200, .delay = 2100, .y = falling_->y + kStreamDrop, .onComplete = [h]() mutable {
                             h.release();
                         }});
    }

    // Without powder the handle jerks and springs back. With powder it turns first, and fillJar
    // starts when the turn is complete.
    void pull() {
        using namespace colour;
        if (!slotTrue(slot::powderLoaded)) {
            playSFX("sfx_vh_locked_color_machine");
            tween(handle_, {.time = 100, .rotation = kJerk});
            tween(handle_, {.time = 100, .delay = 100, .rotation = 0});
            popText(kLocked);
            return;
        }
        // One pull: the turn itself holds nothing, so a second tap during it must not pull again.
        if (slotTrue(slot::jarFilled) || turning_) return;
        // Covers the 300 ms before fillJar takes its hold and sets jarFilled. From then on the
        // slot keeps further pulls out.
        turning_ = true;
        retireHint(hint::pullColourHandle);
        tween(handle_, {.time = 300, .rotation = kTurned, .onComplete = [this] { fillJar(); }});
    }

    // The filled slot is saved before the show begins. The spigot stream reaches full length at
    // 500 ms, when the first layer starts to rise, and takes each layer's colour in turn.
    void fillJar() {
        using namespace colour;
        Hold h = hold();
        playSFX("sfx_vh_fill_alchemy_bottle");
        setSlot(slot::jarFilled, true);
        saveGameData();
        spigot_->alpha = 1;
        tween(spigot_, {.time = 500, .yScale = 1});
        for (size_t i = 0; i < bars_.size(); ++i) {
            const Layer& l = kLayers[i];
            eng::RectShape* bar = bars_[i];
            // The bar and its row are captured by value, because the callback runs after the loop
            // has moved on.
            after(l.at, [this, bar, l] {
                spigot_->fill = l.colour;
                // The constructor left the bar at its final height, so that height is read before
                // the bar is lowered to start its rise.
                const double place = bar->y;
                bar->alpha = 1;
                bar->y = place + l.from;
                tween(bar, {.time = l.ms, .y = place});
            });
        }
        // The bar is anchored at its top, so shrinking alone would pull its lower end up. Moving
        // it down by nine tenths of its 250 points, from 300 to 525, while it shrinks to 25, keeps
        // the lower end at 550 and the stream seems to run out.
        const double drained = spigot_->y + spigot_->height() * (1 - kDrainedScale);
        tween(spigot_, {.time = kDrainMs, .delay = kDrainAt, .y = drained, .yScale = kDrainedScale,
                        .onComplete = [this, h]() mutable {
                            h.release();
                            spigot_->alpha = 0;
                            // Cleared only now, well after jarFilled was set, so there is no
                            // moment when a second pull could start a second fill.
                            turning_ = false;
                            tween(handle_, {.time = 300, .rotation = 0});
                        }});
    }

    void jar() {
        if (slotTrue(slot::filledJarTaken)) return;
        // An unfilled jar cannot be taken. A successful take hides the bottle through its picture,
        // and the bars are then hidden here by hand.
        if (!slotTrue(slot::jarFilled)) {
            popText(colour::kJarEmpty);
            return;
        }
        // The satchel first, then the slot: the frame's take order.
        if (takeStep({.item = item::filledJar,
                      .slot = slot::filledJarTaken,
                      .hint = hint::takeFilledJar,
                      .picture = jar_,
                      .message = colour::kJarTaken}))
            for (eng::RectShape* b : bars_) b->alpha = 0;
    }

    eng::Image* handle_ = nullptr;
    eng::Image* powder_ = nullptr;
    eng::RectShape* falling_ = nullptr;
    eng::RectShape* fill_ = nullptr;
    eng::RectShape* spigot_ = nullptr;
    eng::Group* layers_ = nullptr;
    // In the order of kLayers; fillJar pairs the two by index.
    std::vector<eng::RectShape*> bars_;
    eng::Image* jar_ = nullptr;
    // Not saved: it matters only while this view is open.
    bool turning_ = false;
};

// ==== The writing desk ==========================================================================

namespace desk {
constexpr int kBare = 116, kDripped = 117, kWaxed = 118;
constexpr Spot kWax{480, 330, 160, 120}, kSeal{480, 330, 160, 120};
}  // namespace desk

// One spot over the whole view serves both steps, and the slots decide which item it asks for: the
// lit candle, then the stamp.
class Desk : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_desk";
    explicit Desk(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace desk;
        addBackground();
        eng::Image* wax = addPicture("white1", "vh_closeup_desk_white1.jpg", kWax, slotTrue(slot::deskWaxDripped));
        // Hidden on every build, as pressing the stamp shows it and leads straight on to the
        // library.
        eng::Image* seal = addPicture("white2", "vh_closeup_desk_white2.jpg", kSeal, false);
        addSpot("hotspot", kWholeView, [this, wax, seal] {
            if (!slotTrue(slot::deskWaxDripped)) {
                useStep(kBare, Use{.item = item::litWhiteCandle,
                                   .slot = slot::deskWaxDripped,
                                   .hint = hint::dripWax,
                                   .sound = "sfx_vh_drip_wax",
                                   .message = kDripped,
                                   .then = [wax] { wax->alpha = 1; }});
            } else if (!slotTrue(slot::deskOpened)) {
                useStep(kWaxed, Use{.item = item::waxStamp,
                                    .slot = slot::deskOpened,
                                    .hint = hint::pressWaxStamp,
                                    .sound = "sfx_vh_wax_seal_open_desk",
                                    .then = [this, seal] {
                                        seal->alpha = 1;
                                        // The second before leaving gives the player time to see
                                        // the seal.
                                        returnAfter(1000, "vh_library2");
                                    }});
            }
        });
    }
};

// ==== The blueprints ============================================================================

namespace blueprints {
constexpr int kBare = 147, kOverlaid = 148;
constexpr double kRadius = 260;
constexpr Spot kPlane{kStageCX, kStageCY, 800, 600};
constexpr double kWidened = 820.0 / 800;
// The four sways of 750 ms fill the arm's turn of 3000 ms exactly.
constexpr double kRiseMs = 1000, kChalkInMs = 300, kTurnMs = 3000, kSway = 20, kSwayMs = 750;
// The first plane turns until 1500 ms, and the second starts then. The second is made visible 10
// ms ahead, and the first is widened from 800 to 820 points just before the change.
constexpr double kWipeMs = 1500, kWidenAt = 1450, kSecondAt = 1490, kSecondTurnAt = 1500, kFlashMs = 10;
// The last glow starts at 2600 and takes 400 ms, so it finishes with the arm's turn at 3000.
// drawCircle ends its show on that glow.
constexpr double kGlowAt[6] = {300, 800, 1200, 1600, 2000, 2600};
constexpr double kGlowMs = 400, kChalkOutMs = 200;
}  // namespace blueprints

// The compass draws its circle by itself: the arm turns the chalk round while two white planes,
// each seen only through its half of the circle's line, sweep after it.
class Blueprints : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_blueprints";
    explicit Blueprints(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace blueprints;
        const bool drawn = slotTrue(slot::compassCircleDrawn);
        addBackground();
        overlay_ = addPicture("overlay", "vh_closeup_blueprints_overlay.jpg", kWholeView,
                              slotTrue(slot::overlayPlaced));
        for (int i = 0; i < 6; ++i) {
            // Six points 60 degrees apart, clockwise from the top. For i = 1 the offset from the
            // centre is about 225 to the right and 130 up.
            const double a = i * std::numbers::pi / 3;
            glows_[i] = addPicture("glow" + std::to_string(i + 1),
                                   "vh_closeup_blueprints_glow" + std::to_string(i + 1) + ".jpg",
                                   {kStageCX + kRadius * std::sin(a), kStageCY - kRadius * std::cos(a), 120, 120},
                                   drawn);
        }
        for (int i = 0; i < 2; ++i) {
            eng::Group* half = addMaskedLayer("circlelayer" + std::to_string(i + 1),
                                              "vh_closeup_blueprints_circlemask" + std::to_string(i + 1) + ".jpg");
            // The first covers the left half (its right edge on the centre), the second the right.
            planes_[i] = addBar("wipe" + std::to_string(i + 1), kPlane, {1, 1, 1}, i == 0 ? 1 : 0, 0.5, half);
            // A drawn circle is built in the state the animation leaves: both planes visible and
            // turned by 180 degrees, the first one widened as well.
            planes_[i]->alpha = drawn ? 1 : 0;
            planes_[i]->rotation = drawn ? 180 : 0;
        }
        if (drawn) planes_[0]->xScale = kWidened;
        // The chalk hangs from this layer, whose origin is the circle's centre. Once the chalk is
        // raised by the radius, turning the layer alone carries it round.
        arm_ = addLayer("arm");
        arm_->x = kStageCX;
        arm_->y = kStageCY;
        chalk_ = addPicture("chalk", "vh_closeup_blueprints_chalk.png", {0, 0, 60, 90}, false, arm_);
        addSpot("hotspot", kWholeView, [this] { tap(); });
    }

private:
    // The overlay has to lie in place before the compass is accepted. With both steps done, a tap
    // does nothing.
    void tap() {
        if (!slotTrue(slot::overlayPlaced)) {
            useStep(blueprints::kBare, Use{.item = item::transparentOverlay,
                                           .slot = slot::overlayPlaced,
                                           .hint = hint::layOverlay,
                                           .sound = "sfx_vh_overlay",
                                           .then = [this] { overlay_->alpha = 1; }});
        } else if (!slotTrue(slot::compassCircleDrawn)) {
            useStep(blueprints::kOverlaid, Use{.item = item::draftingCompass,
                                               .slot = slot::compassCircleDrawn,
                                               .hint = hint::drawCompassCircle,
                                               .then = [this] { drawCircle(); }});
        }
    }

    // The chalk rises from the centre to the top of the circle in 1000 ms; then the arm, planes
    // and glows start together. Times inside the callback count from that point, so the whole show
    // lasts 4000 ms.
    void drawCircle() {
        using namespace blueprints;
        Hold h = hold();
        playSFX("sfx_vh_compass_circle");
        fadeTo(chalk_, 1, kChalkInMs);
        tween(chalk_, {.time = kRiseMs, .easing = eng::easing::inOutQuad, .y = -kRadius});
        after(kRiseMs, [this, h] {
            tween(arm_, {.time = kTurnMs, .rotation = 360});
            // The chalk stays upright while the arm carries it round.
            upright_ = everyFrame([this] { chalk_->rotation = -arm_->rotation; });
            // Targets for the arm's x, not steps: the centre drifts 20 points right, back, 20 left
            // and back, ending where it began.
            const double sways[4] = {kSway, 0, -kSway, 0};
            for (int i = 0; i < 4; ++i) tween(arm_, {.time = kSwayMs, .delay = kSwayMs * i, .x = kStageCX + sways[i]});
            planes_[0]->alpha = 1;
            tween(planes_[0], {.time = kWipeMs, .rotation = 180});
            tween(planes_[0], {.time = kFlashMs, .delay = kWidenAt, .xScale = kWidened});
            fadeTo(planes_[1], 1, kFlashMs, kSecondAt);
            tween(planes_[1], {.time = kWipeMs, .delay = kSecondTurnAt, .rotation = 180});
            // Only the sixth glow carries the ending, so the hold is released and the page noted
            // once.
            for (int i = 0; i < 6; ++i)
                fadeTo(glows_[i], 1, kGlowMs, kGlowAt[i], i < 5 ? std::function<void()>{} : [this, h]() mutable {
                    h.release();
                    // The arm's turn ends this frame too: upright for the last time.
                    chalk_->rotation = -arm_->rotation;
                    // Without this the frame listener would go on setting the chalk's rotation
                    // after the circle is finished.
                    stopFrame(upright_);
                    fadeTo(chalk_, 0, kChalkOutMs);
                    takeNote("page10");
                });
        });
    }

    eng::Image* overlay_ = nullptr;
    eng::Image* glows_[6] = {};
    eng::RectShape* planes_[2] = {};
    eng::Group* arm_ = nullptr;
    eng::Image* chalk_ = nullptr;
    eng::ListenerHandle upright_ = 0;
};

// ==== The star bookcase =========================================================================

namespace bookcase {
constexpr int kLook = 100, kStarSet = 103;
constexpr Spot kShelf{480, 300, 600, 220};
constexpr int kStars[3] = {item::glowingStar1, item::glowingStar2, item::glowingStar3};
}  // namespace bookcase

// The three stars count alike, in any order and over several visits.
class Bookcase : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_bookcase";
    explicit Bookcase(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace bookcase;
        addBackground();
        // The slot holds a count from 0 to 3, not which stars were placed; the satchel tells which
        // are left.
        const int placed = readCounter(slot::starsPlaced);
        // At most one picture is visible, the one for the current count: with two stars placed it
        // is star2 alone. The loop in place keeps the same rule.
        for (int i = 0; i < 3; ++i)
            shelves_[i] = addPicture("star" + std::to_string(i + 1),
                                     "vh_closeup_bookcase_star" + std::to_string(i + 1) + ".jpg", kShelf,
                                     placed == i + 1);
        addSpot("hotspot", kWholeView, [this] { tap(); });
    }

private:
    void tap() {
        using namespace bookcase;
        const int placed = readCounter(slot::starsPlaced);
        if (placed >= 3) return;
        // Offers all three stars to one step, so whichever is in hand is accepted. These uses name
        // no slot and keep the item, leaving place to save the count and remove the star itself.
        std::vector<Use> uses;
        for (int star : kStars)
            uses.push_back(Use{.item = star, .keep = true, .then = [this, star, placed] { place(star, placed + 1); }});
        useStep(kLook, uses);
    }

    void place(int star, int count) {
        using namespace bookcase;
        // The last star's hint goes with its count: a stop after it leaves no step open.
        if (count == 3) retireHint(hint::placeStars);
        // The count is saved before the star is removed, so a star cannot leave the satchel
        // without being counted.
        setSlot(slot::starsPlaced, shell::Value(count));
        saveGameData();
        removeItem(star);
        for (int i = 0; i < 3; ++i) shelves_[i]->alpha = i + 1 == count ? 1 : 0;
        playSFX("sfx_vh_place_stars");
        // The first two stars answer with a text. The third shows the full shelf for a second and
        // then returns to the library.
        if (count < 3)
            popText(kStarSet);
        else
            returnAfter(1000, "vh_library1");
    }

    eng::Image* shelves_[3] = {};
};

// ==== The crate =================================================================================

namespace crate {
constexpr int kLook = 145;
constexpr Spot kKeyhole{kStageCX, kStageCY, 120, 120};
constexpr Spot kKey{480, 320, 50, 140}, kBlock{480, 320, 170, 170}, kKeyHandle{480, 320, 140, 50};
// Starting centres; piece k stands at index k - 1 and uses picture item k.
constexpr eng::Vec2 kPieces[35] = {
    {300, 281}, {628, 253}, {285, 377}, {470, 413}, {491, 340}, {236, 353}, {517, 183}, {305, 435}, {427, 544},
    {493, 126}, {145, 118}, {794, 109}, {492, 430}, {201, 219}, {441, 520}, {200, 186}, {781, 150}, {780, 72},
    {575, 118}, {728, 322}, {336, 291}, {454, 494}, {321, 283}, {639, 505}, {462, 340}, {204, 540}, {366, 139},
    {608, 138}, {337, 475}, {89, 271},  {692, 475}, {272, 120}, {878, 399}, {837, 445}, {128, 481}};
// Brought to the front in this order, so piece 35 ends up on top.
constexpr int kLiftedAtBuild[] = {3, 32, 35};
// Where a piece may go: the whole picture inside these bounds.
constexpr double kMinX = 30, kMaxX = 940, kMinY = -30, kMaxY = 630;
constexpr double kLiftScale = 1.1, kLiftTilt = -2, kLiftMs = 100, kDropMs = 50;
// The unlock sweeps the middle clear: pieces between these go to the nearer side.
constexpr double kSweepLeft = 200, kSweepRight = 800, kSweepMiddle = 480, kSweepMs = 1000;
// The key appears 100 ms after the sweep is over, and begins to turn 200 ms later.
constexpr double kKeyAt = 1100, kTurnDelay = 200, kTurnMs = 2000;
}  // namespace crate

// The clutter lies over the keyhole: a touch on a piece lifts that piece and never reaches
// beneath it, so the keyhole answers only where no piece covers it.
class Crate : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_crate";
    explicit Crate(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace crate;
        addBackground();
        // The key's parts are added before the clutter and so lie under it. They stay hidden until
        // unlock has cleared the middle.
        key_ = addPicture("key", "vh_closeup_crate_key.png", kKey, false);
        block_ = addPicture("block", "vh_closeup_crate_block.png", kBlock, false);
        keyHandle_ = addPicture("keyhandle", "vh_closeup_crate_keyhandle.png", kKeyHandle, false);
        // Turned by 45 degrees, the square becomes a diamond, so its corners point along the axes.
        addSpot("keyhole", kKeyhole, [this] { keyhole(); })->rotation = 45;
        clutter_ = addLayer("clutter");
        for (int k = 1; k <= 35; ++k) {
            const eng::Vec2 at = kPieces[k - 1];
            eng::Image* piece = addPicture("item" + std::to_string(k),
                                           "vh_closeup_crate_item" + std::to_string(k) + ".png", {at.x, at.y, 0, 0},
                                           true, clutter_);
            pieces_.push_back(piece);
        }
        for (int k : kLiftedAtBuild) clutter_->toFront(pieces_[static_cast<size_t>(k - 1)]);
        // Sized before any drag is set up, since the handlers write to it by the piece's index.
        offsets_.resize(pieces_.size());
        for (size_t i = 0; i < pieces_.size(); ++i) makeDraggable(i);
    }

private:
    void makeDraggable(size_t i) {
        using namespace crate;
        eng::Image* p = pieces_[i];
        addDrag(p, Drag{.began =
                            [this, p, i](eng::Vec2 f) {
                                playSFX("sfx_click");
                                clutter_->toFront(p);
                                // Remembers where the piece was gripped, so it does not jump to
                                // centre itself on the finger. Gripped 10 points right of its
                                // centre and dragged to x 410, it is centred at 400.
                                offsets_[i] = {f.x - p->x, f.y - p->y};
                                tween(p, {.time = kLiftMs, .xScale = kLiftScale, .yScale = kLiftScale,
                                          .rotation = kLiftTilt});
                            },
                        .moved =
                            [this, p, i](eng::Vec2 f) {
                                // Half the size is taken off each bound, since x and y are the
                                // centre: a piece 100 points wide can move between x 80 and 890.
                                // For a piece too large for the bounds, the outer max lets the
                                // left and top bounds win.
                                const double hw = p->width() / 2, hh = p->height() / 2;
                                p->x = std::max(kMinX + hw, std::min(kMaxX - hw, f.x - offsets_[i].x));
                                p->y = std::max(kMinY + hh, std::min(kMaxY - hh, f.y - offsets_[i].y));
                            },
                        .ended =
                            [this, p, i](eng::Vec2) {
                                offsets_[i] = {};
                                tween(p, {.time = kDropMs, .xScale = 1, .yScale = 1, .rotation = 0});
                            }});
    }

    void keyhole() {
        if (slotTrue(slot::crateOpened)) return;
        // Both rows name this one step.
        if (holding(item::strangeKey)) retireHints({hint::openCrate, hint::openCrateToo});
        useStep(crate::kLook, Use{.item = item::strangeKey, .slot = slot::crateOpened, .then = [this] { unlock(); }});
    }

    // Clears the middle, shows the key, turns it and leaves for the intro room. The hold covers
    // the whole run of about 3300 ms.
    void unlock() {
        using namespace crate;
        Hold h = hold();
        // Ends a drag still in progress, so that no piece follows the finger while the sweep moves
        // it.
        releaseDrag();
        // Only x changes, so the pieces keep their heights. From its starting place piece 1 at x
        // 300 goes to 200 and piece 2 at 628 goes to 800, while piece 16, at exactly 200, stays.
        for (eng::Image* p : pieces_)
            if (p->x > kSweepLeft && p->x < kSweepRight)
                tween(p, {.time = kSweepMs, .easing = eng::easing::outQuad,
                          .x = p->x < kSweepMiddle ? kSweepLeft : kSweepRight});
        after(kKeyAt, [this, h] {
            playSFX("sfx_vh_unlock_uncles_chest");
            key_->alpha = block_->alpha = keyHandle_->alpha = 1;
            // The shaft and handle are separate pictures given the same time, delay and easing, so
            // they turn as one. The block does not turn.
            tween(keyHandle_, {.time = kTurnMs, .delay = kTurnDelay, .easing = eng::easing::inOutQuad, .rotation = 360});
            tween(key_, {.time = kTurnMs, .delay = kTurnDelay, .easing = eng::easing::inOutQuad, .rotation = 360,
                         .onComplete = [this, h]() mutable {
                             h.release();
                             goTo("vh_intro2");
                         }});
        });
    }

    eng::Image* key_ = nullptr;
    eng::Image* block_ = nullptr;
    eng::Image* keyHandle_ = nullptr;
    eng::Group* clutter_ = nullptr;
    std::vector<eng::Image*> pieces_;
    std::vector<eng::Vec2> offsets_;
};

// ==== Inside the balloon ========================================================================

namespace balloon {
constexpr int kBasket = 79, kLightUnlocked = 74, kLocked = 76, kLightLocked = 77;
constexpr Spot kLight{720, 190, 90, 90}, kHandle{480, 420, 90, 240};
// Both are larger than their pictures, which makes them easier to hit.
constexpr Spot kHandleSpot{480, 420, 150, 280}, kLightSpot{720, 190, 150, 150};
constexpr double kBlinkMs = 600, kJerk = 5, kJerkMs = 100;
// Up and a little to the left, in two legs.
constexpr double kFirstUp = 15, kFirstLeft = 2, kFirstMs = 200, kThenUp = 81, kThenLeft = 10, kThenMs = 500;
}  // namespace balloon

// One slot, balloonUnlocked, decides the light, its text and what the handle does. Nothing in this
// view sets it.
class InsideBalloon : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_insideballoon";
    explicit InsideBalloon(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace balloon;
        const bool unlocked = slotTrue(slot::balloonUnlocked);
        addBackground();
        eng::Image* red = addPicture("redlight", "vh_closeup_insideballoon_redlight.jpg", kLight, false);
        addPicture("greenlight", "vh_closeup_insideballoon_greenlight.jpg", kLight, unlocked);
        handle_ = addPicture("shifter", "vh_closeup_insideballoon_shifter.png", kHandle);
        // The basket's look covers the whole view, so the handle and the light come after it as
        // stopping spots and give their own answers.
        addLook("basket", kWholeView, kBasket);
        addStoppingSpot("handle", kHandleSpot, [this] { pull(); });
        addStoppingSpot("light", kLightSpot, [this] {
            popText(slotTrue(slot::balloonUnlocked) ? kLightUnlocked : kLightLocked);
        });
        // The red light blinks while the balloon is locked: 600 ms up, 600 ms down, and the end of
        // the second fade calls again for the next round.
        if (!unlocked)
            ambientLoop([this, red](const std::function<void()>& again) {
                fadeTo(red, 1, kBlinkMs);
                fadeTo(red, 0, kBlinkMs, kBlinkMs, again);
            });
    }

private:
    // A locked handle jerks 5 points up and back with a text. An unlocked one rises and leads to
    // the balloon scene.
    void pull() {
        using namespace balloon;
        const double y = handle_->y, x = handle_->x;
        if (!slotTrue(slot::balloonUnlocked)) {
            playSFX("sfx_vh_locked_balloon_handle");
            tween(handle_, {.time = kJerkMs, .y = y - kJerk});
            tween(handle_, {.time = kJerkMs, .delay = kJerkMs, .y = y});
            popText(kLocked);
            return;
        }
        retireHintIfOpen(hint::flyBalloon);
        Hold h = hold();
        playSFX("sfx_vh_unlocked_balloon_handle");
        tween(handle_, {.time = kFirstMs, .easing = eng::easing::inQuad, .x = x - kFirstLeft, .y = y - kFirstUp});
        // Starts where the first leg ends. Both targets are worked out from the resting place, so
        // the handle finishes 12 points left and 96 up after 700 ms.
        tween(handle_, {.time = kThenMs, .delay = kFirstMs, .easing = eng::easing::inQuad,
                        .x = x - kFirstLeft - kThenLeft, .y = y - kFirstUp - kThenUp,
                        .onComplete = [this, h]() mutable {
                            h.release();
                            // Set before the change of scene, so the request is already in the
                            // shared state when the balloon scene is opened.
                            shell().state.pleaseRaiseBalloon = true;
                            goTo("vh_balloon");
                        }});
    }

    eng::Image* handle_ = nullptr;
};

// ==== The closed fire control ===================================================================

namespace fire {
constexpr int kLook = 135, kGemSet = 138;
constexpr Spot kGem1{400, 330, 120, 120}, kGem2{560, 330, 120, 120};
constexpr double kOpenAfterMs = 500;
}  // namespace fire

// Either gem first; the second opens the control.
class FireControl : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_firecontrol";
    explicit FireControl(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace fire;
        addBackground();
        // The pictures are numbered 2 and 3 for gems 1 and 2.
        eng::Image* gem1 = addPicture("gem2", "vh_closeup_firecontrol_gem2.jpg", kGem1, slotTrue(slot::flameGem1Placed));
        eng::Image* gem2 = addPicture("gem3", "vh_closeup_firecontrol_gem3.jpg", kGem2, slotTrue(slot::flameGem2Placed));
        // The uses are made afresh at each tap, so gemUse sees the slots as they are then and not
        // as they were when the view was built.
        addSpot("hotspot", kWholeView, [this, gem1, gem2] {
            useStep(kLook, {gemUse(item::flameGem1, slot::flameGem1Placed, slot::flameGem2Placed, gem1),
                            gemUse(item::flameGem2, slot::flameGem2Placed, slot::flameGem1Placed, gem2)});
        });
    }

private:
    // Builds the step for one gem; placed is its own slot and other is the slot of its partner.
    Use gemUse(int gem, int placed, int other, eng::Image* picture) {
        // The hint goes with the second gem's slot, before the delay.
        const bool second = slotTrue(other);
        return Use{.item = gem,
                   .slot = placed,
                   .hint = second ? hint::placeFlameGems : 0,
                   .sound = "sfx_vh_place_flame",
                   .message = fire::kGemSet,
                   .then = [this, picture, second] {
                       picture->alpha = 1;
                       // Half a second lets the second gem be seen before the opened control takes
                       // over.
                       if (second) returnAfter(fire::kOpenAfterMs, "vh_closeup_firecontrol2");
                   }};
    }
};

}  // namespace

// The classes are local to this file, so they can be registered only here. A new device needs its
// own line.
void registerCraftingCloseUps(shell::SceneRegistry& registry) {
    addCloseUp<Mortar>(registry);
    addCloseUp<ColourMachine>(registry);
    addCloseUp<Desk>(registry);
    addCloseUp<Blueprints>(registry);
    addCloseUp<Bookcase>(registry);
    addCloseUp<Crate>(registry);
    addCloseUp<InsideBalloon>(registry);
    addCloseUp<FireControl>(registry);
}

}  // namespace vh
