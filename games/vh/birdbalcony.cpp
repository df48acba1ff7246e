// The balcony above the balloon yard: the hatchet on the floor, the empty bird feeder, and,
// on the first visit after the seed is put in, twelve birds that fly in one after another and
// settle on the railing in the colours of the abacus code, then hop, sidestep and blink.
#include <algorithm>
#include <array>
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
constexpr int hatchetTaken = 4, sky = 15, railingEmpty = 16, railingBirds = 17, balloon = 29;
}  // namespace row

namespace balcony {
constexpr Spot kLittleDoor{820, 470, 60, 80}, kHatchet{620, 540, 160, 70};
constexpr Spot kBirdSize{0, 0, 84, 99};
constexpr Spot kRightSide{900, 320, 160, 460}, kHatchetSpot{620, 540, 190, 100}, kFeeder{300, 420, 140, 160},
    kSky{150, 120, 300, 240}, kUpperRight{640, 100, 300, 200}, kRailing{440, 290, 800, 90};

enum Colour { Blue, Green, Red };
constexpr Sheet kSheets[] = {{"vh_imagesheet_bluebirdlanding.png", 168, 198, 11, 1020, 400},
                             {"vh_imagesheet_greenbirdlanding.png", 168, 198, 11, 1020, 400},
                             {"vh_imagesheet_redbirdlanding.png", 168, 198, 11, 1020, 400}};
// The still bird fades in from 700 to 800 ms, so it is at full strength at the moment the 800 ms
// flight ends and the flyer is hidden. Change one of the three values and the other two must
// follow.
constexpr double kFlightMs = 800, kPerchFadeAt = 700, kPerchFadeMs = 100;
// Perches 1 to 12 along the railing drawn in the background; the gap between 6 and 7 is wider.
constexpr std::array<double, 12> kPerchX = {110, 170, 230, 290, 350, 410, 550, 610, 670, 730, 790, 850};
constexpr double kPerchY = 250, kStartY = -50, kStartDX = 260;

struct Landing {
    int bird;  // its perch
    Colour colour;
    bool right;  // flies to the right (the sheets' birds face left)
    // The wait between this bird's take-off and the next one's, not the length of its flight;
    // flights therefore overlap when it is under 800 ms.
    double gapMs;
};
constexpr Landing kOrder[12] = {
    {1, Blue, true, 500},  {2, Green, false, 500}, {3, Red, true, 500},   {10, Red, false, 400},
    {7, Red, true, 400},   {8, Blue, true, 300},   {5, Blue, true, 300},  {12, Blue, false, 200},
    {9, Green, false, 200}, {6, Green, true, 100}, {11, Red, false, 500}, {4, Green, true, 500},
};
// kLandedAt is kFirstAt plus the twelve gaps of kOrder, 500 + 4400 = 4900. It is written out by
// hand, so a changed gap must be added in here too.
constexpr double kFirstAt = 500, kLandedAt = 4900;
constexpr double kIdleStepMs = 100, kHop = 2, kSideStep = 1;
}  // namespace balcony

class BirdBalcony : public VhLocation {
public:
    static constexpr const char* kName = "vh_birdbalcony";
    explicit BirdBalcony(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace balcony;
        // Both slots are read before the landing code below sets birdsLanded. On the landing visit
        // landed therefore stays false and the perched birds are built hidden.
        const bool seeded = slotTrue(slot::birdseedPlaced), landed = slotTrue(slot::birdsLanded);
        addBackground();
        if (slotTrue(slot::balloonControlDoorOpen))
            addPicture("littledoor", "vh_birdbalcony_littledoor.jpg", kLittleDoor);
        eng::Image* hatchet = addPicture("floorhatchet", "vh_birdbalcony_hatchet.jpg", kHatchet,
                                         !slotTrue(slot::hatchetTaken));
        for (const Landing& l : kOrder) {
            // A bird flying right starts 260 to the left of its perch, one flying left 260 to the
            // right: bird 1 starts at 110 - 260 = -150, bird 2 at 170 + 260 = 430.
            const double x = kPerchX[static_cast<size_t>(l.bird - 1)] + (l.right ? -kStartDX : kStartDX);
            eng::Sprite* s = addSprite("landing" + std::to_string(l.bird), kSheets[l.colour],
                                       {{.name = "normal", .start = 1, .count = 11, .time = kFlightMs, .loopCount = 1}},
                                       {x, waitY(), kBirdSize.w, kBirdSize.h});
            if (l.right) s->xScale = -s->xScale;
            // Stored by perch, not by flying order, so one index reaches a bird's flyer, its still
            // picture and its blink.
            flyers_[static_cast<size_t>(l.bird - 1)] = s;
        }
        eng::Group* perched = addLayer("birds");
        for (int k = 1; k <= 12; ++k)
            birds_[static_cast<size_t>(k - 1)] =
                addPicture("bird" + std::to_string(k), "vh_birdbalcony_bird" + std::to_string(k) + ".png",
                           perch(k), landed, perched);
        for (int k = 1; k <= 12; ++k)
            blinks_[static_cast<size_t>(k - 1)] =
                addPicture("birdblink" + std::to_string(k), "vh_birdbalcony_birdblink" + std::to_string(k) + ".png",
                           perch(k), false, perched);

        addExit("right", kRightSide, "vh_balloon");
        addSpot("hatchet", kHatchetSpot, [this, hatchet] {
            takeStep({.item = item::hatchet,
                      .slot = slot::hatchetTaken,
                      .hint = hint::takeHatchet,
                      .picture = hatchet,
                      .message = row::hatchetTaken});
        });
        addExit("birdfeeder", kFeeder, "vh_closeup_birdfeeder", [this] { return !slotTrue(slot::birdseedPlaced); });
        addLook("sky", kSky, row::sky);
        addLook("upperright", kUpperRight, row::balloon);
        addStoppingSpot("railing", kRailing,
                        [this] { popText(slotTrue(slot::birdseedPlaced) ? row::railingBirds : row::railingEmpty); });

        // Without seed neither branch runs and the railing stays empty. With seed, a later visit
        // goes straight to the idling, while the first one plays the landing, which starts the
        // idling itself.
        if (seeded && landed) startIdle();
        if (seeded && !landed) {
            // On file before the first bird flies: the landing is never played twice.
            setSlot(slot::birdsLanded, true);
            saveGameData();
            land(hold());
        }
        finishBuild();
    }

    void cleanUp() override {
        // Cleared before the base class cleans up, so that a round of the idle loop that still
        // comes due returns without starting new tweens.
        idling_ = false;
        VhLocation::cleanUp();
    }

    bool idling() const { return idling_; }

private:
    // Takes k from 1 to 12 and does no range check; perch(7) gives x 550 and y 250 with the size
    // of a bird.
    static Spot perch(int k) {
        return {balcony::kPerchX[static_cast<size_t>(k - 1)], balcony::kPerchY, balcony::kBirdSize.w,
                balcony::kBirdSize.h};
    }

    // Puts the whole landing on the clock at once: bird 1 flies at 500 ms, bird 2 at 1000, bird 3
    // at 1500, bird 10 at 2000, bird 7 at 2400 and so on to bird 4 at 4400. The hold travels in
    // the last timer, which releases it before the idling starts.
    void land(Hold h) {
        using namespace balcony;
        double at = kFirstAt;
        for (const Landing& l : kOrder) {
            after(at, [this, l] { fly(l); });
            at += l.gapMs;
        }
        after(kLandedAt, [this, h]() mutable {
            h.release();
            startIdle();
            takeNote("page4");
        });
    }

    // The flyers wait wholly above the screen's top edge, wherever a screen's shape puts it.
    double waitY() const {
        const eng::Vec2 o = shell().scenarch.designToDevice(0, 0), down = shell().scenarch.designToDevice(0, 1);
        // Solves the design-to-device mapping for the design y that lands on device row 0. With
        // the origin at device y 40 and a scale of 0.5 that is -80, and the flyers wait at -80 -
        // 99 = -179. An upside-down or flat mapping falls back to 0, which gives -99.
        const double top = down.y > o.y ? -o.y / (down.y - o.y) : 0;
        return std::min(balcony::kStartY, top - balcony::kBirdSize.h);
    }

    void fly(const balcony::Landing& l) {
        using namespace balcony;
        const size_t i = static_cast<size_t>(l.bird - 1);
        eng::Sprite* s = flyers_[i];
        s->setSequence("normal");
        // The sheet's 11 frames run once in the same 800 ms as the tween, so the wings and the
        // movement end together.
        s->play();
        eng::Tween t;
        t.time = kFlightMs;
        t.easing = eng::easing::outQuad;
        t.x = kPerchX[i];
        t.y = kPerchY;
        t.onComplete = [s] { s->alpha = 0; };
        tween(s, t);
        fadeTo(birds_[i], 1, kPerchFadeMs, kPerchFadeAt);
    }

    // One bird and one action at a time; each action's end starts the next.
    void startIdle() {
        idling_ = true;
        // The loop lives on its callback: each branch hands again to its last tween alone. Passing
        // it to none would end the idling, and passing it to two would start two chains.
        ambientLoop([this](const std::function<void()>& again) {
            if (!idling_) return;
            const size_t k = static_cast<size_t>(shell().engine.random().range(1, 12) - 1);
            // 1 hops, 2 sidesteps, and 3, 4 and 5 all blink, which makes the blink the commonest
            // action.
            const int action = shell().engine.random().range(1, 5);
            eng::Image* b = birds_[k];
            // Taken from the perch table rather than from the picture, so small steps can't add up
            // to a drift.
            const eng::Vec2 home = perch(static_cast<int>(k) + 1).centre();
            auto move = [&](double at, double x, double y, std::function<void()> done = {}) {
                eng::Tween t;
                t.delay = at;
                t.time = balcony::kIdleStepMs;
                t.x = x;
                t.y = y;
                t.onComplete = std::move(done);
                tween(b, t);
            };
            if (action == 1) {
                move(0, home.x, home.y - balcony::kHop);
                move(100, home.x, home.y, again);
            } else if (action == 2) {
                const double dir = shell().engine.random().range(0, 1) ? 1 : -1;
                // Two small arcs, out and back, in 400 ms. Bird 1 with dir 1 goes from (110, 250)
                // to (111, 249), (112, 250), (111, 249) and home again.
                move(0, home.x + dir * balcony::kSideStep, home.y - balcony::kSideStep);
                move(100, home.x + 2 * dir * balcony::kSideStep, home.y);
                move(200, home.x + dir * balcony::kSideStep, home.y - balcony::kSideStep);
                move(300, home.x, home.y, again);
            } else {
                fadeTo(blinks_[k], 1, 100);
                // The closed eyes are fully shown at 100 ms, stay until 200 and are gone at 300,
                // when the next action is chosen.
                fadeTo(blinks_[k], 0, 100, 200, again);
            }
        });
    }

    std::array<eng::Sprite*, 12> flyers_{};
    std::array<eng::Image*, 12> birds_{};
    std::array<eng::Image*, 12> blinks_{};
    bool idling_ = false;
};

}  // namespace

void registerBirdBalcony(shell::SceneRegistry& registry) { addLocation<BirdBalcony>(registry); }

}  // namespace vh
