#pragma once
// The upper floor of the house: the upstairs hall and the four rooms off it (the master and
// pink bedrooms, the bathroom, the attic). The corner of the hall lives with the yard's rooms.
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class UpstairsHall : public WxScene {
public:
    explicit UpstairsHall(shell::Shell& shell);

    void touchBedroom1Door();
    void touchBedroom2Door();
    void touchBathroomDoor();
    void touchAtticDoor();
    void goAroundCorner();
    void descendStairs();

private:
    // The three room doors work alike: a first tap opens, later taps enter.
    void touchRoomDoor(eng::Image* openDoor, int doorSlot, const std::string& room);
    eng::Image* bedroom1Door_ = nullptr;
    eng::Image* bedroom2Door_ = nullptr;
    eng::Image* bathroomDoor_ = nullptr;
    eng::Image* atticDoor_ = nullptr;
};

class Bedroom1 : public WxScene {
public:
    explicit Bedroom1(shell::Shell& shell);

    void goButterfly();
    void goDrawing();

private:
    void touchPiggyBank();
    eng::Image* brokenBank_ = nullptr;
};

class Bedroom2 : public WxScene {
public:
    explicit Bedroom2(shell::Shell& shell);

    void touchFishbowl();
    void goUnderBed();

private:
    eng::Image* bowl_ = nullptr;
};

class Bathroom : public WxScene {
public:
    explicit Bathroom(shell::Shell& shell);
    ~Bathroom() override;

    bool turning() const { return turnHeld_; }

private:
    void touchBolt();
    void turnBolt();
    void touchPanel();
    void endTurn();
    eng::Image* panel_ = nullptr;
    eng::Image* bareBolt_ = nullptr;
    eng::Image* wrench_ = nullptr;
    bool turnHeld_ = false;  // the turn's hold on busy, released exactly once
};

class Attic : public WxScene {
public:
    explicit Attic(shell::Shell& shell);

private:
    void touchTrunk();
};

}  // namespace wx
