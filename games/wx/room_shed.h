#pragma once
// The three rooms in the grounds: inside the shed (mallet, falcon, the cabinet with the second
// half of the ripped paper), the tree stump that takes the ornate rod, and the chamber under it.
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class InsideShed : public WxScene {
public:
    static constexpr const char* kName = "insideshed";
    static constexpr int kMapCell = 35;

    explicit InsideShed(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

private:
    void touchMallet();
    void touchFalcon();
    void touchCabinet();
    void takePaper();

    eng::Image* mallet_ = nullptr;
    eng::Image* falcon_ = nullptr;
    eng::Image* cabinet_ = nullptr;
    eng::Image* paper_ = nullptr;
};

class Stump : public WxScene {
public:
    static constexpr const char* kName = "stump";
    static constexpr int kMapCell = 30;
    static constexpr double kBigShowDelayMs = 300;

    explicit Stump(shell::Shell& shell);
    ~Stump() override;
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

private:
    void touchStump();
    void goBigShow();

    eng::Image* rod_ = nullptr;
    bool holding_ = false;  // the busy hold taken by the placing, not yet released
};

class InsideStump : public WxScene {
public:
    static constexpr const char* kName = "insidestump";
    static constexpr int kMapCell = 24;

    explicit InsideStump(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);
};

}  // namespace wx
