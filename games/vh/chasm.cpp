// The chasm past the portal plaza: the second shrine beside a gap, under a drifting cloud and a
// band of mist. Once orb 2 sits on the shrine the orb rises and ten glowing steps light over
// the gap, nearest first; from then on they lead across to the bell tower, and the first
// crossing raises the music to its third stage. The nook hands out the strange key.
#include <array>
#include <memory>
#include <string>

#include "core/easing.h"
#include "core/engine.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

namespace row {
constexpr int stepsUnlit = 92;
}  // namespace row

constexpr int kSteps = 10;
constexpr Spot kCloud{kStageCX, 150, 1024, 364}, kMist{kStageCX, 450, 1440, 200};
constexpr double kCloudStep = 0.2, kCloudWrap = 1648, kCloudRestart = -512;
constexpr double kMistStep = 0.8, kMistWrap = 1300, kMistRestart = 0;
constexpr double kOrbLowY = 400, kOrbRise = 120, kOrbX = 330;
constexpr Spot kGlow2{kOrbX, kOrbLowY, 260, 260}, kGlow1{kOrbX, kOrbLowY, 200, 200}, kOrb{kOrbX, kOrbLowY, 110, 110};
constexpr Spot kSymbols{kOrbX, 480, 200, 90}, kBlock{kOrbX, 560, 300, 140}, kKey{130, 450, 90, 60};
// Step 1 is the nearest: lower, larger and to the left; each farther one a little up and right.
constexpr Spot stepAt(int k) { return {560 + 34.0 * (k - 1), 540 - 30.0 * (k - 1), 150 - 8.0 * (k - 1), 44}; }
constexpr Spot kStepsSpot{700, 400, 360, 320}, kShrine{kOrbX, 430, 200, 220}, kNook{130, 450, 140, 110};

class Chasm : public VhLocation {
public:
    static constexpr const char* kName = "vh_chasm";
    explicit Chasm(shell::Shell& sh) : VhLocation(sh, kName) {
        const bool placed = slotTrue(slot::shrine2OrbPlaced), lit = placed && slotTrue(slot::chasmStepsShown);
        addBackground();
        cloud_ = addPicture("cloud", "vh_shrine1_cloud1.png", kCloud, true,
                            addMaskedLayer("cloudlayer", "vh_chasm_cloudmask.jpg"));
        mist_ = addPicture("mist", "vh_chasm_mist.png", kMist, true, addMaskedLayer("mistlayer", "vh_chasm_mistmask.jpg"));
        eng::Group* orb = addLayer("orbgroup");
        glow2_ = addPicture("orbglow2", "vh_shrine1_orbglow2.png", kGlow2, lit, orb);
        glow1_ = addPicture("orbglow1", "vh_shrine1_orbglow1.png", kGlow1, lit, orb);
        orb_ = addPicture("orb", "vh_shrine1_orb.png", kOrb, placed, orb);
        if (lit)
            for (eng::Image* p : {glow2_, glow1_, orb_}) p->y = kOrbLowY - kOrbRise;
        for (int k = kSteps; k >= 1; --k) {
            const std::string n = std::to_string(k);
            flash_[k - 1] = addPicture("white" + n, "vh_chasm_white" + n + ".png", stepAt(k), false);
            step_[k - 1] = addPicture("step" + n, "vh_chasm_step" + n + ".png", stepAt(k), lit);
        }
        symbols_ = addPicture("symbols", "vh_chasm_symbols.jpg", kSymbols, lit);
        addPicture("block", "vh_chasm_block.png", kBlock);
        addPicture("key", "vh_chasm_key.jpg", kKey, !slotTrue(slot::strangeKeyTaken));

        addSpot("steps", kStepsSpot, [this] { cross(); });
        addExit("shrine", kShrine, "vh_closeup_shrine2", [this] { return !slotTrue(slot::shrine2OrbPlaced); });
        addExit("nook", kNook, "vh_closeup_chasmnook", [this] { return !slotTrue(slot::strangeKeyTaken); });
        addBackStrip("vh_diablo");

        everyFrame([this] {
            driftAndWrap(*cloud_, kCloudStep, kCloudWrap, kCloudRestart);
            driftAndWrap(*mist_, kMistStep, kMistWrap, kMistRestart);
        });
        if (placed) {
            // Turning from the build, also while the glows still wait hidden for the reveal.
            spinOrbGlows(glow1_, glow2_);
            reveal(slot::shrine2OrbPlaced, slot::chasmStepsShown, 500, [this](Hold h) { raiseShrineOrb(h); });
        }
        finishBuild();
    }

private:
    // On orb 2 alone: a reveal cut short still leaves the way across open.
    void cross() {
        if (!slotTrue(slot::shrine2OrbPlaced)) {
            popText(row::stepsUnlit);
            return;
        }
        musicStageStep(3);
        goTo("vh_outside_belltower", kStepsSpot.centre());
    }

    void raiseShrineOrb(Hold h) {
        raiseOrb(orb_, glow1_, glow2_, symbols_, kOrbLowY - kOrbRise);
        for (int k = 1; k <= kSteps; ++k) {
            fadeTo(flash_[k - 1], 1, 200, 1800 + 100.0 * (k - 1));
            std::function<void()> done;
            if (k == kSteps)
                done = [this, h]() mutable {
                    h.release();
                    for (eng::Image* f : flash_) fadeTo(f, 0, 500);
                };
            fadeTo(step_[k - 1], 1, 400, 2000 + 100.0 * (k - 1), std::move(done));
        }
    }

    eng::Image* cloud_ = nullptr;
    eng::Image* mist_ = nullptr;
    eng::Image* glow1_ = nullptr;
    eng::Image* glow2_ = nullptr;
    eng::Image* orb_ = nullptr;
    eng::Image* symbols_ = nullptr;
    std::array<eng::Image*, kSteps> flash_{};
    std::array<eng::Image*, kSteps> step_{};
};

}  // namespace

void registerChasm(shell::SceneRegistry& registry) { addLocation<Chasm>(registry); }

}  // namespace vh
