#pragma once
// The ground floor of the house and the basement below it: the front of the house (where the
// game begins), the foyer (the hub), the dining room, the kitchen and the basement with the
// final door. Each is built afresh from wx_gameData on every visit.
#include <functional>
#include <string>

#include "games/wx/frame.h"

namespace shell {
class Shell;
}

namespace wx {

// What the ground-floor rooms share on top of the frame.
class GroundRoom : public WxScene {
public:
    GroundRoom(shell::Shell& shell, std::string sceneName) : WxScene(shell, std::move(sceneName)) {}

protected:
    // An overlay's handler that acts like a hotspot's: "began" only, busy 0, never claims.
    eng::TouchHandler onBegan(std::function<void()> fn);
    // The art's size when the picture has no file, so that the hit area of an overlay that
    // carries a handler (and the placeholder drawn) matches the art it stands for.
    void sizeIfMissing(eng::Image* img, double w, double h);
};

class FrontOfHouse : public GroundRoom {
public:
    static constexpr int kCell = 3;
    explicit FrontOfHouse(shell::Shell& shell);

private:
    void touchFrontDoor();
    void goLooseBrick();
    void knock();
    eng::Image* doorOpen_ = nullptr;
};

class Foyer : public GroundRoom {
public:
    static constexpr int kCell = 9;
    explicit Foyer(shell::Shell& shell);

private:
    void touchRug();
    void touchDoor();
    eng::Image* rug_ = nullptr;
    eng::Image* basementDoor_ = nullptr;
};

class DiningRoom : public GroundRoom {
public:
    static constexpr int kCell = 8;
    explicit DiningRoom(shell::Shell& shell);

private:
    eng::Image* matches_ = nullptr;
};

class Kitchen : public GroundRoom {
public:
    static constexpr int kCell = 17;
    explicit Kitchen(shell::Shell& shell);

private:
    void touchFridge();
    bool closeFreezer(eng::TouchEvent& e);
    void touchDrawer();
    void touchDoor();
    eng::Image* backDoor_ = nullptr;
    eng::Image* freezer_ = nullptr;
    eng::Image* knob_ = nullptr;
    eng::Image* drawer_ = nullptr;
    eng::Image* iceWithWrench_ = nullptr;
    eng::Image* iceEmpty_ = nullptr;
};

class Basement : public GroundRoom {
public:
    static constexpr int kCell = 14;
    explicit Basement(shell::Shell& shell);

private:
    void touchDoor();
};

}  // namespace wx
