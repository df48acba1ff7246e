/*
 * Builds the three games' map grids once and shows one of them as a scene that can be dragged. The
 * constructor takes the current cell and the visited cells from the saved state, checks both
 * against the grid, and puts tiles, connectors, ring and marker into one group that a drag moves
 * as a whole. Cells that pass the check are kept in shown_, which decides what is visible and how
 * far game two can scroll. The scroll limits have to be known before the group is first placed.
 * The ring's pulse restarts itself until cleanUp ends it.
 */
#include "frontend/map_view.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/ambient.h"
#include "core/engine.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr double kStageCX = 480, kStageCY = 320;
// Games one and three scroll vertically only, over this range.
constexpr double kRowScrollMin = 0, kRowScrollMax = 370;
// Game two's fixed lower limits: the right edge and the bottom row always stay within reach.
constexpr double kFreeXFloor = -1088, kFreeYLower = -1384;
// The pitch is also game two's tile size, so neighbouring tiles meet without a gap.
constexpr double kFreePitchX = 256, kFreePitchY = 184;

// Games one and three: every position of 9 rows of 6 is numbered, from the bottom-left.
MapCell rowGridCell(int n) {
    // Rows and columns count from 1, and y falls as the row rises because row 1 is at the bottom.
    // Cell 8 gives row 2, column 2, x 80 + 160 = 240 and y 584 - 112 = 472.
    MapCell c;
    c.number = n;
    c.row = (n - 1) / 6 + 1;
    c.column = (n - 1) % 6 + 1;
    c.x = 80 + 160 * ((n - 1) % 6);
    c.y = 584 - 112 * ((n - 1) / 6);
    return c;
}

// Fills in what games one and three share. The caller still sets firstCell, which must be in the
// list because MapView uses that cell without a null test. The list must be ascending, since
// MapLayout::cell does a binary search on it.
MapLayout rowGridLayout(const char* game, std::initializer_list<int> existing) {
    MapLayout l;
    l.game = game;
    l.folder = std::string("images_") + game + "/";
    l.tilePrefix = l.folder + "map_";
    l.tileW = 160;
    l.tileH = 112;
    l.backdropW = 1440;
    l.backdropH = 1600;
    for (int n : existing) l.cells.push_back(rowGridCell(n));
    return l;
}

MapLayout makeWx() {
    MapLayout l = rowGridLayout("wx", {3, 8, 9, 10, 14, 15, 16, 17, 21, 22, 23, 24, 26, 27, 28, 29, 30, 33, 34, 35});
    l.firstCell = 3;
    return l;
}

MapLayout makeVh() {
    MapLayout l = rowGridLayout("vh", {2,  3,  4,  5,  6,  7,  9,  10, 11, 14, 15, 16, 18, 19, 20, 21, 22,
                                       23, 26, 27, 28, 29, 30, 33, 34, 35, 36, 39, 40, 42, 44, 45, 50, 51});
    l.firstCell = 5;
    // A link's position is the midpoint of its cells: 7 lies at (80, 472) and 14 at (240, 360), so
    // their link sits at (160, 416). Where the higher number lies to the left, as from 9 to 14,
    // the same image is mirrored.
    const std::string diagonal = l.folder + "map_diagonal.png";
    // Each diagonal spans one pitch between two cells' centres.
    const struct {
        int a, b;
        double x, y;
        bool mirrored;
    } links[] = {{7, 14, 160, 416, false},  {11, 18, 800, 416, false}, {9, 14, 320, 416, true},
                 {16, 23, 640, 304, false}, {23, 30, 800, 192, false}, {28, 33, 480, 80, true},
                 {20, 27, 320, 192, false}};
    for (const auto& k : links) l.connectors.push_back({k.a, k.b, diagonal, k.x, k.y, 160, 112, k.mirrored});
    return l;
}

// Game two: 11 rows of 8, row 1 at the top; only existing cells are numbered, bottom row first.
MapLayout makeQz() {
    MapLayout l;
    l.game = "qz";
    l.folder = "images_qz/";
    l.tilePrefix = "images_qz/map";
    l.freeScroll = true;
    l.connectorsBelowTiles = true;
    l.firstCell = 2;
    l.tileW = kFreePitchX;
    l.tileH = kFreePitchY;
    l.backdropW = 4096;
    l.backdropH = 4096;
    static const std::vector<int> columnsOfRow[11] = {
        {4, 8}, {1, 3, 4, 7}, {1, 3, 4, 5, 7}, {1, 3, 4, 5, 7, 8}, {5, 7, 8}, {2, 4, 5, 7},
        {3, 4, 5, 6, 7, 8}, {4, 5, 6, 7}, {2, 3, 5, 6}, {2, 4, 5}, {3, 4, 5}};
    // Row 11's columns 3, 4 and 5 become cells 1, 2 and 3, then row 10 supplies 4, 5 and 6. Adding
    // a column shifts the numbers of all later cells, and with them the connector ends, tile file
    // names and saved cell numbers.
    int n = 0;
    for (int r = 11; r >= 1; --r)
        for (int c : columnsOfRow[r - 1]) {
            MapCell cell;
            cell.number = ++n;
            cell.row = r;
            cell.column = c;
            cell.x = 128 + kFreePitchX * (c - 1);
            cell.y = 92 + kFreePitchY * (r - 1);
            l.cells.push_back(cell);
        }
    // Cells 13 and 16 are passages no location records; their tiles double as connectors.
    l.connectors = {{12, 14, "images_qz/map13.jpg", 1408, 1380, kFreePitchX, kFreePitchY, false},
                    {15, 17, "images_qz/map16.jpg", 896, 1196, kFreePitchX, kFreePitchY, false},
                    {22, 28, "images_qz/mappath1.png", 502, 824, 768, 368, false},
                    {8, 15, "images_qz/mappath8_15.jpg", 640, 1380, kFreePitchX, kFreePitchY, false}};
    return l;
}

}  // namespace

const MapCell* MapLayout::cell(int number) const {
    auto it = std::lower_bound(cells.begin(), cells.end(), number,
                               [](const MapCell& c, int n) { return c.number < n; });
    return it != cells.end() && it->number == number ? &*it : nullptr;
}

std::string MapLayout::tilePath(int number) const { return tilePrefix + std::to_string(number) + ".jpg"; }

const MapLayout* mapLayout(const std::string& game) {
    // The grids are built at the first call and live until the program ends, so a caller may keep
    // the pointer, as MapView keeps its reference.
    static const MapLayout wx = makeWx(), qz = makeQz(), vh = makeVh();
    if (game == "wx") return &wx;
    if (game == "qz") return &qz;
    if (game == "vh") return &vh;
    return nullptr;
}

// std::clamp would be undefined here when the limits cross, which happens in game two: with only
// column 4 explored, xLower is -320 and xUpper is -512, and the result is -320.
double MapScrollBounds::limitX(double v) const { return std::max(xLower, std::min(xUpper, v)); }
double MapScrollBounds::limitY(double v) const { return std::max(yLower, std::min(yUpper, v)); }

MapScrollBounds mapScrollBounds(const MapLayout& layout, const std::vector<int>& cells) {
    MapScrollBounds b;
    if (!layout.freeScroll) {
        b.yLower = kRowScrollMin;
        b.yUpper = kRowScrollMax;
        return b;
    }
    // Zero means not set yet, which works because rows and columns count from 1.
    int cMin = 0, cMax = 0, rTop = 0;
    for (int n : cells) {
        const MapCell* c = layout.cell(n);
        if (!c) continue;
        if (!cMin || c->column < cMin) cMin = c->column;
        if (!cMax || c->column > cMax) cMax = c->column;
        if (!rTop || c->row < rTop) rTop = c->row;
    }
    if (!cMin) {  // nothing explored: the first cell's view
        const MapCell* c = layout.cell(layout.firstCell);
        cMin = cMax = c->column;
        rTop = c->row;
    }
    // With columns 3 to 5 explored, xUpper is -256, which puts column 2 at the left edge of the
    // stage, and xLower is -1088 + 512 = -576, which puts column 6 at the right edge. The outer
    // min and max stop the view at the ends of the grid.
    b.xUpper = std::min(0.0, -kFreePitchX * (cMin - 2));
    b.xLower = std::max(kFreeXFloor, kFreeXFloor + kFreePitchX * (7 - cMax));
    b.yUpper = std::min(0.0, -kFreePitchY * (rTop - 2));
    b.yLower = kFreeYLower;
    return b;
}

MapView::MapView(Shell& sh, const MapLayout& layout) : Scene(sh), layout_(layout) {
    name = layout.game + "_map";
    GameState& g = sh.state.game(layout.game);
    const int base = sh.state.settingsBase(layout.game);

    // The current cell, as a number whatever kind the settings file gave it.
    const auto n = sh.state.userSettings[base + slot::mapCell].toNumber();
    // A fraction, a NaN or a huge value has to fail before the cast, which is undefined for a
    // double outside the range of int. A whole number that is no cell fails the lookup, and
    // firstCell stays.
    current_ = layout.firstCell;
    if (n && *n == std::floor(*n) && std::fabs(*n) < 1e6 && layout.cell(static_cast<int>(*n)))
        current_ = static_cast<int>(*n);

    // Game two keeps its list ascending from here on; the file follows at its next write.
    if (layout.freeScroll) std::sort(g.unlockedMapLocations.begin(), g.unlockedMapLocations.end());

    map_ = eng::newGroup(*this);
    map_->name = name + "_group";
    eng::RectShape* backdrop = eng::newRect(*map_, kStageCX, kStageCY, layout.backdropW, layout.backdropH);
    backdrop->name = "map_backdrop";
    backdrop->fill = {0, 0, 0, 1};

    auto makeConnectors = [this] {
        for (const MapConnector& c : layout_.connectors) {
            eng::Image* img = eng::newImageRect(*map_, c.image, c.w, c.h, c.x, c.y);
            img->name = "map_link_" + std::to_string(c.a) + "_" + std::to_string(c.b);
            if (c.mirrored) img->xScale = -1;
            img->isVisible = false;
            connectors_.push_back(img);
        }
    };
    // Connectors start hidden. Game two's exist before the tiles, so buildTiles can show them; for
    // the others connectors_ is still empty at that point, and the end of the constructor does it.
    if (layout.connectorsBelowTiles) makeConnectors();
    buildTiles(g.unlockedMapLocations);
    if (!layout.connectorsBelowTiles) makeConnectors();

    ring_ = eng::newImageRect(*map_, layout.folder + "mapring.png", kRingSize, kRingSize);
    ring_->name = "map_ring";
    ring_->alpha = 0;
    ring_->xScale = ring_->yScale = 0.1;
    ring_->markOwnsEngineWork();
    marker_ = eng::newImageRect(*map_, layout.folder + "mapdot.png", kMarkerSize, kMarkerSize);
    marker_->name = "map_marker";

    map_->onTouch = [this](eng::TouchEvent& e) { return onDrag(e); };
    placeMarker();

    std::vector<int> explored = shown_;
    explored.push_back(current_);  // the marker is always within reach, whatever the list says
    bounds_ = mapScrollBounds(layout, explored);
    const MapCell* here = layout.cell(current_);
    // The current cell opens in the middle of the stage if the limits allow. In games one and
    // three, cell 28 at y 136 gives 320 - 136 = 184, while cell 3 at y 584 gives -264 and is held
    // at 0.
    map_->x = layout.freeScroll ? bounds_.limitX(kStageCX - here->x) : 0;
    map_->y = bounds_.limitY(kStageCY - here->y);

    pulseRing();

    if (!layout.connectorsBelowTiles)
        for (size_t i = 0; i < connectors_.size(); ++i)
            connectors_[i]->isVisible = visited(layout.connectors[i].a) && visited(layout.connectors[i].b);
}

bool MapView::visited(int cell) const { return std::find(shown_.begin(), shown_.end(), cell) != shown_.end(); }

void MapView::buildTiles(const std::vector<int>& list) {
    // Numbers from the file that name no cell of this grid are skipped.
    for (int n : list)
        if (layout_.cell(n) && !visited(n)) shown_.push_back(n);

    // Game two creates images for visited cells only; the other games create the whole grid and
    // hide what is not visited.
    auto makeTile = [this](const MapCell& c) {
        eng::Image* tile = eng::newImageRect(*map_, layout_.tilePath(c.number), layout_.tileW, layout_.tileH, c.x, c.y);
        tile->name = "map_cell_" + std::to_string(c.number);
        return tile;
    };
    if (layout_.freeScroll) {
        for (int n : shown_) makeTile(*layout_.cell(n));
        for (size_t i = 0; i < connectors_.size(); ++i)
            connectors_[i]->isVisible = visited(layout_.connectors[i].a) && visited(layout_.connectors[i].b);
    } else {
        for (const MapCell& c : layout_.cells) makeTile(c)->isVisible = visited(c.number);
    }
}

// Needs no null test, because the constructor lets only a cell of this grid into current_.
void MapView::placeMarker() {
    const MapCell* c = layout_.cell(current_);
    marker_->x = c->x;
    marker_->y = c->y;
    ring_->x = c->x - 0.5;
    ring_->y = c->y - 0.5;
}

void MapView::pulseRing() {
    const eng::AmbientScope ambient;  // for as long as the map shows
    ring_->alpha = 0;
    ring_->xScale = ring_->yScale = 0.1;
    eng::Transitions& tr = shell().engine.transitions();
    // The fade-in runs from 200 to 500 ms, the fade-out from 1250 to 1750 and the growth from 300
    // to 1800. The growth ends last, so its callback starts the next cycle, when the ring is
    // already invisible and can shrink back unseen.
    eng::Tween in;
    in.alpha = 1;
    in.time = 300;
    in.delay = 200;
    eng::Tween out;
    out.alpha = 0;
    out.time = 500;
    out.delay = 1250;
    eng::Tween grow;
    grow.xScale = 1;
    grow.yScale = 1;
    grow.time = 1500;
    grow.delay = 300;
    grow.onComplete = [this] {
        if (layout_.freeScroll || running_) pulseRing();
    };
    pulse_[0] = tr.to(ring_, in);
    pulse_[1] = tr.to(ring_, out);
    pulse_[2] = tr.to(ring_, grow);
}

// Game two cancels its three tweens at once. In the other games the current cycle plays on, and
// its callback then finds running_ false and starts no new one.
void MapView::cleanUp() {
    if (layout_.freeScroll) {
        eng::Transitions& tr = shell().engine.transitions();
        for (eng::TransitionHandle& h : pulse_) {
            tr.cancel(h);
            h = 0;
        }
    } else {
        running_ = false;
    }
}

bool MapView::onDrag(eng::TouchEvent& e) {
    eng::TouchDispatcher& touch = shell().engine.touch();
    if (e.phase == eng::TouchPhase::Ended) {
        // Released even while busy: a focus left behind would keep every later touch, the HUD's
        // close button's included, on the map.
        if (touch.focus(e.id) == map_) touch.releaseFocus(e.id);
        return true;
    }
    // A drag under way only pauses while busy: focus and grab point are kept, so the next move
    // afterwards brings the map back under the finger.
    if (shell().state.busy != 0) return true;
    const eng::Vec2 p = contentToLocal(e.x, e.y);  // design-stage units
    if (e.phase == eng::TouchPhase::Began) {
        touch.setFocus(map_, e.id);
        // The grab is the finger's distance from the group's offset, so the map does not jump when
        // touched. A finger at y 300 with the map at 100 stores 200, and moving to 350 puts the
        // map at 150.
        grabX_ = layout_.freeScroll ? p.x - map_->x : 0;
        grabY_ = p.y - map_->y;
        return true;
    }
    if (touch.focus(e.id) != map_) return true;  // a move of a touch that began elsewhere
    if (layout_.freeScroll) map_->x = bounds_.limitX(p.x - grabX_);
    map_->y = bounds_.limitY(p.y - grabY_);
    return true;
}

}  // namespace shell
