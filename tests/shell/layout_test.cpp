// One tap, one action: every scene of the three games as a player meets it (each built from a
// fresh start, and at every moment the autoplayers' play-throughs wait for input), on every device
// profile. Where a spot that acts in place (a take, use or look: neither leaving nor ending the
// touch) lies over another spot on the screen, and a tap there reaches both, that tap does two
// things: only the overlaps of kBuiltOverlaps are meant. And each item picture a take hides was
// to be seen: no later picture drawn at full alpha covered it, but those of kClearOver. Nor does a
// button of the HUD, where it rests with the satchel closed, lie over a spot the scene offers a tap,
// but the pairs of kUnderHud.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/device.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/touch.h"
#include "games/common/frame.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/scenarch.h"
#include "shell/shell.h"
#include "playthrough_fixture.h"
#include "tools/walkthrough/walkthrough.h"

namespace {

// The overlaps the games are built with, upper spot over lower ('*': any run of letters).
// Game three's are the ones its rooms are meant to have; games one and two set every spot at the
// point and size of its room's table, and these are the pairs those tables lay over each other.
// (A spot that ends the tap only while it acts is asked while input is held, so it shows here.)
struct Overlap {
    const char* upper;
    const char* lower;
    const char* why;
};
const Overlap kBuiltOverlaps[] = {
    {"vh_blacksmith_kilndoor", "vh_blacksmith_kiln", "the kiln door lies partly over the kiln, ends a closing"},
    {"vh_closeup_alchemypuzzle_bottle*", "vh_closeup_alchemypuzzle_glass", "the glass takes taps once bottles don't"},
    {"vh_closeup_mortar_powderspot", "vh_closeup_mortar_bowl", "once ground the powder takes, the bowl is done"},
    {"vh_diablo_rainbow", "vh_diablo_librarypath", "the rainbow lies over the library path"},
    {"vh_island1_cavespot", "vh_island1_conch", "the cave lies over the conch spot"},
    {"vh_shrine1_sky", "vh_shrine1_left", "the sky under the rainbow lies over the way left"},
    {"frontgateleft_flints", "frontgateleft_lion", "the flints lie over the lion"},
    {"frontgate_wall", "frontgate_gate", "as the table places them"},
    {"cave_sunkenchest", "cave_*", "above the strip, it ends every tap while input is free"},
    {"closeup_altar_*", "closeup_altar_*", "as the table places them"},
    {"closeup_chess_key", "closeup_chess_board", "as the table places them"},
    {"closeup_grate_grate", "closeup_grate_fork", "as the table places them"},
    {"closeup_keyhole_step", "closeup_keyhole_rod", "as the table places them"},
    {"closeup_puzzle*_piece*", "closeup_puzzle*_piece*", "the picture grids' rows, as the table places them"},
    {"closeup_shardwall_wall", "closeup_shardwall_crystal", "as the table places them"},
    {"closeup_snakes_*", "closeup_snakes_*", "the rings lie one in another, over the golden snake"},
    {"closeup_trunklock_butterfly", "closeup_trunklock_tile*", "as the table places them"},
    {"kitchen_freezer_door", "kitchen_backdoor", "closing the freezer ends the tap; shut, it lets it by"},
    {"ladder_coinpanel", "ladder_stick", "as the table places them"},
    {"lions_opening", "lions_back", "as the table places them"},
    {"pond_fishingspot", "pond_keyonstick", "as the table places them"},
};

// The scene spots a HUD button at rest (satchel closed) is meant to lie over, with why. A strip
// along an edge or a backdrop is no fault: it is reached beside the buttons.
const Overlap kUnderHud[] = {
    {"hud_satchel", "upstairshall_staircase", "the table sets the way down at the lower left; most stays clear"},
    {"hud_satchel", "secretpassage_doorway", "the table sets the doorway at the left edge; most stays clear"},
    {"hud_satchel", "closeup_book_bottomleft", "the table cuts the book in quarters; a corner's sliver"},
};

// Pictures drawn over an item whose art is clear there.
const char* const kClearOver[] = {
    "closeup_gridpuzzle_frame", "closeup_puzzle4_shadow",  // a board's frame, over everything
    "vh_closeup_gems_overlay",                             // the gem board's frame
    "vh_closeup_intro2painting_overlay2",                  // the transparent overlay itself
    "parlour_globe_top",                                   // the globe's top, turned open
};

bool matches(const char* pattern, const std::string& name) { return fnmatch(pattern, name.c_str(), 0) == 0; }

bool built(const std::string& upper, const std::string& lower) {
    return std::any_of(std::begin(kBuiltOverlaps), std::end(kBuiltOverlaps),
                       [&](const Overlap& o) { return matches(o.upper, upper) && matches(o.lower, lower); });
}

bool underHud(const std::string& button, const std::string& spot) {
    return std::any_of(std::begin(kUnderHud), std::end(kUnderHud),
                       [&](const Overlap& o) { return matches(o.upper, button) && matches(o.lower, spot); });
}

bool clearOver(const std::string& name) {
    return std::any_of(std::begin(kClearOver), std::end(kClearOver), [&](const char* c) { return name == c; });
}

struct Box {
    double x0, y0, x1, y1;
    double area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
};
Box meet(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The object's box in device pixels, cut to the screen.
Box screenBox(const eng::DisplayObject& o, const eng::DeviceProfile& d) {
    const eng::Rect r = o.localBounds();
    const eng::Affine m = o.worldMatrix();
    Box b{1e18, 1e18, -1e18, -1e18};
    for (const eng::Vec2 c : {eng::Vec2{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}}) {
        const eng::Vec2 p = m.apply(c);
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return meet(b, {0, 0, double(d.pixelWidth), double(d.pixelHeight)});
}

bool sameBox(const Box& a, const Box& b) {
    return std::abs(a.x0 - b.x0) < 1 && std::abs(a.y0 - b.y0) < 1 && std::abs(a.x1 - b.x1) < 1 &&
           std::abs(a.y1 - b.y1) < 1;
}

struct Drawn {
    const eng::DisplayObject* o;
    Box box;
};

// The scene's subtree in drawing order: what takes touches now, and the pictures on show.
void collect(const eng::DisplayObject& o, const eng::DeviceProfile& d, std::vector<Drawn>& spots,
             std::vector<Drawn>& pictures) {
    if (!o.isVisible) return;
    if (o.onTouch && eng::takesTouches(o)) spots.push_back({&o, screenBox(o, d)});
    if (dynamic_cast<const eng::Image*>(&o) && o.visibleOnStage()) pictures.push_back({&o, screenBox(o, d)});
    if (const auto* g = dynamic_cast<const eng::Group*>(&o))
        for (const auto& c : g->children()) collect(*c, d, spots, pictures);
}

// At full alpha a picture hides what lies under it (the art's clear parts are not ours to know).
bool opaque(const eng::DisplayObject& o) { return o.alpha >= 1; }

// Does a tap somewhere in `where` reach both objects (masks and turns as the hit test has them)?
bool reachesBoth(eng::Engine& engine, const Box& where, const eng::DisplayObject* a, const eng::DisplayObject* b) {
    constexpr int kSamples = 6;
    for (int i = 0; i < kSamples; ++i)
        for (int j = 0; j < kSamples; ++j) {
            const double x = where.x0 + (where.x1 - where.x0) * (i + 0.5) / kSamples;
            const double y = where.y0 + (where.y1 - where.y0) * (j + 0.5) / kSamples;
            const auto hit = engine.touch().hitTest(x, y);
            if (std::find(hit.begin(), hit.end(), a) != hit.end() && std::find(hit.begin(), hit.end(), b) != hit.end())
                return true;
        }
    return false;
}

// Does the spot end the touch (nothing beneath it is offered the tap)? Asked while input is
// held, when no handler acts.
bool claims(shell::Shell& sh, const eng::DisplayObject& spot) {
    eng::TouchEvent e;
    e.id = 99;
    e.target = const_cast<eng::DisplayObject*>(&spot);
    ++sh.state.busy;
    const bool claimed = spot.onTouch(e);
    --sh.state.busy;
    return claimed;
}

// The HUD's buttons put, for the check, where they rest in game mode with the satchel closed (the
// back button shown in a close-up that shows it), and back where they were after it.
class HudAtRest {
public:
    explicit HudAtRest(shell::Shell& sh) : hud_(*sh.hudModule()) {
        const shell::ShellState& st = sh.state;
        // Menu mode (the talk close-ups, the game menus) leaves no button on the screen.
        if (!hud_.menuButton || hud_.menuButton->y >= hud_.menuHiddenY() - 0.5) return;
        put(hud_.menuButton, hud_.menuButton->x, hud_.menuShownY());
        put(hud_.satchelButton, hud_.satchelShownX(), hud_.satchelButton->y);
        put(hud_.mapButton, hud_.mapShownX(), hud_.mapLoweredY());
        put(hud_.magnifier, hud_.magShownX(), hud_.magLoweredY());
        buttons_ = {hud_.menuButton, hud_.satchelButton, hud_.mapButton, hud_.magOff};
        if (st.isCloseUp && hud_.backBtn->alpha > 0) {
            put(hud_.backBtn, hud_.backBtn->x, hud_.backBtn->y);
            buttons_.push_back(hud_.backBtn);
        }
    }
    ~HudAtRest() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->o->x = it->x;
            it->o->y = it->y;
            it->o->alpha = it->alpha;
        }
    }
    HudAtRest(const HudAtRest&) = delete;
    HudAtRest& operator=(const HudAtRest&) = delete;
    const std::vector<const eng::DisplayObject*>& buttons() const { return buttons_; }

private:
    struct Saved {
        eng::DisplayObject* o;
        double x, y, alpha;
    };
    void put(eng::DisplayObject* o, double x, double y) {
        saved_.push_back({o, o->x, o->y, o->alpha});
        o->x = x;
        o->y = y;
        o->alpha = 1;
    }
    shell::Hud& hud_;
    std::vector<Saved> saved_;
    std::vector<const eng::DisplayObject*> buttons_;
};

constexpr double kMinOverlap = 4;  // square device pixels: edges that touch are no overlap

// Each spot of the scene a resting HUD button takes the taps of, where a player would tap it.
void checkHud(eng::Engine& engine, shell::Shell& sh, const game::FrameScene& scene, const std::vector<Drawn>& spots,
              std::set<std::string>& faults) {
    const eng::DeviceProfile& d = engine.device();
    const HudAtRest hud(sh);
    for (const eng::DisplayObject* b : hud.buttons()) {
        if (!eng::takesTouches(*b)) continue;
        const Box button = screenBox(*b, d);
        for (const Drawn& s : spots) {
            // A strip along an edge or a backdrop is reached beside the buttons.
            if (s.box.x1 - s.box.x0 >= d.pixelWidth / 2.0 || s.box.y1 - s.box.y0 >= d.pixelHeight / 2.0) continue;
            const Box both = meet(button, s.box);
            if (both.area() < kMinOverlap || underHud(b->name, s.o->name) || !reachesBoth(engine, both, b, s.o))
                continue;
            faults.insert(scene.sceneName() + ": " + b->name + " over " + s.o->name + " (" +
                          std::to_string(int(100 * both.area() / s.box.area())) + "%)");
        }
    }
}

// The faults of the scene on show, one line each.
void checkScene(eng::Engine& engine, shell::Shell& sh, std::set<std::string>& faults) {
    const auto* scene = dynamic_cast<const game::FrameScene*>(sh.scenarch.currentScene());
    if (!scene || sh.scenarch.currentName() != scene->sceneName()) return;
    const eng::DeviceProfile& d = engine.device();
    std::vector<Drawn> spots, pictures;
    collect(*scene, d, spots, pictures);
    for (size_t lo = 0; lo < spots.size(); ++lo)
        for (size_t up = lo + 1; up < spots.size(); ++up) {
            const eng::DisplayObject* u = spots[up].o;
            const eng::DisplayObject* l = spots[lo].o;
            const Box both = meet(spots[up].box, spots[lo].box);
            if (both.area() < kMinOverlap || scene->isExit(u) || built(u->name, l->name) || claims(sh, *u) ||
                !reachesBoth(engine, both, u, l))
                continue;
            faults.insert(scene->sceneName() + ": " + u->name + " over " + l->name);
        }
    checkHud(engine, sh, *scene, spots, faults);
}

// What the screen shows of the scene: each shown picture with the later picture that hides it
// ("" when none); a picture of the very same box is the thing's other state, not a cover.
struct Shown {
    std::string scene;
    std::vector<std::string> inv;
    std::vector<std::pair<std::string, std::string>> pictures;
};
Shown shownNow(const eng::Engine& engine, shell::Shell& sh) {
    Shown out;
    const auto* scene = dynamic_cast<const game::FrameScene*>(sh.scenarch.currentScene());
    if (!scene) return out;
    out.scene = scene->sceneName();
    out.inv = sh.state.game(scene->gameId()).inv;
    std::vector<Drawn> spots, pictures;
    collect(*scene, engine.device(), spots, pictures);
    for (size_t k = 0; k < pictures.size(); ++k) {
        const Drawn& p = pictures[k];
        std::string cover;
        for (size_t later = k + 1; later < pictures.size() && cover.empty() && p.box.area() > 0; ++later) {
            const Drawn& c = pictures[later];
            if (opaque(*c.o) && !clearOver(c.o->name) && !sameBox(c.box, p.box) &&
                meet(c.box, p.box).area() >= 0.5 * p.box.area())
                cover = c.o->name;
        }
        out.pictures.emplace_back(p.o->name, cover);
    }
    return out;
}

// A take between two moments: the pictures it hid were the item's, and were to be seen.
void checkTake(const Shown& before, const Shown& after, std::set<std::string>& faults) {
    if (before.scene.empty() || before.scene != after.scene || after.inv.size() <= before.inv.size()) return;
    for (const auto& shown : before.pictures) {
        const bool still = std::any_of(after.pictures.begin(), after.pictures.end(),
                                       [&](const auto& p) { return p.first == shown.first; });
        if (!still && !shown.second.empty())
            faults.insert(before.scene + ": " + shown.first + " under " + shown.second);
    }
}

class Layout : public playtest::PlayThrough {
protected:
    void check() {
        checkScene(*engine, *sh, faults);
        const Shown now = shownNow(*engine, *sh);
        checkTake(last, now, faults);
        last = now;
    }
    std::string report() const {
        std::string out;
        for (const std::string& f : faults) out += "\n" + f;
        return out;
    }

    std::set<std::string> faults;
    Shown last;
};

TEST_P(Layout, EveryGameSceneBuiltFromAFreshStartHasOneActionPerTap) {
    settle();
    for (const std::string& n : sh->registry.names()) {
        const std::string game = sh->registry.gameOf(n);
        if (game.empty() || sh->registry.roleOf(n) == shell::SceneRole::Test ||
            sh->registry.roleOf(n) == shell::SceneRole::PopUp)
            continue;
        if (sh->state.currentGame != game) {
            sh->enterGame(game);
            settle();
        }
        hud().changeHUDtoGame();  // the buttons as a location shows them, on every scene
        sh->changeScene(n);
        settle();
        check();
    }
    EXPECT_EQ(report(), "");
}

TEST_P(Layout, EveryMomentOfThePlayThroughsHasOneActionPerTap) {
    walk::Options o;
    o.afterSettle = [this] { check(); };
    for (const std::string& game : walk::games()) {
        const walk::Result r = play(game, o);
        ASSERT_TRUE(r.ok) << game << ": " << r.failure;
    }
    EXPECT_EQ(report(), "");
}

INSTANTIATE_TEST_SUITE_P(Devices, Layout, ::testing::ValuesIn(playtest::kProfiles));

}  // namespace
