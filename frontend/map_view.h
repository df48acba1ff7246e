#pragma once
// The map views (wx_map, qz_map, vh_map): a grid of location tiles for the visited cells, the
// connectors between visited neighbours, a marker with a pulsing ring on the current cell, and a
// drag that scrolls the map within its limits. Nothing on a map can be tapped.
//
// Cell numbers come from saved files, so every one is looked up on the game's grid: numbers
// that name no cell there are ignored, and an unknown current cell falls back to the game's
// first cell.
#include <string>
#include <vector>

#include "core/transition.h"
#include "shell/scene.h"

namespace eng {
class Image;
struct TouchEvent;
}  // namespace eng

namespace shell {

struct MapCell {
    int number = 0;
    int row = 0, column = 0;  // as the game counts them (game two: row 1 at the top)
    double x = 0, y = 0;      // centre in the map group
};

// An image between two cells, shown when both are visited.
struct MapConnector {
    int a = 0, b = 0;
    std::string image;
    double x = 0, y = 0, w = 0, h = 0;
    bool mirrored = false;
};

// One game's grid and art. Game two's grid numbers only its existing cells and scrolls on both
// axes; games one and three number every position and scroll vertically.
struct MapLayout {
    std::string game;    // "wx", "qz", "vh"
    std::string folder;  // "images_wx/"
    std::string tilePrefix;  // tile of cell n: tilePrefix + n + ".jpg"
    bool freeScroll = false;
    bool connectorsBelowTiles = false;
    int firstCell = 0;
    double tileW = 0, tileH = 0;
    double backdropW = 0, backdropH = 0;
    std::vector<MapCell> cells;  // the existing cells, ascending
    std::vector<MapConnector> connectors;

    const MapCell* cell(int number) const;  // null unless the number is a cell of this grid
    std::string tilePath(int number) const;
};

// The layout of "wx", "qz" or "vh"; null for any other name.
const MapLayout* mapLayout(const std::string& game);

// The scroll range of the map group's offset. Values are limited as max(lower, min(upper, v)),
// so where the lower limit exceeds the upper one the lower holds and the axis cannot move.
struct MapScrollBounds {
    double xLower = 0, xUpper = 0, yLower = 0, yUpper = 0;
    double limitX(double v) const;
    double limitY(double v) const;
};

// Games one and three: x fixed at 0, y from 0 to 370. Game two: from the existing cells among
// `cells` (one column or row beyond the explored area can be brought into view).
MapScrollBounds mapScrollBounds(const MapLayout& layout, const std::vector<int>& cells);

class MapView : public Scene {
public:
    MapView(Shell& shell, const MapLayout& layout);
    void cleanUp() override;

    static constexpr double kMarkerSize = 40, kRingSize = 120;  // art sizes (no art is shipped)
    static constexpr double kPulseCycleMs = 1800;

    eng::Group* mapGroup() const { return map_; }
    const MapScrollBounds& bounds() const { return bounds_; }
    int currentCell() const { return current_; }

private:
    void buildTiles(const std::vector<int>& visited);
    void placeMarker();
    void pulseRing();
    bool onDrag(eng::TouchEvent& e);
    bool visited(int cell) const;

    const MapLayout& layout_;
    eng::Group* map_ = nullptr;
    eng::Image* ring_ = nullptr;
    eng::Image* marker_ = nullptr;
    std::vector<eng::Image*> connectors_;  // parallel to layout_.connectors
    std::vector<int> shown_;               // existing visited cells, each once
    MapScrollBounds bounds_;
    int current_ = 0;
    double grabX_ = 0, grabY_ = 0;
    bool running_ = true;
    eng::TransitionHandle pulse_[3] = {0, 0, 0};
};

}  // namespace shell
