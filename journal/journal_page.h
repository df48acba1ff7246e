#pragma once
// Journal page scenes: one spread of a game's journal on the book background, and the page
// curl that brings the next or previous spread over it before the change to that page's scene.
#include <string>
#include <string_view>

#include "core/display.h"
#include "core/timer.h"
#include "core/transition.h"
#include "shell/scene.h"

namespace shell {

// What differs between the three games' journals.
struct JournalBook {
    const char* id;           // "wx", "qz", "vh"
    int pageCount;            // keys "page1" .. "page<pageCount>"
    const char* folder;       // "images_wx/" ...: page images and curl art
    const char* pagePrefix;   // page images are folder + pagePrefix + key + "_left.jpg"
    const char* background;   // full path
    bool hidesWeather;        // game two's pages hide the weather layer
};

// The book of a game, or null for an unknown id.
const JournalBook* journalBook(std::string_view game);
// Is key one of this book's page keys ("page1" .. "pageN", exact spelling)?
bool isJournalKey(const JournalBook& book, std::string_view key);
// The key whose pictures show for key: game two's pages 5 and 6 pick a variant from game state.
std::string journalPictureKey(Shell& shell, const JournalBook& book, const std::string& key);
std::string journalLeftImage(const JournalBook& book, const std::string& pictureKey);
std::string journalRightImage(const JournalBook& book, const std::string& pictureKey);

class JournalPage : public Scene {
public:
    static constexpr double kSpineX = 480, kLeftEdge = 86, kRightEdge = 874, kBottom = 627;
    static constexpr double kPageW = 394, kPageH = 612, kBgW = 1136, kBgH = 726;
    static constexpr double kTurnMs = 900, kSettleMs = 150;
    static constexpr int kPathRows = 66;
    // The fold masks' square side: wider than the page area seen from any fold position.
    static constexpr double kFoldMask = 2400;

    JournalPage(Shell& shell, const JournalBook& book, std::string key);
    ~JournalPage() override;

    void cleanUp() override {}
    void goToNextJournalPage(const std::string& key) override { startTurn(+1, key); }
    void goToPrevJournalPage(const std::string& key) override { startTurn(-1, key); }

    const std::string& key() const { return key_; }
    const std::string& pictureKey() const { return pictureKey_; }
    bool isTurning() const { return turning_; }
    int pathRow() const { return pathRow_; }
    // The fold masks' angle of the last frame.
    double foldAngle() const { return foldAngle_; }

    // One frame of the curl laid out from the driver's x; each acts only on a running curl of
    // its direction. The frame listener runs them; tests may call them with the driver placed.
    void animatePageTurnNext() { if (direction_ > 0) animate(); }
    void animatePageTurnPrev() { if (direction_ < 0) animate(); }
    // The end of the driver's last tween: lets go of busy and changes to the saved page.
    void finishPageTurnNext() { if (direction_ > 0) finish(); }
    void finishPageTurnPrev() { if (direction_ < 0) finish(); }

    // Where the highlight mask sits on frame n (1-based, clamped to 1..kPathRows) of a forward
    // (direction > 0) or backward curl.
    static eng::Vec2 highlightPathPoint(int direction, int n);

private:
    void startTurn(int direction, const std::string& key);
    void animate();
    void finish();
    // The scene the finish changes to, from the saved index; "" when none is acceptable.
    std::string destinationScene(const std::string& fallbackKey) const;

    const JournalBook& book_;
    std::string key_, pictureKey_;

    int direction_ = 0;
    bool turning_ = false;
    bool holding_ = false;  // the busy hold of a turn, released exactly once
    bool turned_ = false;   // a page turns at most once
    int pathRow_ = 1;
    double foldAngle_ = 0;
    std::string destKey_;

    eng::Group* turnGroup_ = nullptr;
    eng::Group* revealLayer_ = nullptr;
    eng::Group* sheetLayer_ = nullptr;
    eng::Group* sheet_ = nullptr;
    eng::Image* sheetImage_ = nullptr;
    eng::Image* shadow_ = nullptr;
    eng::Group* highlightLayer_ = nullptr;
    eng::Image* highlight_ = nullptr;
    eng::RectShape* driver_ = nullptr;
    eng::ListenerHandle frameStep_ = 0;
};

}  // namespace shell
