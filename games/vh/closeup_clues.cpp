// The clue views: pictures to look at, not to use. Most note a journal page and record that
// the clue was seen (the slot a later puzzle waits for) each time they are built, and answer a
// tap with a look text; none looks at the item in hand. They share one shape, read from a
// table; the lake telescope picks its view from two slots, the telescope waves three flags and
// the magic box opens at a tap.
#include <memory>
#include <string>
#include <vector>

#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

struct ClueRow {
    const char* scene;
    int needs;          // the slot that must be set before anything is noted or recorded, 0 none
    const char* page;   // noted on every build once `needs` holds, "" none
    int seenSlot;       // set and saved on every build once `needs` holds, 0 none
    int hint;           // retired likewise, 0 none
    bool hintOnlyIfOpen;
    int tapRow;         // the look text of a tap, 0 none
    bool tapsOnlyUnmet; // the look text only while `needs` is not met
    const char* metBackground;  // the background once `needs` holds, null: the scene's own
};

const ClueRow kClues[] = {
    {"vh_closeup_brokenmirror", 0, "", 0, 0, false, 166, false, nullptr},
    {"vh_closeup_cavewall", slot::mirrorShardPlaced, "page5", slot::caveWallSeen, hint::viewCaveWall, false, 120,
     true, "vh_closeup_cavewall2_bg.jpg"},
    {"vh_closeup_jonru", 0, "page6", slot::jonruSeen, hint::viewCarving, false, 0, false, nullptr},
    {"vh_closeup_lakescope", 0, "", 0, 0, false, 98, false, nullptr},
    {"vh_closeup_ringclue", 0, "", slot::ringClueSeen, hint::viewRingClue, true, 167, false, nullptr},
    {"vh_closeup_telescope", 0, "page9", slot::telescopeSeen, hint::lookThroughTelescope, false, 0, false, nullptr},
};

// The lake as the planetarium's scope shows it: the empty lake, the boat out, the rainbow.
std::string lakeView(const VhFrame& s) {
    if (!s.slotTrue(slot::oarsInBoat)) return "vh_closeup_lakescope_bg1.jpg";
    return s.slotTrue(slot::rainbowMachineOn) ? "vh_closeup_lakescope_bg3.jpg" : "vh_closeup_lakescope_bg2.jpg";
}

// Three flags of one sheet, waving out of step.
constexpr Sheet kFlagSheet{"vh_imagesheet_closeup_telescope_flag.png", 106, 76, 12, 648, 156};
struct Flag {
    Spot at;
    double scale;
    double ms;
};
constexpr Flag kFlags[] = {{{300, 220}, 0.6, 800}, {{560, 250}, 0.5, 900}, {{720, 270}, 0.42, 1000}};

class ClueView : public VhCloseUp {
public:
    ClueView(shell::Shell& sh, const ClueRow& c) : VhCloseUp(sh, c.scene) {
        const bool met = !c.needs || slotTrue(c.needs);
        if (sceneName() == "vh_closeup_lakescope")
            addBackground(lakeView(*this));
        else
            addBackground(met && c.metBackground ? c.metBackground : "");
        if (sceneName() == "vh_closeup_telescope") addFlags();
        addSpot("view", kCloseUpSpot, [this, c] {
            const bool nowMet = !c.needs || slotTrue(c.needs);
            if (c.tapRow && !(c.tapsOnlyUnmet && nowMet)) popText(c.tapRow);
        });
        if (!met) return;
        // The hint first and the slot last: a stop in between leaves the view to be opened
        // again, and the location's build notes a page whose slot is set.
        if (c.hint) retireHint(c.hint, c.hintOnlyIfOpen);
        if (*c.page) takeNote(c.page);
        if (c.seenSlot) {
            setSlot(c.seenSlot, true);
            saveGameData();
        }
    }

private:
    void addFlags() {
        for (size_t i = 0; i < std::size(kFlags); ++i) {
            const Flag& f = kFlags[i];
            const std::string name = "flag" + std::to_string(i + 1);
            std::vector<eng::SpriteSequence> seqs;
            for (size_t k = 0; k < std::size(kFlags); ++k) {
                eng::SpriteSequence s;
                s.name = "flag" + std::to_string(k + 1);
                s.start = 1;
                s.count = kFlagSheet.frames;
                s.time = kFlags[k].ms;
                s.loopCount = 0;
                seqs.push_back(s);
            }
            eng::Sprite* sp = addSprite(name, kFlagSheet, std::move(seqs), f.at);
            sp->xScale = sp->yScale = f.scale;
            sp->setSequence(name);
            sp->play();
        }
    }
};

// The magic box: closed until a tap opens it and shows the note.
class MagicBox : public VhCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_magicbox";
    explicit MagicBox(shell::Shell& sh) : VhCloseUp(sh, kName) {
        addBackground();
        eng::Image* note =
            addPicture("paper", "vh_closeup_magicbox_paper.jpg", {480, 320, 560, 400}, slotTrue(slot::magicBoxOpened));
        addSpot("box", kCloseUpSpot, [this, note] {
            if (slotTrue(slot::magicBoxOpened)) return;
            // The hint before the slot: a stop in between leaves the box to be opened again.
            retireHint(hint::readMagicBoxNote);
            setSlot(slot::magicBoxOpened, true);
            saveGameData();
            note->alpha = 1;
            takeNote("page1");
            playSFX("sfx_vh_open_intro_note");
        });
    }
};

}  // namespace

void registerClueViews(shell::SceneRegistry& registry) {
    for (const ClueRow& c : kClues)
        registry.add(c.scene, shell::SceneRole::CloseUp, "vh",
                     [&c](shell::Shell& sh) { return std::make_unique<ClueView>(sh, c); });
    addCloseUp<MagicBox>(registry);
}

}  // namespace vh
