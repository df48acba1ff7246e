/*
 * Gives locations and close-ups their shared behaviour: season-dependent pictures and weather,
 * item use and pick-ups, one-off reveals, and puzzles that end in a shake and a fade. Progress
 * lives in slots that are saved as a step happens and read back when a scene is built. Taps are
 * held off through the shared busy count: useItem and beginMove do nothing while it is above zero,
 * so whatever raises it must lower it again. That is why startReveal is paired with endReveal, and
 * beginMove with endMove.
 */
#include "games/qz/frame.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/audio.h"
#include "core/engine.h"
#include "core/random.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

// Falls back to "aut" when the setting is not text or is empty. Any other text is returned
// unchecked and ends up in picture paths through seasonal().
std::string seasonOf(const shell::Shell& sh) {
    const shell::Value& v = sh.state.userSettings[shell::slot::season];
    return v.isText() && !v.text().empty() ? v.text() : "aut";
}

eng::Color seasonTint(std::string_view s) {
    if (s == "spr") return {0.2, 1, 0, 1};
    if (s == "sum") return {1, 0.8, 0, 1};
    if (s == "aut") return {1, 0.6, 0, 1};
    return {0, 0.6, 1, 1};
}

// Matches "closeup" anywhere in the name, not just at the front. QzScene::leave relies on this to
// decide whether the ambient loop plays on.
bool isCloseUpName(std::string_view name) { return name.find("closeup") != std::string_view::npos; }

namespace {

// Uses that save their slot before the item leaves the satchel: a stop between the two writes
// would leave it held for good, its place done. The pry bar leaves after its third job, the
// flints and the hammer after both of theirs, the altar's offerings and the machete by the
// stage their step counted to, the two coins by the sockets filled.
using PendingUse = game::FrameScene::PendingUse;
// Several slots in one row belong to one item that must serve them all, as with the pry bar; an
// item with alternative places, such as the rope, has a row for each. The last two numbers of a
// row are a stage slot and the count it must reach: the machete's row waits for vineStage 4. A new
// use that takes its item away needs a row here too.
constexpr PendingUse kPendingUses[] = {
    {item::rope, {slot::cliffRopeTied}},
    {item::rope, {slot::wellRopeTied}},
    {item::broom, {slot::floorSwept}},
    {item::charcoal, {slot::wallCodeRevealed}},
    {item::stonePlug, {slot::spoutPlugged}},
    {item::fishingStick, {slot::fishKeyHooked}},
    {item::pryBar, {slot::cliffBricksPried, slot::islandChestPried, slot::jungleSlabPried}},
    {item::woodenLever, {slot::bridgeLeverFitted}},
    {item::mysteriousStone1, {slot::springStonePlaced}},
    {item::mysteriousStone2, {slot::summerStonePlaced}},
    {item::mysteriousStone3, {slot::autumnStonePlaced}},
    {item::mysteriousStone4, {slot::winterStonePlaced}},
    {item::mysteriousStone1, {slot::plaqueStone1Placed}},
    {item::mysteriousStone2, {slot::plaqueStone2Placed}},
    {item::mysteriousStone3, {slot::plaqueStone3Placed}},
    {item::mysteriousStone4, {slot::plaqueStone4Placed}},
    {item::copperLionKey, {slot::lion1Activated}},
    {item::silverLionKey, {slot::lion2Activated}},
    {item::ironLionKey, {slot::lion3Activated}},
    {item::goldLionKey, {slot::lion4Activated}},
    {item::fishKey, {slot::shardWallOpened}},
    {item::brokenTile1, {slot::wallTile1Placed}},
    {item::brokenTile2, {slot::wallTile2Placed}},
    {item::brokenTile3, {slot::wallTile3Placed}},
    {item::brokenTile4, {slot::wallTile4Placed}},
    {item::oldCrank, {slot::crankFitted}},
    {item::goldenSnake, {slot::goldenSnakePlaced}},
    {item::glowingCrystal, {slot::crystalInSundial}},
    {item::goldenMoon, {slot::moonPlaced}},
    {item::leatherStrap, {slot::gearStrapFitted}},
    {item::largeJewel, {slot::largeJewelPlaced}},
    {item::rustyKey, {slot::floatingBoxUnlocked}},
    {item::metalHook, {slot::chainHookFitted}},
    {item::trowel, {slot::jungleHoleDug}},
    {item::silverBowl, {slot::silverBowlPlaced}},
    {item::strangeTile, {slot::urnTilePlaced}},
    {item::slingshot, {slot::quicksandRocksRaised}},
    {item::flints, {slot::charcoalTaken}, 0, slot::altarFireStage, 1},
    {item::redFlower, {}, 0, slot::altarFireStage, 2},
    {item::orangeFlower, {}, 0, slot::altarFireStage, 3},
    {item::blueFlower, {}, 0, slot::altarFireStage, 4},
    {item::pinkFlower, {}, 0, slot::altarFireStage, 5},
    {item::machete, {}, 0, slot::vineStage, 4},
    {item::ironHammer, {slot::urnBroken}, 0, slot::waterfallBlows, 3},
};
// Either coin fits either socket, so a filled socket does not tell which coin went in. Each coin
// is therefore listed with the slot that records its taking, and the QzScene constructor supplies
// the number of sockets filled.
constexpr game::FrameScene::Interchangeable kCoins[] = {
    {item::brassCoin1, slot::islandCoinTaken},
    {item::brassCoin2, slot::knotCoinTaken},
};

}  // namespace

// ==== QzFrame =================================================================================

QzFrame::QzFrame(shell::Shell& sh, std::string sceneName) : game::FrameScene(sh, "qz", std::move(sceneName)) {}

// The shake listener captures this, so it must not outlive the scene, even if cleanUp was never
// called. After a stopShake the handle is 0 and nothing is removed twice.
QzFrame::~QzFrame() {
    if (shake_) shell().engine.frameListeners().remove(shake_);
}

void QzFrame::cleanUp() {
    stopShake(true);
    game::FrameScene::cleanUp();
}

std::string QzFrame::season() const { return seasonOf(shell()); }

bool QzFrame::inSeason(std::initializer_list<std::string_view> codes) const {
    const std::string s = season();
    // An empty list of codes matches no season.
    return std::find(codes.begin(), codes.end(), std::string_view(s)) != codes.end();
}

std::string QzFrame::seasonal(const std::string& stem, const std::string& suffix) const {
    // In autumn, stem "pond" with suffix "_bg.jpg" gives "images_qz/pond_aut_bg.jpg".
    return "images_qz/" + stem + "_" + season() + suffix;
}

eng::Image* QzFrame::addSeasonalObject(const std::string& nm, const std::string& path, double x, double y,
                                       std::initializer_list<std::string_view> seasons, bool shown,
                                       eng::TouchHandler handler) {
    // The season is tested once, at the build. Outside the listed seasons the handler is dropped
    // along with the picture, and callers must check for null before using the result.
    if (!inSeason(seasons)) return nullptr;
    return addOverlay(nm, path, x, y, shown, std::move(handler));
}

eng::Group* QzFrame::addMaskedLayer(const std::string& nm, const std::string& maskPath) {
    return addMaskedGroup(nm, maskPath.empty() ? "images_qz/" + nm + "_mask.jpg" : maskPath);
}

eng::RectShape* QzFrame::addTextSpot(const std::string& nm, double cx, double cy, double w, double h,
                                     std::function<int()> row, double rotation) {
    return addHotspot(
        nm, cx, cy, w, h,
        [this, row = std::move(row)](eng::TouchEvent&) {
            // An empty function makes the spot silent. A function that returns 0 is different:
            // popText(0) shows a refusal.
            if (row) popText(row());
        },
        rotation);
}

eng::RectShape* QzFrame::addTextSpot(const std::string& nm, double cx, double cy, double w, double h, int row,
                                     double rotation) {
    return addTextSpot(nm, cx, cy, w, h, std::function<int()>([row] { return row; }), rotation);
}

// ---- Animation ---------------------------------------------------------------------------

eng::TransitionHandle QzFrame::tween(eng::DisplayObject* obj, eng::Tween t) {
    // obj is dereferenced here, so a seasonal object that was not made in this season must be
    // filtered out before tween or fadeTo is called.
    obj->markOwnsEngineWork();
    return shell().engine.transitions().to(obj, std::move(t));
}

eng::TransitionHandle QzFrame::fadeTo(eng::DisplayObject* obj, double alpha, double timeMs, double delayMs,
                                      std::function<void()> onComplete) {
    return tween(obj, eng::fadeTween(alpha, timeMs, delayMs, std::move(onComplete)));
}

eng::TimerHandle QzFrame::after(double ms, std::function<void()> fn) {
    return shell().engine.timers().after(ms, std::move(fn), this);
}

eng::Image* QzFrame::addImageIn(eng::Group& parent, const std::string& nm, const std::string& path, double x, double y,
                                double alpha) {
    eng::Image* img = eng::newImage(parent, path, x, y);
    img->name = nm;
    img->alpha = alpha;
    img->markOwnsEngineWork();
    return img;
}

eng::Sprite* QzFrame::addSheetSprite(eng::Group& parent, const std::string& nm, const std::string& path, int fw, int fh,
                                     int frames, int sheetW, int sheetH, double timeMs, int loops, double x, double y) {
    auto sheet = std::make_shared<eng::ImageSheet>(path, fw, fh, frames, sheetW, sheetH, 1);
    eng::SpriteSequence normal;
    normal.name = "normal";
    // Frames count from 1. The time covers the whole pass, so 8 frames with timeMs 800 show for
    // 100 ms each.
    normal.start = 1;
    normal.count = frames;
    normal.time = timeMs;
    normal.loopCount = loops;
    eng::Sprite* s = eng::newSprite(parent, sheet, {normal}, x, y);
    s->name = nm;
    s->markOwnsEngineWork();
    return s;
}

void QzFrame::stockRefusal() { popText(0); }

UseResult QzFrame::useItem(int emptyMessage, const ItemUse& use) {
    return useItem(emptyMessage, std::vector<ItemUse>{use});
}

// The busy test comes first, so a tap during an animation shows no message at all. Uses are tried
// in list order and only the first one whose item is held runs, so order matters if two entries
// name the same item. Used means the use ran, whether or not the item was kept.
UseResult QzFrame::useItem(int emptyMessage, const std::vector<ItemUse>& uses) {
    if (shell().state.busy > 0) return UseResult::Busy;
    if (holdingNothing()) {
        if (emptyMessage) popText(emptyMessage);
        return UseResult::Nothing;
    }
    for (const ItemUse& u : uses) {
        if (!holding(u.item)) continue;
        if (u.hint) retireHint(u.hint, u.hintOnlyIfOpen);
        playSFX(u.sound);
        // Shows the change and saves its slot. For an item that is used up this is handed to
        // useUpItem, so that the slot is written before the item goes; kPendingUses covers a stop
        // between the two.
        auto record = [this, &u] {
            if (u.show) u.show();
            if (u.slot) {
                setSlot(u.slot, true);
                saveGameData();
            }
        };
        // A non-empty usesOf overrides keep: the item stays while a listed slot is still false and
        // is removed once all are true. With three slots of which two are already set, the use
        // that sets the third removes it.
        const bool multiUse = !u.usesOf.empty();
        if (!u.keep && !multiUse) {
            useUpItem(u.item, record);
        } else {
            record();
            // Tested after this use's own slot, so whichever place comes last takes the item.
            const bool last =
                multiUse && std::all_of(u.usesOf.begin(), u.usesOf.end(), [this](int s) { return slotTrue(s); });
            if (last)
                removeItem(u.item);
            else if (u.lowerWhenKept)
                lowerInventory();
        }
        // The message and animation come after the slot and satchel are settled, so neither can
        // change what was recorded.
        if (u.message) popText(u.message);
        if (u.animate) u.animate();
        return UseResult::Used;
    }
    stockRefusal();
    return UseResult::Refused;
}

// A pick-up with slot 0 has no guard against being repeated, so its caller has to prevent a second
// take.
bool QzFrame::pickUp(const PickUp& p) {
    if (p.slot && slotTrue(p.slot)) return false;
    if (p.hint) retireHint(p.hint);
    if (p.picture) p.picture->alpha = 0;
    if (p.emptied) p.emptied->alpha = 1;
    if (p.message) popText(p.message);
    playSFX(p.sound);
    // The slot is set and saved in the callback given to takeItem, so takeItem governs when the
    // take is recorded relative to the item's arrival.
    takeItem(p.item, [this, &p] {
        if (p.slot) {
            setSlot(p.slot, true);
            saveGameData();
        }
    });
    return true;
}

// Returns false without side effects if a reveal is running, the trigger is unset or the done slot
// is already set. Once it returns true, busy stays raised until endReveal runs, so play must lead
// to that call on every path.
bool QzFrame::startReveal(const Reveal& r, const std::function<void()>& play) {
    if (revealing_ || !slotTrue(r.trigger) || slotTrue(r.done)) return false;
    // Saved before anything moves: a reveal cut short by closing the app is not played again.
    setSlot(r.done, true);
    saveGameData();
    if (r.hint) retireHint(r.hint);
    holdBusy();
    revealing_ = true;
    if (r.shake) startShake(r.shakeFactor);
    if (play) play();
    return true;
}

// The flag makes a repeated call harmless: busy is lowered once per reveal and closing runs once.
// By the time closing runs, busy has been given back and the group is at rest, so it may start
// work of its own.
void QzFrame::endReveal(const std::function<void()>& closing) {
    if (!revealing_) return;
    revealing_ = false;
    releaseBusy();
    stopShake(true);
    if (closing) closing();
}

void QzFrame::startShake(double factor) {
    // Taken over even when a shake is already running, so a second call changes the strength
    // without adding a second listener.
    shakeFactor_ = factor;
    if (shake_) return;
    shake_ = shell().engine.frameListeners().add(
        [this](const eng::FrameEvent&) {
            eng::Random& rnd = shell().engine.random();
            // The position is overwritten each frame, not added to, so the group cannot drift.
            // With factor 3 each axis is -3, 0 or 3. Any other position given to the group is lost
            // while the shake runs.
            x = rnd.range(-1, 1) * shakeFactor_;
            y = rnd.range(-1, 1) * shakeFactor_;
        },
        this);
}

// Does nothing when no shake is running, not even the move to the origin. So after
// stopShake(false), the stopShake(true) in cleanUp leaves the group where it is.
void QzFrame::stopShake(bool backToOrigin) {
    if (!shake_) return;
    shell().engine.frameListeners().remove(shake_);
    shake_ = 0;
    if (backToOrigin) x = y = 0;
}

// ==== QzScene =================================================================================

QzScene::QzScene(shell::Shell& sh, std::string sceneName, Weather weather, std::string stem)
    : QzFrame(sh, std::move(sceneName)), weather_(weather), stem_(std::move(stem)) {
    // The parameter hides the method of the same name and has already been moved from, hence the
    // explicit this->.
    if (stem_.empty()) stem_ = this->sceneName();
    // Runs whenever a location is constructed, before its pictures are built, so the satchel
    // agrees with the saved slots by then. Close-ups do not do this.
    finishPendingUses(kPendingUses);
    // The two tests add up to the number of coins placed: one socket filled gives 1, both give 2.
    finishPendingPlacements(kCoins, slotTrue(slot::coinSocket1Filled) + slotTrue(slot::coinSocket2Filled));
}

// The stem counts outdoors only; an indoor location uses its scene name even when a stem was
// given.
std::string QzScene::backgroundPath() const {
    if (weather_ == Weather::Outdoor) return seasonal(stem_, "_bg.jpg");
    return "images_qz/" + sceneName() + "_bg.jpg";
}

eng::Image* QzScene::addBackground() { return addBackgroundImage(backgroundPath()); }

eng::RectShape* QzScene::addZoomExit(const std::string& nm, double cx, double cy, double w, double h,
                                     const std::string& closeUp, std::function<bool()> gate) {
    return addExit(nm, cx, cy, w, h, closeUp, "zoomAndFade", std::move(gate));
}

void QzScene::finishBuild(int mapCell) {
    if (mapCell > 0) recordMapCell(mapCell);
    startEntryWeather();
}

void QzScene::startEntryWeather() {
    if (weather_ == Weather::Outdoor)
        shell().weather().startWeather(season());
    else
        shell().weather().clearWeather();
}

void QzScene::startAmbientLoop(const std::string& sound) {
    shell().engine.audio().stop(kAmbientChannel);
    playSFX(sound, -1);
    // Tells leave that this scene started the loop. A location that never called this leaves the
    // channel alone on its way out.
    ambient_ = true;
}

void QzScene::leave(const std::string& target, const std::string& effect, const std::string& sound,
                    shell::EffectArgs args) {
    // When this returns true the call ends here, with the scene, its sounds and its timers
    // untouched.
    if (leaveOnceEntered(target, effect, sound, args)) return;
    // Comes before the scene change, so the shake and timers are stopped while this scene is still
    // the current one.
    cleanUp();
    if (ambient_ && !isCloseUpName(target)) {
        // A move sound of its own takes over at once; otherwise the loop dies away.
        if (sound.empty())
            shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
        else
            shell().engine.audio().stop(kAmbientChannel);
    }
    playSFX(sound);
    shell().changeScene(target, effect, args);
}

// ==== QzCloseUp ===============================================================================

QzCloseUp::QzCloseUp(shell::Shell& sh, std::string sceneName, CloseUpWeather weather)
    : QzFrame(sh, std::move(sceneName)) {
    // The emitters run on unseen, so the next outdoor location shows its weather unbroken.
    if (weather == CloseUpWeather::Shown)
        shell().weather().showWeather();
    else
        shell().weather().clearWeather();
}

QzCloseUp::~QzCloseUp() = default;

void QzCloseUp::cleanUp() {
    // Drops a waiting opening check, so the win test cannot run and start a success exit on a
    // board that is being left.
    if (checkTimer_) {
        shell().engine.timers().cancel(checkTimer_);
        checkTimer_ = 0;
    }
    QzFrame::cleanUp();
}

std::string QzCloseUp::defaultBackgroundPath() const {
    std::string stem = sceneName();
    constexpr std::string_view prefix = "closeup_";
    // rfind from position 0 is a starts-with test. Both "closeup_well" and "well" give
    // "images_qz/closeup_well_bg.jpg".
    if (stem.rfind(prefix, 0) == 0) stem.erase(0, prefix.size());
    return "images_qz/closeup_" + stem + "_bg.jpg";
}

eng::Image* QzCloseUp::addBackground(const std::string& path) {
    return addBackgroundImage(path.empty() ? defaultBackgroundPath() : path);
}

eng::Group* QzCloseUp::addSeasonTint(double alpha, const std::string& maskPath) {
    eng::Group* g = addMaskedGroup("seasonTint", maskPath);
    eng::RectShape* r = eng::newRect(*g, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
    r->name = "seasonTintFill";
    // The season colours are fully opaque, so the strength of the tint comes from alpha alone. The
    // colour is read once, at the build.
    r->fill = seasonTint(season());
    r->alpha = alpha;
    return g;
}

std::string QzCloseUp::resumeScene() const {
    const shell::Value& v = shell().state.userSettings[shell::slot::qzResumeScene];
    return v.isText() ? v.text() : "";
}

// Returns at once; the exit happens in the timer. Anything that must survive the app closing
// during the shake has to be saved before this call, as solveAndLeave does.
void QzCloseUp::succeed(const std::string& sound, std::function<void()> atEnd, const std::string& target,
                        double shakeMs) {
    holdBusy();
    playSFX(sound);
    startShake(1);
    if (exitTimer_) shell().engine.timers().cancel(exitTimer_);
    // atEnd runs while the group still shakes and busy is still held. An empty target is resolved
    // only when the timer fires, so it follows the resume setting as it stands then.
    exitTimer_ = shell().engine.timers().after(
        shakeMs,
        [this, atEnd = std::move(atEnd), target] {
            exitTimer_ = 0;
            if (atEnd) atEnd();
            // Left where the shake put it: the group is discarded with the scene.
            stopShake(false);
            releaseBusy();
            leave(target.empty() ? resumeScene() : target, "fade");
        },
        this);
}

std::vector<int> QzCloseUp::readBoard(int firstSlot, int count) const {
    std::vector<int> cells;
    // A negative count would turn into a huge size in the cast, so it is raised to 0; the loop
    // then runs no times and the board is empty.
    cells.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) cells.push_back(static_cast<int>(slotNumber(firstSlot + i)));
    return cells;
}

// Cell i goes to slot firstSlot + i, the layout readBoard expects: three cells from slot 40 fill
// 40, 41 and 42. There is one save, after the last cell.
void QzCloseUp::writeBoard(int firstSlot, const std::vector<int>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) setSlot(firstSlot + static_cast<int>(i), shell::Value(cells[i]));
    saveGameData();
}

// Must be called before openingCheck with a delay of 0, which runs the test at once. Without a
// solved test no board ever wins.
void QzCloseUp::setWinTest(std::function<bool()> solved, std::function<void()> onSolved) {
    solved_ = std::move(solved);
    onSolved_ = std::move(onSolved);
}

// After true the caller owes one endMove, or busy stays raised. After false it must not animate,
// since nothing was held and no sound was played.
bool QzCloseUp::beginMove(const std::string& sound) {
    if (shell().state.busy > 0 || moveHeld_) return false;
    holdBusy();
    moveHeld_ = true;
    playSFX(sound);
    return true;
}

void QzCloseUp::endMove() { runWinTest(); }

// Takes the same hold as a move, so beginMove refuses taps until the check has run. Does nothing
// if a move is already under way.
void QzCloseUp::openingCheck(double delayMs) {
    if (moveHeld_) return;
    holdBusy();
    moveHeld_ = true;
    if (delayMs <= 0) {
        runWinTest();
        return;
    }
    checkTimer_ = shell().engine.timers().after(
        delayMs,
        [this] {
            checkTimer_ = 0;
            runWinTest();
        },
        this);
}

// The board is judged first, while input is still held. The hold is then given back whether it won
// or not, and only after that does onSolved_ run, so a succeed called there takes a hold of its
// own: busy goes from 1 to 0 and back to 1. Without a hold the call is ignored, so a stray endMove
// cannot lower busy.
void QzCloseUp::runWinTest() {
    if (!moveHeld_) return;
    const bool won = solved_ && solved_();
    moveHeld_ = false;
    releaseBusy();
    if (won && onSolved_) onSolved_();
}

// The solved slot is saved before the shake begins, so closing the app during the exit does not
// lose the win. A slot or hint of 0 skips its step.
void QzCloseUp::solveAndLeave(int solvedSlot, int hint, const std::string& sound, const std::string& target) {
    if (solvedSlot) {
        setSlot(solvedSlot, true);
        saveGameData();
    }
    if (hint) retireHint(hint);
    succeed(sound, {}, target);
}

}  // namespace qz
