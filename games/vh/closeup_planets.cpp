// The planetarium's ring panel: three concentric rings turning by themselves, the outer and the
// inner clockwise, the middle one back. A tap stops a ring or starts it again; a ring stopped
// while all three stand inside their windows solves the panel, once the banner outside has given
// the planet code.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/audio.h"
#include "core/engine.h"
#include "games/vh/board.h"
#include "games/vh/closeup_planets.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

constexpr const char* kName = "vh_closeup_planetpuzzle";
constexpr int kRings = 3;
// Ring 1 is the outer ring; a tap within a disc reaches only the topmost disc under it.
constexpr std::array<double, kRings> kRadius = {300, 192, 112};
constexpr std::array<double, kRings> kStep = {0.5, -0.5, 0.5};
constexpr double kShadowOffset = 10, kLoopFadeOutMs = 50;

class PlanetRings : public BoardCloseUp {
public:
    explicit PlanetRings(shell::Shell& sh) : BoardCloseUp(sh, kName) {
        addBackground();
        stopped_ = readBoard(slot::planetRingStopped1);
        for (int k = 1; k <= kRings; ++k)
            angle_[static_cast<size_t>(k - 1)] = planets::reduced(readAngle(slot::planetRingAngle1 + k - 1));
        for (int k = 1; k <= kRings; ++k) {
            const double d = 2 * kRadius[static_cast<size_t>(k - 1)];
            shadows_[static_cast<size_t>(k - 1)] =
                addPicture("shadow" + std::to_string(k), "vh_closeup_planetpuzzle_shadow" + std::to_string(k) + ".png",
                           {kStageCX + kShadowOffset, kStageCY + kShadowOffset, d, d});
        }
        for (int k = 1; k <= kRings; ++k) {
            const double d = 2 * kRadius[static_cast<size_t>(k - 1)];
            rings_[static_cast<size_t>(k - 1)] =
                addPicture("planet" + std::to_string(k), "vh_closeup_planetpuzzle_planet" + std::to_string(k) + ".png",
                           {kStageCX, kStageCY, d, d});
        }
        show();
        for (int k = 1; k <= kRings; ++k) {
            eng::Circle* disc = eng::newCircle(*this, kStageCX, kStageCY, kRadius[static_cast<size_t>(k - 1)]);
            disc->name = named("ring" + std::to_string(k));
            disc->alpha = 0;
            disc->isHitTestable = true;
            disc->onTouch = guarded([this, k] { tapRing(k); }, true);
        }
        if (!slotTrue(slot::planetPuzzleSolved)) turning_ = everyFrame([this] { rotatePlanets(); });
    }

    void cleanUp() override {
        stopFrame(turning_);
        if (loopOn_) fadeLoopSound();
        loopOn_ = false;
        BoardCloseUp::cleanUp();
    }

    bool piecesInside() const override {
        for (int k = 0; k < kRings; ++k)
            if (!std::isfinite(angle_[static_cast<size_t>(k)]) ||
                !near(rings_[static_cast<size_t>(k)]->rotation, angle_[static_cast<size_t>(k)]))
                return false;
        return true;
    }

private:
    bool turning(int k) const { return stopped_[static_cast<size_t>(k - 1)] == 0; }
    void show() {
        for (int i = 0; i < kRings; ++i)
            rings_[static_cast<size_t>(i)]->rotation = shadows_[static_cast<size_t>(i)]->rotation =
                angle_[static_cast<size_t>(i)];
    }

    void rotatePlanets() {
        bool any = false;
        for (int k = 1; k <= kRings; ++k)
            if (turning(k)) {
                // Kept within one turn: a long stay would otherwise grow past what a load accepts.
                double& a = angle_[static_cast<size_t>(k - 1)];
                a = planets::reduced(a + kStep[static_cast<size_t>(k - 1)]);
                any = true;
            }
        show();
        if (any && !loopOn_) {
            startLoopSound("sfx_vh_planets_loop");
            loopOn_ = true;
        } else if (!any && loopOn_) {
            shell().engine.audio().fadeOut(kLoopChannel, kLoopFadeOutMs);
            loopOn_ = false;
        }
    }

    void tapRing(int k) {
        playSFX("sfx_vh_stop_start_planets");
        int& s = stopped_[static_cast<size_t>(k - 1)];
        s = 1 - s;
        setSlot(slot::planetRingAngle1 + k - 1, shell::Value(angle_[static_cast<size_t>(k - 1)]));
        // The other rings keep the angle of their last tap; one that could not be read is put
        // on file as it was read, its reset angle.
        for (int j = 1; j <= kRings; ++j) {
            const int n = slot::planetRingAngle1 + j - 1;
            const shell::Value& v = game().gameData[n];
            if (j != k && !(v.isNumber() && std::isfinite(v.numberOr(0)))) setSlot(n, resetValue(n));
        }
        writeBoard(slot::planetRingStopped1, stopped_);
        // Starting a ring tests nothing.
        if (s == 1) {
            Hold h = hold();
            checkPlanetRings(h);
        }
    }

    // The rings as they stand, stopped or still turning.
    void checkPlanetRings(Hold& h) {
        if (!slotTrue(slot::bannerHung)) return h.release();
        for (int k = 1; k <= kRings; ++k)
            if (!planets::inWindow(k, angle_[static_cast<size_t>(k - 1)])) return h.release();
        retireHint(hint::stopPlanetRings);
        playSFX("sfx_vh_solved_planets");
        // A ring still turning is on file where the reward panel must draw it, not at its last tap.
        for (int j = 1; j <= kRings; ++j)
            setSlot(slot::planetRingAngle1 + j - 1, shell::Value(angle_[static_cast<size_t>(j - 1)]));
        setSlot(slot::planetPuzzleSolved, true);
        saveGameData();
        h.release();
        goTo("vh_closeup_planetpuzzle2");
    }

    std::vector<int> stopped_;  // 1 stopped, 0 turning, ring k at [k - 1]
    std::array<double, kRings> angle_{};
    std::array<eng::Image*, kRings> rings_{}, shadows_{};
    eng::ListenerHandle turning_ = 0;
    bool loopOn_ = false;
};

}  // namespace

void registerPlanets(shell::SceneRegistry& registry) {
    registry.add(kName, shell::SceneRole::CloseUp, "vh",
                 [](shell::Shell& sh) { return std::make_unique<PlanetRings>(sh); });
}

}  // namespace vh
