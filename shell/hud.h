#pragma once
// The HUD: the layer of controls above every scene, laid out in device pixels (not scaled with
// the stage). Built once at start-up, never rebuilt. Its modes are the buttons' positions.
//
// localGroup children, bottom to top: inventory bar, menu button, magnifier group, map button,
// satchel, previous page, next page, back button, message banner, note animation, journal
// banner, close button, save notice.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/display.h"
#include "core/easing.h"
#include "core/timer.h"
#include "core/transition.h"
#include "shell/hud_api.h"

namespace shell {

class Shell;
class Satchel;
class Hints;

class Hud : public HudApi {
public:
    explicit Hud(Shell& shell);
    ~Hud() override;

    // Build every piece into parent, every button hidden.
    void build(eng::Group& parent);

    // HudApi
    void showBackButton() override;
    void hideBackButton() override;
    void changeHUDtoGame() override;
    void changeHUDfromGameToMenu() override;
    void changeHUDfromGameToJournal() override;
    void changeHUDfromGameToMap() override;
    void clearText() override;
    void lowerInventory() override;
    void popText(int row) override;
    void setInventoryItems() override;
    void startHintCooldown() override;
    void currentHintChanged() override;

    // Message banner and journal note.
    // A touch handler for descriptive hotspots: the hotspot's message row is `row`. Never
    // claims the touch.
    bool triggerPopText(int row, const std::string& phase);
    void takeNote(const std::string& pageKey, bool again = false);

    // Pop-up controls and page buttons.
    void showPopUpControls();
    void updatePageButtons();

    // The shown message, "" when none.
    std::string bannerText() const;
    // The running message's showing time (ms before its fade), 0 when none.
    double bannerShowMs() const { return bannerShowMs_; }
    // Fades the journal banner out (deselecting an item uses 200 ms); a running drop-in stops, and
    // one whose fade-in is still to come never shows.
    void fadeJournalBanner(double ms);
    // The note animation holds busy (from the call until the book is back in the satchel).
    bool noteHeld() const { return noteHeld_; }
    // The lasting notice of unsaved progress: "Progress cannot be saved: <file>: <reason>",
    // "" while every file saves.
    std::string saveNoticeText() const;

    // Pieces, for the satchel, the hint ticker and tests (null before build()).
    eng::Group* localGroup = nullptr;
    eng::Group* inventoryBar = nullptr;
    eng::Image* menuButton = nullptr;
    eng::Group* magnifier = nullptr;
    eng::Image* magOff = nullptr;   // unlit, hit-testable: the magnifier's touch target
    eng::Image* magLit = nullptr;   // lit, masked; the mask offset shows the cooldown
    eng::Image* magGlow = nullptr;  // flashes when a cooldown ends
    eng::Image* mapButton = nullptr;
    eng::Sprite* satchelButton = nullptr;  // frame 1 closed, 2 open
    eng::Image* prevPage = nullptr;
    eng::Image* nextPage = nullptr;
    eng::Image* backBtn = nullptr;
    eng::Group* bannerGroup = nullptr;
    eng::Group* noteGroup = nullptr;
    eng::Group* journalBannerGroup = nullptr;
    eng::Image* closeButton = nullptr;
    eng::Group* saveNotice = nullptr;  // above everything, shown while a file is unsaved
    eng::Sprite* book = nullptr;  // in noteGroup
    eng::Image* pen = nullptr;    // in noteGroup

    // Layout in device pixels (W, H, rm and the insets from the shell's metrics).
    double rm() const;
    double mapShownX() const;
    double mapLoweredY() const;
    double mapRaisedY() const;
    double magShownX() const;
    double magLoweredY() const;
    double magRaisedY() const;
    double menuShownY() const;
    double menuHiddenY() const;
    double satchelShownX() const;
    double satchelHiddenX() const;
    double sideHiddenX() const;  // map and magnifier out of sight
    double prevShownX() const;
    double prevHiddenX() const;
    double nextShownX() const;
    double nextHiddenX() const;
    double closeShownY() const;
    double closeHiddenY() const;

    Satchel& satchel() { return *satchel_; }
    Hints& hints() { return *hints_; }

private:
    enum Prop { PX, PY, PAlpha };
    // Slides obj's property to target, replacing a slide of that property still under way, so
    // the last mode asked for is the one the buttons end in.
    void slide(eng::DisplayObject* obj, Prop p, double target, double time, double delay, eng::Easing easing);
    void slideIn(eng::DisplayObject* obj, Prop p, double target);
    void slideOut(eng::DisplayObject* obj, Prop p, double target, double time);
    std::string imagePath(const std::string& name) const;

    // Button handlers.
    bool onMenu(eng::TouchEvent& e);
    bool onSatchel(eng::TouchEvent& e);
    bool onMap(eng::TouchEvent& e);
    bool onMagnifier(eng::TouchEvent& e);
    bool onBack(eng::TouchEvent& e);
    bool onClose(eng::TouchEvent& e);
    bool onPage(eng::TouchEvent& e, int direction);
    // Runs the current scene's cleanUp.
    void cleanUpScene();
    // A scene the HUD leads to must be registered; otherwise the button does not act.
    bool canEnter(const std::string& name) const;
    // The current game's journal page index, read as a number.
    int journalPageIndex() const;
    void setJournalPageIndex(int index);

    // Banner.
    void hidePopText();
    // Note.
    void endNoteRun();  // cancels a run's steps and releases its hold, once
    void noteStep(double at, std::function<void()> fn);
    void noteTween(eng::DisplayObject* obj, eng::Tween t);
    eng::DisplayObject* journalIcon();
    void closeBook3();
    void showJournalBanner();
    // The save notice.
    void buildSaveNotice();
    void updateSaveNotice();

    Shell& shell_;
    std::unique_ptr<Satchel> satchel_;
    std::unique_ptr<Hints> hints_;
    std::map<std::pair<const eng::DisplayObject*, int>, eng::TransitionHandle> slides_;

    eng::TransitionHandle bannerFade_ = 0;
    double bannerShowMs_ = 0;

    bool noteHeld_ = false;
    std::vector<eng::TimerHandle> noteTimers_;
    std::vector<eng::TransitionHandle> noteTweens_;
    std::vector<eng::TransitionHandle> journalBannerTweens_;
    eng::Text* journalBannerText_ = nullptr;
    eng::Image* jbLeft_ = nullptr;
    eng::Image* jbRight_ = nullptr;
    eng::Image* jbMiddle_ = nullptr;
    uint64_t noticeVersion_ = ~uint64_t{0};
    std::string noticeLanguage_;
    uint64_t noticeWatch_ = 0;
    std::weak_ptr<void> life_;  // the local group's: engine work ends with it
};

}  // namespace shell
