#pragma once
// What the close-ups that hand out, take or combine items share on top of game three's frame:
// the held way back to the location, hints retired with one save, plain colour bars and the
// floating orb of the three orb rewards.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/display.h"
#include "core/geometry.h"
#include "games/vh/frame.h"

namespace vh {

class ItemCloseUp : public VhCloseUp {
public:
    ItemCloseUp(shell::Shell& shell, std::string sceneName);

    // Holds busy for ms, then gives it back, plays `sound` and changes to `target` by the
    // table's effect: nothing acts in between, and this scene's hold never refuses the change.
    void returnAfter(double ms, std::string target, std::string sound = "");
    // The rows retired together, with one save.
    void retireHints(std::initializer_list<int> rows);
    // A plain bar of one colour, its point (ax, ay) (fractions of its box) on `at`'s centre, so
    // that a scale grows it away from that edge.
    eng::RectShape* addBar(std::string_view thing, Spot at, eng::Color colour, double ax, double ay,
                           eng::Group* in = nullptr);
};

// The floating orb: glow, orb and spinning particles in one group that bobs while the orb waits;
// hidden once it is taken. Its per-frame step belongs to the scene, so the scene's clean-up
// ends it too.
class FloatingOrb {
public:
    FloatingOrb(VhFrame& scene, eng::Vec2 place, bool taken);
    eng::Group* group() const { return group_; }
    // Hidden, the bob stopped.
    void take();

private:
    VhFrame& scene_;
    eng::Group* group_ = nullptr;
    eng::Image* glow_ = nullptr;
    double phase_ = 0;
    eng::ListenerHandle step_ = 0;
};

}  // namespace vh
