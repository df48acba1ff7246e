// The summit: the battle with the sorceress, fought with the magic ring. Two power tubes
// cracked lift the covers off five power balls, which burn in the order 2, 5, 3, 4, 1; a wrong
// ball, or the ring on her before she has fallen, repowers her and restores every burnt ball.
// Once all five burn she falls, and the ring on her whites out into the ending. Only the two
// cracked tubes are saved; the balls start afresh on every visit.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/easing.h"
#include "core/engine.h"
#include "core/transition.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int sorceressEmpty = 168, tubeEmpty = 169, ballsCovered = 170;
}  // namespace row

// Balls are numbered from 1, from left to right, so arrays indexed by ball use ball - 1. This
// array is indexed by tap instead: the third tap must be kOrder[2], which is ball 3.
constexpr std::array<int, 5> kOrder = {2, 5, 3, 4, 1};
constexpr int kBalls = 5;

// The wrap height is the top plus two spans, 342 + 2 * 256 = 854, so it must change along with
// kLavaTopY or kLavaSpan.
constexpr double kLavaW = 1136, kLavaH = 256, kLavaTopY = 342, kLavaSpan = 256, kLavaWrapY = 854,
                 kLavaSpeed = 0.2;
constexpr Spot kCovers{480, 230, 620, 200};
constexpr double kCoversUpY = 20, kCoversWiden = 1.5;
constexpr double kGlintFromX = 260, kGlintToX = 380, kGlintTurn = -20, kGlintAlpha = 0.5;
constexpr Spot kGlint{kGlintFromX, 230, 60, 200};
constexpr Spot kBrokenLeft{190, 370, 150, 320}, kBrokenRight{770, 370, 150, 320};
constexpr Spot kPose{480, 440, 300, 400};
constexpr Spot kBall[kBalls] = {{300, 250, 90, 90}, {390, 200, 90, 90}, {480, 170, 90, 90},
                                {570, 200, 90, 90}, {660, 250, 90, 90}};
constexpr Spot kForceField{480, 440, 520, 520};
constexpr Spot kLeftTube{190, 370, 130, 300}, kRightTube{770, 370, 130, 300}, kSorceress{480, 460, 240, 340};

// Saved tube slots decide how a visit starts, while the current try lives in entry_, burntFlag_
// and count_, which have to change together. Taps arrive through tapBall and castRingAtSorceress,
// and both can end in repowerSorceress, which brings the pictures back in line with a cleared try.
class Summit : public VhLocation {
public:
    static constexpr const char* kName = "vh_mountain4";
    explicit Summit(shell::Shell& sh) : VhLocation(sh, kName) {
        const bool met = slotTrue(slot::sorceressMet);
        addBackground();
        eng::Group* lava = addMaskedLayer("lavalayer", "vh_mountain4_lavamask.jpg");
        for (int i = 0; i < 2; ++i) {
            lava_[i] = addPicture("lava" + std::to_string(i + 1), "vh_mountain3_lava.jpg",
                                  {kStageCX, kLavaTopY + kLavaSpan * i, kLavaW, kLavaH}, true, lava);
            lava_[i]->blendMode = eng::BlendMode::Add;
        }
        eng::Group* cover = addMaskedLayer("coverlayer", "vh_mountain4_covermask.jpg");
        // Driven by the same test that guards the balls, so a visit after both tubes are cracked
        // starts with the covers gone and no lift to play.
        covers_ = addPicture("covers", "vh_mountain4_covers.png", kCovers, !bothCracked(), cover);
        glint_ = addPicture("glint", "vh_mountain4_glint.png", kGlint, true, cover);
        glint_->rotation = kGlintTurn;
        glint_->alpha = kGlintAlpha;
        brokenLeft_ = addPicture("brokenleft", "vh_mountain4_brokenleft.jpg", kBrokenLeft, slotTrue(slot::leftTubeBroken));
        brokenRight_ =
            addPicture("brokenright", "vh_mountain4_brokenright.jpg", kBrokenRight, slotTrue(slot::rightTubeBroken));
        standing_ = addPicture("standing", "vh_mountain4_standing.png", kPose);
        cower_ = addPicture("cower", "vh_mountain4_cower.jpg", kPose, false);
        armsOut_ = addPicture("armsout", "vh_mountain4_armsout.jpg", kPose, false);
        crouching_ = addPicture("crouching", "vh_mountain4_crouching.jpg", kPose, false);
        fallen_ = addPicture("fallen", "vh_mountain4_fallen.jpg", kPose, false);
        eng::Group* burntLayer = addLayer("burntlayer");
        for (int b = 1; b <= kBalls; ++b)
            burnt_[b - 1] = addPicture("burnt" + std::to_string(b), "vh_mountain4_burnt" + std::to_string(b) + ".jpg",
                                       kBall[b - 1], false, burntLayer);
        lightning_ = addPicture("lightning", "vh_mountain4_lightning.jpg", kWholeView, false);
        forceField_ = addPicture("forcefield", "vh_mountain4_forcefield.png", kForceField, false);
        white_ = eng::newRect(*this, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
        white_->name = named("white");
        white_->alpha = 0;
        finalWhite_ = addPicture("finalwhite", "vh_mountain4_finalwhite.png", kWholeView, false);

        addSpot("lefttube", kLeftTube,
                [this] { crackPowerTube(slot::leftTubeBroken, slot::rightTubeBroken, brokenLeft_); });
        addSpot("righttube", kRightTube,
                [this] { crackPowerTube(slot::rightTubeBroken, slot::leftTubeBroken, brokenRight_); });
        addSpot("sorceress", kSorceress, [this] { castRingAtSorceress(); });
        // b is captured by value and counts from 1, which is what tapBall expects.
        for (int b = 1; b <= kBalls; ++b)
            addSpot("ball" + std::to_string(b), kBall[b - 1], [this, b] { tapBall(b); });

        if (!met) {
            // The first visit: any tap opens her talk, over the lava field's loop still playing.
            addStoppingSpot("talkscreen", kWholeView, [this] {
                // With no close-up registered the tap does nothing, and the loop sound is left
                // playing.
                if (!shell().registry.has("vh_closeup_sorceress")) return;
                fadeLoopSound();
                talkTo("vh_closeup_sorceress", {kStageCX, kStageCY});
            });
        } else {
            startLoopSound("sfx_vh_lava");
            everyFrame([this] { animateLava(); });
            // On a return visit the covers are already off, so the glint starts from here; when
            // the second tube is cracked during a visit, liftTubeCovers starts it.
            if (bothCracked()) sweepGlint(1000);
        }
        finishBuild();
    }

    int burntCount() const { return count_; }
    bool fallen() const { return fallenShown_; }

private:
    // Reads the slots afresh on each call, so the answer changes as soon as the second tube's slot
    // is set, without a flag to keep in step.
    bool bothCracked() const { return slotTrue(slot::leftTubeBroken) && slotTrue(slot::rightTubeBroken); }

    void animateLava() {
        for (eng::Image* l : lava_) {
            l->y += kLavaSpeed;
            // The strips start at 342 and 598. After about 1280 frames the lower one passes 854
            // and returns to 342, just as the other nears 598, so they stay about one span apart
            // and the flow shows no gap.
            if (l->y > kLavaWrapY) l->y = kLavaTopY;
        }
    }

    // ---- Tubes and covers -----------------------------------------------------------------
    void crackPowerTube(int mine, int other, eng::Image* broken) {
        // A tube already cracked ignores taps, so its step and the lifting of the covers cannot
        // run twice.
        if (slotTrue(mine)) return;
        // With the second tube the covers lift: that step's hint goes on file before the tube.
        const bool second = slotTrue(other);
        Use crack;
        crack.item = item::magicRing;
        crack.slot = mine;
        crack.hint = second ? hint::crackPowerTubes : 0;
        // The ring is still needed after this step, for the balls and for the sorceress.
        crack.keep = true;
        crack.sound = "sfx_vh_crack_powertubes";
        crack.then = [this, broken, second] {
            broken->alpha = 1;
            if (second) liftTubeCovers();
        };
        useStep(row::tubeEmpty, crack);
    }

    // The hold and the shake last as long as the 1500 ms lift, and the tween's callback ends both.
    // Standing stays at full alpha beneath the cower pose throughout, so fading cower out
    // afterwards is enough to show her upright again.
    void liftTubeCovers() {
        Hold h = hold();
        startShake();
        eng::Tween lift;
        lift.time = 1500;
        lift.y = kCoversUpY;
        lift.xScale = kCoversWiden;
        lift.onComplete = [this, h]() mutable {
            h.release();
            stopShake();
            poseFade(cower_, 0);
            sweepGlint(1000);
        };
        tween(covers_, lift);
        poseFade(cower_, 1);
    }

    // A pass of the glint toward the first ball of the order, again and again until that ball
    // burns; once stopped nothing restarts it this visit.
    void sweepGlint(double pause) {
        // Each pass queues the next from its own callback: 1000 ms of movement, then a 4000 ms
        // pause. The test comes at the end of a pass, so a first ball burnt during the pause still
        // sees one more sweep.
        eng::Tween pass;
        pass.delay = pause;
        pass.time = 1000;
        pass.easing = eng::easing::inOutQuad;
        pass.x = kGlintToX;
        pass.onComplete = [this] {
            if (!bothCracked() || burnt(kOrder[0])) return;
            glint_->x = kGlintFromX;
            sweepGlint(4000);
        };
        tween(glint_, pass);
    }

    // ---- Balls ----------------------------------------------------------------------------
    bool burnt(int ball) const { return burntFlag_[ball - 1]; }

    // The order of the tests picks the answer: covered balls give their message whatever is in
    // hand, then anything but the ring is refused, and only then does the tap count towards the
    // order.
    void tapBall(int ball) {
        if (!bothCracked()) {
            popText(row::ballsCovered);
            return;
        }
        if (!holding(item::magicRing)) {
            stockRefusal();
            return;
        }
        // Tapping a burnt ball again is not a mistake and costs nothing. After the fifth burn
        // every flag is set, so later taps stop here and the entry grows no further.
        if (burntFlag_[ball - 1]) return;
        entry_.push_back(ball);
        checkPowerBallOrder();
    }

    // Comparing the newest tap is enough, because earlier ones passed the same test. After 2, 5 a
    // tap on 3 matches kOrder[2], sets burntFlag_[2] and makes count_ 3; after 2 alone, a tap on 3
    // meets kOrder[1], which is 5, and fails. The size test comes first to keep the index inside
    // kOrder.
    void checkPowerBallOrder() {
        const size_t n = entry_.size();
        if (n <= kOrder.size() && entry_[n - 1] == kOrder[n - 1]) {
            const int ball = entry_[n - 1];
            burntFlag_[ball - 1] = true;
            burnt_[ball - 1]->alpha = 1;
            ++count_;
            // Her pose changes on the first, third and fifth burn; the second and fourth add only
            // a sound. The default case is the fifth.
            switch (count_) {
            case 1:
                playSFX("sfx_vh_explode_powerball1_2");
                poseFade(standing_, 0);
                poseFade(cower_, 1);
                break;
            case 2:
                playSFX("sfx_vh_explode_powerball1_2");
                break;
            case 3:
                playSFX("sfx_vh_explode_powerball3_4");
                poseFade(cower_, 0);
                poseFade(crouching_, 1);
                break;
            case 4:
                playSFX("sfx_vh_explode_powerball3_4");
                break;
            default:
                retireHint(hint::burnPowerBalls);
                playSFX("sfx_vh_explode_powerball5");
                poseFade(crouching_, 0);
                poseFade(fallen_, 1);
                // Set at once, without waiting for the 200 ms fades, so the next cast of the ring
                // on her already takes the whiteOut branch.
                fallenShown_ = true;
                break;
            }
            return;
        }
        // The ball just tapped is not kept: the next try starts again with the first of the order.
        emptyEntry();
        // The hold is taken here because repowerSorceress releases the one it is given;
        // raiseForceField passes on its own instead.
        repowerSorceress(hold());
    }

    // Clears the state of the try but not the burnt pictures, which repowerSorceress fades out.
    // Were count_ left behind, the next correct ball would pick the wrong pose and sound.
    void emptyEntry() {
        entry_.clear();
        count_ = 0;
        burntFlag_.fill(false);
    }

    // ---- The sorceress --------------------------------------------------------------------
    void castRingAtSorceress() {
        if (holdingNothing()) {
            popText(row::sorceressEmpty);
        } else if (!holding(item::magicRing)) {
            stockRefusal();
        } else if (fallenShown_) {
            whiteOut();
        } else {
            raiseForceField();
        }
    }

    // Poses standing, cower, crouching, fallen; a repower or the force field puts the standing
    // one back, so the fades of the burns still under way are stopped first.
    void poseFade(eng::Image* pose, double alpha) { poseFades_.push_back(fadeTo(pose, alpha, 200)); }
    // Cancelling has to come before the alphas are set, or a fade still running would overwrite
    // them. fallen_ needs no reset, since once she has fallen neither the balls nor the ring lead
    // here.
    void standUp() {
        for (eng::TransitionHandle t : poseFades_) shell().engine.transitions().cancel(t);
        poseFades_.clear();
        cower_->alpha = crouching_->alpha = 0;
        standing_->alpha = 1;
    }

    // The fades run on one timeline through their delays: arms out by 200 ms, lightning in and
    // balls restored from 400, lightning out from 1500 to 1900, arms back by 2100. The last one
    // releases the hold and stops the shake, so a longer step means moving those after it.
    void repowerSorceress(Hold h) {
        playSFX("sfx_vh_sorceress_repower");
        startShake();
        standUp();
        fadeTo(armsOut_, 1, 200);
        fadeTo(lightning_, 1, 200, 400);
        for (eng::Image* b : burnt_) fadeTo(b, 0, 500, 400);
        fadeTo(lightning_, 0, 400, 1500);
        fadeTo(armsOut_, 0, 200, 1900, [this, h]() mutable {
            h.release();
            stopShake();
        });
    }

    void raiseForceField() {
        Hold h = hold();
        playSFX("sfx_vh_sorceress_forcefield");
        standUp();
        fadeTo(armsOut_, 1, 200);
        // An earlier cast leaves the field at full size, so it is shrunk again here for the growth
        // to show.
        forceField_->xScale = forceField_->yScale = 0.5;
        forceField_->alpha = 0;
        eng::Tween grow;
        grow.time = 1500;
        grow.easing = eng::easing::outElastic;
        grow.xScale = grow.yScale = 1;
        grow.alpha = 1;
        grow.onComplete = [this, h]() mutable {
            // With nothing burnt there is nothing to restore, so the scene is freed and the field
            // just fades. Otherwise the try is cleared and the same hold is carried through the
            // 400 ms fade into the repower, leaving no gap between the two.
            if (count_ == 0) {
                h.release();
                fadeTo(armsOut_, 0, 200);
                fadeTo(forceField_, 0, 400);
                return;
            }
            emptyEntry();
            fadeTo(forceField_, 0, 400, 0, [this, h] { repowerSorceress(h); });
        };
        tween(forceField_, grow);
    }

    void whiteOut() {
        Hold h = hold();
        shell().hud().changeHUDfromGameToMenu();
        playSFX("sfx_vh_travel_portal");
        fadeTo(finalWhite_, 1, 1000);
        // Starts 200 ms before finalWhite_ is fully in, so the two overlap, and the scene changes
        // at 1800 ms.
        fadeTo(white_, 1, 1000, 800, [this, h]() mutable {
            h.release();
            goTo("vh_ending", {kStageCX, kStageCY}, Leave::FadeLoopSound);
        });
    }

    eng::Image* lava_[2] = {};
    eng::Image* covers_ = nullptr;
    eng::Image* glint_ = nullptr;
    eng::Image* brokenLeft_ = nullptr;
    eng::Image* brokenRight_ = nullptr;
    eng::Image* standing_ = nullptr;
    eng::Image* cower_ = nullptr;
    eng::Image* armsOut_ = nullptr;
    eng::Image* crouching_ = nullptr;
    eng::Image* fallen_ = nullptr;
    std::array<eng::Image*, kBalls> burnt_ = {};
    eng::Image* lightning_ = nullptr;
    eng::Image* forceField_ = nullptr;
    eng::RectShape* white_ = nullptr;
    eng::Image* finalWhite_ = nullptr;

    // Balls tapped in the current try. After a correct tap its size equals count_; a wrong one
    // empties it.
    std::vector<int> entry_;
    std::array<bool, kBalls> burntFlag_ = {};
    int count_ = 0;
    bool fallenShown_ = false;
    // Handles of the pose fades since she last stood up, finished ones included, kept so that
    // standUp can cancel them.
    std::vector<eng::TransitionHandle> poseFades_;
};

}  // namespace

// Summit sits in the unnamed namespace, so other files reach it through this function.
void registerSummit(shell::SceneRegistry& registry) { addLocation<Summit>(registry); }

}  // namespace vh
