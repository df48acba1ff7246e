/*
 * Runs the view stack: fits the stage to the screen, swaps scenes and hosts the item pop-up. A
 * scene change takes a hold on the input lock, updates saved state and the HUD, then starts an
 * effect; the new scene waits in nextView until completeSceneChange moves it to currentView and
 * releases the hold. Pop-ups work the same way, with popMotion_ recording whether a hold is
 * outstanding. load has to come first, as requests made without live views are dropped. Each hold
 * needs exactly one release, or busy stays above 0 and further scene changes are refused.
 */
#include "shell/scenarch.h"

#include <algorithm>
#include <cctype>

#include "shell/shell.h"

namespace shell {

namespace {

constexpr double kStageCentreX = 480, kStageCentreY = 320;
constexpr double kYShiftCap = 42;
// Where the 960 x 640 stage lies inside the 1440 x 726 background.
constexpr double kBackgroundW = 1440, kBackgroundH = 726, kStageInBackgroundX = 240, kStageInBackgroundY = 43;

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

bool containsAny(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (contains(s, w)) return true;
    return false;
}

// Top-level children go last first; each takes its own subtree with it.
void emptyGroup(eng::Group& g) {
    // Removing from the end leaves the remaining indices unchanged.
    for (int i = g.numChildren() - 1; i >= 0; --i) g.removeAt(i);
}

void resetView(eng::Group& v) {
    v.x = 0;
    v.y = 0;
    v.xScale = 1;
    v.yScale = 1;
    v.rotation = 0;
    v.alpha = 1;
}

}  // namespace

// Exact, case-sensitive names. A talk close-up missing from this list gets a back button from
// changeScene.
bool isTalkCloseUp(const std::string& name) {
    return name == "vh_closeup_frog" || name == "vh_closeup_squirrel" || name == "vh_closeup_owl" ||
           name == "vh_closeup_mirror" || name == "vh_closeup_sorceress";
}

ScreenFit fitScreen(double w, double h, bool desktop) {
    ScreenFit f;
    // Written as !(w > 0) so that NaN also yields the identity fit.
    if (!(w > 0) || !(h > 0)) return f;
    const double refW = desktop ? kBackgroundW : 960;
    const double refH = desktop ? kBackgroundH : 640;
    // Wider than 3:2 fits the height, otherwise the width. Without desktop, 1920 x 1080 gives
    // scale 1080 / 640 = 1.6875 and x = (1920 - 1620) / 2 = 150; 1024 x 768 gives scale 1.067 and
    // y of about 42.7.
    if (w / h > 1.5) {
        f.scale = h / refH;
        f.x = (w - refW * f.scale) / 2;
        f.y = 0;
    } else {
        f.scale = w / refW;
        f.x = 0;
        f.y = (h - refH * f.scale) / 2;
    }
    // Taken before the desktop branch replaces y, so it measures the margin above the fitted area:
    // a margin of 42.7 is capped to 42.
    f.yShift = std::min(f.y, kYShiftCap);
    if (desktop) {
        // A window shows the whole background centred, so the stage inside it is whole too
        // (a fixed shift in device pixels would push the stage's left edge off a larger window).
        f.x = (w - kBackgroundW * f.scale) / 2 + kStageInBackgroundX * f.scale;
        f.y = (h - kBackgroundH * f.scale) / 2 + kStageInBackgroundY * f.scale;
    }
    return f;
}

Scenarch::~Scenarch() { dropViews(); }

void Scenarch::dropViews() {
    // Without live views there is nothing to take down, which also makes a second call harmless.
    if (!loaded()) return;
    // The motions die with the views; their holds must not outlive them.
    if (swapPending_) shell_.state.release();
    if (popMotion_ != PopMotion::None) shell_.state.release();
    swapPending_ = false;
    popMotion_ = PopMotion::None;
    // Removing the root takes its five child views along, so their pointers are cleared together
    // with it.
    scenarchView_->removeSelf();
    scenarchView_ = currentView_ = nextView_ = weatherView_ = effectView_ = invPopUpView_ = nullptr;
    viewsLife_.reset();
}

void Scenarch::load(eng::Group& parent) {
    dropViews();
    currentName_ = "main";
    scenarchView_ = eng::newGroup(parent);
    scenarchView_->name = "scenarchView";
    // The display tree owns the views and may destroy them first; loaded() checks this token
    // before the raw pointers are used.
    viewsLife_ = scenarchView_->lifeToken();
    // Creation order is drawing order: a view made later lies above the earlier ones.
    currentView_ = eng::newGroup(*scenarchView_);
    currentView_->name = "currentView";
    nextView_ = eng::newGroup(*scenarchView_);
    nextView_->name = "nextView";
    weatherView_ = eng::newGroup(*scenarchView_);
    weatherView_->name = "weatherView";
    effectView_ = eng::newGroup(*scenarchView_);
    effectView_->name = "effectView";
    invPopUpView_ = eng::newGroup(*scenarchView_);
    invPopUpView_->name = "invPopUpView";
    // With the origin at the stage centre, scaling makes a pop-up grow from the middle instead of
    // from a corner.
    invPopUpView_->x = kStageCentreX;
    invPopUpView_->y = kStageCentreY;

    // Gives the stack its extent until the first scene replaces it.
    eng::newImageRect(*currentView_, "images_wx/sizer.png", kBackgroundW, kBackgroundH, kStageCentreX, kStageCentreY);

    fit_ = fitScreen(shell_.state.deviceWidth, shell_.state.deviceHeight, shell_.engine.device().isDesktop());
    shell_.state.yShift = fit_.yShift;
    scenarchView_->xScale = fit_.scale;
    scenarchView_->yScale = fit_.scale;
    scenarchView_->x = fit_.x;
    scenarchView_->y = fit_.y;
}

Scene* Scenarch::currentScene() const {
    if (!loaded() || currentView_->numChildren() == 0) return nullptr;
    // Null while the first child is the sizing image, which is no Scene.
    return dynamic_cast<Scene*>(currentView_->child(0));
}

eng::Vec2 Scenarch::designToDevice(double x, double y) const {
    // With scale 1.6875 and offset (150, 0), the stage centre (480, 320) lands on (960, 540).
    return {fit_.x + fit_.scale * x, fit_.y + fit_.scale * y};
}

eng::Affine Scenarch::designMatrix() const {
    return eng::Affine::translate(fit_.x, fit_.y) * eng::Affine::scale(fit_.scale, fit_.scale);
}

bool Scenarch::changeScene(const std::string& name, const std::string& effect, EffectArgs args) {
    ShellState& st = shell_.state;
    // Ignores case, unlike the registry lookup below, and comes before the busy check, so
    // repeating the current name is silently accepted.
    if (lower(name) == lower(currentName_)) return true;
    // Names may come from saved files: only registered scenes are built.
    if (!shell_.registry.has(name)) {
        shell_.debugMessage("scene '" + name + "' is not registered");
        return true;
    }
    if (!loaded()) {
        shell_.debugMessage("scene '" + name + "' requested before the scene manager was loaded");
        return true;
    }
    // A refused request is not queued; the caller has to ask again once busy is 0.
    if (st.busy > 0) {
        shell_.debugMessage("scene '" + name + "' refused: busy is " + std::to_string(st.busy));
        return true;
    }
    // Given back by completeSceneChange at the swap, or by dropViews if the stack goes first;
    // swapPending_ keeps it from being released twice.
    st.hold();
    swapPending_ = true;

    // Substring match, so the journal, map and hints leave returnScene at the scene they were
    // opened from.
    if (!containsAny(name, {"journal", "map", "hints"})) st.current().returnScene = name;

    // The resume slot skips menus and overlays, again by substring: "vh_closeup_frog" becomes
    // returnScene above but is not saved as the place to resume.
    if (name != "vdk" && !containsAny(name, {"title", "mainmenu", "options", "instructions", "story", "journal",
                                             "closeup", "map", "hints", "selectlanguage", "credits2", "ending"})) {
        st.userSettings[st.settingsBase(st.currentGame) + slot::resume] = Value(name);
        shell_.files.saveUserSettings();
    }

    if (contains(name, "closeup")) {
        st.isCloseUp = true;
        if (!isTalkCloseUp(name)) shell_.hud().showBackButton();
    } else {
        st.isCloseUp = false;
        shell_.hud().hideBackButton();
    }

    if (name == "vh_ending") shell_.hud().changeHUDfromGameToMenu();
    if (containsAny(name, {"map", "hints"})) shell_.weather().clearWeather();

    shell_.hud().clearText();
    shell_.hud().lowerInventory();

    startEffect(effect, args, name);

    // The outgoing scene object goes at the swap; its name is forgotten now, so a request for
    // the incoming scene during the effect counts as the same scene.
    currentName_ = name;
    // Both scenes draw until the swap, so this frees only what neither uses; the swap frees
    // the rest of the old scene's.
    shell_.engine.reclaim();
    return true;
}

void Scenarch::loadNextScene(const std::string& name) {
    std::unique_ptr<Scene> scene = shell_.registry.make(name, shell_);
    if (!scene) {
        // The swap still runs, so the lock is lowered; the screen shows nothing rather than the old scene.
        shell_.debugMessage("scene '" + name + "' could not be built");
        return;
    }
    nextView_->add(std::move(scene));
}

// The end of a scene change. The old scene must be gone before the new one moves in, because
// currentScene reads child 0.
void Scenarch::completeSceneChange() {
    if (!loaded()) return;
    // Undoes whatever position, scale or alpha the effect left on the view, since the same groups
    // serve the next change.
    resetView(*currentView_);
    emptyGroup(*currentView_);
    emptyGroup(*invPopUpView_);
    while (nextView_->numChildren() > 0) currentView_->insert(nextView_->child(0));
    resetView(*nextView_);
    if (swapPending_) {
        swapPending_ = false;
        shell_.state.release();
    }
    // Moved out before running, so a callback that starts another change can have new entries
    // queued without disturbing this loop. The hold is already released, so that change is not
    // refused on its account.
    auto waiting = std::move(afterEntry_);
    afterEntry_.clear();
    // The stored pointer is compared but not dereferenced; entries for a scene that did not become
    // current are discarded.
    for (auto& [scene, fn] : waiting)
        if (scene == currentScene() && fn) fn();
    shell_.engine.reclaim();
}

bool Scenarch::entering(const Scene* scene) const {
    // A scene gets its parent after its factory returns, so this is still false inside its
    // constructor.
    return scene && swapPending_ && loaded() && scene->parent() == nextView_;
}

void Scenarch::afterEntry(const Scene* scene, std::function<void()> fn) {
    // Outside a change in flight, fn is dropped and does not run.
    if (entering(scene)) afterEntry_.emplace_back(scene, std::move(fn));
}

void Scenarch::loadPopUp(const std::string& name) {
    std::unique_ptr<Scene> pop = shell_.registry.make(name, shell_);
    if (!pop) {
        shell_.debugMessage("pop-up '" + name + "' could not be built");
        return;
    }
    invPopUpView_->add(std::move(pop));
}

void Scenarch::settlePopUpMotion() {
    const PopMotion m = popMotion_;
    if (m == PopMotion::None) return;
    eng::Transitions& tr = shell_.engine.transitions();
    tr.cancel(popAlpha_);
    tr.cancel(popScale_);
    popAlpha_ = popScale_ = 0;
    // Cleared first, so the hold is released once by whichever branch follows.
    popMotion_ = PopMotion::None;
    if (m == PopMotion::Closing)
        completePopUpClose();
    else
        shell_.state.release();
}

bool Scenarch::showInventoryPop(const std::string& name) {
    ShellState& st = shell_.state;
    // hideInventoryPop empties the name as its fade starts, so a pop-up that is still closing can
    // be reopened.
    if (!st.currentInventoryPop.empty() && lower(st.currentInventoryPop) == lower(name)) return true;
    if (!shell_.registry.has(name)) {
        shell_.debugMessage("pop-up '" + name + "' is not registered");
        return true;
    }
    if (!loaded()) return true;

    settlePopUpMotion();
    bool replaced = false;
    if (!st.currentInventoryPop.empty()) {
        // The open pop-up goes at once, without a fade.
        st.hold();
        // Releases one hold, which is why one is taken just before. It may also show the back
        // button, hidden again below.
        completePopUpClose();
        replaced = true;
    }

    st.hold();
    popMotion_ = PopMotion::Opening;
    st.currentInventoryPop = name;
    if (st.isCloseUp) shell_.hud().hideBackButton();

    eng::Group& v = *invPopUpView_;
    v.x = kStageCentreX;
    v.y = kStageCentreY;
    v.xScale = v.yScale = 0.8;
    // A replacement starts opaque, so the fade changes nothing visible and the pop-up just grows
    // from 0.8.
    v.alpha = replaced ? 1 : 0;
    loadPopUp(name);

    eng::Transitions& tr = shell_.engine.transitions();
    eng::Tween fade;
    fade.time = 400;
    fade.alpha = 1;
    popAlpha_ = tr.to(&v, fade);
    eng::Tween grow;
    grow.time = 1500;
    grow.easing = eng::easing::outElastic;
    grow.xScale = 1;
    grow.yScale = 1;
    // The growth outlasts the 400 ms fade, so its end finishes the opening and input stays held
    // for 1500 ms.
    grow.onComplete = [this] { completePopUpOpen(); };
    popScale_ = tr.to(&v, grow);
    return true;
}

void Scenarch::completePopUpOpen() {
    popMotion_ = PopMotion::None;
    popAlpha_ = popScale_ = 0;
    if (loaded()) {
        eng::Group& v = *invPopUpView_;
        // Sets the exact resting values, whatever the tweens left.
        v.x = kStageCentreX;
        v.y = kStageCentreY;
        v.xScale = v.yScale = 1;
        v.rotation = 0;
        v.alpha = 1;
    }
    shell_.state.release();
}

bool Scenarch::hideInventoryPop() {
    if (!loaded()) return true;
    settlePopUpMotion();
    ShellState& st = shell_.state;
    st.hold();
    popMotion_ = PopMotion::Closing;
    st.currentInventoryPop = "";
    eng::Tween fade;
    fade.time = 400;
    fade.alpha = 0;
    fade.onComplete = [this] {
        popMotion_ = PopMotion::None;
        popAlpha_ = 0;
        completePopUpClose();
    };
    popAlpha_ = shell_.engine.transitions().to(invPopUpView_, fade);
    return true;
}

// Expects the caller to own one hold, which it releases. Shared by the finished fade, an
// interrupted closing and a replacement.
void Scenarch::completePopUpClose() {
    if (shell_.state.isCloseUp) shell_.hud().showBackButton();
    if (loaded()) emptyGroup(*invPopUpView_);
    shell_.state.release();
}

}  // namespace shell
