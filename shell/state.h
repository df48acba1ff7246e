#pragma once
// Every lasting value of the shell, under the system's own names. Scenes read and write these
// directly; the files that hold them are rewritten by the savers in files.h.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/display.h"
#include "shell/value.h"

namespace shell {

// A row of a message or hint table: the flag (isClue / hasSolution) and the text.
struct TextRow {
    int flag = 0;
    std::string text;
};

// The per-game globals, one set per game ("wx", "qz", "vh").
struct GameState {
    std::string id;                 // the prefix
    int slotCount = 0;              // 122, 289, 326
    int itemCount = 0;              // rows of the item-name table and frames of the icon sheet
    SlotArray<Value> gameData;      // wx_gameData ...: booleans and numbers only
    std::vector<std::string> inv;   // satchel, item names in bar order
    std::vector<std::string> invnames;   // item-name table; row i is invnames[i - 1]
    std::vector<TextRow> gametext;       // message table; row i is gametext[i - 1]
    std::vector<TextRow> hintstext;      // hint table
    std::vector<int> removedHints;       // per hint row: 1 still to give, 0 retired
    std::vector<std::string> unlockedJournalPages;  // "page1", ...
    std::vector<int> unlockedMapLocations;          // visited cells in visiting order
    int currentHint = 1;
    std::string returnScene = "frontofhouse";
    std::shared_ptr<const eng::ImageSheet> invSheet;  // icons: frame i is item i

    // Checked row access (1-based); "" / a zero row when out of range.
    const std::string& invname(int row) const;
    const TextRow& gameTextRow(int row) const;
    const TextRow& hintRow(int row) const;
    // The item's row in the loaded item-name table, 0 when none.
    int rowOfItem(const std::string& name) const;
    bool hasItem(const std::string& name) const;
};

struct ShellState {
    ShellState();

    // Screen metrics, in device pixels.
    double deviceWidth = 0, deviceHeight = 0;
    double topInset = 0, leftInset = 0, bottomInset = 0, rightInset = 0;
    double scaleFactorRatio = 1;
    double retinaMultiplier = 1;
    std::string scaleFactor;  // "", "@2x", "@3x", "@4x"
    double yShift = 0;

    std::string currentGame = "wx";
    int busy = 0;
    std::string currentInv;
    bool isCloseUp = false;
    std::string currentInventoryPop;
    bool fromVDK = true;
    bool isMainMenu = false;
    bool isInstructions = false;
    int currentInstructionsPage = 1;
    static constexpr int totalInstructionsPages = 8;

    double hintTimeRemaining = 0;
    static constexpr double hintDelay = 600000;
    bool hintIsDecrementing = false;

    bool pleaseLowerBalloon = false, pleaseRaiseBalloon = false;
    bool pleaseChangeSeasonsNow = false;

    std::string myFont = "Cochin";  // "Cochin" (serif) for English, the system font otherwise

    SlotArray<Value> userSettings;  // 24 slots
    std::vector<std::string> uitext;  // 48 rows; row i is uitext[i - 1]

    GameState wx, qz, vh;

    // Music playlist state.
    std::vector<int> currentSongList;
    int currentSongIndex = 0;

    // The game named by id ("wx", "qz"; anything else is game three, as the shell's tests do).
    GameState& game(std::string_view id);
    GameState& current() { return game(currentGame); }
    // Settings block of a game: slot = base + offset, base 0, 8, 16.
    int settingsBase(std::string_view id) const;
    const std::string& ui(int row) const;  // "" when out of range

    // The font face name for the text renderer that myFont stands for.
    std::string fontFace() const { return myFont == "Cochin" ? "serif" : "system"; }

    // The input lock: hold() raises it; release() lowers it and never below 0.
    void hold() { ++busy; }
    void release();
};

// How many pages a game's journal has: its keys are "page1" to "page<count>" (0 for no game).
constexpr int journalPageCount(std::string_view game) {
    return game == "wx" ? 6 : game == "qz" ? 8 : game == "vh" ? 11 : 0;
}
// Is key one of that game's page keys, exactly so spelt?
bool isJournalPageKey(std::string_view game, std::string_view key);

// Slot numbers of userSettings.
namespace slot {
constexpr int wxGameStarted = 1, musicVolume = 2, sfxVolume = 3, wxResumeScene = 4, wxLanguage = 5,
              wxJournalPageIndex = 6, reservedSlot7 = 7, wxCurrentMapLocation = 8;
constexpr int qzGameStarted = 9, qzResumeScene = 12, qzLanguage = 13, qzJournalPageIndex = 14, season = 15,
              qzCurrentMapLocation = 16;
constexpr int vhGameStarted = 17, vhResumeScene = 20, vhLanguage = 21, vhJournalPageIndex = 22, musicStage = 23,
              vhCurrentMapLocation = 24;
// Offsets within a game's block of eight.
constexpr int started = 1, resume = 4, language = 5, journalPage = 6, extra = 7, mapCell = 8;
}  // namespace slot

}  // namespace shell
