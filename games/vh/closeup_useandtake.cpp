// The containers that need one item before they give another: the barrel and the floorboard
// (the pry bar's two jobs, either first), the blacksmith's trunk (the brass key, then the
// banner) and the cave pedestal, where the ring is taken first and the mirror shard is set
// after. One spot each, whose meaning moves on with the container's two slots; the barrel, the
// floorboard and the trunk are rows of one table and stay open, the pedestal returns to the cave.
#include <memory>
#include <string>

#include "core/engine.h"
#include "games/vh/closeup_frame.h"
#include "games/vh/closeups.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int starTaken = 40, trunkLocked = 35, ringTaken = 121, pedestalEmpty = 122;
}  // namespace row

struct Container {
    const char* scene;
    const char* background;  // "" for "<scene>_bg.jpg"
    const char* opened;      // shown once the first step is done
    const char* waiting;     // the item lying open, shown between the steps ("" for none)
    Spot waitingAt;
    const char* emptied;     // shown once the item is taken ("" for none)
    int useSlot, takeSlot;
    int look;
    int useItem, useHint;
    const char* useSound;
    int useMessage;
    int takeItem, takeHint, takeMessage;
};

const Container kBarrel{"vh_closeup_barrel", "vh_closeup_barrel_bg1.jpg", "vh_closeup_barrel_bg2.jpg",
                        "vh_closeup_barrel_shears.jpg", {470, 360, 300, 200}, "", slot::barrelPried,
                        slot::shearsTaken, 107, item::pryBar, hint::pryBarrel, "sfx_vh_pry_barrel", 0,
                        item::shears, hint::takeShears, 108};
const Container kFloorboard{"vh_closeup_floorboard", "", "vh_closeup_floorboard_bg2.jpg", "", {},
                            "vh_closeup_floorboard_bg3.jpg", slot::floorboardPried, slot::star2Taken, 81,
                            item::pryBar, hint::pryFloorboard, "sfx_vh_pry_floorboard", 82, item::glowingStar2,
                            hint::takeStar2, row::starTaken};
const Container kTrunk{"vh_closeup_trunk", "", "vh_closeup_trunk_open.jpg", "vh_closeup_trunk_banner.jpg",
                       {480, 380, 320, 160}, "", slot::trunkUnlocked, slot::bannerTaken, row::trunkLocked,
                       item::brassKey, hint::unlockTrunk, "sfx_vh_open_blacksmith_chest", 36, item::orangeBanner,
                       hint::takeOrangeBanner, 37};

class ContainerCloseUp : public ItemCloseUp {
public:
    ContainerCloseUp(shell::Shell& sh, const Container& c) : ItemCloseUp(sh, c.scene), c_(c) {
        const bool used = slotTrue(c.useSlot), taken = slotTrue(c.takeSlot);
        addBackground(c.background);
        opened_ = addPicture("opened", c.opened, kWholeView, used);
        if (*c.waiting) waiting_ = addPicture("waiting", c.waiting, c.waitingAt, used && !taken);
        if (*c.emptied) emptied_ = addPicture("emptied", c.emptied, kWholeView, taken);
        addSpot("hotspot", kCloseUpSpot, [this] { tap(); });
    }

protected:
    virtual void emptyHanded() { popText(c_.look); }

private:
    void tap() {
        if (!slotTrue(c_.useSlot)) {
            if (holdingNothing()) {
                emptyHanded();
                return;
            }
            // The pry bar leaves at whichever of its two jobs comes second.
            useStep(0, Use{.item = c_.useItem,
                           .slot = c_.useSlot,
                           .hint = c_.useHint,
                           .sound = c_.useSound,
                           .message = c_.useMessage,
                           .then = [this] {
                               opened_->alpha = 1;
                               if (waiting_) waiting_->alpha = 1;
                           }});
        } else {
            // Whatever is held.
            takeStep({.item = c_.takeItem,
                      .slot = c_.takeSlot,
                      .hint = c_.takeHint,
                      .picture = waiting_,
                      .emptied = emptied_,
                      .message = c_.takeMessage});
        }
    }

    const Container& c_;
    eng::Image* opened_ = nullptr;
    eng::Image* waiting_ = nullptr;
    eng::Image* emptied_ = nullptr;
};

// The locked trunk rattles at every empty-handed tap.
class Trunk : public ContainerCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_trunk";
    explicit Trunk(shell::Shell& sh) : ContainerCloseUp(sh, kTrunk) {
        rattling_ = addPicture("locked", "vh_closeup_trunk_locked.jpg", kWholeView, false);
        insert(1, rattling_);  // just above the closed trunk
    }

private:
    void emptyHanded() override {
        playSFX("sfx_vh_trunk_rattle");
        shell().engine.transitions().cancel(rattle_);
        rattling_->alpha = 1;
        rattle_ = fadeTo(rattling_, 0, 100, 100);
        ContainerCloseUp::emptyHanded();
    }

    eng::Image* rattling_ = nullptr;
    eng::TransitionHandle rattle_ = 0;
};

// ==== The cave pedestal =========================================================================

class Pedestal : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_pedestal";
    explicit Pedestal(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        const bool ring = slotTrue(slot::magicRingTaken), shard = slotTrue(slot::mirrorShardPlaced);
        addBackground("vh_closeup_pedestal_bg2.jpg");
        eng::Image* withRing = addPicture("ring", "vh_closeup_pedestal_bg1.jpg", kWholeView, !ring);
        eng::Image* withShard = addPicture("shard", "vh_closeup_pedestal_bg3.jpg", kWholeView, ring && shard);
        addSpot("hotspot", kCloseUpSpot, [this, withRing, withShard] {
            if (!slotTrue(slot::magicRingTaken)) {
                takeStep({.item = item::magicRing,
                          .slot = slot::magicRingTaken,
                          .hint = hint::takeMagicRing,
                          .picture = withRing,
                          .message = row::ringTaken});
            } else if (!slotTrue(slot::mirrorShardPlaced)) {
                useStep(row::pedestalEmpty, Use{.item = item::mirrorShard,
                                                .slot = slot::mirrorShardPlaced,
                                                .hint = hint::placeMirrorShard,
                                                .sound = "sfx_vh_cave_mirror_sequence",
                                                .then = [this, withShard] {
                                                    withShard->alpha = 1;
                                                    returnAfter(1000, "vh_island2");
                                                }});
            }
        });
    }
};

}  // namespace

void registerUseAndTakeCloseUps(shell::SceneRegistry& registry) {
    for (const Container* c : {&kBarrel, &kFloorboard})
        registry.add(c->scene, shell::SceneRole::CloseUp, "vh", [c](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
            return std::make_unique<ContainerCloseUp>(sh, *c);
        });
    addCloseUp<Trunk>(registry);
    addCloseUp<Pedestal>(registry);
}

}  // namespace vh
