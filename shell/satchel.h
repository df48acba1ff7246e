#pragma once
// The inventory bar: item icons in pages, selection, the item label, the journal item and the
// item pop-ups. Lives in the HUD's inventory bar group.
//
// Bar group children, bottom to top: background (with the safe-area strip), icons group, label
// group, right arrow, left arrow. Everything is in device pixels; the bar group's y is the only
// thing that moves when the bar opens and closes.
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/transition.h"

namespace shell {

class Shell;
class Hud;
class SceneRegistry;

// One satchel slot: the item's icon, its highlight and a hit box that forwards taps to the bar.
class InvItem : public eng::Group {
public:
    std::string myName;  // the item's name, its identity
    int row = 0;         // its row in the item-name table, 0 when it has none
    eng::Image* icon = nullptr;
    eng::Image* highlight = nullptr;
    eng::RectShape* hitBox = nullptr;
    void cleanUp() {}
};

class Satchel {
public:
    static constexpr int kPerPage = 6;

    Satchel(Shell& shell, Hud& hud);
    ~Satchel();

    // Build the bar's pieces into the HUD's inventoryBar group.
    void build();

    void raiseInventory();
    void lowerInventory();
    void setInventoryItems();
    // The three forms: add item `row` (and open on its last page); remove `name`; replace
    // `oldName` by `newName` in place. Each rewrites the inventory file.
    void updateInventory(int row);
    void removeItem(const std::string& name);
    void replaceItem(const std::string& oldName, const std::string& newName);
    // The removal that neither lowers nor raises the bar and goes back to the first page.
    void removeItemKeepingBar(const std::string& name);

    bool isOpen() const { return open_; }

    // Selection: the tap on the icon at bar position `index` (1-based), as its hit box forwards
    // it; acts only while busy is 0.
    void selectItem(int index);
    void deselectItem();
    // direction -1 pages forward, +1 back.
    void pageInventory(int direction, int pages);
    void updateItemVisibility();
    void updateInventoryArrows();
    void showItemLabel(const std::string& name);
    // Opens the current journal page; false (nothing done) when no page can be opened.
    bool openJournal();

    // Pieces, for the HUD, the script host and tests (null before build() or after teardown).
    // The icon of item `row` of the item-name table (the first one in bar order), or null.
    InvItem* iconFor(int row) const;
    // The icon at bar position `index` (1-based), or null.
    InvItem* iconAt(int index) const;
    int iconCount() const;
    eng::Image* leftArrow() const;
    eng::Image* rightArrow() const;
    eng::Group* labelGroup() const;
    // The label shown, "" when none.
    std::string labelText() const;
    eng::Image* background() const;
    int pageCounter() const { return page_; }

private:
    bool alive() const;
    double W() const;
    double H() const;
    double rm() const;
    double iconsX(int index) const;  // first-page x of bar position index (1-based)
    void clearIcons();
    void highlightOnly(int index);
    void fadeLabelOut();
    void popIn(int index);
    void shiftIcons(double dx);
    void slideY(eng::DisplayObject* obj, double y, double ms, eng::Easing ease, eng::TransitionHandle& h);
    bool removeFirst(const std::string& name);
    bool onArrow(eng::TouchEvent& e, bool right);

    Shell& shell_;
    Hud& hud_;
    bool open_ = false;
    int page_ = 0;

    eng::Group* bar_ = nullptr;
    std::weak_ptr<void> barLife_;
    eng::Image* bg_ = nullptr;
    eng::Image* safeFix_ = nullptr;
    eng::Group* icons_ = nullptr;
    eng::Group* label_ = nullptr;
    eng::Image* right_ = nullptr;
    eng::Image* left_ = nullptr;
    std::vector<InvItem*> items_;

    eng::TransitionHandle barSlide_ = 0, mapSlide_ = 0, magSlide_ = 0, labelFade_ = 0;
};

// The label an item name shows in the satchel: " *N*" and then " D" removed when the name really
// ends so (by characters).
std::string itemLabel(const std::string& name);
// The pop-up scene an item opens ("inventorypop_1"), or "" when its name carries no marker.
std::string itemPopUp(const std::string& name);

// Registers the item pop-up scenes ("inventorypop_1").
void registerInventoryPopUps(SceneRegistry& registry);

// The note picture inventorypop_1 shows for game one's two paper flags.
std::string notePicture(bool paperOneTaken, bool paperTwoTaken);

}  // namespace shell
