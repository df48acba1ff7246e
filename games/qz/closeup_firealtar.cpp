// The fire altar of the altar room: the bowl lit with the flints and fed the four season flowers
// in their order, each changing the flame, and the opened altar with the trowel and the fourth
// broken tile.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/qz/closeup_firealtar.h"

#include "core/audio.h"
#include "core/engine.h"
#include "core/particles.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Runs a fire through saved stages 0 to 5 and then shows what it opens. At stage 0 a tap on the
// bowl with the flints lights it; from there a tap with the expected item uses it up, saves the
// next stage and changes the flame. Stage 5 also sets the slot handed to the second scene's
// reveal, and the first scene leaves for it after a shake. There the doors slide apart, baring two
// things to take.
constexpr int bowlUnlit = 119, wrongOffering = 120, altarCarving = 113, trowelTaken = 121, tileTaken = 130;
}  // namespace row

constexpr const char* kSmoke = "SmokeEmitter2";
// The stage counts what has gone into the bowl: 0 is unlit, 1 lit, and four flowers bring it to 5,
// where feeding ends.
constexpr int kLastStage = 5;

// What each stage of the fire takes to reach the next: the flower, its hint and its sound.
struct Offering {
    int item, hint;
    const char* sound;
};
// Indexed by the stage it leads from (1 to 4).
constexpr std::array<Offering, 5> kOfferings = {{
    {item::flints, hint::lightAltar, "sfx_flints"},
    {item::redFlower, hint::addRedFlower, "sfx_driedflowers"},
    {item::orangeFlower, hint::addOrangeFlower, "sfx_driedflowers"},
    {item::blueFlower, hint::addBlueFlower, "sfx_driedflowers"},
    {item::pinkFlower, hint::addPinkFlower, "sfx_solvedrecipe_strap"},
}};

// ---- The altar with its bowl -------------------------------------------------------------

class Altar : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_altar";
    static constexpr double kFlameX = 500, kFlameY = 380, kFlareScale = 0.4, kFlareMs = 100;
    static constexpr double kOfferingX = 526, kOfferingY = 360;
    static constexpr double kLeaveAfterMs = 1000;

    // Its smoke is an emitter of the weather layer, so the layer stays shown here.
    explicit Altar(shell::Shell& sh) : QzCloseUp(sh, kName, CloseUpWeather::Shown) {
        addBackground();
        const int stage = fireStage();
        // The four pictures share one spot, and a rebuilt scene shows just the latest: stage 3
        // shows picture 2, stage 1 none. While the scene stays open, earlier ones remain shown
        // beneath the newer.
        for (int n = 1; n <= 4; ++n)
            offerings_[static_cast<size_t>(n - 1)] =
                addOverlay("closeup_altar_offering" + std::to_string(n),
                           "images_qz/potpourri" + std::to_string(n) + ".jpg", kOfferingX, kOfferingY,
                           stage == n + 1);

        flame_ = eng::newSprite(*this, fireSheet(), flameSequences(), kFlameX, kFlameY);
        flame_->name = "closeup_altar_flame";
        // Anchored at its foot, so flare stretches the flame upward from the bowl, not around its
        // middle.
        flame_->anchorY = 1;
        flame_->blendMode = eng::BlendMode::Add;
        flame_->alpha = 0;
        flame_->markOwnsEngineWork();

        addZoomSpot("closeup_altar_book", 180, 240, 240, 420, "closeup_book", 65);
        addZoomSpot("closeup_altar_recipe", 810, 420, 240, 140, "closeup_recipe");
        addFlavourHotspot("closeup_altar_upperright", 830, 170, 340, 340, row::altarCarving);
        addHotspot("closeup_altar_bowl", 512, 250, 300, 500, [this](eng::TouchEvent&) { feedAltarFire(); });
        addFlavourHotspot("closeup_altar_lowerleft", 220, 440, 160, 160, row::altarCarving);

        if (stage > 0) {
            showFlame(stage);
            startSmoke();
            shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
            playSFX("sfx_fire", -1);
        }
    }

    void cleanUp() override {
        // The particle system belongs to the engine, not to this scene, so the smoke has to be
        // stopped and cleared here. The stage is read afresh, which covers a fire lit during this
        // visit.
        if (fireStage() > 0) {
            eng::Particles& p = shell().engine.particles();
            p.stop(kSmoke);
            p.clear(kSmoke);
        }
        QzCloseUp::cleanUp();
    }

private:
    int fireStage() const { return static_cast<int>(slotNumber(slot::altarFireStage, 0)); }

    void addZoomSpot(const std::string& nm, double cx, double cy, double w, double h, const std::string& target,
                     double rotation = 0) {
        addHotspot(
            nm, cx, cy, w, h,
            [this, target, cx, cy](eng::TouchEvent&) {
                leave(target, "zoomAndFade", "", shell::EffectArgs::point(cx, cy));
            },
            rotation);
    }

    void startSmoke() {
        eng::Particles& p = shell().engine.particles();
        p.start(kSmoke);
        p.setAutoUpdate(true);
    }

    void showFlame(int stage) {
        flame_->alpha = 1;
        flame_->setSequence(flameSequenceOf(stage));
        flame_->play();
    }

    // Every change of the fire flares up the flame.
    void flare() {
        eng::Transitions& tr = shell().engine.transitions();
        // A flare still running is dropped first, or two tweens would write the same yScale.
        tr.cancel(flame_);
        flame_->yScale = kFlareScale;
        tr.to(flame_, {.time = kFlareMs, .yScale = 1});
    }

    // The last stage and the completion flag go into one save, so the opened altar finds its flag
    // once stage 5 is stored.
    void setStage(int stage) {
        setSlot(slot::altarFireStage, stage);
        if (stage == kLastStage) setSlot(slot::altarComplete, true);
        saveGameData();
    }

    void feedAltarFire() {
        const int stage = fireStage();
        if (stage <= 0) {
            light();
            return;
        }
        // The upper bound also keeps the lookup below in range: stages 1 to 4 read entries 1 to 4
        // of five.
        if (stage >= kLastStage || holdingNothing()) return;
        const Offering& next = kOfferings[static_cast<size_t>(stage)];
        // A lit bowl turns away anything out of order with its own words.
        if (!holding(next.item)) {
            popText(row::wrongOffering);
            return;
        }
        retireHint(next.hint);
        playSFX(next.sound);
        const bool last = stage + 1 == kLastStage;
        // Only the last flower takes the hold, since only that path reaches the release in
        // leaveForOpenAltar. The two must stay paired.
        if (last) holdBusy();
        offerings_[static_cast<size_t>(stage - 1)]->alpha = 1;
        // The slot is written in a callback, so the flame below uses the local stage + 1;
        // rereading the slot would depend on when the callback runs.
        useUpItem(next.item, [this, stage] { setStage(stage + 1); });
        showFlame(stage + 1);
        flare();
        if (last) leaveForOpenAltar();
    }

    // Takes the fire from stage 0 to 1. Empty hands get a text and a wrong item the stock refusal,
    // whereas a lit bowl ignores empty hands and has its own text for a wrong item.
    void light() {
        if (holdingNothing()) {
            popText(row::bowlUnlit);
            return;
        }
        if (!holding(item::flints)) {
            stockRefusal();
            return;
        }
        retireHint(hint::lightAltar);
        playSFX(kOfferings[0].sound);
        lowerInventory();
        startSmoke();
        setStage(1);
        showFlame(1);
        flare();
        shell().engine.audio().stop(kAmbientChannel);
        playSFX("sfx_fire", -1);
        // Still needed at the fire pit until the charcoal has been taken there.
        if (slotTrue(slot::charcoalTaken)) removeItem(item::flints);
    }

    // The success exit, sliding down into the opened altar.
    void leaveForOpenAltar() {
        startShake(1);
        after(kLeaveAfterMs, [this] {
            stopShake(false);
            releaseBusy();
            leave("closeup_altaropen", "slideDown");
        });
    }

    std::array<eng::Image*, 4> offerings_{};
    eng::Sprite* flame_ = nullptr;
};

// ---- The opened altar --------------------------------------------------------------------

class AltarOpen : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_altaropen";
    static constexpr double kDoorsDelayMs = 1000, kDoorsMs = 1500;

    explicit AltarOpen(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        trowel_ = pickUpImage("closeup_altaropen_trowel", "images_qz/altaropen_trowel.jpg", 322, 352,
                              !trowelTaken(), [this] { takeTrowel(); });
        tile_ = pickUpImage("closeup_altaropen_tile", "images_qz/altaropen_shard.jpg", 612, 400,
                            !slotTrue(slot::altarTileTaken), [this] { takeTile(); });
        // The doors are made only while the altar has not been opened, after the finds so that
        // they cover them. Otherwise both pointers stay null.
        if (!slotTrue(slot::altarOpened)) {
            eng::Group* doors = addMaskedGroup("closeup_altaropen_doors", "images_qz/altaropen_mask.jpg");
            door1_ = doorImage(*doors, "closeup_altaropen_door1", "images_qz/altaropen_door1.jpg", 342);
            door2_ = doorImage(*doors, "closeup_altaropen_door2", "images_qz/altaropen_door2.jpg", 628);
        }
        if (door1_ && door2_)
            startReveal({slot::altarComplete, slot::altarOpened, 0, true, 1}, [this] { openDoors(); });
    }

private:
    bool trowelTaken() const {
        // Only a stored boolean false means the trowel is still there. takeTrowel writes the
        // number 3, which is no boolean and so counts as taken.
        const shell::Value& v = game().gameData[slot::trowelTaken];
        return !(v.isBool() && !v.isTrue());
    }

    eng::Image* pickUpImage(const std::string& nm, const std::string& path, double x, double y, bool there,
                            std::function<void()> take) {
        eng::Image* img = addOverlay(nm, path, x, y, there, guarded(std::move(take)));
        // A hidden find takes no touches.
        img->isHitTestable = there;
        return img;
    }

    eng::Image* doorImage(eng::Group& doors, const std::string& nm, const std::string& path, double x) {
        return addImageIn(doors, nm, path, x, 340);
    }

    void openDoors() {
        eng::Transitions& tr = shell().engine.transitions();
        // Both doors wait 1000 ms and slide for 1500, from x 342 to 50 and from 628 to 900. They
        // finish together, so one callback, on the second, ends the reveal after 2500 ms.
        tr.to(door1_, {.time = kDoorsMs, .delay = kDoorsDelayMs, .easing = eng::easing::inOutQuad, .x = 50});
        eng::Tween apart{.time = kDoorsMs, .delay = kDoorsDelayMs, .easing = eng::easing::inOutQuad, .x = 900};
        apart.onComplete = [this] { endReveal(); };
        tr.to(door2_, std::move(apart));
    }

    void takeTrowel() {
        if (trowelTaken()) return;
        retireHint(hint::takeTrowel);
        // Picture and touches go before takeItem, because the slot is set in its callback and
        // until then the check above would let a second tap through.
        trowel_->alpha = 0;
        trowel_->isHitTestable = false;
        popText(row::trowelTaken);
        playSFX("sfx_takeitem");
        takeItem(item::trowel, [this] {
            setSlot(slot::trowelTaken, 3);
            saveGameData();
        });
    }

    void takeTile() {
        if (pickUp({item::brokenTile4, slot::altarTileTaken, hint::takeAltarTile, tile_, nullptr, row::tileTaken}))
            tile_->isHitTestable = false;
    }

    eng::Image* trowel_ = nullptr;
    eng::Image* tile_ = nullptr;
    eng::Image* door1_ = nullptr;
    eng::Image* door2_ = nullptr;
};

}  // namespace

std::shared_ptr<const eng::ImageSheet> fireSheet() {
    // A frame with its border takes 196 x 336, so 980 / 196 = 5 columns and 1344 / 336 = 4 rows
    // give the 20 frames.
    return std::make_shared<const eng::ImageSheet>("images_qz/imagesheet_fire.jpg", 194, 334, 20, 980, 1344, 1);
}

std::vector<eng::SpriteSequence> flameSequences() {
    // Frames count from 1, and each sequence takes one row of five: 1 to 5, 6 to 10, 11 to 15, 16
    // to 20. The names must match those flameSequenceOf returns.
    return {{"normal", 1, 5, {}, 450, 0, nullptr},
            {"blue", 6, 5, {}, 450, 0, nullptr},
            {"purple", 11, 5, {}, 450, 0, nullptr},
            {"green", 16, 5, {}, 450, 0, nullptr}};
}

// The default also catches 0 and anything out of range, so the caller gets a sequence that exists.
const char* flameSequenceOf(int stage) {
    switch (stage) {
    case 2: return "green";
    case 4: return "blue";
    case 5: return "purple";
    default: return "normal";
    }
}

void registerFireAltarCloseUp(shell::SceneRegistry& registry) {
    addCloseUp<Altar>(registry);
    addCloseUp<AltarOpen>(registry);
}

}  // namespace qz
