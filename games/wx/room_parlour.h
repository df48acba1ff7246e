#pragma once
// The parlour: the fireplace (laid, lit, fed the sealed box, doused down to the ashes), the
// globe with its one-off opening, the falcons on the mantel and the chessboard.
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class Parlour : public WxScene {
public:
    static constexpr const char* kName = "parlour";
    static constexpr int kMapCell = 10;
    static constexpr double kGlobeOpeningMs = 3200;
    static constexpr double kDouseMs = 1000;
    static constexpr double kBoxBurnMs = 2000;

    explicit Parlour(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

private:
    enum class Fire { Empty, Laid, Burning, BoxBurning, Ashes };
    Fire fireState() const;
    void touchFireplace();
    void takeSealedBox();
    void playGlobeOpening();
    // Holds busy while the smoke fades from alpha 1 to 0.
    void puffSmoke(eng::DisplayObject* smoke, double ms);
    // Takes an item out of the satchel if it is there.
    eng::Sprite* addFireSprite();
    eng::Image* addGlobePicture(eng::Group& globe, const std::string& name, const std::string& path, double x,
                                double y, bool shown);

    eng::Image* log_ = nullptr;
    eng::Sprite* fire_ = nullptr;
    eng::Image* boxEmptied_ = nullptr;
    eng::Image* box_ = nullptr;
    eng::Image* globeTop_ = nullptr;
    eng::Image* burntLog_ = nullptr;
    eng::Image* weight_ = nullptr;
    eng::Image* douseSmoke_ = nullptr;
    eng::Image* boxSmoke_ = nullptr;
};

}  // namespace wx
