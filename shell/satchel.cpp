/*
 * Runs the inventory bar: its icons, pages, selection and item label. The current game's list of
 * item names is the source, and setInventoryItems() rebuilds one icon per entry from it. Paging
 * only moves the icons sideways, and their x then decides which are visible and which arrows show,
 * so both updates must follow every shift. Methods that change the list rebuild the icons and save
 * it, and the selected name is kept in the shell state. The display objects belong to the bar, so
 * they are used only while alive() holds.
 */
#include "shell/satchel.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/touch.h"
#include "shell/hud.h"
#include "shell/shell.h"

namespace shell {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

eng::Transitions& transitionsOf(Shell& sh) { return sh.engine.transitions(); }

}  // namespace

// Only ASCII bytes are ever cut, and in UTF-8 those never occur inside a multi-byte sequence,
// so the label is always whole characters of the name.
std::string itemLabel(const std::string& name) {
    // The marker goes first, so that a number in front of it becomes the end of the string: "Note
    // 2 *1*" turns into "Note 2" and then "Note".
    std::string s = name;
    // " *N*": space, asterisk, digits, asterisk.
    if (s.size() >= 4 && s.back() == '*') {
        size_t i = s.size() - 1;
        size_t digits = 0;
        while (i > 0 && isDigit(s[i - 1])) --i, ++digits;
        // The test i >= 2 keeps s[i - 2] inside the string. A marker with no space before it, as
        // in "Note*1*", stays in the label.
        if (digits > 0 && i >= 2 && s[i - 1] == '*' && s[i - 2] == ' ') s.resize(i - 2);
    }
    // " D": the number that tells apart items of one kind.
    if (s.size() >= 2 && isDigit(s.back()) && s[s.size() - 2] == ' ') s.resize(s.size() - 2);
    // Just one digit after a space is cut: "Key 2" becomes "Key", but "Key 12" stays whole.
    return s;
}

// Builds a scene name from the text between the first two asterisks, so "Note *1*" gives
// "inventorypop_1". An empty result means the item has no pop-up.
std::string itemPopUp(const std::string& name) {
    if (name.empty() || name.back() != '*') return "";
    const size_t first = name.find('*');
    const size_t second = name.find('*', first + 1);
    // A lone asterisk at the end has no partner, and "**" has nothing between its asterisks;
    // neither names a pop-up.
    if (second == std::string::npos || second == first + 1) return "";
    return "inventorypop_" + name.substr(first + 1, second - first - 1);
}

std::string notePicture(bool paperOneTaken, bool paperTwoTaken) {
    if (paperOneTaken && paperTwoTaken) return "images_wx/invpop_note3.png";
    if (paperOneTaken) return "images_wx/invpop_note1.png";
    // Reached with paper two alone, and also with neither paper taken.
    return "images_wx/invpop_note2.png";
}

Satchel::Satchel(Shell& shell, Hud& hud) : shell_(shell), hud_(hud) {}

// The display objects are gone by now (the shell takes its root down first); their transitions
// went with them, and nothing of ours outlives them.
Satchel::~Satchel() = default;

// The token expires with the bar, whose address alone would not show that it has been destroyed.
// The pointers to its children are valid for just as long.
bool Satchel::alive() const { return bar_ && !barLife_.expired(); }
double Satchel::W() const { return shell_.state.deviceWidth; }
double Satchel::H() const { return shell_.state.deviceHeight; }
double Satchel::rm() const { return shell_.state.retinaMultiplier; }
// The index counts from 1. At multiplier 1, icons 1 to 6 stand from 120 left of the centre to 120
// right of it, 48 apart, and icon 7 falls at 168, on the next page.
double Satchel::iconsX(int index) const { return W() / 2 - 120 * rm() + (index - 1) * 48 * rm(); }

void Satchel::build() {
    // A second call does nothing while the bar lives; after the bar has been destroyed, the call
    // builds everything again on the new one.
    if (!hud_.inventoryBar || alive()) return;
    eng::Group& bar = *hud_.inventoryBar;
    bar_ = &bar;
    barLife_ = bar.lifeToken();
    const ShellState& st = shell_.state;
    const double r = rm();
    const std::string sf = st.scaleFactor;
    // The lowered position, the same one lowerInventory() slides back to.
    bar.y = 56 * r;
    bar.markOwnsEngineWork();

    auto onBackground = [this](eng::TouchEvent& e) {
        if (shell_.state.busy != 0 || e.phase != eng::TouchPhase::Began) return false;
        deselectItem();
        return true;
    };
    bg_ = eng::newImage(bar, "images_wx/inventory_bg" + sf + ".jpg", W() / 2, H() + 56 * r);
    bg_->name = "inv_background";
    bg_->anchorY = 1;
    // The mask covers the picture itself, whatever the anchor.
    bg_->setMask(eng::newMask(shell_.engine, "images_wx/inventory_bg" + sf + "_mask.jpg", bg_->width(), bg_->height()));
    bg_->maskY = -bg_->height() / 2;
    bg_->onTouch = onBackground;
    // Turned upside down from the same anchor, it hangs below the bar into the safe area.
    safeFix_ = eng::newImage(bar, "images_wx/inventory_bg_safefix" + sf + ".png", W() / 2, H() + 56 * r);
    safeFix_->name = "inv_safefix";
    safeFix_->anchorY = 1;
    safeFix_->yScale = -1;
    safeFix_->onTouch = onBackground;

    icons_ = eng::newGroup(bar);
    icons_->name = "inv_icons";
    // An icon sits 24 * r lower inside this group, at H() + 32 * r. With the bar raised by 56 * r
    // it ends up 24 * r above the bottom edge, plus the inset.
    icons_->y = H() + 8 * r;
    label_ = eng::newGroup(bar);
    label_->name = "inv_labelGroup";

    const std::string arrow = "images_wx/invarrow_on" + sf + ".png";
    right_ = eng::newImage(bar, arrow, W() / 2 + 160 * r, H() + 29 * r);
    right_->name = "inv_right";
    // Alpha is also the arrow's on/off state: onArrow() ignores an arrow whose alpha is not 1.
    right_->alpha = 0;
    right_->onTouch = [this](eng::TouchEvent& e) { return onArrow(e, true); };
    left_ = eng::newImage(bar, arrow, W() / 2 - 161 * r, H() + 29 * r);
    left_->name = "inv_left";
    // The left arrow is the same picture mirrored.
    left_->xScale = -1;
    left_->alpha = 0;
    left_->onTouch = [this](eng::TouchEvent& e) { return onArrow(e, false); };
}

bool Satchel::onArrow(eng::TouchEvent& e, bool right) {
    eng::Image* a = right ? right_ : left_;
    if (shell_.state.busy != 0 || e.phase != eng::TouchPhase::Began || !a || a->alpha != 1) return false;
    shell_.playSFX("sfx_button");
    // The direction is the way the icons move: the right arrow sends them left (-1) to bring in
    // later ones.
    pageInventory(right ? -1 : 1, 1);
    return true;
}

// Moves an object to y and keeps the tween in the caller's handle. Raising and lowering share one
// handle per object, so a new slide cancels the old one instead of both pulling at y.
void Satchel::slideY(eng::DisplayObject* obj, double y, double ms, eng::Easing ease, eng::TransitionHandle& h) {
    if (!obj) return;
    eng::Transitions& tr = transitionsOf(shell_);
    tr.cancel(h);
    obj->markOwnsEngineWork();
    eng::Tween t;
    t.time = ms;
    t.easing = ease;
    t.y = y;
    h = tr.to(obj, t);
}

void Satchel::raiseInventory() {
    if (!alive()) return;
    const ShellState& st = shell_.state;
    const double r = rm();
    open_ = true;
    if (hud_.satchelButton) hud_.satchelButton->setFrame(2);
    setInventoryItems();
    // The rebuild above has put the icons back at their first-page positions, so the counter has
    // to match.
    page_ = 0;
    // The slide takes 200 ms at multiplier 1 and 250 ms at 2. The inset lifts the bar clear of the
    // safe area at the bottom.
    slideY(bar_, -56 * r - st.bottomInset, 150 + 50 * r, eng::easing::outQuad, barSlide_);
    // The map and the hint guide are reachable only from a location with no pop-up open.
    if (!st.currentInventoryPop.empty() || st.isCloseUp) {
        if (hud_.mapButton) hud_.mapButton->alpha = 0;
        if (hud_.magnifier) hud_.magnifier->alpha = 0;
    } else {
        slideY(hud_.mapButton, hud_.mapRaisedY(), 300, eng::easing::outQuad, mapSlide_);
        slideY(hud_.magnifier, hud_.magRaisedY(), 300, eng::easing::outQuad, magSlide_);
    }
}

void Satchel::lowerInventory() {
    if (!alive()) return;
    const double r = rm();
    deselectItem();
    open_ = false;
    if (hud_.satchelButton) hud_.satchelButton->setFrame(1);
    // Undoes the hiding that raiseInventory() does over a pop-up or close-up; setting it is
    // harmless when they were never hidden.
    if (hud_.mapButton) hud_.mapButton->alpha = 1;
    if (hud_.magnifier) hud_.magnifier->alpha = 1;
    slideY(bar_, 56 * r, 150 + 50 * r, eng::easing::inQuad, barSlide_);
    slideY(hud_.mapButton, hud_.mapLoweredY(), 300, eng::easing::inOutQuad, mapSlide_);
    slideY(hud_.magnifier, hud_.magLoweredY(), 300, eng::easing::inOutQuad, magSlide_);
    // The icons are not moved back here; the next raise rebuilds them on the first page.
    page_ = 0;
}

// The items are owned by the icon group and items_ only points at them, so the two must be emptied
// together.
void Satchel::clearIcons() {
    items_.clear();
    if (icons_) icons_->clear();
}

// Rebuilds all icons at their first-page positions but leaves page_ alone. Callers either set it
// to 0 or, as replaceItem() does, use it to shift the icons back.
void Satchel::setInventoryItems() {
    if (!alive()) return;
    clearIcons();
    const GameState& g = shell_.state.current();
    const double r = rm();
    const auto& sheet = g.invSheet;
    for (size_t i = 0; i < g.inv.size(); ++i) {
        const std::string& name = g.inv[i];
        const int index = static_cast<int>(i) + 1;
        auto owned = std::make_unique<InvItem>();
        // The group takes ownership, and the plain pointer kept here and in items_ is valid until
        // the next clearIcons().
        InvItem* item = icons_->add(std::move(owned));
        item->myName = name;
        item->row = g.rowOfItem(name);
        item->name = "inv_item_" + std::to_string(item->row);
        item->x = iconsX(index);
        item->y = 24 * r;
        // An entry no row names shows the journal's icon.
        int frame = item->row > 0 ? item->row : 1;
        if (sheet) {
            // A row beyond the last frame of the sheet falls back to the first frame too.
            if (frame > sheet->frameCount()) frame = 1;
            item->icon = eng::newImageFromSheet(*item, sheet, frame);
        } else {
            item->icon = eng::newImageRect(*item, "images_wx/imagesheet_inv" + shell_.state.scaleFactor + ".png",
                                           46 * r - 2, 48 * r - 2);
        }
        item->highlight = eng::newImage(*item, "images_wx/invitem_hl" + shell_.state.scaleFactor + ".png");
        item->highlight->alpha = 0;
        // The box is 46 wide against an icon step of 48, so neighbours never overlap. It is
        // invisible, hence the explicit hit-test flag.
        item->hitBox = eng::newRect(*item, 0, 0, 46 * r, 48 * r);
        item->hitBox->name = item->name + "_hitbox";
        item->hitBox->alpha = 0;
        item->hitBox->isHitTestable = true;
        item->hitBox->onTouch = [this, item](eng::TouchEvent& e) {
            if (shell_.state.busy == 0 && e.phase == eng::TouchPhase::Began) {
                // The position is looked up at the time of the touch, and an item no longer in the
                // list selects nothing.
                const auto it = std::find(items_.begin(), items_.end(), item);
                if (it != items_.end()) selectItem(static_cast<int>(it - items_.begin()) + 1);
            }
            // Claimed in every phase and even while busy, so a touch on an icon does not also
            // count as one on the background, which would deselect.
            return true;
        };
        items_.push_back(item);
    }
    updateItemVisibility();
    updateInventoryArrows();
}

void Satchel::updateItemVisibility() {
    if (!alive()) return;
    // At multiplier 1 the window runs from 137 left of the centre to 123 right of it. It holds the
    // six places from -120 to 120 and leaves out the neighbours at -168 and 168.
    const double lo = W() / 2 - 137 * rm(), hi = W() / 2 + 123 * rm();
    for (InvItem* it : items_) {
        const bool inWindow = it->x >= lo && it->x <= hi;
        it->alpha = inWindow ? 1 : 0;
        // An icon of the page shown takes taps even while it pops in from alpha 0; the icons of
        // the other pages take none.
        it->isHitTestable = inWindow;
    }
}

void Satchel::updateInventoryArrows() {
    if (!alive()) return;
    // Icons stand in list order, so the last and the first are enough to tell whether something
    // lies beyond either edge. The limits are those of updateItemVisibility().
    const bool more = !items_.empty() && items_.back()->x > W() / 2 + 123 * rm();
    const bool less = !items_.empty() && items_.front()->x < W() / 2 - 137 * rm();
    right_->alpha = more ? 1 : 0;
    left_->alpha = less ? 1 : 0;
}

void Satchel::shiftIcons(double dx) {
    for (InvItem* it : items_) it->x += dx;
}

void Satchel::pageInventory(int direction, int pages) {
    if (!alive()) return;
    // One page is six icons of 48 points, 288 in all.
    const double step = 288 * rm() * pages;
    if (direction == -1 && !items_.empty() && items_.back()->x > W() / 2 + 100 * rm()) {
        shiftIcons(-step);
        page_ += pages;
    } else if (direction == 1 && !items_.empty() && items_.front()->x < W() / 2 - 160 * rm()) {
        shiftIcons(step);
        page_ -= pages;
    }
    // The selection is dropped even if nothing moved, so no highlight stays on an icon that has
    // left the page.
    deselectItem();
    updateItemVisibility();
    updateInventoryArrows();
}

// Plays the arrival of one icon, counted from 1; an index out of range does nothing.
// updateItemVisibility() must have run before, because the alpha found here is the one the fade
// ends at.
void Satchel::popIn(int index) {
    if (index < 1 || index > iconCount()) return;
    InvItem* it = items_[static_cast<size_t>(index - 1)];
    // An icon off the page shown only grows; it must not appear outside the window.
    const double shownAlpha = it->alpha;
    it->alpha = 0;
    it->xScale = it->yScale = 0.5;
    it->markOwnsEngineWork();
    eng::Transitions& tr = transitionsOf(shell_);
    eng::Tween fade;
    // Both tweens wait 200 ms, which at multiplier 1 is the time the bar takes to slide up.
    fade.time = 200;
    fade.delay = 200;
    fade.alpha = shownAlpha;
    tr.to(it, fade);
    eng::Tween grow;
    grow.time = 1500;
    grow.delay = 200;
    grow.easing = eng::easing::outElastic;
    grow.xScale = 1;
    grow.yScale = 1;
    tr.to(it, grow);
}

// Takes out the first entry of that name and leaves the list as it is when there is none.
bool Satchel::removeFirst(const std::string& name) {
    auto& inv = shell_.state.current().inv;
    const auto it = std::find(inv.begin(), inv.end(), name);
    if (it == inv.end()) return false;
    inv.erase(it);
    return true;
}

void Satchel::updateInventory(int row) {
    deselectItem();
    GameState& g = shell_.state.current();
    const std::string& name = g.invname(row);
    // A row the table does not have would put a nameless item into the satchel and its file.
    if (name.empty()) {
        shell_.debugMessage("updateInventory: item " + std::to_string(row) + " has no name");
        shell_.files.saveInventory();
        return;
    }
    g.inv.push_back(name);
    // This rebuilds the icons with the new one last, on page one. Without a live bar it does
    // nothing and the count below is 0, but the list is still extended and saved.
    raiseInventory();
    const int n = iconCount();
    if (n > kPerPage) {
        // The number of pages to skip so that the last icon shows. With six to a page, 7 and 12
        // icons give 1 and 13 give 2.
        const int s = (n + kPerPage - 1) / kPerPage - 1;
        shiftIcons(-288 * rm() * s);
        page_ = s;
    }
    updateItemVisibility();
    updateInventoryArrows();
    popIn(n);
    shell_.files.saveInventory();
}

// Removes an item, closes the bar and saves the list. The save happens even if the name was not
// found.
void Satchel::removeItem(const std::string& name) {
    deselectItem();
    removeFirst(name);
    setInventoryItems();
    lowerInventory();
    shell_.files.saveInventory();
}

void Satchel::removeItemKeepingBar(const std::string& name) {
    deselectItem();
    removeFirst(name);
    setInventoryItems();
    // The bar stays up, so lowerInventory() does not reset the counter and it has to be done here.
    page_ = 0;
    shell_.files.saveInventory();
}

void Satchel::replaceItem(const std::string& oldName, const std::string& newName) {
    deselectItem();
    auto& inv = shell_.state.current().inv;
    int k = 1;
    const auto it = std::find(inv.begin(), inv.end(), oldName);
    // An empty name is no item; the entry stays as it was.
    if (it != inv.end() && !newName.empty()) {
        // The satchel never holds an item twice (its loader drops repeats): with the new item
        // already held, the old one just goes.
        if (newName != oldName && std::find(inv.begin(), inv.end(), newName) != inv.end())
            inv.erase(it);
        else
            *it = newName;
        // Searched again because an erase may have moved it: replacing A by C in {A, B, C} leaves
        // {B, C}, and C is now at 2.
        k = static_cast<int>(std::find(inv.begin(), inv.end(), newName) - inv.begin()) + 1;
    }
    setInventoryItems();
    // Back to the page shown; the counter keeps its value.
    if (alive() && page_ > 0 && !items_.empty() && items_.back()->x > W() / 2 + 100 * rm())
        shiftIcons(-288 * rm() * page_);
    // The shift changes x alone, so visibility has to be worked out again before popIn() reads the
    // icon's alpha.
    updateItemVisibility();
    updateInventoryArrows();
    popIn(k);
    shell_.files.saveInventory();
}

// The index counts from 1, so 0 matches no icon and clears every highlight.
void Satchel::highlightOnly(int index) {
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->highlight->alpha = static_cast<int>(i) + 1 == index ? 1 : 0;
}

// Fades the label group but keeps its contents; showItemLabel() clears them when the next label is
// made.
void Satchel::fadeLabelOut() {
    if (!alive() || label_->numChildren() == 0) return;
    eng::Transitions& tr = transitionsOf(shell_);
    tr.cancel(labelFade_);
    label_->markOwnsEngineWork();
    eng::Tween t;
    t.time = 200;
    t.alpha = 0;
    labelFade_ = tr.to(label_, t);
}

void Satchel::deselectItem() {
    // Cleared before the check, so the selection goes even when there is no bar to update.
    shell_.state.currentInv = "";
    if (!alive()) return;
    highlightOnly(0);
    fadeLabelOut();
    // The HUD owns the banner's tweens, so a fade-in still running cannot bring it back.
    hud_.fadeJournalBanner(200);
}

void Satchel::showItemLabel(const std::string& name) {
    if (!alive()) return;
    const ShellState& st = shell_.state;
    const double r = rm();
    // A fade still running from the last label would otherwise carry on and hide the new one.
    transitionsOf(shell_).cancel(labelFade_);
    labelFade_ = 0;
    label_->clear();
    label_->alpha = 1;
    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = 15 * r;
    style.align = eng::Align::Center;
    style.language = shell_.texts.currentLanguage();
    const double x = W() / 2, y = H() - 4 * r;
    // The plate starts with no width because that depends on the text; at the end it gets the
    // measured width plus 25 * r on each side.
    eng::RoundedRect* back = eng::newRoundedRect(*label_, x, y, 0, 20 * r, 10 * r);
    back->fill = eng::Color{0, 0, 0, 1};
    back->alpha = 0.7;
    back->name = "inv_labelBack";
    eng::Text* text = eng::newText(*label_, itemLabel(name), x, y, style);
    text->name = "inv_label";
    text->fill = eng::Color{0, 1, 1, 1};
    back->setSize(text->width() + 50 * r, 20 * r);
}

void Satchel::selectItem(int index) {
    if (!alive() || index < 1 || index > iconCount()) return;
    ShellState& st = shell_.state;
    if (st.busy != 0) return;
    const std::string name = items_[static_cast<size_t>(index - 1)]->myName;
    const GameState& g = st.current();

    // A tap on the item already selected deselects it, without a sound.
    if (name == st.currentInv) {
        st.currentInv = "";
        highlightOnly(0);
        fadeLabelOut();
        return;
    }
    // The item of row 1 opens the journal once a page is unlocked. If openJournal() fails, the
    // item is selected like any other.
    if (!g.invname(1).empty() && name == g.invname(1) && !g.unlockedJournalPages.empty()) {
        // Noted before openJournal() changes the scene, and acted on only if the journal did open.
        const bool popUpOpen = !st.currentInventoryPop.empty();
        if (openJournal()) {
            if (popUpOpen) shell_.scenarch.hideInventoryPop();
            return;
        }
    }
    st.currentInv = name;
    shell_.playSFX("sfx_click");
    highlightOnly(index);
    showItemLabel(name);
    const std::string pop = itemPopUp(name);
    // An item whose marker names no registered scene is simply selected.
    if (!pop.empty() && shell_.registry.has(pop)) {
        shell_.scenarch.showInventoryPop(pop);
        hud_.showPopUpControls();
    }
}

// Opens the journal at the saved page. On false nothing has been lowered or changed, so the caller
// can go on with an ordinary selection.
bool Satchel::openJournal() {
    ShellState& st = shell_.state;
    GameState& g = st.current();
    const int pages = static_cast<int>(g.unlockedJournalPages.size());
    if (pages == 0) return false;
    // The index comes back from the settings file and may be text or out of range.
    const int slotNo = st.settingsBase(g.id) + slot::journalPage;
    const double saved = st.userSettings[slotNo].numberOr(1);
    int index = std::isfinite(saved) ? static_cast<int>(std::floor(saved)) : 1;
    // With three pages unlocked, a saved 2.7 opens page 2, 9 opens page 3 and 0 opens page 1.
    // pages is at least 1 here, as the clamp needs.
    index = std::clamp(index, 1, pages);
    // The page key comes from a saved file: only a registered journal scene is opened.
    const std::string scene = g.id + "_journal_" + g.unlockedJournalPages[static_cast<size_t>(index - 1)];
    if (!shell_.registry.has(scene)) {
        shell_.debugMessage("journal page scene '" + scene + "' is not registered");
        return false;
    }
    // A value that had to be corrected is written back, so the settings agree with the page shown.
    if (saved != index) {
        st.userSettings[slotNo] = Value(index);
        shell_.saveUserSettings();
    }
    // Lowering the bar also clears the selection, so no item stays in hand while the journal is
    // open.
    lowerInventory();
    shell_.playSFX("sfx_button");
    if (Scene* cur = shell_.scenarch.currentScene()) cur->cleanUp();
    shell_.changeScene(scene, "fade");
    hud_.changeHUDfromGameToJournal();
    return true;
}

// Returns the first icon of that row, or null. The pointer must not be kept, since any rebuild of
// the icons destroys it.
InvItem* Satchel::iconFor(int row) const {
    if (!alive()) return nullptr;
    for (InvItem* it : items_)
        if (it->row == row) return it;
    return nullptr;
}

InvItem* Satchel::iconAt(int index) const {
    if (!alive() || index < 1 || index > iconCount()) return nullptr;
    return items_[static_cast<size_t>(index - 1)];
}

// The accessors answer 0 or null once the bar has gone, rather than hand out pointers to destroyed
// objects.
int Satchel::iconCount() const { return alive() ? static_cast<int>(items_.size()) : 0; }
eng::Image* Satchel::leftArrow() const { return alive() ? left_ : nullptr; }
eng::Image* Satchel::rightArrow() const { return alive() ? right_ : nullptr; }
eng::Group* Satchel::labelGroup() const { return alive() ? label_ : nullptr; }
eng::Image* Satchel::background() const { return alive() ? bg_ : nullptr; }

std::string Satchel::labelText() const {
    if (!alive()) return "";
    // The cast gives null both when there is no label and when the object found is not a text. A
    // label that has faded out is still found, as its contents stay.
    auto* t = dynamic_cast<eng::Text*>(label_->find("inv_label"));
    return t ? t->text() : "";
}

}  // namespace shell
