/*
 * Shows a game's title: a logo with a glint sweeping behind a mask, a pulsing prompt and, when the
 * game's language is not English, the translated title. specOf supplies music, art and positions,
 * while build branches on the game code where the screens differ in structure. Glint and prompt
 * keep moving because the last callback of each round starts the next. The first accepted tap
 * starts the exit: wx and vh scroll one group holding all the content, qz fades the glint and
 * moves a few pieces during the scene change. Both exits pass through enterMainMenu.
 */
#include "frontend/title_screens.h"

#include <vector>

#include "core/ambient.h"
#include "core/engine.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {

constexpr double kStageCX = 480, kStageCY = 320;
constexpr double kArtW = 1440, kArtH = 726;
constexpr double kTallBgW = 1440, kTallBgH = 1452;
// Sizes the art does not fix; the placeholders draw at these.
constexpr double kGlintW = 64, kGlintH = 256;
constexpr double kPromptW = 400, kPromptH = 60;
constexpr double kForestW = 1440, kForestH = 1452;
constexpr double kBlurryW = 500, kBlurryH = 250;
constexpr double kCloudW = 600, kCloudH = 300;

// Per-game values, filled by position in specOf. A field added or moved here must be added or
// moved in all three tables, or the neighbouring doubles shift without a compile error.
struct TitleSpec {
    std::vector<int> music;
    const char* logo;
    const char* mask;
    const char* glint;
    // An anchor of 0.5 centres the glint on glintY, while 0 hangs it from its top edge: for vh it
    // reaches from y 0 down to about 614 (256 x 2.4), before its tilt.
    double glintX, glintY, glintXScale, glintYScale, glintRotation, glintAlpha, glintAnchorY;
    double sweepToX, sweepToRotation;
    double promptY;
    double bandW, bandH, bandX, bandY;
    double titleSize, titleY;
};

// The tables are built on first use and live until the program ends, so the returned reference
// stays valid. A code other than "wx" or "qz" gets the vh table.
const TitleSpec& specOf(const std::string& game) {
    static const TitleSpec wx{{1},
                              "images_wx/title_logobottom.jpg",
                              "images_wx/title_logomask.jpg",
                              "images_wx/title_logoglint.png",
                              50, 200, 4, 2, 0, 1, 0.5,
                              1000, 0,
                              500,
                              1440, 200, 480, 540,
                              26, 340};
    static const TitleSpec qz{{5},
                              "images_qz/title_logobottom.jpg",
                              "images_qz/title_logomask.jpg",
                              "images_qz/title_logoglint.png",
                              100, 170, 2, 1, -10, 1, 0.5,
                              860, 10,
                              514,
                              1440, 200, 480, 580,
                              30, 290};
    static const TitleSpec vh{{18},
                              "images_vh/vh_logo_bg.jpg",
                              "images_vh/vh_logo_mask.jpg",
                              "images_vh/title_logoglint.png",
                              50, 0, 2.4, 2.4, 10, 0.4, 0,
                              980, -10,
                              520,
                              700, 140, 480, 560,
                              30, 352};
    if (game == "wx") return wx;
    if (game == "qz") return qz;
    return vh;
}

// The game's language from its own settings slot; a code the game does not offer reads as
// English, as the text loaders read it.
std::string languageOf(const ShellState& st, const std::string& game) {
    // The type is tested before the text is read, so a slot that holds no text also gives "en".
    const Value& v = st.userSettings[st.settingsBase(game) + slot::language];
    return v.isText() && offersLanguage(game, v.text()) ? v.text() : std::string("en");
}

eng::Tween tween(double delay, double time, eng::Easing easing = eng::easing::linear) {
    eng::Tween t;
    t.delay = delay;
    t.time = time;
    t.easing = easing;
    return t;
}

}  // namespace

TitleScreen::TitleScreen(Shell& sh, const std::string& game) : Scene(sh), game_(game) {
    name = game_ + "_title";
    markOwnsEngineWork();
    build();
}

void TitleScreen::build() {
    Shell& sh = shell();
    const TitleSpec& s = specOf(game_);
    if (game_ != "vh") sh.playMusic(s.music);

    // The exits differ: scrollAway tweens content_ as a whole and needs a group of its own, while
    // slideAway moves single pieces, so qz can build straight into the scene.
    if (game_ == "qz") {
        content_ = this;
    } else {
        content_ = eng::newGroup(*this);
        content_->name = game_ + "_title_content";
        content_->markOwnsEngineWork();
    }
    eng::Group& c = *content_;

    logo_ = eng::newImageRect(c, s.logo, kArtW, kArtH, kStageCX, kStageCY);
    logo_->name = game_ + "_title_logo";
    // The logo is the tap target for the whole title; its art is 1440 by 726, so a tap need not
    // hit the prompt.
    logo_->isHitTestable = true;
    logo_->onTouch = [this](eng::TouchEvent& e) { return leaveTitle(e); };

    // The mask is set on the group and not on the glint, so it stays over the logo while the glint
    // travels through it.
    eng::Group* glintGroup = eng::newGroup(c);
    glintGroup->name = game_ + "_title_glintgroup";
    glintGroup->setMask(eng::newMask(sh.engine, s.mask, kArtW, kArtH));
    glintGroup->maskX = kStageCX;
    glintGroup->maskY = kStageCY;
    glint_ = eng::newImageRect(*glintGroup, s.glint, kGlintW, kGlintH, s.glintX, s.glintY);
    glint_->name = game_ + "_title_glint";
    glint_->anchorY = s.glintAnchorY;
    // Additive blending makes the glint brighten the logo beneath instead of covering it.
    glint_->blendMode = eng::BlendMode::Add;
    glint_->xScale = s.glintXScale;
    glint_->yScale = s.glintYScale;
    glint_->rotation = s.glintRotation;
    glint_->alpha = s.glintAlpha;
    glint_->markOwnsEngineWork();

    // The click wording is used for vh alone; wx and qz show the tap prompt on a desktop too.
    const bool clickPrompt = game_ == "vh" && sh.engine.device().isDesktop();
    const std::string promptPath =
        std::string("images_") + game_ + (clickPrompt ? "/clickanywhere.jpg" : "/tapanywhere.jpg");
    prompt_ = eng::newImageRect(c, promptPath, kPromptW, kPromptH, kStageCX, s.promptY);
    prompt_->name = game_ + "_title_prompt";
    prompt_->alpha = 0;
    prompt_->markOwnsEngineWork();

    band_ = eng::newRect(c, s.bandX, s.bandY, s.bandW, s.bandH);
    band_->name = game_ + "_title_band";
    band_->fill = {0, 0, 0, 1};
    band_->alpha = 0;
    band_->markOwnsEngineWork();

    if (game_ == "qz") {
        // Both pictures wait below the stage: the forest's top edge is at 2115 - 726 = 1389, and
        // the blurry one, 725 high at scale 2.9, begins near 2437.
        forest_ = eng::newImageRect(c, "images_qz/titleforest.jpg", kForestW, kForestH, kStageCX, 2115);
        forest_->name = "qz_title_forest";
        blurry_ = eng::newImageRect(c, "images_qz/titleblurry.png", kBlurryW, kBlurryH, kStageCX, 2800);
        blurry_->name = "qz_title_blurry";
        blurry_->xScale = blurry_->yScale = 2.9;
        blurry_->markOwnsEngineWork();
    } else {
        const char* bg = game_ == "wx" ? "images_wx/title_bg.jpg" : "images_vh/vh_title_bg.jpg";
        background_ = eng::newImageRect(c, bg, kTallBgW, kTallBgH, kStageCX, 0);
        background_->name = game_ + "_title_bg";
        // Kept invisible at y 0 until scrollAway puts it in place below the logo.
        background_->alpha = 0;
        if (game_ == "vh") {
            cloudA_ = eng::newImageRect(c, "images_vh/vh_title_cloud.png", kCloudW, kCloudH, 600, 0);
            cloudA_->name = "vh_title_cloudA";
            cloudA_->alpha = 0;
            cloudA_->markOwnsEngineWork();
            cloudB_ = eng::newImageRect(c, "images_vh/vh_title_cloud.png", kCloudW, kCloudH, 50, 0);
            cloudB_->name = "vh_title_cloudB";
            cloudB_->alpha = 0;
            cloudB_->markOwnsEngineWork();
        }
    }

    addTranslatedTitle(c);

    // The glint sweeps and the prompt pulses for as long as the title shows.
    eng::ambient([this] {
        if (game_ == "vh")
            sweepVhGlint();
        else
            sweepTitleGlint(kFirstSweepAt);
    });
    // The prompt fades in once, and the endless pulse begins when that has ended, so the two never
    // drive its alpha together.
    eng::Tween in = tween(kPromptAt, kPromptFadeTime, eng::easing::inQuad);
    in.alpha = 1;
    in.onComplete = [this] { eng::ambient([this] { pulsePrompt(); }); };
    sh.engine.transitions().to(prompt_, std::move(in));

    if (game_ == "vh") sh.playMusic(s.music);
}

void TitleScreen::addTranslatedTitle(eng::Group& parent) {
    const ShellState& st = shell().state;
    const std::string code = languageOf(st, game_);
    if (code == "en") return;
    // The English tables lack these rows, and a table may not have been written yet: only a row
    // the loaded table holds is shown.
    std::string title;
    if (game_ == "vh") {
        if (st.uitext.empty()) return;
        title = st.ui(1);
    } else {
        const std::vector<TextRow>& rows = game_ == "wx" ? st.wx.gametext : st.qz.gametext;
        const size_t row = game_ == "wx" ? 128 : 166;
        // Rows count from 1, so row 128 is at index 127; a table with 127 rows is too short and no
        // translated title is shown.
        if (rows.size() < row) return;
        title = rows[row - 1].text;
    }
    const TitleSpec& s = specOf(game_);
    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = s.titleSize;
    style.align = eng::Align::Center;
    style.language = code;
    eng::Text* t = eng::newText(parent, "(" + title + ")", kStageCX, s.titleY, style);
    t->name = game_ + "_title_name";
    t->fill = {1, 1, 1, 1};
}

// Runs one sweep and, when it ends, puts the glint back and calls itself. The caller's delay
// therefore holds for one round, and later rounds wait kSweepPause. For qz the callback resets x
// from 860 to 100 and the rotation from 10 to -10.
void TitleScreen::sweepTitleGlint(double delay) {
    const TitleSpec& s = specOf(game_);
    eng::Tween sweep = tween(delay, kSweepTime, eng::easing::inOutQuad);
    sweep.x = s.sweepToX;
    if (game_ == "qz") sweep.rotation = s.sweepToRotation;
    sweep.onComplete = [this] {
        const TitleSpec& button = specOf(game_);
        glint_->x = button.glintX;
        glint_->rotation = button.glintRotation;
        sweepTitleGlint(kSweepPause);
    };
    shell().engine.transitions().to(glint_, std::move(sweep));
}

// Starts one round of three tweens, all timed from the same moment: the glint widens from 2.4 to
// 10, narrows again and sweeps. The end of the sweep starts the next round, so the narrowing has
// to be over by then, or two rounds would drive xScale at once.
void TitleScreen::sweepVhGlint() {
    const TitleSpec& s = specOf(game_);
    eng::Transitions& tr = shell().engine.transitions();
    glint_->x = s.glintX;
    glint_->rotation = s.glintRotation;
    eng::Tween widen = tween(kVhWidenAt, kVhPulseTime);
    widen.xScale = 10;
    tr.to(glint_, std::move(widen));
    eng::Tween narrow = tween(kVhNarrowAt, kVhPulseTime);
    narrow.xScale = s.glintXScale;
    tr.to(glint_, std::move(narrow));
    eng::Tween sweep = tween(kVhSweepAt, kVhSweepTime, eng::easing::inOutQuad);
    sweep.x = s.sweepToX;
    sweep.rotation = s.sweepToRotation;
    sweep.onComplete = [this] { sweepVhGlint(); };
    tr.to(glint_, std::move(sweep));
}

// One pulse lasts twice kPulseTime: the second tween waits until the first has ended. In the first
// round the prompt is already at 1, so it holds there before dimming to 0.2; later rounds rise
// from 0.2.
void TitleScreen::pulsePrompt() {
    eng::Transitions& tr = shell().engine.transitions();
    eng::Tween up = tween(0, kPulseTime, eng::easing::outQuad);
    up.alpha = 1;
    tr.to(prompt_, std::move(up));
    eng::Tween down = tween(kPulseTime, kPulseTime, eng::easing::inQuad);
    down.alpha = 0.2;
    down.onComplete = [this] { pulsePrompt(); };
    tr.to(prompt_, std::move(down));
}

bool TitleScreen::leaveTitle(eng::TouchEvent& e) {
    // Ignored touches return true as well. leaving_ is set with the first accepted tap, so the
    // exit cannot be started twice.
    if (leaving_ || e.phase != eng::TouchPhase::Began || shell().state.busy != 0) return true;
    leaving_ = true;
    // The dispatcher holds its own copy of the handler, so dropping it here is safe.
    logo_->onTouch = nullptr;
    if (game_ == "qz")
        slideAway();
    else
        scrollAway();
    return true;
}

void TitleScreen::scrollAway() {
    eng::Transitions& tr = shell().engine.transitions();
    background_->alpha = 1;
    // Positions are local to content_, so this puts the tall picture's top edge at 2518 - 726 =
    // 1792, out of view until the group moves.
    background_->y = 2518;
    if (game_ == "vh") {
        cloudA_->alpha = 1;
        cloudA_->xScale = cloudA_->yScale = 2;
        cloudA_->y = 2800;
        cloudB_->alpha = 1;
        // The negative x scale mirrors the picture, so the two clouds differ although they share
        // one file.
        cloudB_->xScale = -2;
        cloudB_->yScale = 2;
        cloudB_->y = 2600;
    }
    eng::Tween band = tween(0, kBandFadeTime);
    band.alpha = 1;
    tr.to(band_, std::move(band));
    if (game_ == "vh") {
        // The clouds climb 800 units inside the group while the group itself scrolls, so they move
        // against the background. Their starts lie 100 ms apart.
        eng::Tween a = tween(600, 3500);
        a.y = 2000;
        tr.to(cloudA_, std::move(a));
        eng::Tween b = tween(500, 3500);
        b.y = 1800;
        tr.to(cloudB_, std::move(b));
    }
    eng::Tween scroll = tween(0, kScrollTime, eng::easing::inOutQuad);
    scroll.y = kScrollTo;
    scroll.onComplete = [this] {
        cleanUp();
        enterMainMenu("");
    };
    tr.to(content_, std::move(scroll));
}

// Asks for the main menu once the shell is no longer busy. While it is busy, a zero-delay timer
// tries again later instead of blocking; effect is captured by copy because the caller's string
// may be gone by then.
void TitleScreen::enterMainMenu(const std::string& effect) {
    Shell& sh = shell();
    if (sh.state.busy > 0) {
        sh.engine.timers().after(0, [this, effect] { enterMainMenu(effect); }, this);
        return;
    }
    sh.changeScene(mainMenuName(), effect);
}

// The fade drives the glint's alpha, which the sweep leaves alone, so a running sweep does not
// disturb it. When the glint is gone, the band and the blurry picture start to move and the change
// is requested at once, without waiting for them.
void TitleScreen::slideAway() {
    eng::Tween out = tween(0, kGlintOutTime);
    out.alpha = 0;
    out.onComplete = [this] {
        Shell& sh = shell();
        eng::Transitions& tr = sh.engine.transitions();
        eng::Tween band = tween(0, kBandFadeTime);
        band.alpha = 1;
        tr.to(band_, std::move(band));
        // The blurry picture rises from 2800 to 1700, starting 600 ms after the band begins to
        // fade in.
        eng::Tween rise = tween(600, 3500);
        rise.y = 1700;
        tr.to(blurry_, std::move(rise));
        enterMainMenu("slideDown5Screens");
    };
    shell().engine.transitions().to(glint_, std::move(out));
}

}  // namespace shell
