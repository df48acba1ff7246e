// Devices worked with items: the four lion locks, the shard wall in the chest building, the coin
// panel in the ladder shaft and the tree knot under the trapdoor.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Drives its close-ups through one pattern: a tap hands useItem the items that fit, each with the
// picture to show, the slot to set and, where needed, a callback that moves the parts or checks
// whether the device is complete. The wall, the panel and the knot set their pictures from the
// slots when built; some later checks read a picture's alpha instead, so the two must agree.
// Scenes that move parts stay busy until a completion callback releases them.
constexpr int shardWall = 129;
constexpr int crystalTaken = 109;
constexpr int coinPanel = 107;
constexpr int closedKnot = 88;
constexpr int emptyCrankSocket = 89;
constexpr int knotCoinTaken = 90;
}  // namespace row

// ==== Lion locks ===============================================================================

struct LionLockDef {
    const char* name;
    int number;
    const char* location;
    int message;
    int key;
    const char* sound;
    int hint;  // 0: retired by the location instead
    int slot;
};

// Registration makes one scene per row, and the scene keeps a reference to that row, so the table
// must have static storage.
constexpr LionLockDef kLionLocks[] = {
    {"closeup_lion1", 1, "outside_sunmoon", 37, item::copperLionKey, "sfx_lionkey1", 0, slot::lion1Activated},
    {"closeup_lion2", 2, "island2", 132, item::silverLionKey, "sfx_lionkey2", hint::turnSilverLionKey,
     slot::lion2Activated},
    {"closeup_lion3", 3, "outsidebuilding2", 133, item::ironLionKey, "sfx_lionkey3_4", hint::turnIronLionKey,
     slot::lion3Activated},
    {"closeup_lion4", 4, "frontgateleft", 134, item::goldLionKey, "sfx_lionkey3_4", hint::turnGoldLionKey,
     slot::lion4Activated},
};

class LionLock : public QzCloseUp {
public:
    static constexpr double kTurnDelayMs = 500, kTurnMs = 1000;

    LionLock(shell::Shell& sh, const LionLockDef& lock) : QzCloseUp(sh, lock.name), lock_(lock) {
        const std::string n = std::to_string(lock.number);
        addBackground();
        addSeasonTint(0.2, "images_qz/closeup_lion_mask.jpg");
        // Never shown on arrival: the opener stops opening a lock once it has turned.
        key_ = addOverlay(std::string(lock.name) + "_key", "images_qz/lionkey" + n + "_in.png", 440, 448, false);
        addHotspot(std::string(lock.name) + "_keyhole", 440, 446, 200, 200,
                   [this](eng::TouchEvent&) { touchKeyhole(); });
    }

private:
    void touchKeyhole() {
        // The slot belongs to the item use, not to the turn: the lock is activated by the key
        // going in, while the location is told only once the turn has finished.
        useItem(lock_.message, ItemUse{.item = lock_.key,
                                       .hint = lock_.hint,
                                       .sound = lock_.sound,
                                       .show = [this] { key_->alpha = 1; },
                                       .slot = lock_.slot,
                                       .animate = [this] { turnKey(); }});
    }

    // The key rests for 500 ms, then turns from 0 to 90 degrees in 1000, so the busy hold lasts
    // 1500 ms.
    void turnKey() {
        holdBusy();
        tween(key_, {.time = kTurnMs,
                     .delay = kTurnDelayMs,
                     .easing = eng::easing::outQuad,
                     .rotation = 90,
                     .onComplete = [this] {
                         succeed("", {}, lock_.location);
                         releaseBusy();
                     }});
    }

    const LionLockDef& lock_;
    eng::Image* key_ = nullptr;
};

// ==== Shard wall ===============================================================================

class ShardWall : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_shardwall";
    struct Shard {
        int item, slot;
        double x, y, outY;
    };
    // In stacking order from the bottom: tiles 1, 2, 4, 3.
    static constexpr std::array<Shard, 4> kShards = {{
        {item::brokenTile1, slot::wallTile1Placed, 416, 174, -100},
        {item::brokenTile2, slot::wallTile2Placed, 602, 170, -104},
        {item::brokenTile4, slot::wallTile4Placed, 412, 384, 784},
        {item::brokenTile3, slot::wallTile3Placed, 576, 404, 804},
    }};

    explicit ShardWall(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // An opened wall is built without tiles or fish key: just the recess, and the crystal
        // until it is taken.
        const bool open = slotTrue(slot::shardWallOpened);
        // One masked group, filled from back to front: recess, crystal, tiles, key. The tiles thus
        // cover the crystal, and the mask clips the pieces as they slide.
        eng::Group* art = addMaskedGroup(std::string(kName) + "_art", "images_qz/shardwall_mask.jpg");
        recess_ = overlayIn(*art, "_recess", "images_qz/shardwall_recess.jpg", 490, 301, open);
        crystal_ = overlayIn(*art, "_crystal", "images_qz/shardwall_crystal.jpg", 490, 401,
                             open && !slotTrue(slot::glowingCrystalTaken));
        crystal_->isHitTestable = true;
        crystal_->onTouch = guarded([this] { takeCrystal(); });
        // Runs parallel to kShards and must change with it. The index is a stacking position, not
        // a tile number: tiles_[2] is tile 4.
        const int tileNumber[4] = {1, 2, 4, 3};
        for (size_t i = 0; i < kShards.size(); ++i) {
            const Shard& s = kShards[i];
            const std::string n = std::to_string(tileNumber[i]);
            tiles_[i] = overlayIn(*art, "_tile" + n, "images_qz/shard" + n + "_large.png", s.x, s.y,
                                  !open && slotTrue(s.slot));
        }
        fishKey_ = overlayIn(*art, "_fishkey", "images_qz/fishkey_shardwall.png", 494, 312, false);
        addHotspot(std::string(kName) + "_wall", kStageCX, kStageCY, kBackgroundW, kBackgroundH,
                   [this](eng::TouchEvent&) { touchWall(); });
    }

private:
    eng::Image* overlayIn(eng::Group& g, const std::string& suffix, const std::string& path, double x, double y,
                          bool shown) {
        return addImageIn(g, std::string(kName) + suffix, path, x, y, shown ? 1 : 0);
    }

    // Reads the pictures, not the slots. With tiles 1, 2 and 4 in, tiles_[3] is still at 0 and the
    // answer is false. It is also false on a visit after the opening, when the tiles are built
    // hidden.
    bool allTilesIn() const {
        for (const eng::Image* t : tiles_)
            if (t->alpha < 1) return false;
        return true;
    }

    void touchWall() {
        if (holding(item::fishKey)) {
            // Before the fourth tile the key does nothing at all and stays selected.
            if (!allTilesIn()) return;
            // No message row is needed, since the key is known to be in hand here.
            useItem(0, ItemUse{.item = item::fishKey,
                               .hint = hint::turnFishKey,
                               .sound = "sfx_placefishkey",
                               .show = [this] { fishKey_->alpha = 1; },
                               .slot = slot::shardWallOpened,
                               .animate = [this] { openWall(); }});
            return;
        }
        // One use per tile, so a held tile goes to its own place wherever the wall is tapped. The
        // index is captured by value because show runs after the loop variable has changed or
        // gone.
        std::vector<ItemUse> uses;
        for (size_t i = 0; i < kShards.size(); ++i)
            uses.push_back(ItemUse{.item = kShards[i].item,
                                   .sound = "sfx_placeheart_floortile",
                                   .show = [this, i] { tiles_[i]->alpha = 1; },
                                   .slot = kShards[i].slot});
        useItem(row::shardWall, uses);
    }

    void openWall() {
        holdBusy();
        playSFX("sfx_solvedpuzzle");
        // Shown while the tiles still cover them. The crystal cannot have been taken yet, as
        // takeCrystal waits for the opened slot.
        recess_->alpha = 1;
        crystal_->alpha = 1;
        auto slide = [this](eng::DisplayObject* o, double y, std::function<void()> done = {}) {
            tween(
                o,
                {.time = 2000, .delay = 500, .easing = eng::easing::inOutQuad, .y = y, .onComplete = std::move(done)});
        };
        // The upper tiles rise by 274 (174 to -100, 170 to -104) and the lower ones drop by 400
        // (384 to 784, 404 to 804).
        for (size_t i = 0; i < kShards.size(); ++i) slide(tiles_[i], kShards[i].outY);
        // The key also drops by 400, from 312 to 712, and so stays with the lower tiles. The
        // slides share one timing, so its callback alone can release the hold after 2500 ms.
        slide(fishKey_, 712, [this] { releaseBusy(); });
    }

    void takeCrystal() {
        // The crystal is hit-testable from the start, even while hidden, so the slot decides
        // whether it can be had.
        if (!slotTrue(slot::shardWallOpened)) return;
        pickUp(PickUp{.item = item::glowingCrystal,
                      .slot = slot::glowingCrystalTaken,
                      .hint = hint::takeGlowingCrystal,
                      .picture = crystal_,
                      .message = row::crystalTaken});
    }

    eng::Image* recess_ = nullptr;
    eng::Image* crystal_ = nullptr;
    eng::Image* fishKey_ = nullptr;
    std::array<eng::Image*, 4> tiles_{};
};

// ==== Coin panel ===============================================================================

class CoinPanel : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_coins";

    explicit CoinPanel(shell::Shell& sh) : QzCloseUp(sh, kName) {
        eng::Image* bg = addBackground();
        // Lets the bare panel answer a tap with its text; the sockets are added later and lie
        // above it.
        bg->isHitTestable = true;
        bg->onTouch = guarded([this] { popText(row::coinPanel); });
        sockets_[0] = addSocket("_left", "images_qz/coin1_in.jpg", 314, 156, slot::coinSocket1Filled);
        sockets_[1] = addSocket("_right", "images_qz/coin2_in.jpg", 716, 320, slot::coinSocket2Filled);
    }

private:
    // Each socket claims every tap on it, so the panel's own message comes only from beside them.
    eng::Image* addSocket(const std::string& suffix, const std::string& path, double x, double y, int slotNo) {
        eng::Image* socket = addSlotOverlay(std::string(kName) + suffix, path, x, y, slotNo);
        socket->isHitTestable = true;
        socket->onTouch = guarded([this, socket, slotNo] { touchSocket(socket, slotNo); }, true);
        return socket;
    }

    void touchSocket(eng::Image* socket, int slotNo) {
        // A filled socket stays silent and does not offer the held coin to useItem again.
        if (socket->alpha >= 1) return;
        std::vector<ItemUse> uses;
        // Either coin fits either socket. Both uses write the socket's slot, so the save tells
        // which socket is full, not which coin fills it.
        for (int coin : {item::brassCoin1, item::brassCoin2})
            uses.push_back(ItemUse{.item = coin,
                                   .sound = "sfx_placehook_coin",
                                   .show = [socket] { socket->alpha = 1; },
                                   .slot = slotNo,
                                   .animate = [this] { checkPanel(); }});
        useItem(row::coinPanel, uses);
    }

    // Runs after each coin but acts only when both are in. It reads alpha, so show must have run
    // before animate for the new coin to count: with the left at 1 and the right still at 0 it
    // returns.
    void checkPanel() {
        if (sockets_[0]->alpha < 1 || sockets_[1]->alpha < 1) return;
        // One hint covers both coins, so it is retired here and not in the uses.
        retireHint(hint::placeCoins);
        succeed("sfx_stickdrop1", {}, "ladder");
    }

    std::array<eng::Image*, 2> sockets_{};
};

// ==== Tree knot ================================================================================

class TreeKnot : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_trapdoor";
    static constexpr double kTurnMs = 3000;
    // Closed, both halves sit on one point. Opening takes the top 20 right and 82 up, and the
    // bottom 20 left and 78 down.
    static constexpr eng::Vec2 kTopClosed{508, 242}, kTopOpen{528, 160};
    static constexpr eng::Vec2 kBottomClosed{508, 242}, kBottomOpen{488, 320};

    explicit TreeKnot(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground(seasonal("closeup_trapdoor", "_bg.jpg"));
        const bool open = slotTrue(slot::treeKnotOpen);
        eng::Group* knot = addMaskedGroup(std::string(kName) + "_knot", "images_qz/treeknot_mask.jpg");
        // Added before the halves so that they cover it, and kept invisible until the knot opens.
        // Once taken, the coin is not made and coin_ stays null, so users of the pointer must
        // check it.
        if (!slotTrue(slot::knotCoinTaken))
            coin_ = inKnot(*knot, "_coin", "images_qz/treeknot_coin.png", {504, 258}, open);
        top_ = inKnot(*knot, "_top", "images_qz/treeknot_top.png", open ? kTopOpen : kTopClosed, true);
        bottom_ = inKnot(*knot, "_bottom", "images_qz/treeknot_bottom.png", open ? kBottomOpen : kBottomClosed, true);
        inKnot(*knot, "_shadow", "images_qz/treeknot_shadow.png", {254, 121}, true);
        const bool fitted = slotTrue(slot::crankFitted);
        crankShadow_ = addOverlay(std::string(kName) + "_crankshadow", "images_qz/treeknot_crankshadow.png", 378, 462,
                                  fitted);
        crank_ = addOverlay(std::string(kName) + "_crank", "images_qz/treeknot_crank.png", 296, 432, fitted);
        // Matches the angle at which openKnot ends: 740 is 20 plus two full circles, so a crank
        // rebuilt on a later visit looks the same.
        crank_->rotation = 20;
        addHotspot(std::string(kName) + "_knotspot", 530, 230, 220, 300, [this](eng::TouchEvent&) { touchKnot(); });
        addHotspot(
            std::string(kName) + "_crankspot", 340, 460, 280, 200, [this](eng::TouchEvent&) { touchCrank(); }, 30);
    }

private:
    eng::Image* inKnot(eng::Group& g, const std::string& suffix, const std::string& path, eng::Vec2 at, bool shown) {
        return addImageIn(g, std::string(kName) + suffix, path, at.x, at.y, shown ? 1 : 0);
    }

    void touchCrank() {
        // Fitting and turning take separate taps: this branch just puts the crank in, and the next
        // tap goes past it.
        if (!slotTrue(slot::crankFitted)) {
            useItem(row::emptyCrankSocket, ItemUse{.item = item::oldCrank,
                                                   .sound = "sfx_placecrank",
                                                   .show =
                                                       [this] {
                                                           crank_->alpha = 1;
                                                           crankShadow_->alpha = 1;
                                                       },
                                                   .slot = slot::crankFitted});
            return;
        }
        if (slotTrue(slot::treeKnotOpen)) return;
        // Whatever is held, and it stays held.
        setSlot(slot::treeKnotOpen, true);
        // Saved before the movement starts, so the knot stays open even if the scene ends within
        // the 3000 ms, and a further tap stops at the check above.
        saveGameData();
        openKnot();
    }

    void openKnot() {
        holdBusy();
        playSFX("sfx_turncrank");
        if (coin_) coin_->alpha = 1;
        auto move = [this](eng::DisplayObject* o, eng::Vec2 to) { tween(o, {.time = kTurnMs, .x = to.x, .y = to.y}); };
        move(top_, kTopOpen);
        move(bottom_, kBottomOpen);
        // The crank takes the same 3000 ms as the halves, so its callback marks the end of the
        // whole movement.
        tween(crank_, {.time = kTurnMs, .rotation = 740, .onComplete = [this] {
                           retireHint(hint::turnCrank);
                           releaseBusy();
                       }});
    }

    void touchKnot() {
        if (!slotTrue(slot::treeKnotOpen)) {
            // The empty list means that no item fits a closed knot, whatever is held.
            useItem(row::closedKnot, std::vector<ItemUse>{});
            return;
        }
        // Null when the coin was taken before this visit; the open knot then ignores the tap.
        if (!coin_) return;
        pickUp(PickUp{.item = item::brassCoin2,
                      .slot = slot::knotCoinTaken,
                      .hint = hint::takeKnotCoin,
                      .picture = coin_,
                      .message = row::knotCoinTaken});
    }

    eng::Image* coin_ = nullptr;  // made only while the coin is still in the knot
    eng::Image* top_ = nullptr;
    eng::Image* bottom_ = nullptr;
    eng::Image* crank_ = nullptr;
    eng::Image* crankShadow_ = nullptr;
};

}  // namespace

void registerLionLockCloseUps(shell::SceneRegistry& registry) {
    // The captured reference binds to the table row, not to the loop variable, so it still holds
    // when the scene is built later.
    for (const LionLockDef& lock : kLionLocks)
        registry.add(lock.name, shell::SceneRole::CloseUp, "qz",
                     [&lock](shell::Shell& sh) { return std::make_unique<LionLock>(sh, lock); });
    addCloseUp<ShardWall>(registry);
    addCloseUp<CoinPanel>(registry);
    addCloseUp<TreeKnot>(registry);
}

}  // namespace qz
