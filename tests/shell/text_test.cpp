// Text tables: names, the file format, the built-in tables, loading, language switching, and the
// table checker's rules on small in-memory table sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "headless/headless.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "shell/textcheck.h"

namespace {

using shell::TextFamily;
using shell::TextRow;
using shell::TextTable;

// ---- Names and built-in tables ----

TEST(TextTables, OnlyDesignedTableNamesAreKnown) {
    // The refused names are checked in findTable too, since it must not find a table under a name
    // the parser rejects. Accepted names are not looked up, because a valid name may have no table
    // behind it.
    struct Case {
        const char* name;
        bool known;
    };
    // Most refused names differ from a good one in a single point: a hyphen in the code, an empty
    // code, a path in front, a file ending, an unknown game, or a game prefix on the UI family,
    // which belongs to no game.
    const Case cases[] = {
        {"text_ui_en", true},          {"text_ui_zh_Hans", true},     {"text_ui_el", true},
        {"wx_text_game_fr", true},     {"qz_text_hints_nb", true},    {"vh_text_invnames_el", true},
        {"wx_text_game_es", false},    // game one has no Spanish
        {"qz_text_game_el", false},    // nor game two Greek
        {"text_ui_xx", false},         {"text_ui_zh-Hans", false},    {"text_ui_", false},
        {"../text/text_ui_en", false}, {"text_ui_en.txt", false},     {"xx_text_game_en", false},
        {"wx_text_ui_en", false},      {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::parseTableName(c.name).has_value(), c.known) << c.name;
        if (!c.known) {
            EXPECT_EQ(shell::findTable(c.name), nullptr) << c.name;
        }
    }
    // The code itself holds an underscore, so the parser must not simply cut at the last one.
    // Building the name again from the parts has to give the same string.
    const auto id = shell::parseTableName("qz_text_hints_zh_Hans");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->family, TextFamily::Hints);
    EXPECT_EQ(id->game, "qz");
    EXPECT_EQ(id->code, "zh_Hans");
    EXPECT_EQ(shell::tableName(id->family, id->game, id->code), "qz_text_hints_zh_Hans");
}

TEST(TextTables, LanguageListsAndMenus) {
    ASSERT_EQ(shell::kAllLanguages.size(), 17u);
    EXPECT_EQ(shell::kAllLanguages.back(), "el");
    // Language numbers are positions + 1; game one has gaps at 2, 6 and 7 and ends at 10.
    const std::vector<std::string> wx = {"en", "", "fr", "de", "it", "", "", "zh_Hans", "ja", "ru"};
    EXPECT_EQ(shell::supportedLanguages("wx"), wx);
    // One fewer than the full list of 17, because Greek is absent here.
    EXPECT_EQ(shell::supportedLanguages("qz").size(), 16u);
    // Index 1 stands for language number 2, the place that is a gap in game one.
    EXPECT_EQ(shell::supportedLanguages("vh")[1], "es");
    // The menu leaves out the gaps and has an order of its own: Russian comes before Chinese and
    // Japanese, although its number, 10, is higher than their 8 and 9. A menu position therefore
    // must not be used as a language number.
    EXPECT_EQ(shell::languageMenu("wx"), (std::vector<std::string>{"en", "fr", "de", "it", "ru", "zh_Hans", "ja"}));
    EXPECT_EQ(shell::languageMenu("qz").back(), "ar");
    EXPECT_EQ(shell::languageMenu("vh").back(), "el");
    EXPECT_FALSE(shell::offersLanguage("wx", "es"));
    // Gaps are stored as empty strings in the supported list, so a plain search of that list would
    // find this code. It must still be refused.
    EXPECT_FALSE(shell::offersLanguage("wx", ""));
    EXPECT_TRUE(shell::offersLanguage("qz", "es"));
    EXPECT_FALSE(shell::offersLanguage("qz", "el"));
    EXPECT_TRUE(shell::offersLanguage("vh", "el"));
}

TEST(TextTables, BuiltInUITablesAreParsedOnceAndKept) {
    const TextTable* en = shell::findTable("text_ui_en");
    ASSERT_NE(en, nullptr);
    // Compares the pointers, not the contents: the second lookup must return the same object, so
    // callers can hold on to it.
    EXPECT_EQ(shell::findTable("text_ui_en"), en);
    ASSERT_EQ(en->rows.size(), 48u);
    EXPECT_EQ(en->rows[0].text, "The Kingdom of Vesperhold");
    EXPECT_EQ(en->rows[15].text, "Ok");
    EXPECT_EQ(en->rows[18].text, "Next hint available in 0000");
    // An empty row is valid and keeps its place; dropping it would shift the number of each row
    // after it.
    EXPECT_EQ(en->rows[3].text, "");
    const auto names = shell::tableNames();
    for (const auto& code : shell::kAllLanguages)
        EXPECT_NE(std::find(names.begin(), names.end(), "text_ui_" + code), names.end()) << code;
}

// ---- File format ----

TEST(TextTables, FileFormat) {
    // errorRow counts from 1 like the rows themselves, which leaves 0 free to mark valid input.
    // The message is compared only as a part of the reported one.
    struct Case {
        const char* what;
        std::string text;
        bool flagged;
        int errorRow;  // 0: valid
        const char* message;
    };
    // Each faulty text has a single fault, often after a good row so that the row number is tested
    // too. In an unflagged table "0\tStart" is reported as a flag on the row, while "a\tb" is a
    // raw tab. "\xC3(" is a lead byte without its continuation byte, and "\xC0\xAF" is a slash
    // written in two bytes, which UTF-8 forbids. Empty text is valid, also after a flag.
    const Case cases[] = {
        {"plain rows", "a\nb\n", false, 0, ""},
        {"no rows", "", false, 0, ""},
        {"empty rows", "\n\n", false, 0, ""},
        {"flagged rows", "1\tx\n0\t\n", true, 0, ""},
        {"CRLF", "a\nb\r\n", false, 2, "CRLF"},
        {"no final LF", "a\nb", false, 2, "no line feed"},
        {"unknown escape", "a\\q\n", false, 1, "unknown escape \\q"},
        {"backslash at the end", "a\\\n", false, 1, "backslash at the end"},
        {"raw tab", "a\tb\n", false, 1, "raw tab"},
        {"flag on a text row", "ok\n0\tStart\n", false, 2, "flag on a row"},
        {"missing flag", "1\tok\nnone\n", true, 2, "flag 0 or 1"},
        {"flag 2", "2\tx\n", true, 1, "flag 0 or 1"},
        {"flag without tab", "1 x\n", true, 1, "flag 0 or 1"},
        {"invalid UTF-8", "ok\n\xC3(\n", false, 2, "UTF-8"},
        {"overlong UTF-8", "\xC0\xAF\n", false, 1, "UTF-8"},
        {"control character", "a\x01\n", false, 1, "control"},
    };
    for (const auto& c : cases) {
        std::vector<TextRow> rows;
        const auto errors = shell::parseTableText(c.text, c.flagged, rows);
        if (c.errorRow == 0) {
            EXPECT_TRUE(errors.empty()) << c.what << ": " << (errors.empty() ? "" : errors[0].message);
            continue;
        }
        // Exactly one error is expected, so a fault must not set off further reports for the same
        // text. The ASSERT also protects the reads of errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].row, c.errorRow) << c.what;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.what << ": " << errors[0].message;
    }
}

TEST(TextTables, EscapesFlagsAndUtf8Survive) {
    TextTable t;
    std::string error;
    // The table name decides the format: a game's messages are flagged, so each row starts with a
    // flag and a tab. The doubled backslashes are for C++; the file text holds backslash-n,
    // backslash-t and an escaped backslash, which become a line feed, a tab and one backslash.
    ASSERT_TRUE(shell::parseTable("wx_text_game_fr", "1\tun\\ndeux\\t\\\\ fin\n0\t\xC3\xA9t\xC3\xA9\n", t, error))
        << error;
    EXPECT_TRUE(t.flagged);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].flag, 1);
    EXPECT_EQ(t.rows[0].text, "un\ndeux\t\\ fin");
    EXPECT_EQ(t.rows[1].flag, 0);
    EXPECT_EQ(t.rows[1].text, "\xC3\xA9t\xC3\xA9");

    EXPECT_FALSE(shell::parseTable("text_ui_fr", "a\r\n", t, error));
    // The error names the file and the row counted from 1, in the form editors and build tools can
    // follow.
    EXPECT_EQ(error, "text_ui_fr.txt:1: CRLF line end (lines must end in LF only)");
    // The content is well formed, so only the name can cause this refusal: game one offers no
    // Spanish.
    EXPECT_FALSE(shell::parseTable("wx_text_game_es", "1\tx\n", t, error));
}

// ---- Loading and switching ----

TextTable table(const std::string& name, std::vector<std::string> texts, std::vector<int> flags = {}) {
    TextTable t;
    t.name = name;
    // Passing flags is what makes the table flagged. There must then be one flag for each text,
    // since the loop reads flags by the index of the text.
    t.flagged = !flags.empty();
    for (size_t i = 0; i < texts.size(); ++i) t.rows.push_back({flags.empty() ? 0 : flags[i], texts[i]});
    return t;
}

std::vector<std::string> uiRows(const std::string& code) {
    std::vector<std::string> v;
    // A language without a UI table gives an empty list rather than a failure.
    if (const TextTable* t = shell::findTable("text_ui_" + code))
        for (const auto& r : t->rows) v.push_back(r.text);
    return v;
}

// Counts the rebuilds and copies the satchel as it stands at that moment. A test can thus tell
// whether the names had already been changed when the HUD was called, not only that they were
// right afterwards.
class RecordingHud : public shell::HudApi {
public:
    int inventoryRebuilds = 0;
    std::vector<std::string> invAtRebuild;
    // May stay null; then the rebuilds are counted but nothing is copied.
    shell::GameState* game = nullptr;
    void setInventoryItems() override {
        ++inventoryRebuilds;
        if (game) invAtRebuild = game->inv;
    }
};

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell::clearTablesForTests();
        // Only game one gets small tables, in two languages. The UI tables are not registered
        // here, so the tests use the built-in ones and compare against uiRows().
        for (const char* code : {"en", "fr"}) {
            const std::string c = code;
            registerTable(table("wx_text_invnames_" + c, {"journal " + c, "key " + c, "rope " + c, "lamp " + c}));
            registerTable(table("wx_text_game_" + c, {"msg1 " + c, "msg2 " + c}, {0, 1}));
            registerTable(table("wx_text_hints_" + c, {"h1 " + c, "h2 " + c, "h3 " + c}, {0, 1, 0}));
        }
        hud.game = &sh.state.wx;
        sh.setHud(&hud);
    }
    // The HUD is declared after the shell and is therefore destroyed before it. Detaching it first
    // keeps the shell from holding a pointer to a dead object.
    void TearDown() override {
        sh.setHud(nullptr);
        shell::clearTablesForTests();
    }
    static void registerTable(TextTable t) { shell::registerTableForTests(std::move(t)); }

    // Returns a reference, so tests write a game's setting through it as well as read it.
    shell::Value& slot(int s) { return sh.state.userSettings[s]; }
    std::optional<std::vector<std::string>> file(const std::string& name) {
        return engine->documents().readLines(name);
    }
    // Does the loading directly instead of entering the game through the shell. The current game
    // has to be set first, because the loaders use it to choose both the tables and the state they
    // fill; a test that wants another language sets the slot before calling this.
    void enterWx() {
        sh.state.currentGame = "wx";
        sh.texts.loadUIText();
        sh.texts.loadHintsText();
        sh.texts.loadGameText();
        sh.texts.loadInventoryNames();
    }

    // The shell is built from the engine in its initializer, so the engine must be declared before
    // it.
    std::unique_ptr<eng::Engine> engine = eng::makeHeadlessEngine();
    shell::Shell sh{*engine};
    RecordingHud hud;
};

TEST_F(TextsTest, LoadersFillTheCurrentGameInItsLanguage) {
    slot(shell::slot::wxLanguage) = "fr";
    // Two closed marks against three hint rows: loading must replace both the length and the
    // values.
    sh.state.wx.removedHints = {0, 0};
    enterWx();
    EXPECT_EQ(sh.state.uitext, uiRows("fr"));
    EXPECT_EQ(sh.state.wx.invnames, (std::vector<std::string>{"journal fr", "key fr", "rope fr", "lamp fr"}));
    ASSERT_EQ(sh.state.wx.gametext.size(), 2u);
    EXPECT_EQ(sh.state.wx.gametext[1].flag, 1);
    EXPECT_EQ(sh.state.wx.gametext[1].text, "msg2 fr");
    EXPECT_EQ(sh.state.wx.hintstext.size(), 3u);
    // One open mark per hint row, whatever was there before.
    EXPECT_EQ(sh.state.wx.removedHints, (std::vector<int>{1, 1, 1}));
}

TEST_F(TextsTest, UITableFollowsTheGameBeingPlayed) {
    slot(shell::slot::wxLanguage) = "fr";
    enterWx();
    // Only the current game changes, and nothing is loaded for it. The language change below must
    // then write this game's slot and the shared UI rows, and leave the other games' slots alone.
    sh.state.currentGame = "qz";
    sh.texts.changeLanguage("ja");
    EXPECT_EQ(sh.state.uitext, uiRows("ja"));
    EXPECT_EQ(slot(shell::slot::wxLanguage), shell::Value("fr"));
    EXPECT_EQ(slot(shell::slot::vhLanguage), shell::Value("en"));
    EXPECT_EQ(sh.state.wx.invname(1), "journal fr");  // game one's tables stay as loaded
    // The UI rows are shared by the games, so going back to game one has to load them again from
    // its own slot, which still says French.
    enterWx();
    EXPECT_EQ(sh.state.uitext, uiRows("fr"));
}

TEST_F(TextsTest, MissingTablesLeaveGlobalsEmpty) {
    // Hiding the names makes these lookups fail even if tables for them are built in.
    for (shell::TextFamily f : {shell::TextFamily::Messages, shell::TextFamily::Hints, shell::TextFamily::ItemNames})
        shell::hideTableForTests(shell::tableName(f, "qz", "en"));
    sh.state.currentGame = "qz";
    // An old name is left in place to show that a failed load empties the list instead of keeping
    // what was there.
    sh.state.qz.invnames = {"stale"};
    sh.texts.loadHintsText();
    sh.texts.loadGameText();
    sh.texts.loadInventoryNames();
    sh.texts.loadUIText();
    EXPECT_TRUE(sh.state.qz.invnames.empty());
    EXPECT_TRUE(sh.state.qz.gametext.empty());
    EXPECT_TRUE(sh.state.qz.hintstext.empty());
    EXPECT_TRUE(sh.state.qz.removedHints.empty());
    EXPECT_EQ(sh.state.uitext.size(), 48u);
}

TEST_F(TextsTest, CurrentLanguageFallsBackToEnglishForABadSlot) {
    struct Case {
        const char* game;
        shell::Value value;
        const char* expected;
    };
    // The bad values cover a code offered only by other games, an unknown code, an empty string, a
    // number, an unset value and a path. The last matters because the code becomes part of a table
    // name. Spanish is good for game two but not for game one, so the answer depends on the game
    // as well as on the value.
    const Case cases[] = {
        {"wx", "fr", "fr"},   {"wx", "zh_Hans", "zh_Hans"}, {"wx", "es", "en"},     {"wx", "xx", "en"},
        {"wx", "", "en"},     {"wx", shell::Value(3), "en"}, {"wx", shell::Value(), "en"},
        {"wx", "../../etc/passwd", "en"}, {"qz", "es", "es"}, {"qz", "el", "en"},   {"vh", "el", "el"},
    };
    for (const auto& c : cases) {
        sh.state.currentGame = c.game;
        slot(sh.state.settingsBase(c.game) + shell::slot::language) = c.value;
        EXPECT_EQ(sh.texts.currentLanguage(), c.expected) << c.game << " " << c.value.saved();
    }
    // A bad slot loads the English tables, not nothing.
    sh.state.currentGame = "wx";
    slot(shell::slot::wxLanguage) = "xx";
    enterWx();
    EXPECT_EQ(sh.state.ui(1), "The Kingdom of Vesperhold");
    EXPECT_EQ(sh.state.wx.invname(1), "journal en");
}

TEST_F(TextsTest, ChangeLanguageMapsTheSatchelByRowAndSaves) {
    enterWx();
    auto& wx = sh.state.wx;
    // Bar order differs from row order; one entry is in no row of the old table.
    wx.inv = {"journal en", "lamp en", "bogus", "key en"};
    wx.removedHints = {1, 0, 0};
    // Game two is given a satchel and a language of its own, so that any spill from game one's
    // change would show.
    sh.state.qz.inv = {"qz item"};
    sh.state.qz.invnames = {"qz item"};
    slot(shell::slot::qzLanguage) = "ja";

    sh.texts.changeLanguage("fr");

    EXPECT_EQ(wx.inv, (std::vector<std::string>{"journal fr", "lamp fr", "key fr"}));
    EXPECT_EQ(wx.invnames[3], "lamp fr");
    EXPECT_EQ(wx.gameTextRow(1).text, "msg1 fr");
    EXPECT_EQ(wx.hintRow(3).text, "h3 fr");
    EXPECT_EQ(wx.removedHints, (std::vector<int>{1, 0, 0}));  // hint rows mean the same in every language
    EXPECT_EQ(sh.state.uitext, uiRows("fr"));
    EXPECT_EQ(slot(shell::slot::wxLanguage), shell::Value("fr"));
    EXPECT_EQ(sh.state.myFont, "System");
    EXPECT_EQ(file("wx_inventory.txt"), (std::vector<std::string>{"journal fr", "lamp fr", "key fr"}));
    const auto settings = file("userdata.txt");
    ASSERT_TRUE(settings);
    ASSERT_GE(settings->size(), 13u);
    // Lines follow the slots: slot 5 is index 4 and holds game one's language, slot 13 is index 12
    // and holds game two's. The second was only set in memory before, so the save must write the
    // other games' settings as well.
    EXPECT_EQ((*settings)[4], "fr");
    EXPECT_EQ((*settings)[12], "ja");
    // The HUD rebuilt its icons from the new inventory.
    EXPECT_EQ(hud.inventoryRebuilds, 1);
    // The copy taken inside the call equals the final satchel, so the mapping has to come before
    // the HUD is told.
    EXPECT_EQ(hud.invAtRebuild, wx.inv);
    // Other games untouched.
    EXPECT_EQ(sh.state.qz.inv, (std::vector<std::string>{"qz item"}));
    EXPECT_EQ(sh.state.qz.invnames, (std::vector<std::string>{"qz item"}));
    EXPECT_FALSE(engine->documents().exists("qz_inventory.txt"));

    // And back: the satchel returns to the English names.
    sh.texts.changeLanguage("en");
    // The way back works by row as well. The entry dropped on the first change does not return.
    EXPECT_EQ(wx.inv, (std::vector<std::string>{"journal en", "lamp en", "key en"}));
    EXPECT_EQ(sh.state.myFont, "Cochin");
}

TEST_F(TextsTest, SameLanguageAgainKeepsTheSatchelAndRewritesFiles) {
    enterWx();
    // The order differs from the table's, so a satchel rebuilt from the rows instead of mapped
    // entry by entry would fail here.
    sh.state.wx.inv = {"rope en", "journal en"};
    sh.texts.changeLanguage("en");
    EXPECT_EQ(sh.state.wx.inv, (std::vector<std::string>{"rope en", "journal en"}));
    // Choosing the language already in use is not skipped: the files are written and the HUD is
    // rebuilt as for a real change.
    EXPECT_EQ(file("wx_inventory.txt"), sh.state.wx.inv);
    EXPECT_TRUE(engine->documents().exists("userdata.txt"));
    EXPECT_EQ(hud.inventoryRebuilds, 1);
}

TEST_F(TextsTest, RefusedCodesChangeNothing) {
    enterWx();
    sh.state.wx.inv = {"journal en", "key en"};
    const auto ui = sh.state.uitext;
    // Spanish and Greek are real languages that other games offer, so the check has to be made
    // against the current game and not the full list.
    for (const char* code : {"es", "xx", "", "el", "../fr"}) {
        sh.texts.changeLanguage(code);
        EXPECT_EQ(slot(shell::slot::wxLanguage), shell::Value("en")) << code;
    }
    EXPECT_EQ(sh.state.wx.inv, (std::vector<std::string>{"journal en", "key en"}));
    EXPECT_EQ(sh.state.uitext, ui);
    EXPECT_EQ(sh.state.myFont, "Cochin");
    // The refusal has to come before any side effect: no file is written and the HUD is not
    // called.
    EXPECT_FALSE(engine->documents().exists("wx_inventory.txt"));
    EXPECT_EQ(hud.inventoryRebuilds, 0);
}

TEST_F(TextsTest, MissingItemTableKeepsTheSatchel) {
    // Game three offers Greek; here its item-name table is missing.
    shell::hideTableForTests("vh_text_invnames_el");
    ASSERT_EQ(shell::findTable("vh_text_invnames_el"), nullptr);
    sh.state.currentGame = "vh";
    // The satchel is filled without loading the item names, and the new language has none either,
    // so there are no rows to map by. The entries must then be kept as they are instead of being
    // dropped as unknown, which would empty the player's satchel. The slot and the file are still
    // written.
    sh.state.vh.inv = {"journal en", "key en"};
    sh.texts.changeLanguage("el");
    EXPECT_EQ(slot(shell::slot::vhLanguage), shell::Value("el"));
    EXPECT_EQ(sh.state.vh.inv, (std::vector<std::string>{"journal en", "key en"}));
    EXPECT_TRUE(sh.state.vh.invnames.empty());
    EXPECT_EQ(file("vh_inventory.txt"), sh.state.vh.inv);
}

TEST_F(TextsTest, FirstStartLanguageIsAnExactMatchForTheCurrentGame) {
    struct Case {
        const char* game;
        const char* device;
        const char* expected;
    };
    // No case folding, no cutting off of a region and no change of hyphen to underscore: "FR",
    // "fr-FR" and "zh-Hans" all end in English, while "zh_Hans" matches.
    const Case cases[] = {
        {"wx", "fr", "fr"}, {"wx", "es", "en"},    {"wx", "zh-Hans", "en"}, {"wx", "zh_Hans", "zh_Hans"},
        {"wx", "ja", "ja"}, {"wx", "ru", "ru"},    {"wx", "en-US", "en"},   {"wx", "fr-FR", "en"},
        {"wx", "", "en"},   {"wx", "FR", "en"},    {"qz", "es", "es"},      {"vh", "el", "el"},
        {"qz", "el", "en"},
    };
    for (const auto& c : cases) {
        // All three slots start from German, which is none of the expected results. A slot left
        // unwritten therefore cannot pass as a right choice, and a write to another game's slot
        // shows up below.
        for (int s : {shell::slot::wxLanguage, shell::slot::qzLanguage, shell::slot::vhLanguage}) slot(s) = "de";
        sh.state.currentGame = c.game;
        engine->device().language = c.device;
        sh.texts.chooseFirstStartLanguage();
        const int mine = sh.state.settingsBase(c.game) + shell::slot::language;
        EXPECT_EQ(slot(mine), shell::Value(c.expected)) << c.game << " " << c.device;
        for (int s : {shell::slot::wxLanguage, shell::slot::qzLanguage, shell::slot::vhLanguage})
            if (s != mine) {
                EXPECT_EQ(slot(s), shell::Value("de")) << c.game << " " << c.device;
            }
    }
}

TEST_F(TextsTest, FontFollowsTheLanguage) {
    // Of the codes tried, only English gets its own font; an empty code is treated like the other
    // languages.
    for (const auto& [code, font] : std::vector<std::pair<std::string, std::string>>{
             {"en", "Cochin"}, {"fr", "System"}, {"zh_Hans", "System"}, {"ar", "System"}, {"", "System"}}) {
        sh.texts.applyFont(code);
        EXPECT_EQ(sh.state.myFont, font) << code;
    }
}

// ---- Checker ----

std::string fileText(const std::vector<TextRow>& rows, bool flagged) {
    // Writes rows in the file format, but escapes line feeds only. Backslashes and tabs go out raw
    // on purpose of the cases below: a row text of "a\x" becomes an unknown escape in the file,
    // and a tab in an unflagged table becomes a stray flag.
    std::string out;
    for (const auto& r : rows) {
        if (flagged) out += std::to_string(r.flag) + "\t";
        for (char ch : r.text) {
            if (ch == '\n') out += "\\n";
            else out += ch;
        }
        out += '\n';
    }
    return out;
}

// A complete, valid set of tables: every family of every game in every language it offers.
struct TableSet {
    // The map is sorted by name, so files() gives the files in a fixed order.
    std::map<std::string, std::vector<TextRow>> tables;  // by table name

    TableSet() {
        for (const auto& code : shell::kAllLanguages) {
            auto& ui = tables[shell::tableName(TextFamily::UI, "", code)];
            for (int r = 1; r <= 48; ++r) ui.push_back({0, "ui " + std::to_string(r)});
            // Index 18 is row 19, the one that carries the 0000 token. It ends the sentence except
            // in Turkish, where it stands inside.
            ui[18].text = code == "tr" ? "next 0000 later" : "next in 0000";
            const bool repeats = code == "ar" || code == "da" || code == "ru" || code == "tr";
            // Rows 40 to 48 pair with rows 31 to 39, nine rows earlier: r = 40 copies index 30,
            // which is row 31, and r = 48 copies row 39. Four languages repeat those rows word for
            // word; the others must word them differently.
            for (int r = 40; r <= 48; ++r) ui[size_t(r - 1)].text = repeats ? ui[size_t(r - 10)].text : "mouse " + std::to_string(r);
        }
        for (const auto& game : shell::gameIds())
            for (const auto& code : shell::languageMenu(game)) {
                for (TextFamily f : {TextFamily::Messages, TextFamily::Hints}) {
                    auto& t = tables[shell::tableName(f, game, code)];
                    // Row counts come from the same function the shell provides for them, so they
                    // can differ by language. Flags depend only on the row number, which makes
                    // them agree across the languages of a game.
                    for (int r = 1; r <= shell::expectedRowCount(f, game, code); ++r)
                        t.push_back({r % 3 == 0 ? 1 : 0, "row " + std::to_string(r)});
                }
                auto& items = tables[shell::tableName(TextFamily::ItemNames, game, code)];
                // The letter and the run of x make each name unique without using a digit, which
                // the checker allows only in numbered sets: row 1 is "item bx" and row 27 is "item
                // bxx".
                for (int r = 1; r <= shell::expectedRowCount(TextFamily::ItemNames, game, code); ++r)
                    items.push_back({0, "item " + std::string(1, char('a' + r % 26)) + std::string(size_t(r / 26 + 1), 'x')});
                // Overwrites a range of rows with a numbered set counted from 1. For example
                // set(2, 5, "stone") makes row 4 "stone 3", and the marker follows the digit, as
                // in "paper 2 *1*".
                auto set = [&](int first, int last, const std::string& label, const std::string& marker = "") {
                    for (int r = first; r <= last; ++r)
                        items[size_t(r - 1)].text = label + " " + std::to_string(r - first + 1) + marker;
                };
                // The sets sit at fixed rows for each game. Chinese in game two is left out
                // because its set names carry no digits.
                if (game == "wx") {
                    set(26, 27, "paper", " *1*");
                    items[27].text = "combination *1*";
                } else if (game == "qz" && code != "zh_Hans") {
                    set(2, 5, "stone");
                    set(14, 17, "tile");
                    set(26, 27, "coin");
                } else if (game == "vh") {
                    set(11, 13, "star");
                    set(15, 17, "orb");
                    set(44, 45, "gem");
                }
            }
    }
    // at() throws on an unknown name, so a mistyped table in a case fails at once instead of
    // adding an empty table.
    std::vector<TextRow>& operator[](const std::string& name) { return tables.at(name); }
    std::vector<shell::TextFile> files() const {
        std::vector<shell::TextFile> out;
        // The family read back from the name decides whether flags are written. The parse result
        // is used unchecked, so the keys of the map must be valid table names.
        for (const auto& [name, rows] : tables)
            out.push_back({name + ".txt", fileText(rows, shell::isFlaggedFamily(shell::parseTableName(name)->family))});
        return out;
    }
};

std::string describe(const std::vector<shell::TextProblem>& ps) {
    std::string s;
    for (const auto& p : ps) s += "\n  " + shell::formatProblem(p);
    return s;
}

TEST(TextCheck, ACompleteSetPasses) {
    TableSet set;
    const auto problems = shell::checkTextTables(set.files());
    EXPECT_TRUE(problems.empty()) << describe(problems);

    // UI tables alone (no game has tables yet) are a valid set too.
    std::vector<shell::TextFile> ui;
    // Keeps the files whose names begin with the UI prefix, so no game has a single table in the
    // second check.
    for (const auto& f : set.files())
        if (f.fileName.starts_with("text_ui_")) ui.push_back(f);
    EXPECT_TRUE(shell::checkTextTables(ui).empty()) << describe(shell::checkTextTables(ui));
}

TEST(TextCheck, EachRuleReportsItsProblem) {
    struct Expect {
        std::string file;
        int row;
        std::string message;
    };
    // A case breaks the valid set either as tables or as the files written from them.
    using Break = std::function<void(TableSet&, std::vector<shell::TextFile>&)>;
    struct Case {
        const char* rule;
        Break breakIt;
        std::vector<Expect> expected;
    };
    // Changes the rows of one table and writes all files again from the set. The name and the
    // function are captured by value, because the returned function runs after this call has
    // ended.
    auto edit = [](const std::string& name, std::function<void(std::vector<TextRow>&)> f) -> Break {
        return [name, f](TableSet& s, std::vector<shell::TextFile>& files) {
            f(s[name]);
            files = s.files();
        };
    };
    // Takes one table out of the set and writes the files again, which leaves the others intact.
    auto remove = [](const std::string& name) -> Break {
        return [name](TableSet& s, std::vector<shell::TextFile>& files) {
            s.tables.erase(name);
            files = s.files();
        };
    };
    // Changes the finished file text and leaves the set alone. This is for faults that rows cannot
    // express, such as a CRLF line end, a lost final line feed or a flag of 2.
    auto raw = [](const std::string& fileName, std::function<void(std::string&)> f) -> Break {
        return [fileName, f](TableSet&, std::vector<shell::TextFile>& files) {
            for (auto& file : files)
                if (file.fileName == fileName) f(file.content);
        };
    };
    // Adds a file beside the valid ones, so the name alone is at fault.
    auto extra = [](const std::string& fileName, const std::string& content) -> Break {
        return [=](TableSet&, std::vector<shell::TextFile>& files) { files.push_back({fileName, content}); };
    };
    // Table indexes count from 0 and reported rows from 1, so a change to t[18] is expected at row
    // 19. Row 0 stands for a problem with the whole file, such as its name, its row count or its
    // absence. In the case for repeated rows, t[44] is row 45 and has to match row 36, nine rows
    // earlier. Cases with an empty list of problems describe input that must be accepted, such as
    // a line break in a message.
    const Case cases[] = {
        {"unknown family or code", extra("text_ui_xx.txt", "a\n"), {{"text_ui_xx.txt", 0, "not a table name"}}},
        {"code the game does not offer", extra("wx_text_invnames_es.txt", "a\n"),
         {{"wx_text_invnames_es.txt", 0, "not a table name"}}},
        {"not a .txt file", extra("text_ui_en.csv", "a\n"), {{"text_ui_en.csv", 0, "not a table name"}}},
        {"CRLF", raw("text_ui_fr.txt", [](std::string& s) { s.insert(s.find('\n'), "\r"); }),
         {{"text_ui_fr.txt", 1, "CRLF"}}},
        {"final LF", raw("qz_text_hints_sv.txt", [](std::string& s) { s.pop_back(); }),
         {{"qz_text_hints_sv.txt", 108, "no line feed"}}},
        {"escape", edit("text_ui_de", [](auto& t) { t[4].text = "a\\x"; }),
         {{"text_ui_de.txt", 5, "unknown escape"}}},
        {"flag on a text family", edit("wx_text_invnames_ja", [](auto& t) { t[3].text = "1\tkey"; }),
         {{"wx_text_invnames_ja.txt", 4, "flag on a row"}}},
        {"flag not 0 or 1", raw("vh_text_game_ko.txt", [](std::string& s) { s[0] = '2'; }),
         {{"vh_text_game_ko.txt", 1, "flag 0 or 1"}}},
        {"row count", edit("text_ui_nl", [](auto& t) { t.pop_back(); }), {{"text_ui_nl.txt", 0, "47 rows, expected 48"}}},
        {"English message table is one row shorter", edit("wx_text_game_en", [](auto& t) { t.push_back({0, "title"}); }),
         {{"wx_text_game_en.txt", 0, "128 rows, expected 127"}}},
        {"flags agree across languages", edit("qz_text_hints_tr", [](auto& t) { t[11].flag = 1 - t[11].flag; }),
         {{"qz_text_hints_tr.txt", 12, "differs from qz_text_hints_en.txt"}}},
        {"token once", edit("text_ui_it", [](auto& t) { t[18].text = "0000 then 0000"; }),
         {{"text_ui_it.txt", 19, "exactly once"}}},
        {"token present", edit("text_ui_ko", [](auto& t) { t[18].text = "next hint soon"; }),
         {{"text_ui_ko.txt", 19, "exactly once"}}},
        {"token ends the sentence", edit("text_ui_en", [](auto& t) { t[18].text = "next in 0000."; }),
         {{"text_ui_en.txt", 19, "must end"}}},
        {"tr token mid-sentence", edit("text_ui_tr", [](auto& t) { t[18].text = "sonraki 0000"; }),
         {{"text_ui_tr.txt", 19, "inside the sentence"}}},
        {"line break in a hint", edit("vh_text_hints_el", [](auto& t) { t[6].text = "a\nb"; }),
         {{"vh_text_hints_el.txt", 7, "line break"}}},
        {"line break in an item name", edit("qz_text_invnames_pt", [](auto& t) { t[0].text = "a\nb"; }),
         {{"qz_text_invnames_pt.txt", 1, "line break"}}},
        {"line break in a UI row", edit("text_ui_sv", [](auto& t) { t[5].text = "a\nb"; }),
         {{"text_ui_sv.txt", 6, "line break"}}},
        {"repeated touch rows", edit("text_ui_da", [](auto& t) { t[44].text = "click"; }),
         {{"text_ui_da.txt", 45, "repeat row 36"}}},
        {"repeated row 31", edit("text_ui_ru", [](auto& t) { t[39].text = "x"; }), {{"text_ui_ru.txt", 40, "repeat row 31"}}},
        {"mouse rows worded apart", edit("text_ui_ja", [](auto& t) { t[40].text = t[31].text; }),
         {{"text_ui_ja.txt", 41, "repeats touch row 32"}}},
        {"empty item name", edit("vh_text_invnames_ar", [](auto& t) { t[2].text = ""; }),
         {{"vh_text_invnames_ar.txt", 3, "empty"}}},
        {"unique item names", edit("wx_text_invnames_de", [](auto& t) { t[9].text = t[4].text; }),
         {{"wx_text_invnames_de.txt", 10, "same name as row 5"}}},
        {"pop-up marker", edit("wx_text_invnames_it", [](auto& t) { t[27].text = "combination"; }),
         {{"wx_text_invnames_it.txt", 28, "pop-up marker"}}},
        {"asterisk elsewhere", edit("wx_text_invnames_ru", [](auto& t) { t[5].text = "star*fish"; }),
         {{"wx_text_invnames_ru.txt", 6, "asterisk"}}},
        {"numbered set digit", edit("wx_text_invnames_fr", [](auto& t) { t[25].text = "paper 3 *1*"; }),
         {{"wx_text_invnames_fr.txt", 26, "digit 1 before the marker"}}},
        {"numbered set label", edit("qz_text_invnames_nb", [](auto& t) { t[3].text = "stones 3"; }),
         {{"qz_text_invnames_nb.txt", 4, "differs from row 2"}}},
        {"set needs a space", edit("vh_text_invnames_fr", [](auto& t) { t[44].text = "gem2"; }),
         {{"vh_text_invnames_fr.txt", 45, "space and the digit 2"}}},
        {"no digit outside sets", edit("vh_text_invnames_es", [](auto& t) { t[13].text = "banner 4"; }),
         {{"vh_text_invnames_es.txt", 14, "not a numbered item"}}},
        {"wx digit outside sets", edit("wx_text_invnames_zh_Hans", [](auto& t) { t[27].text = "lock 3 *1*"; }),
         {{"wx_text_invnames_zh_Hans.txt", 28, "not a numbered item"}}},
        {"qz digit follows a space", edit("qz_text_invnames_ko", [](auto& t) { t[30].text = "trowel5"; }),
         {{"qz_text_invnames_ko.txt", 31, "follow a space"}}},
        {"qz no pop-ups", edit("qz_text_invnames_es", [](auto& t) { t[30].text = "trowel *1*"; }),
         {{"qz_text_invnames_es.txt", 31, "asterisk"}}},
        {"qz zh_Hans sets carry no digits",
         edit("qz_text_invnames_zh_Hans", [](auto& t) { t[1].text = "stone one"; }), {}},
        {"French spacing", edit("vh_text_hints_fr", [](auto& t) { t[46].text = "gauche + milieu = droite ; au milieu"; }),
         {{"vh_text_hints_fr.txt", 47, "no-break space"}}},
        {"line break in a message is fine", edit("vh_text_game_nl", [](auto& t) { t[4].text = "a\nb"; }), {}},
        {"every UI language", remove("text_ui_ko"), {{"text_ui_ko.txt", 0, "missing"}}},
        {"every family for an offered language", remove("wx_text_hints_ja"),
         {{"wx_text_hints_ja.txt", 0, "missing: wx offers ja"}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a new valid set, so one fault cannot carry over into the next. The
        // files are written before the break because some breaks change them directly and the
        // others replace them.
        TableSet set;
        auto files = set.files();
        c.breakIt(set, files);
        const auto problems = shell::checkTextTables(files);
        // The count must match exactly: a single fault may not cause follow-up reports, and an
        // allowed change may cause none. It is an ASSERT because the loop uses the same index for
        // both lists.
        ASSERT_EQ(problems.size(), c.expected.size()) << c.rule << describe(problems);
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].file, c.expected[i].file) << c.rule;
            EXPECT_EQ(problems[i].row, c.expected[i].row) << c.rule;
            EXPECT_NE(problems[i].message.find(c.expected[i].message), std::string::npos)
                << c.rule << ": " << problems[i].message;
        }
    }
}

TEST(TextCheck, ProblemsPrintAsFileRowMessage) {
    // The row follows the file name between colons, the same layout as in the parser's own error
    // text.
    EXPECT_EQ(shell::formatProblem({"text_ui_tr.txt", 19, "bad"}), "text_ui_tr.txt:19: bad");
}

}  // namespace
