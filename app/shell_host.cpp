/*
 * Backs script steps with the running shell. Queries are read afresh from its state on each call,
 * while HUD steps become taps at screen points, so it is the game's own handlers that change the
 * state. Rows and slot numbers from the script are checked before they index anything, and a
 * failed check returns false with why filled in. pressHud reports only that its tap could be sent;
 * selectItem also looks at currentInv before and after. Neither asks dropsTouches, so the caller
 * has to do that first.
 */
#include "app/shell_host.h"

#include <sstream>

#include "core/touch.h"
#include "headless/harness.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace app {

namespace {

// A 1-based row as a script writes it: digits only.
bool parseRow(const std::string& s, int& row) {
    // Six digits cap the row at 999999, so the multiplication below cannot overflow an int.
    if (s.empty() || s.size() > 6) return false;
    row = 0;
    // "12" gives 1, then 12; "007" gives 7. On failure row may hold a partial value ("1x" leaves
    // 1), so callers use it only after true.
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        row = row * 10 + (c - '0');
    }
    return row >= 1;
}

// The HUD's buttons by the names scripts use.
eng::DisplayObject* hudButton(shell::Hud& hud, const std::string& name) {
    // These names and the list in kHudButtons are kept in step by hand; a name matched here but
    // not listed there would be absent from pressHud's error message.
    if (name == "satchel") return hud.satchelButton;
    if (name == "map") return hud.mapButton;
    if (name == "hints") return hud.magnifier;
    if (name == "back") return hud.backBtn;
    if (name == "close") return hud.closeButton;
    if (name == "menu") return hud.menuButton;
    if (name == "pageleft") return hud.prevPage;
    if (name == "pageright") return hud.nextPage;
    if (name == "invleft") return hud.satchel().leftArrow();
    if (name == "invright") return hud.satchel().rightArrow();
    return nullptr;
}
constexpr const char* kHudButtons = "satchel, map, hints, back, close, menu, pageleft, pageright, invleft, invright";

// Taps the centre of obj's box through the real hit test, transparent or not (a faded button
// is still there to be tapped, and does nothing). False when the centre is off the screen.
bool tapCentre(shell::Shell& sh, const eng::DisplayObject& obj) {
    const eng::Rect b = obj.localBounds();
    // The box is in obj's own coordinates and need not start at its origin, hence b.x and b.y: x
    // -20 with width 40 has its centre at 0. The world matrix then carries that point through the
    // parents' transforms to where the tap is sent.
    const eng::Vec2 c = obj.worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
    return eng::Harness(sh.engine).tap(c.x, c.y);
}

}  // namespace

std::string ShellHost::sceneName() { return shell_.scenarch.currentName(); }

int ShellHost::busy() { return shell_.state.busy; }

bool ShellHost::effectShowing() {
    // No effect group at all counts as no effect, the same as an empty one.
    const eng::Group* sheets = shell_.scenarch.effectView();
    return sheets && sheets->numChildren() > 0;
}

// What a player watches: the scene manager's views but the weather, and the HUD.
bool ShellHost::moving(std::string& what) {
    const eng::Group* views = shell_.scenarch.scenarchView();
    const eng::Group* weather = shell_.scenarch.weatherView();
    const eng::Group* hud = shell_.hudLayer();
    for (const eng::DisplayObject* obj : shell_.engine.transitions().endingObjects()) {
        bool watched = false;
        // Climbs from the moving object towards the root. The weather test comes first because a
        // weather object's chain may go on to reach the views, and would then count as watched. A
        // null HUD layer matches nothing, since o is never null inside the loop.
        for (const eng::DisplayObject* o = obj; o && !watched; o = o->parent()) {
            if (o == weather) break;
            watched = o == views || o == hud;
        }
        if (!watched) continue;
        what.clear();
        // Takes the nearest name, starting with the object's own. An object named "door" is
        // reported as "door"; a nameless child of it as an unnamed object in "door".
        for (const eng::DisplayObject* o = obj; o && what.empty(); o = o->parent()) what = o->name;
        what = (obj->name.empty() ? "an unnamed object in \"" : "\"") + what + "\"";
        return true;
    }
    return false;
}

// Every handler of the shell and the games ignores a touch while busy is above 0.
bool ShellHost::dropsTouches(std::string& why) {
    const int b = shell_.state.busy;
    if (b <= 0) return false;
    why = "busy is " + std::to_string(b) + ": the game drops every touch until it is idle (settle first)";
    return true;
}

bool ShellHost::slot(int n, std::string& value, std::string& why) {
    const shell::GameState& g = shell_.state.current();
    // Checked before indexing, so a bad slot number in a script becomes a message naming the game
    // and its size.
    if (!g.gameData.has(n)) {
        why = "slot " + std::to_string(n) + " is out of range (" + g.id + "_gameData has " +
              std::to_string(g.gameData.size()) + ")";
        return false;
    }
    value = g.gameData[n].saved();
    return true;
}

bool ShellHost::setting(int n, std::string& value, std::string& why) {
    const auto& us = shell_.state.userSettings;
    if (!us.has(n)) {
        why = "setting " + std::to_string(n) + " is out of range (1.." + std::to_string(us.size()) + ")";
        return false;
    }
    value = us[n].saved();
    return true;
}

bool ShellHost::hasItem(const std::string& rowText, bool& has, std::string& why) {
    const shell::GameState& g = shell_.state.current();
    int row = 0;
    if (!parseRow(rowText, row)) {
        why = "item row must be a whole number from 1, not \"" + rowText + "\"";
        return false;
    }
    // The satchel is searched by name, so the row is turned into one first. An empty name stops
    // here rather than being reported as an item not held.
    const std::string& name = g.invname(row);
    if (name.empty()) {
        why = "item " + rowText + " has no name in " + g.id + "_invnames (" + std::to_string(g.invnames.size()) +
              " rows loaded)";
        return false;
    }
    has = g.hasItem(name);
    return true;
}

bool ShellHost::hintState(const std::string& rowText, std::string& state, std::string& why) {
    const shell::GameState& g = shell_.state.current();
    int row = 0;
    if (!parseRow(rowText, row)) {
        why = "hint row must be a whole number from 1, not \"" + rowText + "\"";
        return false;
    }
    // parseRow has already ruled out rows below 1, so only the upper end is left. With 3 entries,
    // row 3 reads index 2 and row 4 is refused.
    if (row > static_cast<int>(g.removedHints.size())) {
        why = "hint " + rowText + " is out of range (" + g.id + "_removedHints has " +
              std::to_string(g.removedHints.size()) + ")";
        return false;
    }
    state = g.removedHints[static_cast<size_t>(row - 1)] == 0 ? "retired" : "open";
    return true;
}

bool ShellHost::banner(std::string& text, std::string& why) {
    shell::Hud* hud = shell_.hudModule();
    // The comma expression sets why and returns false; kNoHud lets the caller tell this from other
    // failures.
    if (!hud) return why = kNoHud, false;
    text = hud->bannerText();
    return true;
}

bool ShellHost::pressHud(const std::string& button, std::string& why) {
    shell::Hud* hud = shell_.hudModule();
    if (!hud) return why = kNoHud, false;
    eng::DisplayObject* obj = hudButton(*hud, button);
    if (!obj) {
        why = "no HUD button \"" + button + "\" (" + kHudButtons + ")";
        return false;
    }
    // Success means the tap was on the screen, not that the button acted on it.
    if (!tapCentre(shell_, *obj)) {
        why = "the " + button + " button is off the screen (hidden in this HUD mode)";
        return false;
    }
    return true;
}

bool ShellHost::selectItem(const std::string& rowText, std::string& why) {
    shell::Hud* hud = shell_.hudModule();
    if (!hud) return why = kNoHud, false;
    const shell::GameState& g = shell_.state.current();
    int row = 0;
    if (!parseRow(rowText, row)) {
        why = "item row must be a whole number from 1, not \"" + rowText + "\"";
        return false;
    }
    const std::string& name = g.invname(row);
    if (name.empty()) {
        why = "item " + rowText + " has no name in " + g.id + "_invnames (" + std::to_string(g.invnames.size()) +
              " rows loaded)";
        return false;
    }
    const std::string label = "item " + rowText + " (\"" + name + "\")";
    if (!g.hasItem(name)) {
        why = label + " is not in the satchel";
        return false;
    }
    // Tested before the icon lookup so that a closed satchel gets its own message instead of the
    // one about pages.
    if (!hud->satchel().isOpen()) {
        why = label + " cannot be selected: the satchel is closed (hud satchel opens it)";
        return false;
    }
    shell::InvItem* icon = hud->satchel().iconFor(row);
    // An icon with a separate hitBox is tapped through that; otherwise the icon itself is the
    // target. No icon for the row leaves target null.
    eng::DisplayObject* target = !icon ? nullptr : icon->hitBox ? icon->hitBox : static_cast<eng::DisplayObject*>(icon);
    // An icon popping in takes the tap already; one of another page takes none.
    if (!target || !eng::takesTouches(*target)) {
        why = label + " is not on the satchel page shown";
        return false;
    }
    // Must be read before the tap, which can change currentInv; it only picks the wording of the
    // failure below.
    const bool wasSelected = shell_.state.currentInv == name;
    eng::Harness harness(shell_.engine);
    if (!harness.tapName(target->name, eng::Harness::MustTake::Yes)) {
        why = label + ": " + harness.error();
        return false;
    }
    // The outcome is judged by the state after the tap, as a tap that was taken need not have
    // selected anything.
    if (shell_.state.currentInv == name) return true;
    // The journal's icon opens the journal, once it has a page, instead of being selected.
    if (name == g.invname(1) && shell_.state.busy > 0) return true;
    why = label + (wasSelected ? " was selected already: the tap put it back, so nothing is selected"
                               : " was tapped but not selected");
    return false;
}

bool ShellHost::describeState(std::string& text, std::string&) {
    const shell::ShellState& st = shell_.state;
    const shell::GameState& g = shell_.state.current();
    std::ostringstream s;
    // The language is read from the current game's own block of settings: settingsBase gives the
    // start and slot::language the offset within it.
    s << "game " << st.currentGame << ", scene " << shell_.scenarch.currentName() << ", busy " << st.busy
      << ", currentInv \"" << st.currentInv << "\", isCloseUp " << (st.isCloseUp ? "true" : "false")
      << ", returnScene " << g.returnScene << ", currentHint " << g.currentHint << ", hintTimeRemaining "
      << shell::formatNumber(st.hintTimeRemaining) << ", language "
      << st.userSettings[st.settingsBase(st.currentGame) + shell::slot::language].saved() << ", myFont "
      << st.myFont;
    text = s.str();
    return true;
}

bool ShellHost::describeSatchel(std::string& text, std::string&) {
    const shell::GameState& g = shell_.state.current();
    std::ostringstream s;
    s << g.inv.size() << (g.inv.size() == 1 ? " item" : " items");
    // The first item follows a colon and later ones a comma, as in "2 items: rope, lamp"; an empty
    // satchel prints just "0 items".
    for (size_t i = 0; i < g.inv.size(); ++i) s << (i ? ", " : ": ") << g.inv[i];
    text = s.str();
    return true;
}

// Returns a copy, so a caller that keeps it does not see later changes to the stage's matrix.
eng::Affine designToDevice(const shell::Shell& sh) { return sh.scenarch.designMatrix(); }

}  // namespace app
