#pragma once
// The bathtub: plug the drain, fill the tub from the faucet, let the goldfish in and fill the
// emptied bowl. Once in, the goldfish chases a wandering target about the tub every frame.
#include <memory>

#include "core/timer.h"
#include "games/wx/frame.h"

namespace wx {

// The goldfish's steering state and the target it chases, in design points per frame.
struct Swim {
    double speed = 0.8, turnRate = 0.2;
    double moveX = 0, moveY = 0;  // heading
    double distance = 0, length = 0;
    double rotation = 0;          // degrees, clockwise, 0 facing right
};
struct SwimTarget {
    double x = 0, y = 0;
    double xspeed = 1, yspeed = 1;
    double left = 150, right = 1136, top = 100, bottom = 560;
};

// One frame of the swim: the target moves and bounces, the fish turns towards it and moves.
// A zero distance adds no pull and a zero heading moves nothing, so the fish stays finite.
void stepSwim(Swim& s, SwimTarget& t, double& fishX, double& fishY);

class TubCloseUp : public WxScene {
public:
    static constexpr const char* kName = "closeup_tub";
    static constexpr double kFishX = 510, kFishY = 290;
    static constexpr double kShadowDX = 10, kShadowDY = 30, kShadowAlpha = 0.3;
    static constexpr double kFaucetFadeMs = 500, kFaucetOffMs = 2000, kFillMs = 2000;

    explicit TubCloseUp(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

    void cleanUp() override;

    bool swimming() const;
    const Swim& swim() const { return swim_; }
    const SwimTarget& target() const { return target_; }

private:
    void touchFaucet();
    void touchDrain();
    void touchTub();
    void releaseFish();
    void startSwim();
    void animateFish();
    void runWater(bool fills);

    eng::Image* stopper_ = nullptr;
    eng::Image* faucet_ = nullptr;
    eng::Image* water_ = nullptr;
    eng::Image* shadow_ = nullptr;
    eng::Image* fish_ = nullptr;
    eng::Image* foam_ = nullptr;
    eng::RectShape* targetSpot_ = nullptr;
    Swim swim_;
    SwimTarget target_;
    eng::ListenerHandle swimListener_ = 0;
};

}  // namespace wx
