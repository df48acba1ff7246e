/*
 * The tub moves through saved stages: drain plugged, tub filled, goldfish in the water. Each touch
 * handler reads those slots and the selected item to choose between a message and the next stage,
 * and a filled tub with the fish in it also refills the empty bowl. The faucet fills the tub only
 * when the drain is plugged. Once the fish is in, a frame listener steers it after an unseen
 * wandering target until the scene is cleaned up.
 */
#include "games/wx/closeup_tub.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/closeups.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
constexpr int drainOpen = 26, plugDrain = 27, drainsAway = 29, nowFull = 30, fishDownDrain = 31, fishIn = 32,
              tubEmptyForFish = 33, tubEmpty = 34, tubFull = 35, fillBowl = 36, bowlFull = 37, fishSwims = 38;
}  // namespace row

// Stretches a picture over the whole background area. Hidden layers are made too, with alpha 0, so
// that runWater has something to fade in.
eng::Image* fullSize(eng::Group& g, const std::string& name, const std::string& path, bool shown) {
    eng::Image* img = eng::newImageRect(g, path, kBackgroundW, kBackgroundH, kStageCX, kStageCY);
    img->name = name;
    img->alpha = shown ? 1 : 0;
    img->markOwnsEngineWork();
    return img;
}
}  // namespace

// Advances the swim by one frame. The target drifts and bounces inside its box; the fish bends its
// heading towards the target and moves on by a fixed length. Steps are counted per call, not by
// elapsed time, so the fish's pace follows the frame rate. Only the target is kept inside the box,
// not the fish.
void stepSwim(Swim& s, SwimTarget& t, double& fishX, double& fishY) {
    t.x += t.xspeed;
    t.y += t.yspeed;
    if (t.x < t.left) {
        // Put back on the edge before the speed is reversed, so the next step leads inwards. With
        // left at 100, x 102 and speed -5 would reach 97; it becomes 100 with speed 5.
        t.x = t.left;
        t.xspeed = -t.xspeed;
    }
    if (t.x > t.right) {
        t.x = t.right;
        t.xspeed = -t.xspeed;
    }
    if (t.y < t.top) {
        t.y = t.top;
        t.yspeed = -t.yspeed;
    }
    if (t.y > t.bottom) {
        t.y = t.bottom;
        t.yspeed = -t.yspeed;
    }

    const double dx = t.x - fishX, dy = t.y - fishY;
    s.distance = std::hypot(dx, dy);
    // Standing on the target gives no direction to pull in; the heading carries on as it was.
    if (s.distance > 0) {
        // Dividing by the distance makes the pull the same length, turnRate / 2, however far the
        // target is. For dx 30 and dy 40 the distance is 50, and the added vector is (0.6, 0.8)
        // times turnRate / 2.
        const double pull = s.turnRate / 2 / s.distance;
        s.moveX += dx * pull;
        s.moveY += dy * pull;
    }
    s.length = std::hypot(s.moveX, s.moveY);
    // A zero heading (only on the first frame, on the target) has no course to scale or face.
    if (!(s.length > 0)) return;
    // Scales the bent heading back to length speed, so the pull changes the course but never the
    // pace.
    s.moveX *= s.speed / s.length;
    s.moveY *= s.speed / s.length;
    fishX += s.moveX;
    fishY += s.moveY;
    // In degrees, with y growing downwards: 0 is a course to the right and 90 straight down.
    s.rotation = std::atan2(s.moveY, s.moveX) * 180 / std::numbers::pi;
}

TubCloseUp::TubCloseUp(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground("images_wx/tub_bg.jpg");
    stopper_ = addSlotOverlay("closeup_tub_stopper", "images_wx/stopperindrain.jpg", 268, 134, slot::drainPlugged,
                              [this](eng::TouchEvent& e) {
                                  if (acts(e)) touchDrain();
                                  return false;
                              });
    faucet_ = addOverlay("closeup_tub_faucet_on", "images_wx/faucet_on.png", 186, 104, false);
    // Creation order sets the layers: the water covers the stopper and faucet, the shadow and fish
    // lie on the water, and the foam lies over the fish.
    water_ = fullSize(*this, "closeup_tub_water", "images_wx/tub_full.jpg", slotTrue(slot::tubFilled));
    const bool fishIn = slotTrue(slot::goldfishInTub);
    shadow_ = addOverlay("closeup_tub_shadow", "images_wx/tubfish_shadow.png", 480, 398, false);
    shadow_->alpha = fishIn ? kShadowAlpha : 0;
    fish_ = addOverlay("closeup_tub_fish", "images_wx/tubfish.png", kFishX, kFishY, fishIn);
    foam_ = fullSize(*this, "closeup_tub_foam", "images_wx/tub_bubbles.png", slotTrue(slot::tubFilled));

    eng::Random& rnd = shell().engine.random();
    // A random start within the box makes the fish take a different course from visit to visit.
    target_.x = rnd.range(static_cast<int>(target_.left), static_cast<int>(target_.right));
    target_.y = rnd.range(static_cast<int>(target_.top), static_cast<int>(target_.bottom));
    // Mirrors the target's place on stage, but is invisible and takes no touches; the steering
    // uses target_, not this shape.
    targetSpot_ = eng::newRect(*this, target_.x, target_.y, 10, 10);
    targetSpot_->name = "closeup_tub_target";
    targetSpot_->alpha = 0;
    targetSpot_->isHitTestable = false;

    addHotspot("closeup_tub_tub", 740, 363, 800, 726, [this](eng::TouchEvent&) { touchTub(); });
    addHotspot("closeup_tub_faucet", 90, 120, 200, 200, [this](eng::TouchEvent&) { touchFaucet(); });

    if (fishIn) startSwim();
}

std::unique_ptr<shell::Scene> TubCloseUp::make(shell::Shell& sh) { return std::make_unique<TubCloseUp>(sh); }

// Stops the per-frame calls when the scene goes. The id is zero if the fish never swam, and is
// zeroed here so that a second call removes nothing.
void TubCloseUp::cleanUp() {
    WxScene::cleanUp();
    if (swimListener_) {
        shell().engine.frameListeners().remove(swimListener_);
        swimListener_ = 0;
    }
}

// Having an id is not enough: the listener must also still be active in the engine's list.
bool TubCloseUp::swimming() const {
    return swimListener_ != 0 && shell().engine.frameListeners().isActive(swimListener_);
}

// ---- Faucet --------------------------------------------------------------------------------

void TubCloseUp::touchFaucet() {
    if (slotTrue(slot::tubFilled)) {
        popText(row::tubFull);
        return;
    }
    const bool plugged = slotTrue(slot::drainPlugged);
    holdBusy();
    if (plugged) retireHint(hint::fillTub);
    playSFX("sfx_faucet");
    // Only a plugged drain changes the saved state, and it is saved before the water is seen to
    // rise. With the drain open the water runs just the same, but no slot is set.
    if (plugged) {
        setSlot(slot::tubFilled, true);
        saveGameData();
    }
    runWater(plugged);
}

// The caller must hold the scene busy first; the hold is released here when the faucet has faded
// out, and the closing message follows.
void TubCloseUp::runWater(bool fills) {
    eng::Transitions& tr = shell().engine.transitions();
    eng::Tween on;
    on.time = kFaucetFadeMs;
    on.alpha = 1;
    tr.to(faucet_, std::move(on));
    eng::Tween off;
    // Both faucet fades are queued at once. The delay holds this one back, so the faucet stays on
    // in between.
    off.delay = kFaucetOffMs;
    off.time = kFaucetFadeMs;
    off.alpha = 0;
    off.onComplete = [this, fills] {
        releaseBusy();
        popText(fills ? row::nowFull : row::drainsAway);
    };
    tr.to(faucet_, std::move(off));
    if (!fills) return;
    for (eng::Image* layer : {water_, foam_}) {
        eng::Tween fill;
        fill.time = kFillMs;
        fill.alpha = 1;
        tr.to(layer, std::move(fill));
    }
}

// ---- Drain ---------------------------------------------------------------------------------

void TubCloseUp::touchDrain() {
    if (slotTrue(slot::drainPlugged)) {
        // The stopper stays in for good; only the fish has anything to say about it.
        if (slotTrue(slot::goldfishInTub)) popText(row::fishDownDrain);
        return;
    }
    // Checked ahead of the general item handling so that the fish gets its own warning at an open
    // drain.
    if (holding(item::goldfishBowl)) {
        popText(row::fishDownDrain);
        return;
    }
    Use stopper;
    stopper.item = item::drainStopper;
    stopper.hint = hint::plugDrain;
    stopper.slot = slot::drainPlugged;
    stopper.sound = "sfx_tokenslot";
    stopper.message = row::plugDrain;
    // Shows the stopper at once in this visit; on later visits its slot shows it.
    stopper.animate = [this] { stopper_->alpha = 1; };
    use(Lock{row::drainOpen, "", false, 0}, stopper);
}

// ---- Tub -----------------------------------------------------------------------------------

void TubCloseUp::touchTub() {
    // Three stages are handled in turn: tub not filled, filled without the fish, and filled with
    // it. Each returns before the next, so the bowl exchanges at the end can count on both water
    // and fish.
    const bool nothing = shell().state.currentInv.empty();
    if (!slotTrue(slot::tubFilled)) {
        if (nothing)
            popText(row::tubEmpty);
        else if (holding(item::goldfishBowl))
            popText(slotTrue(slot::drainPlugged) ? row::tubEmptyForFish : row::fishDownDrain);
        else
            stockRefusal();
        return;
    }
    const bool fishIn = slotTrue(slot::goldfishInTub);
    if (nothing) {
        popText(fishIn ? row::fishSwims : row::tubFull);
        return;
    }
    if (!fishIn) {
        if (holding(item::goldfishBowl))
            releaseFish();
        else
            stockRefusal();
        return;
    }
    if (holding(item::emptyBowl)) {
        // No slot changes: a bowl emptied at the fire can be filled here again.
        retireHintIfOpen(hint::fillEmptyBowl);
        popText(row::fillBowl);
        playSFX("sfx_fillbowl");
        replaceItem(item::emptyBowl, item::bowlOfWater);
    } else if (holding(item::bowlOfWater)) {
        popText(row::bowlFull);
    } else if (holding(item::goldfishBowl)) {
        // Only a release cut short between its two saves leaves the bowl held with the fish in:
        // it is emptied now, or the bowl of water (and with it the game's end) is out of reach.
        popText(row::fishIn);
        replaceItem(item::goldfishBowl, item::emptyBowl);
        lowerInventory();
    } else {
        stockRefusal();
    }
}

void TubCloseUp::releaseFish() {
    retireHint(hint::goldfishInTub);
    popText(row::fishIn);
    // Saved before the bowl is exchanged. In the other order, a cut between the two would leave an
    // empty bowl and no fish in the tub, a state that touchTub has no way to mend.
    setSlot(slot::goldfishInTub, true);
    saveGameData();
    playSFX("sfx_goldfishtub");
    replaceItem(item::goldfishBowl, item::emptyBowl);
    lowerInventory();
    shadow_->alpha = kShadowAlpha;
    fish_->alpha = 1;
    startSwim();
}

// ---- Swim ----------------------------------------------------------------------------------

void TubCloseUp::startSwim() {
    // A second listener would step the fish twice in each frame and double its pace.
    if (swimListener_) return;
    swimListener_ = shell().engine.frameListeners().add([this](const eng::FrameEvent&) { animateFish(); }, this);
}

// The fish picture itself stores the position, while swim_ keeps the heading between frames. The
// shadow takes the same rotation and a fixed offset, so it never drifts from the fish.
void TubCloseUp::animateFish() {
    double x = fish_->x, y = fish_->y;
    stepSwim(swim_, target_, x, y);
    fish_->x = x;
    fish_->y = y;
    fish_->rotation = swim_.rotation;
    shadow_->x = x + kShadowDX;
    shadow_->y = y + kShadowDY;
    shadow_->rotation = swim_.rotation;
    targetSpot_->x = target_.x;
    targetSpot_->y = target_.y;
}

void registerTubCloseUp(shell::SceneRegistry& registry) {
    registry.add(TubCloseUp::kName, shell::SceneRole::CloseUp, "wx", &TubCloseUp::make);
}

}  // namespace wx
