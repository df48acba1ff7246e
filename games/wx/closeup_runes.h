#pragma once
// The ring of twelve rune stones under the tree stump: each tap lights a stone or puts it out;
// stones 5, 8, 9 and 12 lit alone raise the beams, freeze the ring and unlock journal page 4.
#include <array>
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class RuneRing : public WxScene {
public:
    static constexpr const char* kName = "closeup_runes";
    static constexpr int kStones = 12;
    static constexpr double kFadeMs = 200, kBeamsMs = 1000;

    // Stone n (1-based, clockwise from 1 o'clock): its glow and its tilted hit area.
    struct Stone {
        double glowX, glowY;
        double hitX, hitY, hitW, hitH, hitRotation;
    };
    static const std::array<Stone, kStones> kLayout;

    explicit RuneRing(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

    // Is the lit set exactly the answer (and the ring not yet solved)?
    bool solvable() const;

private:
    bool toggleRuneStone(eng::TouchEvent& e, int stone);
    void checkRuneStones();
    bool touchBeams(eng::TouchEvent& e);

    std::array<eng::Image*, kStones> glows_{};
    eng::Image* beams_ = nullptr;
};

}  // namespace wx
