#pragma once
// The attic trunk's lid: sixteen picture tiles turned by quarter turns. All upright, the inlay
// slides apart onto a plate with a butterfly-shaped notch; the jewelled butterfly set in it
// opens the trunk and returns to the attic.
#include <array>
#include <memory>

#include "core/geometry.h"
#include "games/wx/frame.h"

namespace wx {

class TrunkLock : public WxScene {
public:
    static constexpr const char* kName = "closeup_trunklock";
    static constexpr int kTiles = 16, kStrips = 6;
    static constexpr double kTileSize = 160;  // the lid's grid pitch; the tiles abut
    static constexpr double kStripY = 240;
    static constexpr double kSlideMs = 2000, kLateSlideMs = 1000, kLateDelayMs = 1000, kSecondInlaySfxMs = 1000;
    static constexpr double kLeaveDelayMs = 500;

    // Centre of tile n (1-based): bottom row 1-4 from x 240, middle 5-10, top 11-16.
    static eng::Vec2 tileCentre(int n);
    // Strip k (inlay<k>.jpg, 1-based): x before and after the opening.
    static constexpr std::array<double, kStrips> kStripClosedX = {80, 240, 400, 560, 720, 880};
    static constexpr std::array<double, kStrips> kStripOpenX = {80, 120, 160, 800, 840, 880};

    explicit TrunkLock(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

private:
    void buildTrunkTiles();
    void rotateTrunkTile(eng::Image* tile, int tileSlot);
    void checkTrunkTiles();
    void openTrunkInlay();
    void placeButterfly();

    eng::Image* plate_ = nullptr;
    eng::Image* butterfly_ = nullptr;
    eng::Image* bevels_ = nullptr;
    std::array<eng::Image*, kStrips> strips_{};  // by strip number, not stacking order
};

}  // namespace wx
