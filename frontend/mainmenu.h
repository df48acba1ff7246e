#pragma once
// The collection menu: drifting clouds behind a sparkle mask and one button per game. A button
// makes its game the current one, loads that game's tables and files, and goes to its title.
#include <string>

#include "core/timer.h"
#include "shell/scene.h"

namespace eng {
class Image;
struct TouchEvent;
}  // namespace eng

namespace shell {

class MainMenu : public Scene {
public:
    explicit MainMenu(Shell& shell);
    void cleanUp() override;

    static constexpr double kCloudStep = 2;  // points a frame
    static constexpr double kCloud1Start = 480, kCloud2Start = -656, kCloud1Wrap = 1616, kCloud2Wrap = 480;

private:
    void animateClouds();
    bool onGameButton(eng::TouchEvent& e, const std::string& game);

    eng::Group* clouds_ = nullptr;
    eng::Image* cloud1_ = nullptr;
    eng::Image* cloud2_ = nullptr;
    eng::ListenerHandle drift_ = 0;
    bool running_ = true;
};

}  // namespace shell
