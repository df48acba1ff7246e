// What solved puzzles and working devices open: on the first visit a cover (a panel, a pair of
// doors, the poster) slides away once, its shown slot saved before it moves; the reward then
// waits and a tap takes it whatever is held. The bell cubby has no cover; the open fire
// control's reward is the lever that freezes the dragon. The three orbs float, one shared piece.
#include <memory>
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

// One row describes a cover and what lies behind it; RewardCloseUp runs the scene from it. The
// slot and text fields use 0 for "none", so an entry numbered 0 could not be named here.
struct Reward {
    const char* scene;
    int shown;  // the cover gone (0: no cover)
    int cause;  // the reveal waits for it too (0: none)
    int look;   // the answer while the cover stands (0: none)
    int taken, item, hint, message;
    double delayMs;
};

// No cause is needed where the scene is opened by solving the puzzle before it: the third peg
// board names this one as its next.
const Reward kPegPanel{"vh_closeup_pegpuzzle4", slot::pegPanelOpen, 0, 0, slot::smallGearTaken, item::smallGear,
                       hint::takeSmallGear, 104, 500};
const Reward kPianoDoors{"vh_closeup_piano2", slot::pianoDoorsOpen, 0, 0, slot::orb2Taken, item::mysticalOrb2,
                         hint::takeOrb2, 91, 1000};
const Reward kPlanetPanel{"vh_closeup_planetpuzzle2", slot::planetPanelOpen, 0, 0, slot::orb1Taken,
                          item::mysticalOrb1, hint::takeOrb1, 43, 200};
const Reward kShellPanel{"vh_closeup_shellpuzzle2", slot::shellPanelOpen, 0, 0, slot::pianoKeyTaken, item::pianoKey,
                         hint::takePianoKey, 88, 200};
// The poster rises only once the scales are balanced; until then it is something to look at.
const Reward kPoster{"vh_closeup_spaceposter", slot::posterRaised, slot::scalesBalanced, 21, slot::ingotTaken,
                     item::silverIngot, hint::takeSilverIngot, 22, 1200};
// With no shown slot it counts as uncovered from the start, and open() would do nothing for it.
const Reward kBellNook{"vh_closeup_belltower2nook", 0, 0, 0, slot::orb3Taken, item::mysticalOrb3, hint::takeOrb3, 124,
                       0};

// A member builds its pictures by covered() and taken(), then calls offer() for the tap and open()
// for the cover's single departure. The saved slots decide what a tap may do, so the scene comes
// back in the right state on a later visit.
class RewardCloseUp : public ItemCloseUp {
protected:
    RewardCloseUp(shell::Shell& sh, const Reward& r, const char* background = "")
        : ItemCloseUp(sh, r.scene), r_(r), covered_(r.shown && !slotTrue(r.shown)) {
        addBackground(background);
    }

    // The cover still stands as the build begins (its reveal may be due).
    bool covered() const { return covered_; }
    // Read afresh at each call, unlike covered(), which keeps the answer from the start of the
    // build.
    bool taken() const { return slotTrue(r_.taken); }

    // The take spot: nothing while the cover stands but its look text; then the take, whatever
    // is held; `done` follows a take.
    void offer(eng::DisplayObject* reward, Spot at, std::function<void()> done = {}) {
        addSpot("take", at, [this, reward, done = std::move(done)] {
            // The slot is asked here and not covered(): covered() stays true for the whole visit,
            // even after the cover has gone, and would block the take on the very visit that opens
            // it.
            if (r_.shown && !slotTrue(r_.shown)) {
                if (r_.look) popText(r_.look);
                return;
            }
            // `done` is optional, and it runs only if takeStep reports a take. The orb scenes need
            // it to deal with their floating piece; the others leave it out.
            if (takeStep({.item = r_.item, .slot = r_.taken, .hint = r_.hint, .picture = reward,
                          .message = r_.message}) &&
                done)
                done();
        });
    }
    // The one-time opening, after the member's delay; it releases the hold at its end.
    void open(std::function<void(Hold)> opening) {
        // The opening has to release the hold it is given on every path, or the scene would stay
        // held. Without a shown slot it is dropped unused.
        if (r_.shown) reveal(r_.cause, r_.shown, r_.delayMs, std::move(opening));
    }

    // A reference, so a row has to outlive its scene; the rows here are constants of the file and
    // do.
    const Reward& r_;

private:
    // Fixed before the member's own constructor body runs, so all its pictures agree on one state.
    bool covered_;
};

// ==== The peg board's compartment ===============================================================

namespace peg {
constexpr Spot kPegs{480, 320, 600, 500}, kFrame{480, 320, 700, 560}, kVelvet{480, 330, 220, 220},
    kGear{480, 330, 150, 150}, kGearSpot{480, 330, 200, 200};
// Slightly larger than the velvet, 240 against 220, so the closed panel hides velvet and gear
// completely.
constexpr Spot kPanelClosed{480, 330, 240, 240};
// Pictures of the puzzle's buttons, kept so that the view matches the board just solved; they get
// no tap spots here.
constexpr struct {
    const char* thing;
    Spot at;
} kArrows[] = {{"right_btn", {870, 320, 80, 80}},
               {"left_btn", {90, 320, 80, 80}},
               {"up_btn", {480, 40, 80, 80}},
               {"down_btn", {480, 600, 80, 80}}};
// The panel leaves in three strokes from 480: to 540 in 200 ms, to 640 in 400, to 780 in 500.
constexpr double kLegX[3] = {540, 640, 780}, kLegMs[3] = {200, 400, 500};
}  // namespace peg

class PegCompartment : public RewardCloseUp {
public:
    // The same text as the scene in kPegPanel, which the base is built on; the two have to change
    // together. That holds for the other reward classes and their rows too.
    static constexpr const char* kName = "vh_closeup_pegpuzzle4";
    explicit PegCompartment(shell::Shell& sh) : RewardCloseUp(sh, kPegPanel, "vh_closeup_pegpuzzle_bg.jpg") {
        using namespace peg;
        eng::Group* board = addMaskedLayer("peglayer", "vh_closeup_pegpuzzle3_mask.jpg");
        // The last board's win fades the ball and the star and leaves its pegs up, so they are
        // still drawn here.
        addPicture("pegs", "vh_closeup_pegpuzzle3_pegs.png", kPegs, true, board);
        addPicture("overlay", "vh_closeup_pegpuzzle3_overlay.png", kFrame);
        // On a covered visit velvet, gear and panel are all hidden, and the view is that of the
        // solved board with no sign of a compartment. The opening brings them up together.
        eng::Image* velvet = addPicture("velvet", "vh_closeup_pegpuzzle4_velvet.jpg", kVelvet, !covered());
        eng::Image* gear = addPicture("gear", "vh_closeup_pegpuzzle4_gear.jpg", kGear, !covered() && !taken());
        for (const auto& a : kArrows)
            addPicture(a.thing, std::string("vh_closeup_pegpuzzle_") + a.thing + ".png", a.at);
        Spot panelAt = kPanelClosed;
        // A later visit finds the panel where its last stroke ended. There it spans 660 to 900,
        // clear of the velvet, whose right edge is at 590.
        if (!covered()) panelAt.x = kLegX[2];
        eng::Image* panel = addPicture("panel", "vh_closeup_pegpuzzle4_panel.png", panelAt, !covered());
        offer(gear, kGearSpot);
        open([this, velvet, gear, panel](Hold h) {
            playSFX("sfx_vh_peg_puzzle_open");
            // All three in one step: the panel, added last, stands in front at its closed place,
            // so the gear is not seen before the panel moves.
            velvet->alpha = gear->alpha = panel->alpha = 1;
            double at = 0;
            // `at` adds up the strokes before, giving delays of 0, 200 and 600 ms. The last ends
            // at 1100, and that one alone releases the hold.
            for (int i = 0; i < 3; ++i) {
                eng::Tween leg{.time = kLegMs[i], .delay = at, .x = kLegX[i]};
                if (i == 2) leg.onComplete = [h]() mutable { h.release(); };
                tween(panel, leg);
                at += kLegMs[i];
            }
        });
    }
};

// ==== Inside the piano ==========================================================================

namespace piano {
// Closed, the doors meet at 480: the left spans 40 to 480, the right 480 to 920.
constexpr Spot kLeftDoor{260, 320, 440, 580}, kRightDoor{700, 320, 440, 580};
constexpr double kDoorMs = 2000;
}  // namespace piano

class PianoInside : public RewardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_piano2";
    // The orb is a member, so it is built after the base has put up the background and before the
    // body adds the doors. That order puts it between the two.
    explicit PianoInside(shell::Shell& sh) : RewardCloseUp(sh, kPianoDoors), orb_(*this, {kStageCX, kStageCY}, taken()) {
        using namespace piano;
        eng::Group* doors = addMaskedLayer("doorlayer", "vh_closeup_piano2_mask.jpg");
        // Once opened the doors are simply not shown, instead of being placed at the end of their
        // slide.
        eng::Image* left = addPicture("leftdoor", "vh_closeup_piano2_leftdoor.jpg", kLeftDoor, covered(), doors);
        eng::Image* right = addPicture("rightdoor", "vh_closeup_piano2_rightdoor.jpg", kRightDoor, covered(), doors);
        offer(orb_.group(), kCloseUpSpot, [this] { orb_.take(); });
        open([this, left, right](Hold h) {
            // Each door moves by its own width, the left one from 260 to -180, so its inner edge
            // ends where its outer edge was. Both take the same time, so it is enough for the
            // right one to release the hold.
            tween(left, {.time = kDoorMs, .easing = eng::easing::inOutQuad, .x = kLeftDoor.x - kLeftDoor.w});
            tween(right, {.time = kDoorMs, .easing = eng::easing::inOutQuad, .x = kRightDoor.x + kRightDoor.w,
                          .onComplete = [h]() mutable { h.release(); }});
        });
    }

private:
    FloatingOrb orb_;
};

// ==== The panels that slide away: planet rings and shells =======================================

namespace panel {
// The shrinking runs from 100 to 400 ms and the slide from 550 to 1750, so the panel sits back for
// a moment before it leaves.
constexpr double kShrunk = 0.95, kVeiled = 0.5, kShrinkAt = 100, kShrinkMs = 300, kSlideAt = 550, kSlideMs = 1200;
// Positions of the group's centre, not distances. At 1200 the shrunk planet panel, 646 wide, has
// its left edge at 877.
constexpr double kPlanetAwayX = 1200, kShellsAwayY = 920;
// Centre 0, 0 because panel and veil are placed inside the group, which itself stands at the stage
// centre.
constexpr Spot kPlanetSize{0, 0, 680, 542}, kShellSize{0, 0, 664, 584};
constexpr double kShellX = 250, kShellY = 90, kShellStep = 234, kShellNudge = 1;
}  // namespace panel

// The cover as the solved board left it: a group about its own centre, a black veil in front.
struct SlidingPanel {
    // Both are null until addSlidingPanel and addVeil have run. slideAway uses both, so it may run
    // only on a visit that built the cover.
    eng::Group* group = nullptr;
    eng::RectShape* veil = nullptr;
};

// The caller puts the rings or shells into the group next and calls addVeil last; added earlier,
// the veil would lie behind them and leave them bright.
SlidingPanel addSlidingPanel(ItemCloseUp& s, const char* mask, const char* picture, Spot size) {
    SlidingPanel p;
    eng::Group* masked = s.addMaskedLayer("panellayer", mask);
    p.group = s.addLayer("panelgroup", masked);
    // The group's origin is the panel's middle, so scaling draws everything in towards that point.
    // Children are therefore placed relative to the stage centre.
    p.group->x = kStageCX;
    p.group->y = kStageCY;
    s.addPicture("panel", picture, size, true, p.group);
    return p;
}

void addVeil(ItemCloseUp& s, SlidingPanel& p, Spot size) {
    p.veil = s.addBar("veil", size, {0, 0, 0}, 0.5, 0.5, p.group);
    p.veil->alpha = 0;
}

// Shrinks and darkens, then slides to `away`; the slide's end releases the hold.
void slideAway(ItemCloseUp& s, const SlidingPanel& p, eng::Tween away, Hold h) {
    using namespace panel;
    s.tween(p.group, {.time = kShrinkMs, .delay = kShrinkAt, .xScale = kShrunk, .yScale = kShrunk});
    s.tween(p.veil, {.time = kShrinkMs, .delay = kShrinkAt, .alpha = kVeiled});
    // The caller's tween carries just the destination; time, delay and completion are set here and
    // replace whatever it held.
    away.time = kSlideMs;
    away.delay = kSlideAt;
    away.onComplete = [h]() mutable { h.release(); };
    s.tween(p.group, std::move(away));
}

// The orb is built ahead of the cover, so the cover stands in front of it. Once the panel has
// gone, later visits build no cover and panel_ stays empty.
class PlanetPanel : public RewardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_planetpuzzle2";
    explicit PlanetPanel(shell::Shell& sh) : RewardCloseUp(sh, kPlanetPanel), orb_(*this, {kStageCX, kStageCY}, taken()) {
        if (covered()) {
            panel_ = addSlidingPanel(*this, "vh_closeup_planetpuzzle2_mask.jpg", "vh_closeup_planetpuzzle2_panel.jpg",
                                     panel::kPlanetSize);
            // The rings stand where the solved puzzle left them.
            for (const char* kind : {"shadow", "planet"})
                for (int i = 1; i <= 3; ++i) {
                    // The shadows go up first, as a set, so that no ring is darkened by the shadow
                    // of another. The names come out as shadow1 to planet3 and also pick the
                    // picture files.
                    const std::string n = kind + std::to_string(i);
                    // The ring puzzle saves all three angles when it is solved, including those of
                    // rings still turning, so the cover matches the board the player just left.
                    addPicture(n, "vh_closeup_planetpuzzle_" + n + ".png", {0, 0, 0, 0}, true, panel_.group)->rotation =
                        readAngle(slot::planetRingAngle1 + i - 1);
                }
            addVeil(*this, panel_, panel::kPlanetSize);
        }
        offer(orb_.group(), kCloseUpSpot, [this] { orb_.take(); });
        // The opening runs after the constructor has returned, which is why the panel is kept in a
        // member.
        open([this](Hold h) { slideAway(*this, panel_, {.x = panel::kPlanetAwayX}, h); });
    }

private:
    FloatingOrb orb_;
    SlidingPanel panel_;
};

class ShellPanel : public RewardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_shellpuzzle2";
    explicit ShellPanel(shell::Shell& sh) : RewardCloseUp(sh, kShellPanel) {
        using namespace panel;
        // Hidden on a covered visit until the opening starts, and gone for good once taken.
        eng::Image* key = addPicture("key", "vh_closeup_shellpuzzle2_key.jpg", {480, 330, 120, 360},
                                     !covered() && !taken());
        if (covered()) {
            panel_ = addSlidingPanel(*this, "vh_closeup_shellpuzzle2_mask.jpg", "vh_closeup_shellpuzzle2_panel.jpg",
                                     kShellSize);
            // The shells as the solved board holds them, row by row.
            const std::vector<int> board = readBoard(slot::shellCell1);
            for (size_t i = 0; i < board.size(); ++i) {
                // 0 is an empty cell; 1 is a silver shell and any other value a gold one.
                if (board[i] == 0) continue;
                const double c = static_cast<double>(i % 3), r = static_cast<double>(i / 3);
                // Three to a row, 234 apart. Index 5 is column 2, row 1: 250 + 468 + 1 = 719
                // across and 90 + 234 + 1 = 325 down, less the stage centre because the shell
                // belongs to the group.
                const Spot at{kShellX + kShellStep * c + kShellNudge - kStageCX,
                              kShellY + kShellStep * r + kShellNudge - kStageCY, 0, 0};
                addPicture("shell" + std::to_string(i + 1), board[i] == 1 ? "vh_silvershell.png" : "vh_goldshell.png",
                           at, true, panel_.group);
            }
            addVeil(*this, panel_, kShellSize);
        }
        offer(key, kCloseUpSpot);
        open([this, key](Hold h) {
            // Shown before the panel moves, while the panel still stands in front of it.
            key->alpha = 1;
            slideAway(*this, panel_, {.y = kShellsAwayY}, h);
        });
    }

private:
    SlidingPanel panel_;
};

// ==== The space poster ==========================================================================

namespace poster {
constexpr Spot kSheet{480, 320, 840, 530};
// The sheet is 530 high, so with its centre at -300 its lower edge is at -35, just above the top
// of the view.
constexpr double kRaisedY = -300, kRiseMs = 2500;
}  // namespace poster

// The one cover here that may still stand after a visit: while the scales are not balanced a tap
// gives the look text, and the rise is left for a later visit.
class SpacePoster : public RewardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_spaceposter";
    explicit SpacePoster(shell::Shell& sh) : RewardCloseUp(sh, kPoster) {
        using namespace poster;
        eng::Group* frame = addMaskedLayer("posterlayer", "vh_closeup_spaceposter_mask.jpg");
        eng::Image* ingot =
            addPicture("ingot", "vh_closeup_spaceposter_ingot.jpg", kSheet, !covered() && !taken(), frame);
        // Added after the ingot, so the sheet lies over it; both have the same size and place.
        eng::Image* sheet = addPicture("poster", "vh_closeup_spaceposter_poster.jpg", kSheet, covered(), frame);
        offer(ingot, kCloseUpSpot);
        open([this, ingot, sheet](Hold h) {
            ingot->alpha = 1;
            tween(sheet, {.time = kRiseMs, .y = kRaisedY, .onComplete = [h]() mutable { h.release(); }});
        });
    }
};

// ==== The bell cubby ============================================================================

class BellNook : public RewardCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_belltower2nook";
    // open() is not called, and with no shown slot the first tap already takes the orb.
    explicit BellNook(shell::Shell& sh) : RewardCloseUp(sh, kBellNook), orb_(*this, {560, 250}, taken()) {
        offer(orb_.group(), kCloseUpSpot, [this] { orb_.take(); });
    }

private:
    FloatingOrb orb_;
};

// ==== The open fire control =====================================================================

namespace lever {
constexpr int kFrozen = 137;
// The panel is 822 wide; slid to 1500 its left edge is at 1089, well past the 891 where its right
// edge began.
constexpr Spot kLever{480, 470, 60, 260}, kPanel{480, 320, 822, 612}, kFrost{480, 290, 620, 336};
// The frost starts 500 ms into the pull and takes 1000, so it is complete exactly when the lever
// comes to rest at 1500.
constexpr double kPanelAwayX = 1500, kPanelMs = 2000, kPulled = -45, kPullMs = 1500, kFrostAt = 500, kFrostMs = 1000;
}  // namespace lever

// Not built on RewardCloseUp, since what it gives is a change in the game and not an item. It
// calls reveal itself, with no cause and no delay, and pull() does the rest.
class FireControlOpen : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_firecontrol2";
    explicit FireControlOpen(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace lever;
        addBackground();
        eng::Group* leverLayer = addMaskedLayer("leverlayer", "vh_closeup_firecontrol2_mask2.jpg");
        lever_ = addPicture("lever", "vh_closeup_firecontrol2_lever.png", kLever, true, leverLayer);
        lever_->anchorY = 1;  // it turns about the middle of its bottom edge
        eng::Group* cover = addMaskedLayer("panellayer", "vh_closeup_firecontrol2_mask1.jpg");
        eng::Image* panel =
            addPicture("panel", "vh_closeup_firecontrol2_panel.jpg", kPanel, !slotTrue(slot::fireControlOpen), cover);
        frost_ = addPicture("cold", "vh_closeup_firecontrol2_cold.jpg", kFrost, false);
        addSpot("hotspot", kWholeView, [this] { pull(); });
        reveal(0, slot::fireControlOpen, 0, [this, panel](Hold h) {
            playSFX("sfx_vh_open_dragon_control");
            tween(panel, {.time = kPanelMs, .x = kPanelAwayX, .onComplete = [h]() mutable { h.release(); }});
        });
    }

private:
    void pull() {
        using namespace lever;
        // Nothing happens before the panel has been opened, and nothing again once the dragon is
        // frozen, so the pull plays a single time.
        if (!slotTrue(slot::fireControlOpen) || slotTrue(slot::dragonFrozen)) return;
        retireHint(hint::freezeDragon);
        // Saved before the lever moves: a player who leaves during the animation still has the
        // dragon frozen.
        setSlot(slot::dragonFrozen, true);
        saveGameData();
        Hold h = hold();
        playSFX("sfx_vh_freeze_dragon_control");
        tween(lever_, {.time = kPullMs, .rotation = kPulled});
        // The text comes at the end of the frost, and only then is the hold given back.
        fadeTo(frost_, 1, kFrostMs, kFrostAt, [this, h]() mutable {
            popText(kFrozen);
            h.release();
        });
    }

    eng::Image* lever_ = nullptr;
    eng::Image* frost_ = nullptr;
};

}  // namespace

void registerRewardCloseUps(shell::SceneRegistry& registry) {
    addCloseUp<PegCompartment>(registry);
    addCloseUp<PianoInside>(registry);
    addCloseUp<PlanetPanel>(registry);
    addCloseUp<ShellPanel>(registry);
    addCloseUp<SpacePoster>(registry);
    addCloseUp<BellNook>(registry);
    addCloseUp<FireControlOpen>(registry);
}

}  // namespace vh
