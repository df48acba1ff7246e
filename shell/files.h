#pragma once
// The settings file, each game's six progress files and the shared cooldown file. Every save
// rewrites its whole file atomically through the engine's documents folder; every load parses
// value by value, so a damaged file never crashes and never leaves a value of the wrong kind.
// The per-game operations act on the game named by currentGame.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/documents.h"

#include "shell/value.h"

namespace shell {

class Shell;
struct GameState;

class Files {
public:
    explicit Files(Shell& shell);

    void saveUserSettings();
    void loadUserSettings();  // missing file: first-start language, then save

    void saveGameData();
    void loadGameData();
    void saveInventory();
    void loadInventory();
    void saveUnlockedJournalPages();
    void loadUnlockedJournalPages();
    void saveUnlockedMapLocations();
    void loadUnlockedMapLocations();
    void saveMapLocation(int cell);
    void saveRemovedHints();  // then the current-hint rule
    void loadRemovedHints();

    // Current hints, for a named game whatever the current game ("wx", "qz", "vh").
    void saveCurrentHint(const std::string& game);
    void loadCurrentHint(const std::string& game);
    void save_WX_CurrentHint() { saveCurrentHint("wx"); }
    void save_QZ_CurrentHint() { saveCurrentHint("qz"); }
    void save_VH_CurrentHint() { saveCurrentHint("vh"); }
    void load_WX_CurrentHint() { loadCurrentHint("wx"); }
    void load_QZ_CurrentHint() { loadCurrentHint("qz"); }
    void load_VH_CurrentHint() { loadCurrentHint("vh"); }

    void saveHintTimeRemaining();
    void loadHintTimeRemaining();  // a value above 0 starts the cooldown ticker

    // File names of a game's progress files.
    static std::string gameDataFile(const std::string& game) { return game + "_gamedata.txt"; }
    static std::string inventoryFile(const std::string& game) { return game + "_inventory.txt"; }
    static std::string journalFile(const std::string& game) { return game + "_journalpages.txt"; }
    static std::string mapFile(const std::string& game) { return game + "_maplocations.txt"; }
    static std::string removedHintsFile(const std::string& game) { return game + "_removedhints.txt"; }
    static std::string currentHintFile(const std::string& game) { return game + "_currenthint.txt"; }
    static constexpr const char* settingsFile = "userdata.txt";
    static constexpr const char* cooldownFile = "hinttimeremaining.txt";
    // Every file the program writes: the settings, the cooldown, each game's six.
    static std::vector<std::string> ownFileNames();
    // Clears the temporaries of our own files that saves killed half-way left behind.
    void sweepTemporaries();
    // Which saves keep their order: a game's satchel and state slots; the files a game survives
    // losing are lesser.
    static eng::Documents::SaveClass saveClassOf(const std::string& name);

private:
    GameState& game();  // the current game
    bool write(const std::string& name, const std::string& content);
    using Whole = std::function<bool(const std::vector<std::string>&)>;
    std::optional<std::vector<std::string>> read(const std::string& name, const Whole& whole,
                                                 bool* fromPrevious = nullptr);
    void keepStartedGames();
    std::optional<std::vector<std::string>> wholeLines(const std::string& name, const Whole& whole);
    // A file's previous version when it reads whole.
    std::optional<std::vector<std::string>> previousLines(const std::string& name, const Whole& whole);
    std::string satchelFromPrevious_;  // the game whose satchel was last loaded from its previous version
    Shell& shell_;
};

// First-run and reset values: every state slot's reset value, the settings defaults.
Value firstRunSetting(int slot);
Value resetSlotValue(const std::string& game, int slot);
void fillResetState(GameState& g);  // every state slot to its reset value

// A satchel read back from its file, named in the loaded item-name table `invnames`. A line that
// is no name there is looked up with `rowElsewhere` (its row in another language's table, 0 when
// none; a crash between the two writes of a language change leaves such a file) and renamed by
// that row; lines found nowhere and repeated items are dropped. With no names loaded the lines
// are kept as they are.
std::vector<std::string> recoverInventory(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& invnames,
                                          const std::function<int(const std::string&)>& rowElsewhere);

}  // namespace shell
