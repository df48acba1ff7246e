// The close-ups that hand the player one item: a tap anywhere on the view takes it whatever is
// held, the emptied place shows, and the close-up stays open until the back button. Ten are the
// plain shape, rows of one table; the lake water shimmers, the fountain runs, the painting's
// overlay is laid before it is taken, and the kiln waits for its casting.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "games/vh/closeup_frame.h"
#include "games/vh/closeups.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int starTaken = 40, brassKeyTaken = 34, kilnEmpty = 26, castingTaken = 27, overlayTaken = 149,
              paintingClosed = 150;
}  // namespace row

// ==== The plain takes ===========================================================================

struct PlainTake {
    const char* scene;
    const char* patch;  // the place with the item gone, "<scene>_<thing>.jpg"
    Spot patchAt;
    int slot, hint, item, message;
};

const std::vector<PlainTake>& plainTakes() {
    static const std::vector<PlainTake> table = {
        {"vh_closeup_bottle", "bottle", {470, 360, 260, 300}, slot::tinctureBottleTaken, hint::takeTinctureBottle,
         item::emptyTinctureBottle, 129},
        {"vh_closeup_bucket", "stamp", {480, 400, 240, 200}, slot::waxStampTaken, hint::takeWaxStamp, item::waxStamp,
         112},
        {"vh_closeup_chasmnook", "key", {490, 330, 280, 180}, slot::strangeKeyTaken, hint::takeStrangeKey,
         item::strangeKey, 151},
        {"vh_closeup_conch", "shell", {480, 340, 320, 260}, slot::conchTaken, hint::takeConch, item::conchShell, 119},
        {"vh_closeup_crystal", "crystal", {480, 330, 220, 260}, slot::crystalTaken, hint::takeBlueCrystal,
         item::blueCrystal, 96},
        {"vh_closeup_hiddenlens", "lens", {480, 320, 240, 240}, slot::lensTaken, hint::takeLens,
         item::telescopicLens, 158},
        {"vh_closeup_hole", "flamegem", {480, 380, 220, 200}, slot::flameGem2Taken, hint::takeFlameGem2,
         item::flameGem2, 110},
        {"vh_closeup_pearl", "pearl", {480, 360, 200, 200}, slot::pearlTaken, hint::takePearl, item::largePearl, 55},
        {"vh_closeup_treeknot", "star", {470, 310, 220, 220}, slot::star1Taken, hint::takeStar1, item::glowingStar1,
         row::starTaken},
        {"vh_closeup_treeroots", "symbolwheel", {480, 380, 300, 260}, slot::symbolWheelTaken, hint::takeSymbolWheel,
         item::symbolWheel, 48},
    };
    return table;
}

eng::Image* addPatch(VhFrame& s, const PlainTake& t, eng::Group* in = nullptr) {
    return s.addPicture(t.patch, s.sceneName() + "_" + t.patch + ".jpg", t.patchAt, s.slotTrue(t.slot), in);
}

// The take of a plain row: the patch shows the emptied place.
void takeSpot(VhFrame& s, const PlainTake& t, eng::Image* patch) {
    s.addSpot("hotspot", kCloseUpSpot, [&s, t, patch] {
        s.takeStep({.item = t.item, .slot = t.slot, .hint = t.hint, .emptied = patch, .message = t.message});
    });
}

class PlainTakeCloseUp : public ItemCloseUp {
public:
    PlainTakeCloseUp(shell::Shell& sh, const PlainTake& t) : ItemCloseUp(sh, t.scene) {
        addBackground();
        takeSpot(*this, t, addPatch(*this, t));
    }
};

// ==== The lake water ============================================================================

// The water shimmers by the clock, not by frames, so it keeps its pace at any frame rate.
namespace lake {
const PlainTake kStar{"vh_closeup_lakewater", "star", {500, 380, 200, 200}, slot::star3Taken, hint::takeStar3,
                      item::glowingStar3, row::starTaken};
// The inner group sways about the centre of a 1136 x 726 view; its pictures sit so that at rest
// the background is centred on the stage.
constexpr double kRestX = 568, kRestY = 363;
constexpr double kSway = 5, kSwayXMs = 300, kSwayYMs = 420;
constexpr double kScale = 1.1, kScaleBreath = 0.02, kScaleXMs = 800, kScaleYMs = 640;
constexpr double kWaterScale = -1.2, kWaterBreath = 0.05, kWaterXMs = 400, kWaterYMs = 320;
constexpr double kWaterAlpha = 0.4;
}  // namespace lake

class LakeWater : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_lakewater";
    explicit LakeWater(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace lake;
        inner_ = addLayer("inner");
        inner_->x = kRestX;
        inner_->y = kRestY;
        eng::Image* bg = addBackground();
        inner_->insert(bg);
        const eng::Vec2 off{kStageCX - kRestX, kStageCY - kRestY};
        bg->x += off.x;
        bg->y += off.y;
        Spot patchAt = kStar.patchAt;
        patchAt.x += off.x;
        patchAt.y += off.y;
        PlainTake star = kStar;
        star.patchAt = patchAt;
        eng::Image* patch = addPatch(*this, star, inner_);
        water_ = addPicture("water", "vh_closeup_lakewater_water.jpg", kWholeView);
        water_->alpha = kWaterAlpha;
        water_->blendMode = eng::BlendMode::Add;
        takeSpot(*this, kStar, patch);
        shimmer();
        everyFrame([this] { shimmer(); });
    }

private:
    void shimmer() {
        using namespace lake;
        const double t = shell().engine.now();
        inner_->x = kRestX + kSway * std::sin(t / kSwayXMs);
        inner_->y = kRestY + kSway * std::sin(t / kSwayYMs);
        inner_->xScale = kScale + kScaleBreath * std::sin(t / kScaleXMs);
        inner_->yScale = kScale + kScaleBreath * std::sin(t / kScaleYMs);
        water_->xScale = kWaterScale + kWaterBreath * std::sin(t / kWaterXMs);
        water_->yScale = kWaterScale + kWaterBreath * std::sin(t / kWaterYMs);
    }

    eng::Group* inner_ = nullptr;
    eng::Image* water_ = nullptr;
};

// ==== The running fountain ======================================================================

namespace fountain {
constexpr Sheet kWithKey{"vh_imagesheet_fountainkey.jpg", 942, 254, 4, 944, 1024};
constexpr Sheet kWithoutKey{"vh_imagesheet_fountainnokey.jpg", 942, 254, 4, 944, 1024};
constexpr Spot kWater{480, 380, 942, 254};
constexpr double kEmptyAlpha = 0.5;  // the background shows through on a later visit
}  // namespace fountain

class Fountain : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_fountain";
    explicit Fountain(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace fountain;
        const bool taken = slotTrue(slot::brassKeyTaken);
        addBackground();
        eng::Sprite* withKey = addSprite("waterkey", kWithKey, running(), kWater);
        eng::Sprite* withoutKey = addSprite("waternokey", kWithoutKey, running(), kWater);
        if (taken) {
            withKey->alpha = 0;
            withoutKey->alpha = kEmptyAlpha;
            withoutKey->play();
        } else {
            withKey->play();
            withoutKey->alpha = 0;
        }
        addSpot("hotspot", kCloseUpSpot, [this, withKey, withoutKey] {
            if (!takeStep({.item = item::brassKey,
                           .slot = slot::brassKeyTaken,
                           .hint = hint::takeBrassKey,
                           .message = row::brassKeyTaken}))
                return;
            // Still drawn beneath, frozen on its frame.
            withKey->pause();
            withoutKey->alpha = 1;
            withoutKey->play();
        });
    }

private:
    static std::vector<eng::SpriteSequence> running() {
        return {{.name = "normal", .start = 1, .count = 4, .time = 700}};
    }
};

// ==== The painting nook =========================================================================

namespace painting {
constexpr Spot kNook{480, 300, 420, 320}, kOverlayInNook{480, 310, 260, 200};
constexpr double kLayMs = 400;
}  // namespace painting

// The overlay must lie over the painting before it can be taken; that it lies there is this
// visit's alone.
class PaintingNook : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_intro2painting";
    explicit PaintingNook(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        using namespace painting;
        const bool open = slotTrue(slot::crateOpened), taken = slotTrue(slot::overlayTaken);
        addBackground();
        addPicture("nook", "vh_closeup_intro2painting_nook.jpg", kNook, open);
        inNook_ = addPicture("overlay1", "vh_closeup_intro2painting_overlay1.jpg", kOverlayInNook, open && !taken);
        laid_ = addPicture("overlay2", "vh_closeup_intro2painting_overlay2.jpg", kWholeView, false);
        addSpot("hotspot", kCloseUpSpot, [this] { tap(); });
    }

private:
    void tap() {
        if (!slotTrue(slot::crateOpened)) {
            popText(row::paintingClosed);
        } else if (slotTrue(slot::overlayTaken)) {
            return;
        } else if (!overlayLaid_) {
            playSFX("sfx_vh_overlay");
            // A tap during the fade starts it again; only the last fade's end counts.
            shell().engine.transitions().cancel(laying_);
            laying_ = fadeTo(laid_, 1, painting::kLayMs, 0, [this] { overlayLaid_ = true; });
        } else if (takeStep({.item = item::transparentOverlay,
                             .slot = slot::overlayTaken,
                             .hint = hint::takeOverlay,
                             .picture = laid_,
                             .message = row::overlayTaken})) {
            inNook_->alpha = 0;
        }
    }

    eng::Image* inNook_ = nullptr;
    eng::Image* laid_ = nullptr;
    eng::TransitionHandle laying_ = 0;
    bool overlayLaid_ = false;
};

// ==== The kiln ==================================================================================

class Kiln : public ItemCloseUp {
public:
    static constexpr const char* kName = "vh_closeup_kiln";
    explicit Kiln(shell::Shell& sh) : ItemCloseUp(sh, kName) {
        addBackground();
        eng::Image* casting = addPicture("key", "vh_closeup_kiln_key.jpg", {480, 360, 300, 200},
                                         slotTrue(slot::castingReady) && !slotTrue(slot::castingTaken));
        addSpot("hotspot", kCloseUpSpot, [this, casting] {
            if (slotTrue(slot::castingTaken)) return;
            if (!slotTrue(slot::castingReady)) {
                popText(row::kilnEmpty);
                return;
            }
            takeStep({.item = item::silverCasting,
                      .slot = slot::castingTaken,
                      .hint = hint::takeSilverCasting,
                      .picture = casting,
                      .message = row::castingTaken});
        });
    }
};

}  // namespace

void registerTakeCloseUps(shell::SceneRegistry& registry) {
    for (const PlainTake& t : plainTakes())
        registry.add(t.scene, shell::SceneRole::CloseUp, "vh", [&t](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
            return std::make_unique<PlainTakeCloseUp>(sh, t);
        });
    addCloseUp<LakeWater>(registry);
    addCloseUp<Fountain>(registry);
    addCloseUp<PaintingNook>(registry);
    addCloseUp<Kiln>(registry);
}

}  // namespace vh
