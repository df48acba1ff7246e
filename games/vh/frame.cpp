/*
 * Gives the game's scenes their shared machinery: building pictures and touch spots, leaving with
 * a fitting transition, using and taking items, timed motion, shake, music and saved boards. A tap
 * passes the guard in addSpot or makePiece and runs the scene's handler, which can go on to
 * useStep, takeStep or goTo. Item steps write slots and satchel in an order that lets an
 * interrupted step be repeated, or finished by the next VhLocation constructor. Callbacks wrapped
 * here check alive_, which cleanUp() clears, and Hold tokens lock input until they are released or
 * cleanUp() gives them back.
 */
#include "games/vh/frame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ambient.h"
#include "core/audio.h"
#include "core/easing.h"
#include "core/engine.h"
#include "core/random.h"
#include "shell/shell.h"

namespace vh {

namespace {

// addCreature() cuts this many characters off a talk's scene name, so that name must start with
// the prefix; a shorter one would make substr throw.
constexpr std::string_view kCloseUpPrefix = "vh_closeup_";

// Close-ups entered from their location by a fade rather than a zoom.
constexpr std::string_view kFadedCloseUps[] = {"vh_closeup_knockers", "vh_closeup_manhole",
                                               "vh_closeup_insideballoon", "vh_closeup_sorceress",
                                               "vh_closeup_easteregg"};
// The tree knot's zoom goes toward one point wherever the tree was tapped.
constexpr std::string_view kTreeKnot = "vh_closeup_treeknot";
constexpr eng::Vec2 kTreeKnotZoom{180, 160};

struct Pair {
    std::string_view from, to;
};
// The two portals and the victory flash white.
constexpr Pair kWhiteChanges[] = {
    {"vh_intro1", "vh_shrine1"}, {"vh_diablo", "vh_intro1"}, {"vh_mountain4", "vh_ending"}};
// Between close-ups there is no effect, except these slides.
constexpr Pair kSlidesUp[] = {{"vh_closeup_piano", "vh_closeup_piano2"},
                              {"vh_closeup_scales", "vh_closeup_spaceposter"}};

struct ShakeRow {
    std::string_view scene;
    Shake shake;
};
// Amplitude at the start, then growth per frame: {0, 0.05} reaches 3 after 60 frames, while {1, 0}
// stays even. Scenes not listed here get {1, 0} from shakeOf().
constexpr ShakeRow kShakes[] = {
    {"vh_intro1", {0, 0.02}},  {"vh_planetarium", {0, 0.02}}, {"vh_library1", {0, 0.02}},
    {"vh_aqueduct", {0, 0.05}}, {"vh_diablo", {0, 0.01}},     {"vh_island1", {1, 0}},
    {"vh_mountain3", {1, 0}},  {"vh_mountain4", {1, 0}},
};

// Steps that save their slot before they swap the item in place: the held animations (at their
// end) and the kit's catch (its next write).
using PendingUse = game::FrameScene::PendingUse;
constexpr PendingUse kPendingSwaps[] = {
    {item::emptyTinctureBottle, {slot::tinctureFilled}, item::fullTinctureBottle},
    {item::whiteCandle, {slot::candleLit}, item::litWhiteCandle},
    {item::insectKit, {slot::firefliesCaught}, item::fireflies},
};

// Steps that save their slot before the used item leaves the satchel: a stop between the two
// writes would leave it held for good, its spot done. The two-job items leave once both slots
// are set, the stars by their count; the ring never leaves.
constexpr PendingUse kPendingRemovals[] = {
    {item::strangeKey, {slot::crateOpened}},
    {item::choppedWood, {slot::woodInFurnace}},
    {item::sunStatue, {slot::sunStatuePlaced}},
    {item::silverIngot, {slot::ingotPlaced}},
    {item::birdseed, {slot::birdseedPlaced}},
    {item::silverCasting, {slot::manholeUnlocked}},
    {item::brassKey, {slot::trunkUnlocked}},
    {item::woodenLadder, {slot::ladderPlaced}},
    {item::orangeBanner, {slot::bannerHung}},
    {item::mysticalOrb1, {slot::shrine1OrbPlaced}},
    {item::mysticalOrb2, {slot::shrine2OrbPlaced}},
    {item::mysticalOrb3, {slot::shrine3OrbPlaced}},
    {item::symbolWheel, {slot::symbolWheelPlaced}},
    {kFrog.wanted, {kFrog.fed}},
    {item::largePearl, {slot::balloonControlDoorOpen}},
    {item::jeweledFlower, {slot::jeweledFlowerPlaced}},
    {item::redFlower, {slot::redFlowerGround}},
    {item::redPowder, {slot::powderLoaded}},
    {item::filledJar, {slot::alchemyJarPlaced}},
    {item::stainedGlass, {slot::stainedGlassPlaced}},
    {item::oars, {slot::oarsInBoat}},
    {item::pianoKey, {slot::pianoKeyPlaced}},
    {kOwl.wanted, {kOwl.fed}},
    {item::mirrorShard, {slot::mirrorShardPlaced}},
    {item::smallGear, {slot::gearsFixed}},
    {item::woodenBucket, {slot::bucketHung}},
    {item::waxStamp, {slot::deskOpened}},
    {item::litWhiteCandle, {slot::deskWaxDripped}},
    {item::shears, {slot::ivyCut}},
    {item::conchShell, {slot::islandRisen}},
    {kSquirrel.wanted, {kSquirrel.fed}},
    {item::fullTinctureBottle, {slot::fernsGrown}},
    {item::shovel, {slot::holeDug}},
    {item::flameGem1, {slot::flameGem1Placed}},
    {item::flameGem2, {slot::flameGem2Placed}},
    {item::draftingCompass, {slot::compassCircleDrawn}},
    {item::blueCrystal, {slot::rainbowMachineOn}},
    {item::transparentOverlay, {slot::overlayPlaced}},
    {item::telescopicLens, {slot::lensPlaced}},
    {item::hatchet, {slot::woodChopped, slot::wallDropped}},
    {item::pryBar, {slot::floorboardPried, slot::barrelPried}},
};
// A star's slot records that it was taken, not where it went, so the VhLocation constructor passes
// the starsPlaced count along to tell how many should be gone.
constexpr game::FrameScene::Interchangeable kStars[] = {
    {item::glowingStar1, slot::star1Taken},
    {item::glowingStar2, slot::star2Taken},
    {item::glowingStar3, slot::star3Taken},
};

constexpr int kFirstTrack = 12;  // game three's intro; stage k plays track k + 12

// Spots are given by centre and size, and shared edges count as inside, so a box contains an equal
// one.
bool contains(const Spot& outer, const Spot& inner) {
    return inner.x - inner.w / 2 >= outer.x - outer.w / 2 && inner.x + inner.w / 2 <= outer.x + outer.w / 2 &&
           inner.y - inner.h / 2 >= outer.y - outer.h / 2 && inner.y + inner.h / 2 <= outer.y + outer.h / 2;
}

}  // namespace

std::string picture(std::string_view file) { return "images_vh/" + std::string(file); }

bool isCloseUpName(std::string_view name) { return name.find("closeup") != std::string_view::npos; }

// The first match decides: white pairs, then location to close-up, then close-up to close-up, then
// a plain fade. From vh_fountain, vh_closeup_manhole fades in while vh_closeup_fountain zooms
// toward the given point; an unlisted pair of close-ups gets an empty effect name.
SceneChange changeBetween(std::string_view from, std::string_view to, eng::Vec2 spot) {
    for (const Pair& p : kWhiteChanges)
        if (p.from == from && p.to == to) return {"fadetocolor", shell::EffectArgs::named("white")};
    const bool fromCloseUp = isCloseUpName(from), toCloseUp = isCloseUpName(to);
    if (toCloseUp && !fromCloseUp) {
        if (std::find(std::begin(kFadedCloseUps), std::end(kFadedCloseUps), to) != std::end(kFadedCloseUps))
            return {"fade", {}};
        const eng::Vec2 p = to == kTreeKnot ? kTreeKnotZoom : spot;
        return {"zoomAndFade", shell::EffectArgs::point(p.x, p.y)};
    }
    if (toCloseUp) {
        for (const Pair& p : kSlidesUp)
            if (p.from == from && p.to == to) return {"slideUp", {}};
        return {"", {}};
    }
    return {"fade", {}};
}

void driftAndWrap(eng::DisplayObject& o, double step, double wrapAt, double restartX) {
    o.x += step;
    if (o.x > wrapAt) {
        o.x = restartX;
        o.yScale = -o.yScale;
    }
}

Shake shakeOf(std::string_view scene) {
    for (const ShakeRow& r : kShakes)
        if (r.scene == scene) return r.shake;
    return {1, 0};
}

// ==== Hold ====================================================================================

void Hold::release() {
    // Copies of a token share one state, so the first release counts, and later ones or one on an
    // empty token do nothing. scene is null once the scene has been destroyed.
    if (!state_ || !state_->held) return;
    state_->held = false;
    if (state_->scene) state_->scene->releaseBusy();
}

// ==== VhFrame =================================================================================

VhFrame::VhFrame(shell::Shell& sh, std::string sceneName) : game::FrameScene(sh, "vh", std::move(sceneName)) {}

VhFrame::~VhFrame() {
    // The base gives the busy count back; the tokens must not reach this scene any more.
    for (auto& s : holdStates_) {
        s->held = false;
        s->scene = nullptr;
    }
    if (shake_) shell().engine.frameListeners().remove(shake_);
}

void VhFrame::cleanUp() {
    // Cleared first, so callbacks that check alive_ do nothing from here on, even if one is still
    // delivered during the steps below.
    alive_ = false;
    stopShake();
    eng::Engine& e = shell().engine;
    e.timers().forget(this);
    e.frameListeners().forget(this);
    loops_.clear();
    winPending_ = false;
    win_ = nullptr;
    winPasses_ = nullptr;
    // An animation the scene is left in the middle of no longer locks input.
    for (auto& s : holdStates_)
        if (s->held) {
            // Marked as released before the busy count is given back, so a token let go later does
            // not lower it a second time.
            s->held = false;
            releaseBusy();
        }
    game::FrameScene::cleanUp();
}

// ---- Building ----------------------------------------------------------------------------

std::string VhFrame::named(std::string_view thing) const { return sceneName() + "_" + std::string(thing); }

eng::Image* VhFrame::addBackground(std::string_view file) {
    return addBackgroundImage(picture(file.empty() ? sceneName() + "_bg.jpg" : std::string(file)));
}

// A size of zero or less in either direction takes the image's own size. Hidden pictures are built
// too, at alpha 0, so that a later step or fade can show them.
eng::Image* VhFrame::addPicture(std::string_view thing, std::string_view file, Spot at, bool shown, eng::Group* in) {
    eng::Group& parent = in ? *in : *this;
    eng::Image* img = at.w > 0 && at.h > 0 ? eng::newImageRect(parent, picture(file), at.w, at.h, at.x, at.y)
                                           : eng::newImage(parent, picture(file), at.x, at.y);
    img->name = named(thing);
    img->alpha = shown ? 1 : 0;
    img->markOwnsEngineWork();
    return img;
}

eng::Group* VhFrame::addLayer(std::string_view thing, eng::Group* in) {
    eng::Group* g = eng::newGroup(in ? *in : *this);
    g->name = named(thing);
    g->markOwnsEngineWork();
    return g;
}

eng::Group* VhFrame::addMaskedLayer(std::string_view thing, std::string_view maskFile, eng::Group* in) {
    eng::Group* g = addLayer(thing, in);
    g->setMask(eng::newMask(shell().engine, picture(maskFile), kBackgroundW, kBackgroundH));
    g->maskX = kStageCX;
    g->maskY = kStageCY;
    return g;
}

eng::Sprite* VhFrame::addSprite(std::string_view thing, const Sheet& sheet, std::vector<eng::SpriteSequence> sequences,
                                Spot at, eng::Group* in) {
    auto s = std::make_shared<eng::ImageSheet>(picture(sheet.file), sheet.frameW, sheet.frameH, sheet.frames,
                                               sheet.sheetW, sheet.sheetH, sheet.border);
    eng::Sprite* sp = eng::newSprite(in ? *in : *this, std::move(s), std::move(sequences), at.x, at.y);
    sp->name = named(thing);
    if (at.w > 0 && at.h > 0) {
        sp->xScale = at.w / sheet.frameW;
        sp->yScale = at.h / sheet.frameH;
    }
    sp->markOwnsEngineWork();
    return sp;
}

eng::RectShape* VhFrame::addSpot(std::string_view thing, Spot at, std::function<void()> tap,
                                 std::function<bool()> stops) {
    eng::RectShape* r = makeSpot(named(thing), at.x, at.y, at.w, at.h, 0);
    // stops is copied here because the list entry below takes the original. It is asked after the
    // tap has run, and also on touches that do not act, so its answer follows the state the tap
    // left behind.
    r->onTouch = [this, tap = std::move(tap), stops](eng::TouchEvent& e) {
        // A win on its way: the board is done with taps. A scene cleaned up whose change did not
        // happen is done with them too: nothing it would start could end.
        if (acts(e) && alive_ && !winPending_ && tap) tap();
        return stops && stops();
    };
    spots_.push_back({r->name, at, false, std::move(stops)});
    return r;
}

eng::RectShape* VhFrame::addStoppingSpot(std::string_view thing, Spot at, std::function<void()> tap) {
    return addSpot(thing, at, std::move(tap), [] { return true; });
}

// Gives an existing object the same guards as addSpot(), but lets the touch go on and adds no
// entry to spots_, so blockedExits() does not know of it.
void VhFrame::makePiece(eng::DisplayObject* piece, std::function<void()> tap) {
    piece->isHitTestable = true;
    piece->onTouch = [this, tap = std::move(tap)](eng::TouchEvent& e) {
        if (acts(e) && alive_ && !winPending_ && tap) tap();
        return false;
    };
}

eng::RectShape* VhFrame::addLook(std::string_view thing, Spot at, int row, std::function<bool()> gate) {
    return addSpot(thing, at, [this, row, gate = std::move(gate)] {
        if (!gate || gate()) popText(row);
    });
}

eng::RectShape* VhFrame::addExit(std::string_view thing, Spot at, std::string target, std::function<bool()> gate,
                                 Leave how) {
    eng::RectShape* r = addSpot(thing, at, [this, at, how, target = std::move(target), gate = std::move(gate)] {
        if (!gate || gate()) goTo(target, at.centre(), how);
    });
    spots_.back().exit = true;
    markExit(r);
    return r;
}

// A later spot is taken to lie above an earlier one, hence j from i + 1. The check uses what
// stops() answers now, and one spot must cover the whole exit: two that cover half each are not
// reported.
std::vector<std::string> VhFrame::blockedExits() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < spots_.size(); ++i) {
        if (!spots_[i].exit) continue;
        for (size_t j = i + 1; j < spots_.size(); ++j)
            if (spots_[j].stops && spots_[j].stops() && contains(spots_[j].at, spots_[i].at)) {
                out.push_back(spots_[i].name);
                break;
            }
    }
    return out;
}

// ---- Leaving -----------------------------------------------------------------------------

bool VhFrame::goTo(const std::string& target, eng::Vec2 from, Leave how) {
    // A way into a scene not yet built is refused before anything of this one stops.
    if (!shell().registry.has(target)) {
        shell().debugMessage(sceneName() + ": scene '" + target + "' is not registered; the way does nothing");
        return false;
    }
    // After cleanUp() this scene no longer acts on taps, even if the change fails. With
    // KeepRunning it stays alive, and its timers and frame steps go on.
    const SceneChange c = changeBetween(sceneName(), target, from);
    if (how == Leave::FadeLoopSound) fadeLoopSound();
    if (how != Leave::KeepRunning) cleanUp();
    return shell().changeScene(target, c.effect, c.args);
}

bool VhFrame::talkTo(const std::string& closeUp, eng::Vec2 from) {
    // An unregistered close-up goes to goTo() first, which logs and refuses it, so the HUD is not
    // switched for a change that will not come.
    if (!shell().registry.has(closeUp)) return goTo(closeUp, from);
    shell().hud().changeHUDfromGameToMenu();
    return goTo(closeUp, from);
}

// ---- Steps -------------------------------------------------------------------------------

void VhFrame::stockRefusal() { popText(0); }

UseResult VhFrame::useStep(int emptyRow, const Use& use) { return useStep(emptyRow, std::vector<Use>{use}); }

// The first entry whose item is held decides; the rest are not looked at. An empty hand gives
// Nothing, with a text unless emptyRow is 0, and an item that fits no entry gives Refused and the
// stock text.
UseResult VhFrame::useStep(int emptyRow, const std::vector<Use>& uses) {
    if (holdingNothing()) {
        if (emptyRow) popText(emptyRow);
        return UseResult::Nothing;
    }
    for (const Use& u : uses) {
        if (!holding(u.item)) continue;
        if (u.hint) retireHint(u.hint, u.hintOnlyIfOpen);
        if (u.slot) {
            setSlot(u.slot, true);
            saveGameData();
        }
        // Only now may the item leave: its use is on file.
        if (u.swapTo) {
            replaceItem(u.item, u.swapTo);
        } else if (!u.keep) {
            // An item with two jobs stays until both are done: cutting the rope sets wallDropped,
            // but the hatchet remains in the satchel while woodChopped is still unset.
            const int other = otherJobSlot(u.item, u.slot);
            if (other == 0 || slotTrue(other)) removeItem(u.item);
        }
        playSFX(u.sound);
        if (u.then) u.then();
        if (u.message) popText(u.message);
        return UseResult::Used;
    }
    stockRefusal();
    return UseResult::Refused;
}

bool VhFrame::takeStep(const Take& t) {
    // With a slot, the item is handed out once: later calls return false and change nothing. With
    // slot 0 there is no such memory, and nothing is saved here.
    if (t.slot && slotTrue(t.slot)) return false;
    if (t.hint) retireHint(t.hint, t.hintOnlyIfOpen);
    // The satchel first: a stop before the slot is saved leaves the take to be done again,
    // never the item lost.
    addItem(t.item);
    if (t.slot) {
        setSlot(t.slot, true);
        saveGameData();
    }
    if (t.picture) t.picture->alpha = 0;
    if (t.emptied) t.emptied->alpha = 1;
    playSFX(t.sound);
    if (t.message) popText(t.message);
    return true;
}

// ---- Motion ------------------------------------------------------------------------------

eng::TransitionHandle VhFrame::tween(eng::DisplayObject* obj, eng::Tween t) {
    // Without an object, onComplete is dropped too, so a Hold meant to be released there stays
    // until cleanUp().
    if (!obj) return 0;
    obj->markOwnsEngineWork();
    // The life token is tested first because the scene may be gone by then and alive_ could not be
    // read. alive_ covers a scene that still exists but has been cleaned up.
    if (t.onComplete)
        t.onComplete = [this, life = lifeToken(), done = std::move(t.onComplete)] {
            if (!life.expired() && alive_) done();
        };
    return shell().engine.transitions().to(obj, std::move(t));
}

eng::TransitionHandle VhFrame::fadeTo(eng::DisplayObject* obj, double alpha, double timeMs, double delayMs,
                                      std::function<void()> done) {
    return tween(obj, eng::fadeTween(alpha, timeMs, delayMs, std::move(done)));
}

eng::TimerHandle VhFrame::after(double ms, std::function<void()> fn) {
    return shell().engine.timers().after(
        ms,
        [this, fn = std::move(fn)] {
            if (alive_ && fn) fn();
        },
        this);
}

// Each call locks input once more. holdStates_ keeps the state too, so losing the token does not
// unlock: its holder must call release(), or the lock lasts until cleanUp(). Spent entries are
// swept out here.
Hold VhFrame::hold() {
    std::erase_if(holdStates_, [](const auto& s) { return !s->held; });
    holdBusy();
    Hold h;
    h.state_ = std::make_shared<Hold::State>(Hold::State{this, true});
    holdStates_.push_back(h.state_);
    return h;
}

// Plays a consequence once: cause must be set and shown must not be, where cause 0 means no
// condition. Input is locked from here, through the delay, until play releases its Hold. True says
// that the reveal was started, not that it has finished.
bool VhFrame::reveal(int cause, int shown, double delayMs, std::function<void(Hold)> play) {
    if ((cause && !slotTrue(cause)) || slotTrue(shown)) return false;
    // Saved before anything moves: a reveal cut short is not played again.
    setSlot(shown, true);
    saveGameData();
    Hold h = hold();
    if (delayMs <= 0) {
        if (play) play(h);
    } else {
        after(delayMs, [h, play = std::move(play)] {
            if (play) play(h);
        });
    }
    return true;
}

// loops_ owns the function, which refers to itself weakly; a strong reference would form a cycle
// and keep it alive. A turn must call again for the loop to go on, and once cleanUp() has emptied
// loops_ the lock() fails and it ends.
void VhFrame::ambientLoop(std::function<void(const std::function<void()>& again)> turn) {
    auto loop = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = loop;
    *loop = [this, turn = std::move(turn), weak] {
        if (!alive_) return;
        turn([weak] {
            if (auto f = weak.lock()) (*f)();
        });
    };
    loops_.push_back(loop);
    eng::ambient(*loop);
}

double VhFrame::randomMs(int lo, int hi) { return shell().engine.random().range(lo, hi); }

eng::ListenerHandle VhFrame::everyFrame(std::function<void()> step) {
    return shell().engine.frameListeners().add(
        [this, step = std::move(step)](const eng::FrameEvent&) {
            if (alive_ && step) step();
        },
        this);
}

void VhFrame::spinOrbGlows(eng::DisplayObject* glow1, eng::DisplayObject* glow2) {
    everyFrame([glow1, glow2] {
        glow1->rotation += 0.3;
        glow2->rotation -= 0.2;
    });
}

// All three rise for 1000 ms. The orb fades in meanwhile, the glows from 500 to 1000 ms and the
// symbols from 1000 to 1500 ms.
void VhFrame::raiseOrb(eng::Image* orb, eng::Image* glow1, eng::Image* glow2, eng::Image* symbols, double highY) {
    for (eng::Image* p : {orb, glow1, glow2}) {
        eng::Tween rise;
        rise.time = 1000;
        rise.easing = eng::easing::inOutQuad;
        rise.y = highY;
        // The glows' alpha is left to the fades below; setting it here as well would have two
        // tweens pull at one value.
        if (p == orb) rise.alpha = 1;
        tween(p, rise);
    }
    fadeTo(glow1, 1, 500, 500);
    fadeTo(glow2, 1, 500, 500);
    fadeTo(symbols, 1, 500, 1000);
}

void VhFrame::stopFrame(eng::ListenerHandle& h) {
    if (h) shell().engine.frameListeners().remove(h);
    h = 0;
}

int VhFrame::runningSteps() const {
    const auto owners = shell().engine.frameListeners().liveOwners();
    return static_cast<int>(std::count(owners.begin(), owners.end(), this));
}

// ---- Screen shake ------------------------------------------------------------------------

void VhFrame::startShake() {
    const Shake s = shakeOf(sceneName());
    shakeK_ = s.start;
    if (shake_) return;
    shake_ = everyFrame([this, growth = s.growth] {
        eng::Random& rnd = shell().engine.random();
        const shell::ScreenFit& fit = shell().scenarch.fit();
        // Set outright, not added to the last offset, so the scene cannot wander off while it
        // shakes.
        x = fit.wholePixels(rnd.range(-1, 1) * shakeK_, shakeK_);
        y = fit.wholePixels(rnd.range(-1, 1) * shakeK_, shakeK_);
        shakeK_ += growth;
    });
}

void VhFrame::stopShake() {
    if (!shake_) return;
    stopFrame(shake_);
    x = y = 0;
}

// ---- Sound and music ---------------------------------------------------------------------

void VhFrame::startLoopSound(const std::string& name) { playSFX(name, -1); }

void VhFrame::fadeLoopSound() { shell().engine.audio().fadeOut(kLoopChannel, kLoopFadeMs); }

int VhFrame::musicStage() const {
    const double v = shell().state.userSettings[shell::slot::musicStage].numberOr(1);
    // A value that is not finite counts as stage 1, and a finite one is cut to a whole number
    // within 1 to 4: 2.9 gives 2, 7 gives 4.
    return std::isfinite(v) ? std::clamp(static_cast<int>(v), 1, 4) : 1;
}

void VhFrame::musicStageStep(int k) {
    const int stage = musicStage();
    // Stages go up, not back. Stage 1 is also the default, so step 1 at stage 1 still goes through
    // and plays track 13; step 3 returns at stage 3, and at stage 2 plays track 15.
    if (k == 1 ? stage > 1 : stage >= k) return;
    shell().state.userSettings[shell::slot::musicStage] = shell::Value(k);
    shell().saveUserSettings();
    shell().playMusic({k + kFirstTrack});
}

void VhFrame::homeMusic() {
    const int stage = musicStage();
    shell().playMusic({stage >= 3 ? stage + kFirstTrack : kFirstTrack});
}

// ---- Boards and counters -----------------------------------------------------------------

std::vector<int> VhFrame::readBoard(int firstSlot) const {
    const Board* b = boardOf(firstSlot);
    if (!b || b->first != firstSlot || b->kind == BoardKind::Angle) return {};
    std::vector<int> reset, read;
    for (int i = 0; i < b->count; ++i) reset.push_back(static_cast<int>(resetValue(firstSlot + i).numberOr(0)));
    const auto& d = game().gameData;
    for (int i = 0; i < b->count; ++i) {
        const int n = firstSlot + i;
        const std::optional<double> v = d.has(n) && d[n].isNumber() ? d[n].toNumber() : std::nullopt;
        // One unusable piece discards the whole board, since saved pieces mixed with reset values
        // might form no valid position.
        if (!v || !std::isfinite(*v) || std::floor(*v) != *v) return reset;
        read.push_back(static_cast<int>(*v));
    }
    if (b->kind == BoardKind::Rearrangement) {
        // Sorted copies must match, so the pieces are those of the reset position in another
        // order: from 1, 2, 3 a saved 3, 1, 2 passes, while 1, 1, 3 gives the reset.
        std::vector<int> a = read, r = reset;
        std::sort(a.begin(), a.end());
        std::sort(r.begin(), r.end());
        return a == r ? read : reset;
    }
    for (int v : read)
        if (v < b->min || v > b->max) return reset;
    return read;
}

void VhFrame::writeBoard(int firstSlot, const std::vector<int>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) setSlot(firstSlot + static_cast<int>(i), shell::Value(pieces[i]));
    saveGameData();
}

int VhFrame::readCounter(int n) const {
    const Board* b = boardOf(n);
    const double fallback = resetValue(n).numberOr(0);
    const auto& d = game().gameData;
    double v = d.has(n) && d[n].isNumber() ? d[n].numberOr(fallback) : fallback;
    if (!std::isfinite(v)) v = fallback;
    const double lo = b ? b->min : 0, hi = b ? b->max : v;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // Without a board hi is the value itself: -3 gives the bounds 0 and 0 and returns 0, while 5
    // returns 5.
    return static_cast<int>(std::floor(std::clamp(v, lo, std::max(lo, hi))));
}

double VhFrame::readAngle(int n) const {
    const auto& d = game().gameData;
    const std::optional<double> v = d.has(n) && d[n].isNumber() ? d[n].toNumber() : std::nullopt;
    return v && std::isfinite(*v) ? *v : resetValue(n).numberOr(0);
}

// ---- Clue-gated win ----------------------------------------------------------------------

void VhFrame::setWinTest(std::function<bool()> passes, std::function<void()> win, bool openingTest) {
    // Stores the test and its outcome; checkWin() has to be called after a move for them to take
    // effect. The opening test catches a board that is already solved when the scene is entered.
    winPasses_ = std::move(passes);
    win_ = std::move(win);
    if (openingTest) startEntryTest([this] { checkWin(); }, kOpeningTestMs);
}

void VhFrame::checkWin() {
    if (winPending_ || !alive_ || !winPasses_ || !winPasses_()) return;
    // From here on spots and pieces ignore taps, so the solved board cannot be changed by them
    // during the wait.
    winPending_ = true;
    after(kWinDelayMs, [this] {
        if (isShown() && win_) win_();
    });
}

// ---- Device and language -----------------------------------------------------------------

bool VhFrame::desktop() const { return shell().engine.device().isDesktop(); }

double VhFrame::yShift() const { return shell().state.yShift; }

std::string VhFrame::language() const {
    const shell::Value& v = shell().state.userSettings[shell::slot::vhLanguage];
    return v.isText() && !v.text().empty() ? v.text() : "en";
}

bool VhFrame::isShown() const {
    const shell::Scenarch& sc = shell().scenarch;
    // The scene must be the current one or sit in the view being brought in. The parent() test
    // keeps a scene without a parent from matching an empty nextView().
    return sc.currentName() == sceneName() &&
           (sc.currentScene() == this || (parent() && parent() == sc.nextView()));
}

// ==== VhLocation ==============================================================================

VhLocation::VhLocation(shell::Shell& sh, std::string sceneName) : VhFrame(sh, std::move(sceneName)) {
    // Before the build's own reveals record anything: only steps of earlier visits count.
    for (const PageRow& p : kPages) {
        const bool recorded = p.slot ? slotTrue(p.slot) : !hintOpen(p.hint);
        if (recorded) takeNote(std::string(p.key));
    }
    // Without this the emptied drip and the spent torch could never give the new item again.
    finishPendingUses(kPendingSwaps);
    // Base constructors run before the scene's own body, so its pictures and spots are built on a
    // satchel already settled. A brass key still held with trunkUnlocked set leaves here.
    finishPendingUses(kPendingRemovals);
    finishPendingPlacements(kStars, readCounter(slot::starsPlaced));
}

eng::RectShape* VhLocation::addBackStrip(const std::string& parent) {
    return addExit("back", {kStripX, kStripY, kStripW, kStripH}, parent);
}

// Call it after the last spot, as blockedExits() sees just those added so far. A map cell of 0
// means there is none to record.
void VhLocation::finishBuild() {
    if (const int cell = mapCellOf(sceneName())) recordMapCell(cell);
    for (const std::string& n : blockedExits())
        shell().debugMessage(sceneName() + ": exit '" + n + "' lies wholly under a spot that stops the touch");
}

// Drives a creature by its slots: not met, a tap opens the talk; met but unfed, it waits for its
// item; fed, a tap may open the gift. c is captured by reference and read at each tap, so the
// Creature must outlive the scene.
eng::RectShape* VhLocation::addCreature(const Creature& c, Spot at, eng::DisplayObject* bubble,
                                        std::function<void(Hold)> dropGift) {
    const std::string thing = std::string(c.talk.substr(kCloseUpPrefix.size()));
    eng::RectShape* spot = addSpot(thing, at, [this, &c, at, bubble] {
        if (!slotTrue(c.met)) {
            talkTo(std::string(c.talk), at.centre());
        } else if (!slotTrue(c.fed)) {
            if (holdingNothing()) {
                if (!bubbleShowing_ && bubble) popBubble(bubble);
            } else if (holding(c.wanted)) {
                // On file before the item leaves: the talk's later branch then finds it done.
                retireHint(c.fedHint);
                setSlot(c.fed, true);
                saveGameData();
                removeItem(c.wanted);
                talkTo(std::string(c.talk), at.centre());
            } else {
                stockRefusal();
            }
        } else if (c.tapOpensGift && slotTrue(c.given) && !slotTrue(c.giftTaken)) {
            goTo(std::string(c.giftCloseUp), at.centre());
        }
    });
    // Feeding leaves for the talk, so the gift drops in the next build of this scene, 500 ms in,
    // and dropGift must release its Hold.
    reveal(c.fed, c.given, 500, std::move(dropGift));
    return spot;
}

void VhLocation::popBubble(eng::DisplayObject* bubble) {
    bubbleShowing_ = true;
    bubble->alpha = 0;
    bubble->xScale = bubble->yScale = 0.1;
    eng::Tween pop;
    pop.time = 1200;
    pop.easing = eng::easing::outElastic;
    pop.alpha = 1;
    pop.xScale = pop.yScale = 1;
    tween(bubble, pop);
    // The bubble has grown by 1200 ms, rests, and fades from 2000 to 3200 ms. The flag is cleared
    // at the end, so taps until then do not start a second set of tweens on it.
    fadeTo(bubble, 0, 1200, 2000, [this] { bubbleShowing_ = false; });
}

// Both fades are queued together. With d = 3000 and openMs = 200 the picture comes in from 3000 to
// 3100 ms and goes from 3200 to 3300 ms; an openMs under 100 would start the second fade inside
// the first.
void VhLocation::blinkLoop(eng::DisplayObject* pic, int minMs, int maxMs, double openMs) {
    ambientLoop([this, pic, minMs, maxMs, openMs](const std::function<void()>& again) {
        const double d = randomMs(minMs, maxMs);
        fadeTo(pic, 1, 100, d);
        fadeTo(pic, 0, 100, d + openMs, again);
    });
}

// speed is in pixels per frame and must be positive for the wrap to be reached. The flip at each
// restart shows the cloud upside down on alternate passes.
void VhLocation::driftCloud(eng::DisplayObject* cloud, double speed, double wrapAt, double restart) {
    everyFrame([cloud, speed, wrapAt, restart] {
        cloud->x += speed;
        if (cloud->x > wrapAt) {
            cloud->x = restart;
            cloud->yScale = -cloud->yScale;
        }
    });
}

// ==== VhCloseUp ===============================================================================

VhCloseUp::VhCloseUp(shell::Shell& sh, std::string sceneName) : VhFrame(sh, std::move(sceneName)) {}

}  // namespace vh
