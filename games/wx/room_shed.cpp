#include "games/wx/room_shed.h"

#include <string>

#include "core/engine.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
constexpr int benchEmpty = 53, malletTaken = 52, falconTaken = 75, cabinetLocked = 55, cabinetOpened = 54,
              paperTaken = 113, stumpSlot = 71;
}  // namespace row
namespace hints {
constexpr int mallet = 16, falcon = 27, cabinet = 62, paper = 63, rod = 37;
}  // namespace hints

}  // namespace

// ---- Inside the shed -----------------------------------------------------------------------

InsideShed::InsideShed(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground();
    mallet_ = addOverlay("insideshed_mallet", "images_wx/malletontable.jpg", 618, 366, !slotTrue(slot::malletTaken),
                         [this](eng::TouchEvent& e) {
                             if (acts(e)) touchMallet();
                             return false;
                         });
    falcon_ = addOverlay("insideshed_falcon", "images_wx/birdbench.jpg", 828, 424,
                         !slotTrue(slot::carvedFalconTaken), [this](eng::TouchEvent& e) {
                             if (acts(e)) touchFalcon();
                             return false;
                         });
    cabinet_ = addSlotOverlay("insideshed_cabinet", "images_wx/cabinetopen.jpg", 802, 232, slot::shedCabinetOpen);
    paper_ = addOverlay("insideshed_paper", "images_wx/noteincab.jpg", 874, 210,
                        slotTrue(slot::shedCabinetOpen) && !slotTrue(slot::paperTwoTaken));
    addHotspot("insideshed_cabinetspot", 860, 216, 200, 330, [this](eng::TouchEvent&) { touchCabinet(); });
    // No bottom strip here: the strip along the left edge is the way out.
    addExit("insideshed_back", 36, 320, 250, 726, "outsideshed", "fade");
    recordMapCell(kMapCell);
}

std::unique_ptr<shell::Scene> InsideShed::make(shell::Shell& sh) { return std::make_unique<InsideShed>(sh); }

void InsideShed::touchMallet() {
    if (!take({item::woodenMallet, slot::malletTaken, hints::mallet, row::malletTaken, mallet_}))
        popText(row::benchEmpty);
}

void InsideShed::touchFalcon() {
    if (!take({item::carvedFalcon, slot::carvedFalconTaken, hints::falcon, row::falconTaken, falcon_}))
        popText(row::benchEmpty);
}

void InsideShed::touchCabinet() {
    if (!slotTrue(slot::shedCabinetOpen)) {
        Use key;
        key.item = item::rustyKey;
        key.hint = hints::cabinet;
        key.slot = slot::shedCabinetOpen;
        key.sound = "sfx_trunk";
        key.message = row::cabinetOpened;
        key.animate = [this] {
            cabinet_->alpha = 1;
            paper_->alpha = 1;
        };
        use(Lock{row::cabinetLocked, "sfx_locked", true, item::rustyKey}, key);
        return;
    }
    if (!slotTrue(slot::paperTwoTaken)) takePaper();
}

void InsideShed::takePaper() {
    retireHint(hints::paper);
    paper_->alpha = 0;
    popText(row::paperTaken);
    playSFX("sfx_takeitem");
    auto record = [this] {
        setSlot(slot::paperTwoTaken, true);
        saveGameData();
    };
    // The halves are found in either order; the second one joins the first in its place.
    if (slotTrue(slot::paperOneTaken) && game().hasItem(itemName(item::paperOne)))
        takeItem(
            item::combination, [this] { replaceItem(item::paperOne, item::combination); }, record);
    else
        takeItem(item::paperTwo, record);
}

// ---- The tree stump ------------------------------------------------------------------------

Stump::Stump(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground();
    addSlotOverlay("stump_open", "images_wx/stump_open.jpg", 484, 344, slot::rodInStump, [this](eng::TouchEvent& e) {
        if (acts(e)) touchStump();
        return false;
    });
    rod_ = addOverlay("stump_rod", "images_wx/bigrodstump.jpg", 558, 152, false);
    addBackStrip("backyard", "fade");
    recordMapCell(kMapCell);
}

Stump::~Stump() {
    // Torn down before the timer fired (the shell closing): the hold must not outlive it.
    if (holding_ && shell().state.busy > 0) --shell().state.busy;
}

std::unique_ptr<shell::Scene> Stump::make(shell::Shell& sh) { return std::make_unique<Stump>(sh); }

void Stump::touchStump() {
    if (slotTrue(slot::rodInStump)) {
        leave("insidestump", "slideDown", "sfx_rungs");
        return;
    }
    Use rod;
    rod.item = item::ornateRod;
    rod.hint = hints::rod;
    rod.slot = slot::rodInStump;
    rod.sound = "sfx_wrench";
    rod.animate = [this] {
        rod_->alpha = 1;
        // Held so no tap and no HUD acts between the placing and the change to the back yard.
        ++shell().state.busy;
        holding_ = true;
        shell().engine.timers().after(kBigShowDelayMs, [this] { goBigShow(); }, this);
    };
    use(Lock{row::stumpSlot, "", false, 0}, rod);
}

void Stump::goBigShow() {
    // Released first: the scene manager refuses a change while busy is above 0.
    if (holding_) {
        holding_ = false;
        if (shell().state.busy > 0) --shell().state.busy;
    }
    leave("backyard", "fade");
}

// ---- Under the stump -----------------------------------------------------------------------

InsideStump::InsideStump(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/understump_bg.jpg");
    // No bottom strip: the ladder on the left leads up.
    addExit("insidestump_ladder", 112, 232, 234, 464, "stump", "slideUp", {}, "sfx_rungs");
    // The chamber draws nothing of the puzzle's state; the ring always opens its close-up.
    addExit("insidestump_runes", 426, 396, 352, 218, "closeup_runes", "fade");
    recordMapCell(kMapCell);
}

std::unique_ptr<shell::Scene> InsideStump::make(shell::Shell& sh) { return std::make_unique<InsideStump>(sh); }

}  // namespace wx
