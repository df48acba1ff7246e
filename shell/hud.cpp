/*
 * Builds the on-screen controls once, as one group, and switches between game, journal, map and
 * menu by sliding them on and off the screen. Before the group is built, the mode changes do
 * nothing. Touch handlers ignore input while the shell is busy and act on the start of a touch.
 * Those that change scenes ask the registry first, so that an unregistered target leaves the
 * current scene and the controls as they were. The satchel and the hint cooldown live in two owned
 * helpers that work back through this class, and the page and settings values come from the shared
 * shell state.
 */
#include "shell/hud.h"

#include <algorithm>
#include <cmath>

#include "shell/hints.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Controls that arrive wait 300 ms, while those that leave start at once and take 200 to 320 ms,
// so the old set is nearly or fully gone before the new one moves in.
constexpr double kInDelay = 300, kInTime = 400;
constexpr double kBackFadeMs = 800;

// A cancelled touch is refused even in its first phase.
bool began(const eng::TouchEvent& e) { return e.phase == eng::TouchPhase::Began && !e.cancelled; }

// Sheet sizes must be whole pixels while the multiplier is a double, so the product is rounded to
// the nearest one.
int px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

Hud::Hud(Shell& shell)
    : shell_(shell), satchel_(std::make_unique<Satchel>(shell, *this)), hints_(std::make_unique<Hints>(shell, *this)) {}

Hud::~Hud() {
    // Shell teardown has usually removed the display objects already; when they still stand,
    // they go now, taking their handlers and engine work with them.
    if (!life_.expired()) localGroup->removeSelf();
    // A hold that is still marked is given back once; the flag is cleared along with it.
    if (noteHeld_) {
        noteHeld_ = false;
        shell_.state.release();
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

double Hud::rm() const { return shell_.state.retinaMultiplier; }
// Shown positions add the screen insets, while hidden ones lie beyond the screen edge and need
// none. With no insets, a multiplier of 1 and a height of 640, the map rests at y 627 and rises to
// 580.
double Hud::mapShownX() const { return shell_.state.leftInset + 3 * rm(); }
double Hud::mapLoweredY() const { return shell_.state.deviceHeight - shell_.state.bottomInset - 13 * rm(); }
// onMap accepts a touch only when the button's y equals this value exactly, so a slide that raises
// the map has to end on this same expression.
double Hud::mapRaisedY() const { return shell_.state.deviceHeight - shell_.state.bottomInset - 60 * rm(); }
double Hud::magShownX() const { return shell_.state.leftInset + 8 * rm(); }
double Hud::magLoweredY() const { return shell_.state.deviceHeight - shell_.state.bottomInset - 18 * rm(); }
// onMagnifier compares against this value in the same exact way as onMap does with the map's.
double Hud::magRaisedY() const { return shell_.state.deviceHeight - shell_.state.bottomInset - 115 * rm(); }
double Hud::menuShownY() const { return shell_.state.deviceHeight - shell_.state.bottomInset; }
double Hud::menuHiddenY() const { return shell_.state.deviceHeight + 80 * rm(); }
double Hud::satchelShownX() const { return shell_.state.leftInset; }
// Hidden values are negative on the left and top, and greater than the device size on the right
// and bottom.
double Hud::satchelHiddenX() const { return -82 * rm(); }
double Hud::sideHiddenX() const { return -80 * rm(); }
double Hud::prevShownX() const { return shell_.state.leftInset + 36 * rm(); }
double Hud::prevHiddenX() const { return -50 * rm(); }
double Hud::nextShownX() const { return shell_.state.deviceWidth - shell_.state.rightInset - 35 * rm(); }
double Hud::nextHiddenX() const { return shell_.state.deviceWidth + 50 * rm(); }
double Hud::closeShownY() const { return shell_.state.topInset + 39 * rm(); }
double Hud::closeHiddenY() const { return -50 * rm(); }

// The controls take their pictures from this one folder whichever game is current; scaleFactor
// becomes part of the file name.
std::string Hud::imagePath(const std::string& name) const {
    return "images_wx/" + name + shell_.state.scaleFactor + ".png";
}

// ---------------------------------------------------------------------------------------------
// Build

void Hud::build(eng::Group& parent) {
    if (localGroup) return;  // built once
    const ShellState& st = shell_.state;
    const double W = st.deviceWidth, H = st.deviceHeight, r = rm();
    const double L = st.leftInset, R = st.rightInset, B = st.bottomInset;

    localGroup = eng::newGroup(parent);
    localGroup->name = "hud";
    // localGroup is not reset when the parent removes the group, so the destructor asks this token
    // whether the group still stands before touching it.
    life_ = localGroup->lifeToken();

    inventoryBar = eng::newGroup(*localGroup);
    inventoryBar->name = "hud_inventoryBar";

    // Starts at its hidden position; the first mode change slides it in.
    menuButton = eng::newImage(*localGroup, imagePath("menu_btn_up"), W - R, menuHiddenY());
    menuButton->name = "hud_menu";
    menuButton->anchorX = 1;
    menuButton->anchorY = 1;
    menuButton->onTouch = [this](eng::TouchEvent& e) { return onMenu(e); };

    magnifier = eng::newGroup(*localGroup);
    magnifier->name = "hud_magnifier";
    magnifier->x = -50 * r;
    magnifier->y = magLoweredY();
    magOff = eng::newImage(*magnifier, imagePath("mag_button_off"));
    magOff->name = "hud_magnifierOff";
    magLit = eng::newImage(*magnifier, imagePath("mag_button"));
    magLit->name = "hud_magnifierLit";
    magGlow = eng::newImage(*magnifier, imagePath("mag_button_glow"));
    magGlow->name = "hud_magnifierGlow";
    // A shared bottom-left anchor keeps the three pictures exactly on top of each other.
    for (eng::Image* img : {magOff, magLit, magGlow}) {
        img->anchorX = 0;
        img->anchorY = 1;
    }
    magOff->alpha = 0;
    // This picture carries the touch handler for the whole magnifier, so it has to take touches
    // even while its alpha is 0. The ticker later sets the alpha to 1.
    magOff->isHitTestable = true;
    magOff->onTouch = [this](eng::TouchEvent& e) { return onMagnifier(e); };
    magLit->setMask(eng::newMask(shell_.engine, imagePath("mag_button_mask")));
    // The ticker moves this mask between 20 * r with a full cooldown and -22 * r at its end; it
    // starts just past the end position.
    magLit->maskY = -23 * r;
    magGlow->alpha = 0;

    mapButton = eng::newImage(*localGroup, imagePath("map_button"), -50 * r, mapLoweredY());
    mapButton->name = "hud_map";
    mapButton->anchorX = 0;
    mapButton->anchorY = 1;
    mapButton->onTouch = [this](eng::TouchEvent& e) { return onMap(e); };

    // Each cell gives up one pixel on every side: with r at 2, a 128 pixel cell holds a 126 pixel
    // frame, and two cells fill the 256 by 128 sheet.
    const int frame = px(64 * r - 2);
    auto satchelSheet = std::make_shared<const eng::ImageSheet>(imagePath("imagesheet_satchel"), frame, frame, 2,
                                                                px(128 * r), px(64 * r), 1);
    eng::SpriteSequence normal;
    normal.name = "normal";
    normal.start = 1;
    normal.count = 2;
    satchelButton = eng::newSprite(*localGroup, satchelSheet, {normal}, -52 * r, H - B);
    satchelButton->name = "hud_satchel";
    satchelButton->anchorX = 0;
    satchelButton->anchorY = 1;
    // The frame is also the satchel's state: onSatchel reads frame 1 as closed and any other as
    // open.
    satchelButton->setFrame(1);
    satchelButton->onTouch = [this](eng::TouchEvent& e) { return onSatchel(e); };

    prevPage = eng::newImage(*localGroup, imagePath("journal_prevbutton_up"), prevHiddenX(), H / 2);
    prevPage->name = "hud_prev";
    // The -1 and +1 choose both the button that is tested and the way the page number moves.
    prevPage->onTouch = [this](eng::TouchEvent& e) { return onPage(e, -1); };
    nextPage = eng::newImage(*localGroup, imagePath("journal_nextbutton_up"), nextHiddenX(), H / 2);
    nextPage->name = "hud_next";
    nextPage->onTouch = [this](eng::TouchEvent& e) { return onPage(e, +1); };

    backBtn = eng::newImage(*localGroup, imagePath("backbutton"), L + 3 * r, H - B - 70 * r);
    backBtn->name = "hud_back";
    backBtn->anchorX = 0;
    backBtn->anchorY = 1;
    // Starts unseen, and onBack ignores it until showBackButton has brought the alpha all the way
    // to 1.
    backBtn->alpha = 0;
    backBtn->onTouch = [this](eng::TouchEvent& e) { return onBack(e); };

    bannerGroup = eng::newGroup(*localGroup);
    bannerGroup->name = "hud_banner";

    noteGroup = eng::newGroup(*localGroup);
    noteGroup->name = "hud_note";
    // The twelve frames lie in three columns and four rows: 3 * 160 gives the width of 480 and 4 *
    // 128 the height of 512, both times r.
    auto bookSheet = std::make_shared<const eng::ImageSheet>(imagePath("imagesheet_book"), px(160 * r - 2),
                                                             px(128 * r - 2), 12, px(480 * r), px(512 * r), 1);
    eng::SpriteSequence open;
    open.name = "open";
    open.start = 1;
    open.count = 12;
    open.time = 800;
    open.loopCount = 1;
    eng::SpriteSequence close;
    close.name = "close";
    // The opening frames in reverse, over the same 800 ms, so closing mirrors opening.
    close.frames = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    close.time = 800;
    close.loopCount = 1;
    book = eng::newSprite(*noteGroup, bookSheet, {open, close}, W / 2 - 150 * r, H + 14 * r);
    book->name = "hud_book";
    book->anchorX = 0;
    book->anchorY = 1;
    book->rotation = -20;
    book->xScale = book->yScale = 0.5;
    book->alpha = 0;
    pen = eng::newImage(*noteGroup, imagePath("pen"), W / 2 - 40 * r, H - 135 * r);
    pen->name = "hud_pen";
    pen->alpha = 0;

    journalBannerGroup = eng::newGroup(*localGroup);
    journalBannerGroup->name = "hud_journalBanner";
    journalBannerGroup->alpha = 0;
    jbLeft_ = eng::newImage(*journalBannerGroup, imagePath("journalpop_left"));
    jbRight_ = eng::newImage(*journalBannerGroup, imagePath("journalpop_right"));
    jbMiddle_ = eng::newImage(*journalBannerGroup, imagePath("journalpop_middle"));

    closeButton = eng::newImage(*localGroup, imagePath("journal_xbutton_up"), W - R - 36 * r, closeHiddenY());
    closeButton->name = "hud_close";
    closeButton->onTouch = [this](eng::TouchEvent& e) { return onClose(e); };

    satchel_->build();
    buildSaveNotice();
}

// ---------------------------------------------------------------------------------------------
// Slides and modes

void Hud::slide(eng::DisplayObject* obj, Prop p, double target, double time, double delay, eng::Easing easing) {
    if (!obj) return;
    eng::Transitions& tr = shell_.engine.transitions();
    // One handle is kept per object and property. A new slide replaces an unfinished one on the
    // same property, while the map can still come in on x as it is being lowered on y.
    eng::TransitionHandle& h = slides_[{obj, p}];
    tr.cancel(h);
    eng::Tween t;
    t.time = time;
    t.delay = delay;
    t.easing = easing;
    // Only the chosen property is set, so the tween leaves the others to their own slides.
    if (p == PX) t.x = target;
    if (p == PY) t.y = target;
    if (p == PAlpha) t.alpha = target;
    h = tr.to(obj, t);
}

void Hud::slideIn(eng::DisplayObject* obj, Prop p, double target) {
    slide(obj, p, target, kInTime, kInDelay, eng::easing::outQuad);
}

void Hud::slideOut(eng::DisplayObject* obj, Prop p, double target, double time) {
    slide(obj, p, target, time, 0, eng::easing::inQuad);
}

void Hud::changeHUDtoGame() {
    if (!localGroup) return;
    // The satchel is lowered before the side buttons move, as in the other mode changes, so no
    // mode begins with it open.
    lowerInventory();
    slideIn(menuButton, PY, menuShownY());
    slideIn(satchelButton, PX, satchelShownX());
    slideIn(mapButton, PX, mapShownX());
    slideIn(magnifier, PX, magShownX());
    slideOut(prevPage, PX, prevHiddenX(), 200);
    slideOut(nextPage, PX, nextHiddenX(), 200);
    slideOut(closeButton, PY, closeHiddenY(), 200);
}

void Hud::changeHUDfromGameToJournal() {
    if (!localGroup) return;
    lowerInventory();
    // Done before the arrows slide in, so they arrive already dimmed where there is no further
    // page.
    updatePageButtons();
    slideOut(menuButton, PY, menuHiddenY(), 300);
    slideOut(satchelButton, PX, satchelHiddenX(), 200);
    slideOut(mapButton, PX, sideHiddenX(), 200);
    slideOut(magnifier, PX, sideHiddenX(), 200);
    slideIn(prevPage, PX, prevShownX());
    slideIn(nextPage, PX, nextShownX());
    slideIn(closeButton, PY, closeShownY());
}

void Hud::changeHUDfromGameToMap() {
    // Serves the hint guide as well as the map. The page arrows are left alone because the game
    // mode has already sent them off the screen.
    if (!localGroup) return;
    lowerInventory();
    slideOut(menuButton, PY, menuHiddenY(), 200);
    slideOut(satchelButton, PX, satchelHiddenX(), 200);
    slideOut(mapButton, PX, sideHiddenX(), 320);
    slideOut(magnifier, PX, sideHiddenX(), 320);
    slideIn(closeButton, PY, closeShownY());
}

void Hud::changeHUDfromGameToMenu() {
    if (!localGroup) return;
    lowerInventory();
    slideOut(menuButton, PY, menuHiddenY(), 200);
    slideOut(satchelButton, PX, satchelHiddenX(), 200);
    slideOut(mapButton, PX, sideHiddenX(), 320);
    slideOut(magnifier, PX, sideHiddenX(), 320);
    // The arrows and the close button leave too, since this mode is also entered from the
    // instruction pages and from the game menu itself.
    slideOut(prevPage, PX, prevHiddenX(), 200);
    slideOut(nextPage, PX, nextHiddenX(), 200);
    slideOut(closeButton, PY, closeHiddenY(), 200);
}

void Hud::showBackButton() {
    // Shares its handle with hideBackButton, so a hide that comes during the fade-in takes over
    // from it.
    if (backBtn) slide(backBtn, PAlpha, 1, kBackFadeMs, 0, eng::easing::linear);
}

void Hud::hideBackButton() {
    if (backBtn) slide(backBtn, PAlpha, 0, kBackFadeMs, 0, eng::easing::linear);
}

void Hud::showPopUpControls() {
    if (!localGroup) return;
    // Moves on y alone: the map and magnifier stay on screen, back at their resting height, while
    // the close button comes in.
    slide(mapButton, PY, mapLoweredY(), 300, 0, eng::easing::inOutQuad);
    slide(magnifier, PY, magLoweredY(), 300, 0, eng::easing::inOutQuad);
    slideIn(closeButton, PY, closeShownY());
}

int Hud::journalPageIndex() const {
    const ShellState& st = shell_.state;
    const double n = st.userSettings[st.settingsBase(st.currentGame) + slot::journalPage].numberOr(1);
    const double count = static_cast<double>(shell_.state.game(st.currentGame).unlockedJournalPages.size());
    // A saved index outside the list counts as its nearer end.
    return static_cast<int>(std::floor(std::clamp(n, 1.0, std::max(1.0, count))));
}

void Hud::setJournalPageIndex(int index) {
    ShellState& st = shell_.state;
    // Changes the value in memory only; the caller has to save the settings for it to last.
    st.userSettings[st.settingsBase(st.currentGame) + slot::journalPage] = Value(index);
}

void Hud::updatePageButtons() {
    if (!prevPage || !nextPage) return;
    const ShellState& st = shell_.state;
    prevPage->alpha = 1;
    nextPage->alpha = 1;
    if (st.isInstructions) {
        // Dimming also disables: onPage refuses a button whose alpha is not exactly 1.
        if (st.currentInstructionsPage <= 1) prevPage->alpha = 0.5;
        if (st.currentInstructionsPage >= ShellState::totalInstructionsPages) nextPage->alpha = 0.5;
        return;
    }
    const int count = static_cast<int>(shell_.state.game(st.currentGame).unlockedJournalPages.size());
    const int index = journalPageIndex();
    // On page 3 of 3 only the next arrow dims. With one page or none, both do.
    if (index <= 1) prevPage->alpha = 0.5;
    if (index >= count) nextPage->alpha = 0.5;
}

// ---------------------------------------------------------------------------------------------
// Delegates

void Hud::lowerInventory() {
    if (localGroup) satchel_->lowerInventory();
}
void Hud::setInventoryItems() {
    if (localGroup) satchel_->setInventoryItems();
}
void Hud::startHintCooldown() { hints_->startCooldown(); }
void Hud::currentHintChanged() { hints_->currentHintChanged(); }

// ---------------------------------------------------------------------------------------------
// Buttons

void Hud::cleanUpScene() {
    if (Scene* s = shell_.scenarch.currentScene()) s->cleanUp();
}

// Handlers call this before they change any state, play a sound or clean up, so a refused touch
// has no effect beyond the message.
bool Hud::canEnter(const std::string& name) const {
    if (shell_.registry.has(name)) return true;
    shell_.debugMessage("HUD: scene '" + name + "' is not registered; the button does nothing");
    return false;
}

bool Hud::onMenu(eng::TouchEvent& e) {
    ShellState& st = shell_.state;
    if (st.busy > 0 || !began(e)) return false;
    const std::string target = st.current().id + "_mainmenu";
    if (!canEnter(target)) return false;
    // onClose looks at this name first, so a stale one would make the close button hide a pop-up
    // instead of leaving the menu.
    st.currentInventoryPop = "";
    changeHUDfromGameToMenu();
    lowerInventory();
    shell_.playSFX("sfx_button");
    shell_.engine.audio().fadeOut(3, 1000);
    // The old scene stops its own work before the change to the next one begins.
    cleanUpScene();
    shell_.changeScene(target, "fadetocolor");
    return true;
}

bool Hud::onSatchel(eng::TouchEvent& e) {
    if (shell_.state.busy > 0 || !began(e)) return true;
    if (satchelButton->frame() == 1) {
        shell_.playSFX("sfx_inv_open");
        satchel_->raiseInventory();
    } else {
        shell_.playSFX("sfx_inv_close");
        satchel_->lowerInventory();
    }
    return true;
}

bool Hud::onMap(eng::TouchEvent& e) {
    ShellState& st = shell_.state;
    // The map can be used only at its fully raised height; touches at rest or during the slide are
    // taken but do nothing.
    if (st.busy > 0 || !began(e) || mapButton->y != mapRaisedY()) return true;
    const std::string target = st.current().id + "_map";
    if (!canEnter(target)) return true;
    lowerInventory();
    shell_.playSFX("sfx_button");
    cleanUpScene();
    shell_.changeScene(target, "fade");
    changeHUDfromGameToMap();
    return true;
}

bool Hud::onMagnifier(eng::TouchEvent& e) {
    // The y tested is the group's, since the slides move the group and not the picture that
    // carries the handler.
    if (shell_.state.busy > 0 || !began(e) || magnifier->y != magRaisedY()) return true;
    if (!canEnter("hints")) return true;
    lowerInventory();
    shell_.playSFX("sfx_button");
    cleanUpScene();
    shell_.changeScene("hints", "fade");
    changeHUDfromGameToMap();
    return true;
}

bool Hud::onBack(eng::TouchEvent& e) {
    ShellState& st = shell_.state;
    // A button that is still fading in or out does not react.
    if (st.busy > 0 || !began(e) || backBtn->alpha != 1) return true;
    const Value& resume = st.userSettings[st.settingsBase(st.currentGame) + slot::resume];
    // The current game's resume slot may hold something other than text; only text naming a
    // registered scene is followed.
    if (!resume.isText() || !canEnter(resume.text())) return true;
    shell_.playSFX("sfx_button");
    cleanUpScene();
    shell_.changeScene(resume.text(), "fade");
    return true;
}

bool Hud::onClose(eng::TouchEvent& e) {
    ShellState& st = shell_.state;
    if (st.busy > 0 || !began(e)) return false;
    // The cases go from the topmost layer down. A pop-up lies over a scene that stays in place, so
    // closing it hides the pop-up and brings the game controls back without a scene change.
    if (!st.currentInventoryPop.empty()) {
        shell_.playSFX("sfx_button");
        shell_.scenarch.hideInventoryPop();
        changeHUDtoGame();
        return true;
    }
    if (st.isInstructions) {
        // The game menu stays marked as shown while its instruction pages are up, so this case
        // comes first; the pages need no cleanUp.
        const std::string target = st.current().id + "_mainmenu";
        if (!canEnter(target)) return false;
        shell_.playSFX("sfx_button");
        st.isInstructions = false;
        changeHUDfromGameToMenu();
        shell_.changeScene(target, "fadetocolor");
        return true;
    }
    if (st.isMainMenu) {
        if (!canEnter("mainmenu")) return false;
        shell_.playSFX("sfx_button");
        st.isMainMenu = false;
        st.fromVDK = true;
        cleanUpScene();
        changeHUDfromGameToMenu();
        shell_.changeScene("mainmenu", "fadetocolor", EffectArgs::named("black"));
        return true;
    }
    // What remains are the scenes entered from play, such as the map and the hint guide, which go
    // back to the scene the game has noted.
    const std::string target = st.current().returnScene;
    if (!canEnter(target)) return false;
    shell_.playSFX("sfx_button");
    changeHUDtoGame();
    cleanUpScene();
    shell_.changeScene(target, "fade");
    return true;
}

bool Hud::onPage(eng::TouchEvent& e, int direction) {
    ShellState& st = shell_.state;
    eng::Image* button = direction > 0 ? nextPage : prevPage;
    if (st.busy > 0 || !began(e) || button->alpha != 1) return false;
    if (st.isInstructions) {
        const int page = st.currentInstructionsPage + direction;
        // Checked as well as the dimming: from page 1 the previous arrow would give 0, which is
        // refused.
        if (page < 1 || page > ShellState::totalInstructionsPages) return false;
        const std::string target = "instructions_page" + std::to_string(page);
        if (!canEnter(target)) return false;
        shell_.playSFX("sfx_singlepageturn");
        // Stored before updatePageButtons, which reads it to decide which arrow to dim.
        st.currentInstructionsPage = page;
        updatePageButtons();
        cleanUpScene();
        shell_.changeScene(target, "fade");
        return true;
    }
    // Unlike the instructions, where each page is a scene of its own, the journal scene stays and
    // is told which page to turn to.
    const std::vector<std::string>& pages = st.current().unlockedJournalPages;
    const int index = journalPageIndex() + direction;
    if (index < 1 || index > static_cast<int>(pages.size())) return false;
    shell_.playSFX("sfx_singlepageturn");
    // The index goes into the settings before the save, so the journal reopens on this page after
    // a restart, and before the arrows are updated from it.
    setJournalPageIndex(index);
    shell_.saveUserSettings();
    updatePageButtons();
    // Page numbers count from 1 and the list from 0, so page 1 is entry 0. The range check above
    // keeps this inside the list.
    const std::string& key = pages[static_cast<size_t>(index - 1)];
    if (Scene* s = shell_.scenarch.currentScene()) {
        if (direction > 0)
            s->goToNextJournalPage(key);
        else
            s->goToPrevJournalPage(key);
    }
    return true;
}

}  // namespace shell
