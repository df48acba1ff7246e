/*
 * Builds the study from the saved slots and answers its touches, so a room entered again looks as
 * it was left. The scales are the hinge: once the weight lies on them, touchScales levels the beam
 * and pans and slides the painting off the safe, and touchPainting then leads to the safe. That
 * animation runs between takeHold and releaseHold. The two doors and the key on the desk work on
 * their own slots, independent of the scales.
 */
#include "core/engine.h"
#include "core/transition.h"
#include "games/wx/room_study.h"
#include "shell/shell.h"

namespace wx {

namespace {
constexpr int kEdgeOfPaper = 24, kTakeGoldenKey = 84, kOldScales = 85, kColleague = 110;
constexpr double kTiltedBeam = 20;  // degrees, clockwise: the right pan hangs lower
// Both pans rest here once the weight is on. Before that the right pan hangs 22 lower, at 424, and
// the left one 16 higher, at 386. The constructor and touchScales share the value, so a rebuilt
// room matches the animation's end.
constexpr double kLevelPanY = 402;
}  // namespace

Study::Study(shell::Shell& sh) : HoldingRoom(sh, "study") {
    addBackground();
    const bool weighed = slotTrue(slot::weightOnScales);
    // The painting slides out of its group's mask and so bares the safe in the background.
    eng::Group* wall = eng::newGroup(*this);
    wall->name = "study_wall";
    wall->setMask(eng::newMask(shell().engine, "images_wx/study_paintingmask.jpg", kBackgroundW, kBackgroundH));
    wall->maskX = kStageCX;
    wall->maskY = kStageCY;
    painting_ = eng::newImage(*wall, "images_wx/painting.png", 580, 192);
    painting_->name = "study_painting";
    // A room built after the weighing hides the painting by alpha and leaves it at y 192; only the
    // live animation moves it to 488.
    painting_->alpha = weighed ? 0 : 1;

    key_ = addOverlay("study_key", "images_wx/keyondesk.jpg", 452, 456, !slotTrue(slot::deskGoldenKeyTaken),
                      [this](eng::TouchEvent& e) {
                          if (acts(e)) touchKey();
                          return false;
                      });
    hallDoor_ = eng::newImageRect(*this, "images_wx/opendoorinstudy.jpg", 494, 726, 6, 320);
    hallDoor_->name = "study_halldoor";
    hallDoor_->alpha = slotTrue(slot::studyDoorOpen) ? 1 : 0;
    // While the door is shut its picture has alpha 0, yet it must receive the tap that opens it.
    hallDoor_->isHitTestable = true;
    hallDoor_->onTouch = [this](eng::TouchEvent& e) {
        if (acts(e)) touchHallDoor();
        return false;
    };
    rightPan_ = addOverlay("study_rightpan", "images_wx/scale2.png", weighed ? 710 : 702, weighed ? kLevelPanY : 424,
                           true);
    // The left pan has two pictures at 598, 386, of which one shows, so touchScales can swap them
    // in place before the loaded one sinks to 596, 402.
    emptyPan_ = addOverlay("study_leftpan", "images_wx/scale1.png", 598, 386, !weighed);
    weightPan_ = addOverlay("study_weightpan", "images_wx/scale2.png", weighed ? 596 : 598,
                            weighed ? kLevelPanY : 386, weighed);
    beam_ = addOverlay("study_beam", "images_wx/scalearm.png", 650, 346, true);
    beam_->rotation = weighed ? 0 : kTiltedBeam;
    addOverlay("study_secretdoor", "images_wx/secretdoorclosed.jpg", 861, 373, !slotTrue(slot::studySecretDoorOpen),
               [this](eng::TouchEvent& e) {
                   if (acts(e)) touchSecretDoor();
                   return false;
               });
    addSlotOverlay("study_safe", "images_wx/smallsafe2.jpg", 608, 202, slot::wallSafeOpen);
    // The spot does not move with the painting, so after the slide the same area leads to the
    // safe.
    addHotspot("study_painting_spot", 580, 192, 260, 204, [this](eng::TouchEvent&) { touchPainting(); });
    addHotspot("study_scales", 648, 408, 200, 200, [this](eng::TouchEvent&) { touchScales(); });
    // Claims what it acts on, so the secret door beneath stays still within its area.
    eng::RectShape* top = makeSpot("study_doorway_top", 868, 70, 200, 200, 0);
    top->onTouch = [this](eng::TouchEvent& e) {
        // A refused touch passes on unclaimed. An accepted one is claimed even while the secret
        // door is shut, when no message shows.
        if (!acts(e)) return false;
        if (slotTrue(slot::studySecretDoorOpen)) popText(kEdgeOfPaper);
        return true;
    };
    addExit("study_hidden", 330, 110, 120, 120, "wx_closeup_easteregg", "fade");
    // No back strip: the hall door and the secret door are the ways out.
    recordMapCell(34);
}

void Study::touchScales() {
    if (slotTrue(slot::weightOnScales)) return;
    Use u;
    u.item = item::fiveOunceWeight;
    u.hint = hint::weightOnScales;
    u.slot = slot::weightOnScales;
    u.sound = "sfx_wrench";
    u.animate = [this] {
        // The hold lasts 3000 ms, until the painting's slide completes: a delay of 1500 plus a
        // time of 1500.
        takeHold();
        emptyPan_->alpha = 0;
        weightPan_->alpha = 1;
        eng::Engine& en = shell().engine;
        // Timed to the start of the painting's slide.
        en.timers().after(1500, [this] { playSFX("sfx_birddoor"); }, this);
        eng::Tween right;
        right.time = 2000;
        right.x = 710;
        right.y = kLevelPanY;
        right.easing = eng::easing::outQuad;
        en.transitions().to(rightPan_, std::move(right));
        eng::Tween left;
        left.time = 1500;
        left.x = 596;
        left.y = kLevelPanY;
        left.easing = eng::easing::inOutQuad;
        en.transitions().to(weightPan_, std::move(left));
        eng::Tween level;
        level.time = 1500;
        level.rotation = 0;
        level.easing = eng::easing::inOutQuad;
        en.transitions().to(beam_, std::move(level));
        eng::Tween slide;
        slide.delay = 1500;
        slide.time = 1500;
        slide.y = 488;
        slide.onComplete = [this] { releaseHold(); };
        en.transitions().to(painting_, std::move(slide));
    };
    use(Lock{kOldScales, "", false, 0}, u);
}

void Study::touchPainting() {
    if (!slotTrue(slot::weightOnScales)) {
        popText(kColleague);
        return;
    }
    leave(slotTrue(slot::wallSafeOpen) ? "closeup_insidesafe" : "closeup_safe", "fade");
}

void Study::touchKey() {
    Take t;
    t.item = item::goldenKey;
    t.takenSlot = slot::deskGoldenKeyTaken;
    t.hint = hint::takeGoldenKey;
    t.message = kTakeGoldenKey;
    t.picture = key_;
    take(t);
}

void Study::touchHallDoor() {
    if (slotTrue(slot::studyDoorOpen)) {
        leave("aroundcorner", "fade");
        return;
    }
    retireHint(hint::openStudyDoor);
    playSFX("sfx_halldoor");
    hallDoor_->alpha = 1;
    // The slot is set before saving, so the saved game has the door open.
    setSlot(slot::studyDoorOpen, true);
    saveGameData();
}

void Study::touchSecretDoor() {
    leave(slotTrue(slot::studySecretDoorOpen) ? "secretpassage" : "closeup_poster", "fade");
}

}  // namespace wx
