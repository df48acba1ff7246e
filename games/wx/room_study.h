#pragma once
// The study wing of the upper floor: the corner of the hall with the gargoyle statue, the
// secret passage behind the bathroom, and the study between them.
#include <string>

#include "games/wx/frame.h"

namespace wx {

// A room whose animations hold busy: the hold is released exactly once, at the end of the
// animation or when the room is torn down first.
class HoldingRoom : public WxScene {
public:
    using WxScene::WxScene;
    ~HoldingRoom() override { releaseHold(); }
    bool holdingBusy() const { return held_; }

protected:
    void takeHold();
    void releaseHold();

private:
    bool held_ = false;
};

class AroundCorner : public HoldingRoom {
public:
    explicit AroundCorner(shell::Shell& shell);

    void touchDoor();

private:
    void touchStatue();
    void endRise();
    eng::Image* jewel_ = nullptr;
    eng::Image* knob_ = nullptr;
    eng::Image* icePick_ = nullptr;
    eng::Image* panel_ = nullptr;
};

class SecretPassage : public HoldingRoom {
public:
    explicit SecretPassage(shell::Shell& shell);

private:
    void touchFuseBox();
    void touchHandle();
    eng::Image* fuseBox_ = nullptr;
    eng::Image* fuse_ = nullptr;
    eng::Image* handle_ = nullptr;
    eng::RectShape* door_ = nullptr;
};

class Study : public HoldingRoom {
public:
    explicit Study(shell::Shell& shell);

private:
    void touchScales();
    void touchPainting();
    void touchKey();
    void touchHallDoor();
    void touchSecretDoor();
    eng::Image* painting_ = nullptr;
    eng::Image* key_ = nullptr;
    eng::Image* hallDoor_ = nullptr;
    eng::Image* rightPan_ = nullptr;
    eng::Image* emptyPan_ = nullptr;
    eng::Image* weightPan_ = nullptr;
    eng::Image* beam_ = nullptr;
};

}  // namespace wx
