#pragma once
// The weather layer `weatherfx`: game two's emitters and particle types in the scene manager's
// weather view, and the seasons' weather.
#include <memory>
#include <optional>
#include <string>

#include "core/display.h"
#include "shell/hud_api.h"

namespace shell {

class Shell;

class Weatherfx : public WeatherApi {
public:
    // Emitter names, in creation (and drawing) order. Game two's scenes start, stop and clear
    // them by name through the engine's particle system.
    static constexpr const char* kEmitters[] = {"E1",           "E2",            "SprayEmitter",       "FishKeyEmitter",
                                                "SmokeEmitter", "SmokeEmitter2", "WaterfallHitEmitter"};
    // The screen the particles live on (design points of the stage).
    static constexpr double kStageWidth = 960, kStageHeight = 640;

    explicit Weatherfx(Shell& shell);
    ~Weatherfx() override;

    // Create the emitters and particle types in the weather view (once, at scene-manager load).
    void load(eng::Group& weatherView);

    void startWeather(const std::string& season) override;
    void clearWeather() override;
    void showWeather() override;

    // The layer's group inside the weather view; null before load() or once it is gone.
    eng::Group* localGroup() const;
    // `currentWeather`: the weather last started; empty until the first startWeather.
    const std::optional<std::string>& currentWeather() const { return currentWeather_; }

private:
    void setOpacity(double alpha);

    Shell& shell_;
    eng::Group* localGroup_ = nullptr;
    std::weak_ptr<void> localLife_;
    std::optional<std::string> currentWeather_;
};

}  // namespace shell
