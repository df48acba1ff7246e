// The waterworks: the fountain corner of the garden, with the sun statue, the vines that carry
// the flower code, the manhole under its cover and the fountain that runs once the pipes are
// set; and the water-control room beneath, where a wall hangs on a frayed rope before the
// ladder and the water, once it runs, carries the brass key away through the channels.
#include <memory>
#include <string>
#include <vector>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int sunStatueTaken = 5, ropeFrayed = 30, ladderTaken = 31, fountainDry = 32, keyDry = 33;
}  // namespace row

// ==== The fountain ============================================================================

namespace fountain {
constexpr Spot kStatue{700, 500, 120, 90};
constexpr Sheet kWater{"vh_imagesheet_fountain.jpg", 148, 148, 30, 900, 750};
constexpr Spot kWaterAt{480, 300, 148, 148};
constexpr Spot kCover{300, 500, 200, 90}, kKeyhole{300, 500, 40, 30};
constexpr double kSwingBy = 140, kSwingTurn = 90, kSwingMs = 1500, kSwingDelay = 300;
constexpr Spot kLeftSide{60, 320, 160, 460}, kManhole{300, 500, 220, 110}, kVines{820, 250, 200, 300},
    kBasin{480, 330, 300, 200}, kStatueSpot{700, 500, 150, 110};
}  // namespace fountain

// Built from the save slots, which decide the pictures that exist, show or move. The cover has
// three states: locked with a keyhole, unlocked and about to swing away, and, once manholeOpened
// is set, not built at all.
class Fountain : public VhLocation {
public:
    static constexpr const char* kName = "vh_fountain";
    explicit Fountain(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace fountain;
        const bool running = slotTrue(slot::pipePuzzleSolved);
        addBackground();
        statue_ = addPicture("statue", "vh_fountain_sunstatue.jpg", kStatue, !slotTrue(slot::sunStatueTaken));
        water_ = addSprite("water", kWater, {{.name = "normal", .start = 1, .count = 30, .time = 1200}}, kWaterAt);
        water_->alpha = 0;
        if (running) {
            water_->alpha = 1;
            water_->play();
            startLoopSound("sfx_vh_fountain_water");
        }
        if (!slotTrue(slot::manholeOpened)) {
            eng::Group* hole = addMaskedLayer("manholelayer", "vh_fountain_mask.jpg");
            cover_ = addPicture("cover", "vh_fountain_manhole.png", kCover, true, hole);
            if (!slotTrue(slot::manholeUnlocked)) addPicture("keyhole", "vh_fountain_keyhole.jpg", kKeyhole, true, hole);
        }

        addExit("left", kLeftSide, "vh_balloon");
        // The way down depends on manholeUnlocked, not manholeOpened: the swing that sets the
        // latter holds input while it plays, so a tap cannot overtake it.
        addSpot("manhole", kManhole, [this] {
            goTo(slotTrue(slot::manholeUnlocked) ? "vh_aqueduct" : "vh_closeup_manhole", kManhole.centre());
        });
        addSpot("vines", kVines, [this] {
            if (!hintOpen(hint::readFlowerVines)) return;
            retireHint(hint::readFlowerVines);
            takeNote("page2");
        });
        addSpot("basin", kBasin, [this] { basin(); });
        addStoppingSpot("sunstatue", kStatueSpot, [this] {
            takeStep({.item = item::sunStatue,
                      .slot = slot::sunStatueTaken,
                      .hint = hint::takeSunStatue,
                      .picture = statue_,
                      .message = row::sunStatueTaken});
        });
        addBackStrip("vh_garden");

        // cover_ is null once manholeOpened is set, so the swing runs in scenes built between the
        // unlocking and the end of a complete swing.
        if (cover_ && slotTrue(slot::manholeUnlocked)) swingCover();
        finishBuild();
    }

    // goTo() runs this before it changes the scene, except with Leave::KeepRunning, which is why
    // basin() pauses the sprite itself.
    void cleanUp() override {
        if (slotTrue(slot::pipePuzzleSolved)) {
            water_->pause();
            fadeLoopSound();
        }
        VhLocation::cleanUp();
    }

private:
    void basin() {
        if (!slotTrue(slot::pipePuzzleSolved)) {
            popText(row::fountainDry);
        } else if (!slotTrue(slot::brassKeyTaken)) {
            // Left running: the water's sound goes on in the close-up, which has none of its own.
            water_->pause();
            goTo("vh_closeup_fountain", fountain::kBasin.centre(), Leave::KeepRunning);
        }
    }

    // Saved only at its end: a swing cut short plays again.
    void swingCover() {
        using namespace fountain;
        // Input stays locked for delay and swing together, 300 + 1500 = 1800 ms. If the scene is
        // left earlier, the callback is dropped and cleanUp() gives the lock back.
        Hold h = hold();
        eng::Tween t;
        t.delay = kSwingDelay;
        t.time = kSwingMs;
        t.easing = eng::easing::inOutQuad;
        t.x = cover_->x + kSwingBy;
        t.rotation = kSwingTurn;
        t.onComplete = [this, h]() mutable {
            h.release();
            setSlot(slot::manholeOpened, true);
            saveGameData();
        };
        tween(cover_, t);
    }

    eng::Image* statue_ = nullptr;
    eng::Sprite* water_ = nullptr;
    eng::Image* cover_ = nullptr;
};

// ==== The water-control room ==================================================================

namespace aqueduct {
constexpr Spot kLadder{600, 330, 120, 380}, kWall{600, 330, 260, 420}, kHead{700, 60, 80, 80}, kKey{700, 120, 60, 40};
constexpr double kWallDownY = 800, kWallDropMs = 1500;
constexpr Spot kLeftSide{60, 320, 160, 560}, kPipePanel{280, 250, 160, 160}, kKeySpot{700, 110, 100, 60},
    kWallAndLadder{600, 345, 260, 390};

// One channel of the water's run: its full box, the corner it grows from, the axes it grows
// along, and when.
struct Channel {
    Spot at;
    double ax, ay;  // the anchored corner: 0 left or top, 1 right or bottom
    bool growsW, growsH;
    // squashed is the scale a growing axis starts from: 0.05 of a 400 px channel leaves 20 px.
    // startMs counts from the start of the run, after kRunDelay.
    double fillMs, startMs, squashed;
};
// Each channel after the first starts no later than the one before it is full: 0 to 400 ms, then
// from 300 ms on. The last is full at 2100 + 400 = 2500 ms.
constexpr Channel kChannels[] = {
    {{700, 260, 100, 400}, 1, 0, false, true, 400, 0, 0.05},
    {{640, 380, 70, 180}, 1, 1, false, true, 300, 300, 0.05},
    {{540, 420, 230, 90}, 1, 1, true, false, 300, 600, 0.05},
    {{440, 410, 50, 140}, 1, 0, false, true, 300, 900, 0.05},
    {{380, 470, 160, 70}, 0, 0, true, true, 300, 1000, 0.05},
    {{320, 420, 210, 90}, 1, 1, true, false, 350, 1300, 0.01},
    {{240, 240, 60, 420}, 1, 1, false, true, 600, 1600, 0.01},
    {{200, 120, 200, 200}, 0, 1, true, true, 400, 2100, 0.01},
};
constexpr eng::Color kWater{0.4, 0.6, 1, 1};
constexpr double kWaterAlpha = 0.5;

// The head's path along the channels drawn in the background, each step to its point.
struct PathStep {
    double x, y, rotation, ms;
};
// The times add up to 2600 ms. Keep the size equal to the number of rows: with fewer rows the rest
// would be zero-filled and send the head to (0, 0) in no time.
constexpr PathStep kPath[25] = {
    {700, 420, 0, 300},   {690, 440, 20, 50},   {670, 455, 45, 50},   {650, 460, 70, 50},
    {630, 450, 90, 50},   {610, 440, 90, 50},   {580, 430, 90, 50},   {550, 425, 90, 50},
    {520, 420, 90, 50},   {480, 415, 90, 100},  {450, 400, 60, 100},  {440, 360, 0, 150},
    {420, 470, 120, 100}, {390, 480, 160, 100}, {350, 470, 180, 150}, {320, 440, 200, 100},
    {290, 420, 220, 100}, {260, 410, 240, 150}, {245, 360, 260, 100}, {240, 280, 180, 100},
    {240, 200, 180, 150}, {220, 150, -45, 100}, {200, 100, -90, 100}, {190, 30, -60, 100},
    {180, -100, -30, 200},
};
// Tied to kPath: 300 ms is the end of the head's first step and 50 ms the length of its second, in
// which the key joins. Changing those steps means changing these.
constexpr double kRunDelay = 1000, kKeyJoinsAt = 300, kKeyJoinMs = 50, kKeyScale = 0.6, kKeyTurn = 90;
// The end of the head's step at index 8: 300 + 8 * 50 = 700. runWater() compares it with end[i],
// so it must move with the path's times.
constexpr double kKeyAheadUntil = 700;
}  // namespace aqueduct

// Two independent chains meet here: the wall and then the ladder, worked by taps, and the solved
// pipes and then the water's run, started while the scene is built.
class Aqueduct : public VhLocation {
public:
    static constexpr const char* kName = "vh_aqueduct";
    explicit Aqueduct(shell::Shell& sh) : VhLocation(sh, kName) {
        using namespace aqueduct;
        // Read before reveal() sets the slot further down. On the visit that plays the run it is
        // therefore still false, and the key and the squashed channels are built for the animation
        // to move.
        const bool shown = slotTrue(slot::waterRunShown);
        addBackground();
        ladder_ = addPicture("ladder", "vh_aqueduct_ladder.jpg", kLadder, !slotTrue(slot::ladderTaken));
        eng::Group* wallLayer = addMaskedLayer("walllayer", "vh_aqueduct_mask.jpg");
        wall_ = addPicture("brickwall", "vh_aqueduct_wall.png", kWall, !slotTrue(slot::wallDropped), wallLayer);
        key_ = addPicture("key", "vh_aqueduct_key.png", kKey, !shown);
        water_ = addMaskedLayer("waterlayer", "vh_aqueduct_watermask.jpg");
        int k = 0;
        for (const Channel& c : kChannels) {
            eng::RectShape* r = eng::newRect(*water_, 0, 0, c.at.w, c.at.h);
            r->name = named("channel" + std::to_string(++k));
            r->fill = kWater;
            r->alpha = kWaterAlpha;
            r->anchorX = c.ax;
            r->anchorY = c.ay;
            // Moves the position from the box's centre to its anchored corner. First channel: x =
            // 700 + 0.5 * 100 = 750 and y = 260 - 0.5 * 400 = 60, the top right corner, from which
            // it grows down.
            r->x = c.at.x + (c.ax - 0.5) * c.at.w;
            r->y = c.at.y + (c.ay - 0.5) * c.at.h;
            if (!shown) {
                if (c.growsW) r->xScale = c.squashed;
                if (c.growsH) r->yScale = c.squashed;
            }
            // runWater() pairs channels_[i] with kChannels[i], so the order of the table must be
            // kept here.
            channels_.push_back(r);
        }
        head_ = addPicture("water", "vh_aqueduct_water.png", kHead, true, water_);

        addExit("left", kLeftSide, "vh_fountain");
        addExit("pipepanel", kPipePanel, "vh_closeup_pipepuzzle", [this] { return !slotTrue(slot::pipePuzzleSolved); });
        addLook("keyspot", kKeySpot, row::keyDry, [this] { return !slotTrue(slot::pipePuzzleSolved); });
        addSpot("wall", kWallAndLadder, [this] { wallAndLadder(); });

        // Comes after the pictures because the run uses head_, key_ and channels_. True means the
        // run will play, 1000 ms from now; the key then joins the water's layer, under the same
        // mask as the head.
        if (reveal(slot::pipePuzzleSolved, slot::waterRunShown, kRunDelay, [this](Hold h) { runWater(h); }))
            water_->insert(key_);
        finishBuild();
    }

private:
    // One spot serves both steps: until wallDropped is set a tap works on the rope, afterwards on
    // the ladder, so the ladder cannot be taken from behind the wall.
    void wallAndLadder() {
        if (!slotTrue(slot::wallDropped)) {
            useStep(row::ropeFrayed, Use{.item = item::hatchet,
                                         .slot = slot::wallDropped,
                                         .hint = hint::cutAqueductRope,
                                         .sound = "sfx_vh_cut_rope_drop_wall",
                                         .then = [this] { dropWall(); }});
        } else {
            takeStep({.item = item::woodenLadder,
                      .slot = slot::ladderTaken,
                      .hint = hint::takeLadder,
                      .picture = ladder_,
                      .message = row::ladderTaken});
        }
    }

    // useStep() has saved wallDropped before this starts, so a drop cut short leaves the wall
    // hidden on the next build. The hold keeps taps off the ladder meanwhile.
    void dropWall() {
        Hold h = hold();
        startShake();
        eng::Tween t;
        t.time = aqueduct::kWallDropMs;
        t.easing = eng::easing::inQuad;
        t.y = aqueduct::kWallDownY;
        t.onComplete = [this, h]() mutable {
            h.release();
            stopShake();
            setSlot(slot::wallDropped, true);
            saveGameData();
        };
        tween(wall_, t);
    }

    // The head runs its path; the key rides one step ahead of it, then with it, and leaves with
    // it over the top; the channels fill one after another.
    void runWater(Hold h) {
        using namespace aqueduct;
        playSFX("sfx_vh_aqueduct_water");
        // The head's tweens are all queued at once, each delayed by the sum of the earlier times,
        // so they start at 0, 300, 350 ms and so on.
        double t = 0;
        for (const PathStep& p : kPath) {
            eng::Tween s;
            s.delay = t;
            s.time = p.ms;
            s.x = p.x;
            s.y = p.y;
            s.rotation = p.rotation;
            tween(head_, s);
            t += p.ms;
        }
        // Head step i ends at end[i]; the key stays one point ahead of it until 700 ms, waits
        // there for the head, and from then on keeps step with it.
        double end[std::size(kPath)];
        for (size_t i = 0; i < std::size(kPath); ++i) end[i] = (i ? end[i - 1] : 0) + kPath[i].ms;
        // From 300 to 350 ms the key goes straight to point 2 while the head goes to point 1.
        // Scale and turn are set here and last, as the later key tweens leave them out.
        eng::Tween join;
        join.delay = kKeyJoinsAt;
        join.time = kKeyJoinMs;
        join.x = kPath[2].x;
        join.y = kPath[2].y;
        join.xScale = join.yScale = kKeyScale;
        join.rotation = kKeyTurn;
        tween(key_, join);
        size_t reached = 2;
        for (size_t i = 2; i < std::size(kPath); ++i) {
            // At i = 2 the head arrives at 400 ms, under 700, so the key makes for point 3. At i =
            // 7 it makes for 8; at i = 8 the end is 700, the target is 8 again and the key waits.
            // From i = 9 both share their target.
            const size_t target = end[i] < kKeyAheadUntil ? i + 1 : i;
            if (target == reached) continue;
            reached = target;
            eng::Tween s;
            s.delay = end[i - 1];
            s.time = kPath[i].ms;
            s.x = kPath[target].x;
            s.y = kPath[target].y;
            // The last step has a new target, 24 after 23, so it is not skipped above, and input
            // comes back at 2600 ms, after the last channel is full.
            if (i + 1 == std::size(kPath)) s.onComplete = [h]() mutable { h.release(); };
            tween(key_, s);
        }
        for (size_t i = 0; i < std::size(kChannels); ++i) {
            const Channel& c = kChannels[i];
            eng::Tween fill;
            fill.delay = c.startMs;
            fill.time = c.fillMs;
            fill.xScale = fill.yScale = 1;
            tween(channels_[i], fill);
        }
    }

    eng::Image* ladder_ = nullptr;
    eng::Image* wall_ = nullptr;
    eng::Image* key_ = nullptr;
    eng::Group* water_ = nullptr;
    eng::Image* head_ = nullptr;
    std::vector<eng::RectShape*> channels_;
};

}  // namespace

// goTo() refuses a scene missing from the registry, so without these entries the ways here would
// do nothing.
void registerWaterworks(shell::SceneRegistry& registry) {
    addLocation<Fountain>(registry);
    addLocation<Aqueduct>(registry);
}

}  // namespace vh
