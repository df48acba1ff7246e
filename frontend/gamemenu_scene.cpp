/*
 * Builds and runs a game's main menu from one row of a design table. The constructor reads the
 * saved settings, lays out the background, three rows and two social buttons, starts music and
 * decor, then either slides the buttons in or waits briefly before putting the HUD in map mode.
 * Touch handlers share one gate, acts(); those that lead to another scene check their target
 * before they change anything and run cleanUp() just before changeScene(). Tweens and timers may
 * still be under way by then, so their callbacks look at flags that cleanUp() sets.
 */
#include "frontend/gamemenu_scene.h"

#include <algorithm>

#include "core/ambient.h"
#include "core/engine.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Values follow the field order of GameMenuDesign. The two 4000s delay the qz entrance and its map
// mode by four seconds: row 1 starts at 200 + 4000 = 4200 ms and lands at 5200, while the HUD
// switches at 4000.
constexpr GameMenuDesign kDesigns[] = {
    {"wx", {210, 330, 425}, {60, 160}, 0, 0,
     "start_btn_up.png", "start_btn_over.png", "continue_btn_up.png", "continue_btn_over.png",
     "images_wx/mm_bg.jpg", 1, 2, "wx_story1", "frontofhouse",
     {true, false, true}, {false, false, false}},
    {"qz", {210, 330, 425}, {60, 160}, 4000, 4000,
     "start_btn_up.png", "start_btn_over.png", "continue_btn_up.png", "continue_btn_over.png",
     "images_qz/mm_bg.jpg", 5, 6, "qz_story1", "frontgate",
     {false, false, false}, {true, false, true}},
    {"vh", {250, 340, 430}, {52, 152}, 0, 0,
     "start_btn.png", "start_btn_over.png", "continue_btn.png", "continue_btn_over.png",
     "images_vh/vh_mainmenu_bg.jpg", 18, 12, "vh_story", "vh_intro1",
     {true, true, true}, {false, false, false}},
};

// Text rows for the labels. Art is chosen separately, so a changed row number here does not change
// the picture it belongs to.
constexpr int kUiStart = 2, kUiContinue = 3, kUiOptions = 5, kUiInstructions = 29;

bool began(const eng::TouchEvent& e) { return e.phase == eng::TouchPhase::Began; }

eng::Tween move(double time, double delay, eng::Easing easing = eng::easing::linear) {
    eng::Tween t;
    t.time = time;
    t.delay = delay;
    t.easing = easing;
    return t;
}

}  // namespace

// Compares the text, not the pointers. The result points into the static table, so callers may
// keep it.
const GameMenuDesign* GameMenuDesign::of(const std::string& game) {
    for (const GameMenuDesign& s : kDesigns)
        if (game == s.game) return &s;
    return nullptr;
}

// The order matters. continue_ has to be settled before row 1 is built, since it picks that row's
// art, text and name, and name has to be set before the buttons derive theirs from it.
GameMenu::GameMenu(Shell& sh, const GameMenuDesign& design) : Scene(sh), design_(design) {
    ShellState& st = sh.state;
    const std::string game = design_.game;
    const std::string folder = "images_" + game + "/";
    name = game + "_mainmenu";
    markOwnsEngineWork();
    st.isMainMenu = true;

    // Only a flag holding false offers Start; anything else counts as a started game.
    const Value& started = st.userSettings[st.settingsBase(game) + slot::started];
    continue_ = !(started.isBool() && !started.asBool());

    buildBackground();
    if (continue_)
        buildRow(0, folder + design_.continueArt, folder + design_.continueOverArt, kUiContinue, name + "_continue");
    else
        buildRow(0, folder + design_.startArt, folder + design_.startOverArt, kUiStart, name + "_start");
    buildRow(1, folder + "instructions_btn_up.png", folder + "instructions_btn_over.png", kUiInstructions,
             name + "_instructions");
    buildRow(2, folder + "options_btn_up.png", folder + "options_btn_over.png", kUiOptions, name + "_options");
    buildSocial(0);
    buildSocial(1);
    // Only wx leaves through a zoom, which fades this black cover in over everything built before
    // it. For qz and vh cover_ stays null, as do background_ and the lightning images.
    if (game == "wx") {
        cover_ = eng::newRect(*this, kStageCX, kStageCY, kBackW, kBackH);
        cover_->name = "wx_mm_cover";
        cover_->fill = {0, 0, 0, 1};
        cover_->alpha = 0;
    }

    sh.playMusic({design_.buildMusic});
    if (game == "qz") sh.weather().clearWeather();

    // The decor, which moves for as long as the menu shows.
    eng::ambient([&] {
        // flicker() starts a new round only while its flag is true, so both flags go up before the
        // first call. The vh menu has no moving decor.
        if (game == "wx") {
            lightningRunning_[0] = lightningRunning_[1] = true;
            flicker(0);
            flicker(1);
        } else if (game == "qz") {
            runWaterfall();
        }
    });

    // On the first path the buttons have to travel, and slideInMenuButtons() sees to map mode
    // itself. On the other they already stand at rest, and map mode follows after 300 ms.
    if (st.fromVDK) {
        slideInMenuButtons();
    } else {
        hudTimer_ = sh.engine.timers().after(kMapModeDelay, [this] { switchHudToMap(); }, this);
    }
}

// If the scene is destroyed in mid-zoom, the cover's completion may not run, so the hold taken in
// zoomIntoHouse() is given back here. zoomHeld_ makes sure that only one of the two places
// releases it.
GameMenu::~GameMenu() {
    if (zoomHeld_) shell().state.release();
}

// Calling this twice does no harm: the flags are simply set again and hudTimer_ is 0 after the
// first call. Tweens already queued are not cancelled here; they run out, and their callbacks see
// the flags and start nothing new.
void GameMenu::cleanUp() {
    leaving_ = true;
    lightningRunning_[0] = lightningRunning_[1] = false;
    waterfallStopped_ = true;
    if (waterfall_) waterfall_->isVisible = false;
    // A map-mode switch still pending would override the mode the way out has chosen.
    if (hudTimer_) shell().engine.timers().cancel(hudTimer_);
    hudTimer_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Building

void GameMenu::buildBackground() {
    const std::string game = design_.game;
    if (game == "wx") {
        // Picture and lightning share a group so that the Start zoom turns and scales them as one.
        background_ = eng::newGroup(*this);
        background_->name = "wx_mm_background";
        background_->x = kStageCX;
        background_->y = kStageCY;
        eng::newImageRect(*background_, design_.background, kBackW, kBackH, 0, 0)->name = "wx_mm_bg";
        // Offsets from the group's centre, not stage positions: the first lightning sits at 480 +
        // 302 = 782 across and 320 - 212 = 108 down.
        const double pos[2][2] = {{302, -212}, {-128, -204}};
        for (int i = 0; i < 2; ++i) {
            eng::Image* l = eng::newImageRect(*background_, "images_wx/mm_lightning" + std::to_string(i + 1) + ".jpg",
                                              kLightningW, kLightningH, pos[i][0], pos[i][1]);
            l->name = "wx_mm_lightning" + std::to_string(i + 1);
            l->alpha = 0;
            l->markOwnsEngineWork();
            lightning_[i] = l;
        }
        return;
    }
    eng::newImageRect(*this, design_.background, kBackW, kBackH, kStageCX, kStageCY)->name = game + "_mm_bg";
    if (game != "qz") return;

    // The sheet's numbers must agree with each other: with a border of 1 around each frame, three
    // columns take 3 x 328 = 984 and two rows take 2 x 224 = 448. Five of the six cells are used.
    auto sheet = std::make_shared<eng::ImageSheet>("images_qz/imagesheet_mmwater.jpg", 326, 222, 5, 984, 448, 1);
    eng::SpriteSequence seq;
    seq.name = "water";
    seq.start = 1;
    seq.count = 5;
    seq.time = kWaterTime;
    seq.loopCount = 0;
    water_ = eng::newSprite(*this, sheet, {seq}, kWaterX, kWaterY);
    water_->name = "qz_mm_water";
    water_->play();

    // The mask belongs to the group, not to the image, so it stays put while runWaterfall() moves
    // the image behind it.
    eng::Group* masked = eng::newGroup(*this);
    masked->name = "qz_mm_waterfallMask";
    masked->setMask(eng::newMask(shell().engine, "images_qz/mm_mask.jpg", kBackW, kBackH));
    masked->maskX = kStageCX;
    masked->maskY = kStageCY;
    waterfall_ = eng::newImageRect(*masked, "images_qz/mm_waterfall.jpg", kWaterfallW, kWaterfallH, kWaterfallX,
                                   kWaterfallTop);
    waterfall_->name = "qz_mm_waterfall";
    waterfall_->xScale = waterfall_->yScale = 2;
    waterfall_->blendMode = eng::BlendMode::Add;
    waterfall_->markOwnsEngineWork();
}

// Both images share one place and size, with the pressed one transparent until showPressed().
// Anchors of 0 make restY the top edge. The entrance moves only the button and label; the pressed
// image can wait at restY because a press counts only once the button has arrived there.
void GameMenu::buildRow(int index, const std::string& art, const std::string& overArt, int uiRow,
                        const std::string& buttonName) {
    ShellState& st = shell().state;
    Row& r = rows_[index];
    r.restY = design_.rows[index];

    r.button = eng::newImageRect(*this, art, kButtonW, kButtonH, kButtonX, r.restY);
    r.button->name = buttonName;
    r.button->anchorX = 0;
    r.button->anchorY = 0;
    r.button->markOwnsEngineWork();

    r.pressed = eng::newImageRect(*this, overArt, kButtonW, kButtonH, kButtonX, r.restY);
    r.pressed->name = buttonName + "_over";
    r.pressed->anchorX = 0;
    r.pressed->anchorY = 0;
    r.pressed->alpha = 0;
    r.pressed->markOwnsEngineWork();

    // The art carries the English words; other languages get the row's text beside it.
    const Value& lang = st.userSettings[st.settingsBase(design_.game) + slot::language];
    // A language setting that is not text counts as English. The label is built even then, only
    // transparent, so the entrance and the zoom can treat all rows alike.
    const bool english = !lang.isText() || lang.text() == "en";
    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = kLabelSize;
    style.language = lang.isText() ? lang.text() : "en";
    // The label normally starts at 20 + 240 + 5 = 265, or at 260 for a row with labelAtEdge set.
    // It is centred on the button's height, so a row at 210 has its label at 250.
    const double labelX = kButtonX + kButtonW + (design_.labelAtEdge[index] ? 0 : kLabelGap);
    r.label = eng::newText(*this, "(" + st.ui(uiRow) + ")", labelX, r.restY + kButtonH / 2, style);
    r.label->name = buttonName + "_label";
    r.label->anchorX = 0;
    r.label->anchorY = 0.5;
    r.label->fill = {1, 1, 1, 1};
    r.label->alpha = english ? 0 : 1;
    r.label->markOwnsEngineWork();

    if (index == 0) r.button->onTouch = [this](eng::TouchEvent& e) { return onRow1(e); };
    if (index == 1) r.button->onTouch = [this](eng::TouchEvent& e) { return onInstructions(e); };
    if (index == 2) r.button->onTouch = [this](eng::TouchEvent& e) { return onOptions(e); };
}

void GameMenu::buildSocial(int index) {
    const std::string game = design_.game;
    const char* art = index == 0 ? "facebook_btn.png" : "twitter_btn.png";
    eng::Image* b = eng::newImageRect(*this, "images_" + game + "/" + art, kSocialSize, kSocialSize,
                                      design_.socialX[index], kSocialY);
    b->name = name + "_social" + std::to_string(index + 1);
    // They act once row 3 has landed, while they may still be popping in from alpha 0.
    b->isHitTestable = true;
    b->markOwnsEngineWork();
    b->onTouch = [this, index](eng::TouchEvent& e) { return onSocial(e, index); };
    social_[index] = b;
}

// ---------------------------------------------------------------------------------------------
// Entrance and HUD

void GameMenu::slideInMenuButtons() {
    // Rows start below the stage at 760 and rise one after another. Without extra delay row 3
    // lands at 600 + 1000 = 1600 ms, just when the first social button starts to become visible;
    // its growth has begun at 1400, still unseen. The delay d shifts all of this equally, so
    // changing one row's timing alone breaks the match.
    eng::Transitions& tr = shell().engine.transitions();
    const double d = design_.entranceDelay;
    for (int i = 0; i < 3; ++i) {
        Row& r = rows_[i];
        r.button->y = kEntranceY;
        r.label->y = kEntranceY + kButtonH / 2;
        eng::Tween b = move(kRowRiseTime, kRowDelay[i] + d, eng::easing::outQuad);
        b.y = r.restY;
        if (i == 0) {
            b.onComplete = [this] {
                if (!leaving_) shell().state.fromVDK = false;
            };
        }
        tr.to(r.button, b);
        eng::Tween l = move(kRowRiseTime, kRowDelay[i] + d, eng::easing::outQuad);
        l.y = r.restY + kButtonH / 2;
        tr.to(r.label, l);
    }
    for (int i = 0; i < 2; ++i) {
        eng::Image* s = social_[i];
        s->alpha = 0;
        s->xScale = s->yScale = kSocialStartScale;
        eng::Tween grow = move(kSocialScaleTime, kSocialScaleDelay[i] + d, eng::easing::outElastic);
        grow.xScale = 1;
        grow.yScale = 1;
        tr.to(s, grow);
        eng::Tween show = move(kSocialAlphaTime, kSocialAlphaDelay[i] + d);
        show.alpha = 1;
        tr.to(s, show);
    }
    if (design_.entranceHudDelay > 0)
        hudTimer_ = shell().engine.timers().after(design_.entranceHudDelay, [this] { switchHudToMap(); }, this);
    else
        switchHudToMap();
}

void GameMenu::switchHudToMap() {
    // The timer that led here is spent, so its handle is dropped before cleanUp() could try to
    // cancel it.
    hudTimer_ = 0;
    shell().hud().changeHUDfromGameToMap();
}

// ---------------------------------------------------------------------------------------------
// Controls

bool GameMenu::atRest(int row) const {
    // Exact comparison of doubles works because the entrance tween aims at the very same restY and
    // never touches x. It relies on the tween ending precisely on its target; a remainder, however
    // small, would leave the control dead.
    const Row& r = rows_[row];
    return r.button->x == kButtonX && r.button->y == r.restY;
}

// The governing row need not be the control touched: the social buttons pass row index 2, so they
// wait for Options to land.
bool GameMenu::acts(eng::TouchEvent& e, int governingRow) const {
    return began(e) && shell().state.busy == 0 && atRest(governingRow);
}

void GameMenu::showPressed(int row) {
    // Nothing sets the resting look again, so this is only for presses that leave the menu, after
    // canEnter() has agreed.
    rows_[row].pressed->alpha = 1;
    if (design_.hideOnRow[row]) rows_[row].button->alpha = 0;
}

bool GameMenu::canEnter(const std::string& target) const {
    // Also turns down the empty name that continueTarget() gives when it finds no scene. Callers
    // ask before any sound, HUD or flag change, so a refused press leaves the menu as it was.
    if (!target.empty() && shell().registry.has(target)) return true;
    shell().debugMessage(std::string(design_.game) + "_mainmenu: scene '" + target +
                         "' is not registered; the button does nothing");
    return false;
}

std::string GameMenu::continueTarget() const {
    const Shell& sh = shell();
    const ShellState& st = sh.state;
    const Value& resume = st.userSettings[st.settingsBase(design_.game) + slot::resume];
    if (resume.isText() && sh.registry.isPlayable(resume.text(), design_.game)) return resume.text();
    if (sh.registry.isPlayable(design_.firstLocation, design_.game)) return design_.firstLocation;
    return "";
}

bool GameMenu::onRow1(eng::TouchEvent& e) {
    if (!acts(e, 0)) return true;
    if (continue_)
        continueGame();
    else
        start();
    return true;
}

void GameMenu::start() {
    Shell& sh = shell();
    if (!canEnter(design_.story)) return;
    // The zoom does its own sound, HUD change and cleanup, and keeps isMainMenu true until the
    // cover is black.
    if (std::string(design_.game) == "wx") {
        zoomIntoHouse();
        return;
    }
    sh.state.isMainMenu = false;
    sh.hud().changeHUDfromGameToMenu();
    sh.playSFX("sfx_button");
    showPressed(0);
    sh.playMusic({design_.startMusic});
    cleanUp();
    sh.changeScene(design_.story, "fadetocolor");
}

void GameMenu::zoomIntoHouse() {
    // Timeline in ms: the controls fade from 0 to 500, the background zooms from 500 to 3300, and
    // the cover darkens from 2000 to 2800. The scene changes at 2800, so the last 500 ms of the
    // zoom are never seen. A longer cover time would delay the change as well.
    Shell& sh = shell();
    eng::Transitions& tr = sh.engine.transitions();
    sh.playSFX("sfx_button");
    showPressed(0);
    sh.state.hold();
    zoomHeld_ = true;
    // The close button leaves for good: no pending map-mode switch may bring it back.
    if (hudTimer_) sh.engine.timers().cancel(hudTimer_);
    hudTimer_ = 0;
    sh.hud().changeHUDfromGameToMenu();

    for (const Row& r : rows_) {
        // The casts give the list one element type; with Image and Text pointers mixed, the loop
        // would not compile.
        for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(r.button), static_cast<eng::DisplayObject*>(r.pressed),
                                      static_cast<eng::DisplayObject*>(r.label)}) {
            eng::Tween fade = move(kZoomFadeTime, 0);
            fade.alpha = 0;
            tr.to(o, fade);
        }
    }
    for (eng::Image* s : social_) {
        eng::Tween fade = move(kZoomFadeTime, 0);
        fade.alpha = 0;
        tr.to(s, fade);
    }

    background_->markOwnsEngineWork();
    eng::Tween zoom = move(kZoomTime, kZoomDelay);
    zoom.rotation = kZoomRotation;
    zoom.xScale = kZoomScale;
    zoom.yScale = kZoomScale;
    zoom.x = kZoomX;
    zoom.y = kZoomY;
    tr.to(background_, zoom);

    cover_->markOwnsEngineWork();
    eng::Tween dark = move(kCoverTime, kCoverDelay);
    dark.alpha = 1;
    dark.onComplete = [this] {
        // zoomHeld_ is cleared along with the release so that the destructor does not release
        // again. changeScene() comes last, and nothing of this scene is used after it.
        Shell& s = shell();
        zoomHeld_ = false;
        s.state.release();
        s.state.isMainMenu = false;
        s.playMusic({design_.startMusic});
        cleanUp();
        s.changeScene(design_.story);
    };
    tr.to(cover_, dark);
}

void GameMenu::continueGame() {
    Shell& sh = shell();
    const std::string target = continueTarget();
    if (!canEnter(target)) return;
    sh.playSFX("sfx_button");
    sh.state.isMainMenu = false;
    showPressed(0);
    sh.hud().changeHUDtoGame();
    const std::string game = design_.game;
    if (game == "wx") {
        sh.playMusic({4});
    } else if (game == "qz") {
        std::vector<int> tracks = {8, 9, 10, 11};
        sh.music.shuffle(tracks);
        sh.playMusic(tracks);
    } else {
        // Read back from the settings file the stage is text; 1..4 picks one of streams 13..16.
        const double stage = std::clamp(sh.state.userSettings[slot::musicStage].numberOr(1), 1.0, 4.0);
        // A stage of 2.7 is cut to 2 and plays stream 14; 9 is clamped to 4 and plays 16.
        sh.playMusic({static_cast<int>(stage) + 12});
    }
    cleanUp();
    sh.changeScene(target, "fadetocolor");
}

bool GameMenu::onInstructions(eng::TouchEvent& e) {
    if (!acts(e, 1)) return true;
    Shell& sh = shell();
    if (!canEnter("instructions_page1")) return true;
    sh.playSFX("sfx_button");
    showPressed(1);
    cleanUp();
    sh.state.currentInstructionsPage = 1;
    sh.state.isInstructions = true;
    sh.changeScene("instructions_page1", "fadetocolor");
    sh.hud().changeHUDfromGameToJournal();
    return true;
}

bool GameMenu::onOptions(eng::TouchEvent& e) {
    if (!acts(e, 2)) return true;
    Shell& sh = shell();
    if (!canEnter("options")) return true;
    sh.hud().changeHUDfromGameToMenu();
    sh.playSFX("sfx_button");
    showPressed(2);
    cleanUp();
    sh.changeScene("options", "slideDown");
    return true;
}

bool GameMenu::onSocial(eng::TouchEvent& e, int index) {
    // The menu stays open here, so there is no pressed look and no cleanUp(), and the button can
    // be used again.
    if (!acts(e, 2)) return true;
    Shell& sh = shell();
    sh.playSFX("sfx_button");
    const std::string& url = index == 0 ? sh.options().socialLink1 : sh.options().socialLink2;
    if (!sh.engine.links().open(url)) {
        sh.debugMessage("social link refused: " + url);
        showRefusedLink(url);
    }
    return true;
}

void GameMenu::showRefusedLink(const std::string& url) {
    eng::Transitions& tr = shell().engine.transitions();
    // The note is made on the first refusal and reused later. It is centred between the social
    // buttons and above them: for wx at x (60 + 160) / 2 = 110 and y 557 - 40 - 18 = 499.
    if (!linkNote_) {
        eng::TextStyle style;
        style.font = shell().state.fontFace();
        style.size = kLinkNoteSize;
        style.align = eng::Align::Center;
        linkNote_ = eng::newText(*this, "", (design_.socialX[0] + design_.socialX[1]) / 2,
                                 kSocialY - kSocialSize / 2 - kLinkNoteSize, style);
        linkNote_->name = name + "_linknote";
        linkNote_->fill = {1, 1, 1, 1};
        linkNote_->markOwnsEngineWork();
    }
    // A fade left from an earlier refusal would otherwise go on and hide the new text too soon.
    tr.cancel(linkNote_);
    linkNote_->setText(url);
    linkNote_->alpha = 1;
    tr.to(linkNote_, eng::fadeTween(0, kLinkNoteFadeMs, kLinkNoteShownMs));
}

// ---------------------------------------------------------------------------------------------
// Decor

void GameMenu::flicker(int loop) {
    // Queues one whole round at once. With a wait of 3500 and a flash of 0.7, the image jumps to
    // 0.7 at 3500, goes dark at 3600, is full at 3700, and fades from 3900 to 4200, when the next
    // round is drawn. The steps share one image and one property, so their times must not overlap.
    eng::Image* l = lightning_[loop];
    eng::Random& rng = shell().engine.random();
    const double wait = loop == 0 ? rng.range(3000, 5000) : rng.range(4000, 6000);
    const double flash = (loop == 0 ? rng.range(60, 80) : rng.range(40, 80)) / 100.0;
    eng::Transitions& tr = shell().engine.transitions();

    eng::Tween on = move(10, wait);
    on.alpha = flash;
    on.onComplete = [this, loop] {
        // A flash still queued when the menu is left stays silent.
        if (lightningRunning_[loop]) shell().playSFX(loop == 0 ? "sfx_lightning" : "sfx_lightning1a");
    };
    tr.to(l, on);
    eng::Tween off = move(10, wait + 100);
    off.alpha = 0;
    tr.to(l, off);
    eng::Tween full = move(10, wait + 200);
    full.alpha = 1;
    tr.to(l, full);
    eng::Tween fade = move(300, wait + 400);
    fade.alpha = 0;
    fade.onComplete = [this, loop] {
        if (lightningRunning_[loop]) flicker(loop);
    };
    tr.to(l, fade);
}

void GameMenu::runWaterfall() {
    // Each fall covers 95 points in a second, then its completion jumps the image back to the top
    // and starts another. The flag set by cleanUp() ends this chain.
    if (waterfallStopped_ || !waterfall_) return;
    waterfall_->y = kWaterfallTop;
    eng::Tween fall = move(kWaterfallTime, 0);
    fall.y = kWaterfallBottom;
    fall.onComplete = [this] { runWaterfall(); };
    shell().engine.transitions().to(waterfall_, fall);
}

}  // namespace shell
