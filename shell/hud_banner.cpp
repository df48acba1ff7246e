// The message banner and the journal-note animation of the HUD.
#include <algorithm>

#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace shell {

namespace {

// The pen's strokes: start after the writing begins, length, offset from its base (rm) and turn.
struct PenMove {
    // The offsets are absolute: each is scaled by rm() and added to one fixed base point, not to
    // where the previous stroke ended.
    double at, time, dx, dy, rotation;
};
// Each stroke starts as the one before it ends, so no two tweens pull the pen at once: {400, 300}
// ends at 700, where the next row starts. The last ends at 1700 + 100 = 1800, which after kWriting
// is 3300, exactly kBookCloses. Keep that sum when changing a row.
constexpr PenMove kPenMoves[] = {
    {0, 100, 5, -9, -3},     {100, 100, 10, -11, -6}, {200, 100, 15, -10, -9},  {300, 100, 19, -13, -10},
    {400, 300, -5, 5, 0},    {700, 100, 3, 2, -3},    {800, 100, 9, -4, -6},    {900, 100, 14, -2, -9},
    {1000, 100, 17, -5, -10}, {1100, 300, -10, 10, 0}, {1400, 100, 0, 12, -3},  {1500, 100, 5, 6, -6},
    {1600, 100, 10, 8, -9},  {1700, 100, 15, 2, -10},
};

// The note's timeline, ms from the call.
constexpr double kBookShows = 300, kBookOpens = 800, kPenIn = 1300, kWriting = 1500, kBookCloses = 3300;
// The closing animation is given 800 ms, so the book flies off from 4100 and has 500 ms left until
// kNoteEnds.
constexpr double kBookClosed = kBookCloses + 800, kBookFades = 4300, kIconGrows = 4300, kIconFades = 4400;
constexpr double kNoteEnds = 4600;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Message banner

void Hud::popText(int row) {
    if (!bannerGroup) return;
    // Clearing first cancels the old fade. The alpha must then be set back to 1, because a
    // finished or interrupted fade leaves the group partly or wholly transparent.
    clearText();
    bannerGroup->alpha = 1;
    ShellState& st = shell_.state;
    if (row == 0) row = shell_.engine.random().range(1, 3);
    const GameState& g = st.current();
    // Rows count from 1. A row outside the table is only reported, and the previous message is
    // already gone by then.
    if (row < 1 || row > static_cast<int>(g.gametext.size())) {
        shell_.debugMessage("popText: " + g.id + "_gametext has no row " + std::to_string(row));
        return;
    }
    const TextRow& msg = g.gameTextRow(row);
    const double W = st.deviceWidth, r = rm();
    // Narrower while the close button stands in its place at the top right.
    const bool closeShown = closeButton && closeButton->y == closeShownY();

    // The height of 20 is provisional; the band gets its real height once the wrapped text has
    // been measured.
    eng::RectShape* band = eng::newRect(*bannerGroup, 0, 0, W, 20);
    band->anchorX = 0;
    band->anchorY = 0;
    band->fill = {0, 0, 0, 1};
    band->alpha = 0.85;

    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = 15 * r;
    style.wrapWidth = (closeShown ? 350 : 450) * r;
    style.align = eng::Align::Center;
    style.language = shell_.texts.currentLanguage();
    eng::Text* text = eng::newText(*bannerGroup, msg.text, W / 2, 9, style);
    text->name = "hud_bannerText";
    text->anchorX = 0.5;
    text->anchorY = 0;
    text->fill = msg.flag == 1 ? eng::Color{0, 1, 1, 1} : eng::Color{1, 0.8, 0, 1};

    const double h = text->measuredHeight();
    band->setSize(W, h + 20);
    // Taller text stays longer. With r = 2 the limits are 100 and 160 pixels: a text 90 high shows
    // for 4000 ms, one 120 high for 4500 and one 200 high for 5000, each followed by the 1000 ms
    // fade.
    bannerShowMs_ = h < 50 * r ? 4000 : h < 80 * r ? 4500 : 5000;

    eng::Tween fade;
    fade.delay = bannerShowMs_;
    fade.time = 1000;
    fade.alpha = 0;
    fade.onComplete = [this] { hidePopText(); };
    bannerFade_ = shell_.engine.transitions().to(bannerGroup, fade);
}

// Shared ending for a fade that ran out and for clearText. It empties the group but leaves its
// alpha alone, which popText resets.
void Hud::hidePopText() {
    bannerFade_ = 0;
    bannerShowMs_ = 0;
    if (bannerGroup) bannerGroup->clear();
}

// The fade has to be cancelled before the group is reused; left running, it would dim the next
// message and then clear it early. With no message up there is nothing to do.
void Hud::clearText() {
    if (!bannerGroup || bannerGroup->numChildren() == 0) return;
    shell_.engine.transitions().cancel(bannerFade_);
    hidePopText();
}

std::string Hud::bannerText() const {
    if (!bannerGroup) return "";
    for (const auto& c : bannerGroup->children())
        if (c->kind() == eng::Kind::Text) return static_cast<const eng::Text&>(*c).text();
    return "";
}

bool Hud::triggerPopText(int row, const std::string& phase) {
    const ShellState& st = shell_.state;
    if (st.busy > 0 || phase != "began") return false;
    // A wrong item: 0 itself picks one of the three refusals, so they come 4:4:1.
    popText(st.currentInv.empty() ? row : shell_.engine.random().range(0, 2));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Journal note

eng::DisplayObject* Hud::journalIcon() { return satchel_->iconAt(1); }

// Keeps the timer's handle so that endNoteRun can stop steps that have not yet run.
void Hud::noteStep(double at, std::function<void()> fn) {
    noteTimers_.push_back(shell_.engine.timers().after(at, std::move(fn), noteGroup));
}

// A null object is skipped, since journalIcon() may find no icon.
void Hud::noteTween(eng::DisplayObject* obj, eng::Tween t) {
    if (obj) noteTweens_.push_back(shell_.engine.transitions().to(obj, std::move(t)));
}

// The noteHeld_ flag pairs one release with one hold. After a run that closeBook3 has finished the
// flag is already false, so only the old handles are dropped here.
void Hud::endNoteRun() {
    for (eng::TimerHandle h : noteTimers_) shell_.engine.timers().cancel(h);
    for (eng::TransitionHandle h : noteTweens_) shell_.engine.transitions().cancel(h);
    noteTimers_.clear();
    noteTweens_.clear();
    if (noteHeld_) {
        // Cut short: the book and pen leave the screen with the run.
        book->alpha = 0;
        pen->alpha = 0;
        noteHeld_ = false;
        shell_.state.release();
    }
}

void Hud::takeNote(const std::string& pageKey, bool again) {
    if (!noteGroup) return;
    ShellState& st = shell_.state;
    GameState& g = st.current();
    const bool unlocked =
        std::find(g.unlockedJournalPages.begin(), g.unlockedJournalPages.end(), pageKey) != g.unlockedJournalPages.end();
    // A known page plays nothing unless the caller asks for it again; then the animation runs but
    // the page is not added twice.
    if (unlocked && !again) return;

    // A run still under way gives way to this one; its hold goes with it.
    endNoteRun();
    shell_.playSFX("sfx_journalentry");
    // Taken after endNoteRun has released the earlier run's hold, so the note never has more than
    // one hold at a time.
    st.hold();
    noteHeld_ = true;
    if (!unlocked) {
        g.unlockedJournalPages.push_back(pageKey);
        shell_.files.saveUnlockedJournalPages();
    }
    // The index becomes the number of unlocked pages: with two unlocked and a third just added, it
    // is 3.
    setJournalPageIndex(static_cast<int>(g.unlockedJournalPages.size()));
    shell_.saveUserSettings();
    satchel_->deselectItem();
    satchel_->raiseInventory();

    const double W = st.deviceWidth, H = st.deviceHeight, r = rm();
    book->x = W / 2 - 150 * r;
    book->y = H + 14 * r;
    book->xScale = book->yScale = 0.5;

    // The icon is looked up when the step runs, not when it is scheduled, because the satchel may
    // have rebuilt its icons in between. It vanishes as the book appears in its stead.
    noteStep(kBookShows, [this] {
        if (eng::DisplayObject* icon = journalIcon()) icon->alpha = 0;
        book->alpha = 1;
    });
    eng::Tween rise;
    rise.delay = kBookShows;
    rise.time = kBookOpens - kBookShows;
    rise.easing = eng::easing::inOutQuad;
    rise.x = W / 2 - 140 * r;
    rise.y = H - 38 * r;
    rise.rotation = 0;
    rise.xScale = rise.yScale = 1;
    noteTween(book, rise);
    noteStep(kBookOpens, [this] {
        book->setSequence("open");
        book->play();
    });

    // Fades the pen in from 1300 to 1500, so it is fully visible when the first stroke starts.
    eng::Tween penIn;
    penIn.delay = kPenIn;
    penIn.time = 200;
    penIn.alpha = 1;
    noteTween(pen, penIn);
    const double baseX = W / 2 - 40 * r, baseY = H - 135 * r;
    for (const PenMove& m : kPenMoves) {
        eng::Tween t;
        // For example, the {400, 300} row runs from 1900 to 2200 ms after the call.
        t.delay = kWriting + m.at;
        t.time = m.time;
        t.x = baseX + m.dx * r;
        t.y = baseY + m.dy * r;
        t.rotation = m.rotation;
        noteTween(pen, t);
    }

    noteStep(kBookCloses, [this] {
        book->setSequence("close");
        book->play();
    });
    // Starts when the last stroke ends, so the two do not both drive the pen's y and rotation.
    eng::Tween penOut;
    penOut.delay = kBookCloses;
    penOut.time = 200;
    penOut.alpha = 0;
    penOut.y = H - 155 * r;
    penOut.rotation = 0;
    noteTween(pen, penOut);

    const double start = shell_.engine.now();
    // The local layout values are captured by copy, since takeNote has long returned when this
    // runs.
    noteStep(kBookClosed, [this, start, W, H, r] {
        const double elapsed = shell_.engine.now() - start;
        eng::Tween fly;
        // A late step shortens what is left, so the flight still ends at kNoteEnds. On time, at
        // 4100, it lasts 500 ms and the icon waits 200 to grow and 300 to fade in; at 4120 these
        // become 480, 180 and 280.
        fly.time = std::max(0.0, kNoteEnds - elapsed);
        fly.easing = eng::easing::inOutQuad;
        fly.x = W / 2 - 130 * r;
        fly.y = H - 14 * r;
        fly.rotation = -20;
        fly.xScale = fly.yScale = 0.1;
        noteTween(book, fly);
        eng::DisplayObject* icon = journalIcon();
        if (!icon) return;
        icon->xScale = icon->yScale = 0.5;
        eng::Tween grow;
        grow.delay = std::max(0.0, kIconGrows - elapsed);
        // This runs on well past kNoteEnds; the hold does not wait for it.
        grow.time = 1500;
        grow.easing = eng::easing::outElastic;
        grow.xScale = grow.yScale = 1;
        noteTween(icon, grow);
        eng::Tween show;
        show.delay = std::max(0.0, kIconFades - elapsed);
        show.time = kNoteEnds - kIconFades;
        show.alpha = 1;
        noteTween(icon, show);
    });
    eng::Tween bookOut;
    bookOut.delay = kBookFades;
    bookOut.time = kNoteEnds - kBookFades;
    bookOut.alpha = 0;
    noteTween(book, bookOut);

    // The lock ends on the clock, not on the icon's fade: the satchel may rebuild its icons
    // meanwhile (an item added, a scene change), and the hold must still end, once.
    noteStep(kNoteEnds, [this] { closeBook3(); });
}

// Normal end of a run. A run cut short has had this timer cancelled, so it shows no journal
// banner.
void Hud::closeBook3() {
    if (!noteHeld_) return;
    noteHeld_ = false;
    shell_.state.release();
    showJournalBanner();
}

void Hud::showJournalBanner() {
    if (!journalBannerGroup) return;
    ShellState& st = shell_.state;
    const double W = st.deviceWidth, H = st.deviceHeight, B = st.bottomInset, r = rm();
    eng::Transitions& tr = shell_.engine.transitions();
    for (eng::TransitionHandle h : journalBannerTweens_) tr.cancel(h);
    journalBannerTweens_.clear();

    // The text is made anew each time, so it follows the current language and font; the three
    // background images are reused.
    if (journalBannerText_) journalBannerText_->removeSelf();
    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = 16 * r;
    style.language = shell_.texts.currentLanguage();
    journalBannerText_ = eng::newText(*journalBannerGroup, st.ui(11), W / 2 - 120 * r, H - B - 92 * r, style);
    journalBannerText_->name = "hud_journalBannerText";
    journalBannerText_->anchorX = 0;
    journalBannerText_->anchorY = 0;
    journalBannerText_->fill = {0, 0, 0, 1};

    const double y = H - B - 80 * r;
    jbLeft_->x = W / 2 - 130 * r;
    jbLeft_->y = y;
    jbRight_->x = journalBannerText_->x + journalBannerText_->measuredWidth() + 15 * r;
    jbRight_->y = y;
    // The middle piece fills the gap between the inner edges of the end pieces. With r = 1, a text
    // 200 wide and ends 20 wide, the edges lie at W/2 - 120 and W/2 + 85, giving a middle 205 wide
    // centred at W/2 - 17.5.
    const double inner0 = jbLeft_->x + jbLeft_->width() / 2;
    const double inner1 = jbRight_->x - jbRight_->width() / 2;
    jbMiddle_->setSize(std::max(0.0, inner1 - inner0), jbMiddle_->height());
    jbMiddle_->x = (inner0 + inner1) / 2;
    jbMiddle_->y = y;
    jbLeft_->alpha = jbRight_->alpha = jbMiddle_->alpha = 1;

    eng::Group& g = *journalBannerGroup;
    g.alpha = 0;
    g.y = -10;
    eng::Tween in;
    in.delay = 200;
    in.time = 400;
    in.alpha = 1;
    journalBannerTweens_.push_back(tr.to(&g, in));
    eng::Tween drop;
    drop.delay = 200;
    drop.time = 1000;
    drop.easing = eng::easing::outElastic;
    drop.y = 0;
    // The fade-out is queued only once the drop has finished, and its handle joins the same list
    // so that fadeJournalBanner or a new banner can cancel it.
    drop.onComplete = [this] {
        eng::Tween out;
        out.delay = 3000;
        out.time = 400;
        out.alpha = 0;
        journalBannerTweens_.push_back(shell_.engine.transitions().to(journalBannerGroup, out));
    };
    journalBannerTweens_.push_back(tr.to(&g, drop));
}

void Hud::fadeJournalBanner(double ms) {
    if (!journalBannerGroup) return;
    // A banner still waiting for its fade-in ends too: it would come in over what opened meanwhile.
    eng::Transitions& tr = shell_.engine.transitions();
    for (eng::TransitionHandle h : journalBannerTweens_) tr.cancel(h);
    journalBannerTweens_.clear();
    // A banner cancelled before its fade-in began is still at alpha 0 and needs no fade.
    if (!(journalBannerGroup->alpha > 0)) return;
    eng::Tween out;
    out.time = ms;
    out.alpha = 0;
    journalBannerTweens_.push_back(tr.to(journalBannerGroup, out));
}

}  // namespace shell
