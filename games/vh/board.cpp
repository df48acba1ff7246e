/*
 * Gives the boards their shared parts: tappable groups, hidden highlights, a position test with a
 * small tolerance, and the two-tap exchange. SwapSelection keeps just the number of the held
 * piece; marking, moving and saving go through the board's callbacks.
 */
#include "games/vh/board.h"

#include <cmath>

namespace vh {

BoardCloseUp::BoardCloseUp(shell::Shell& sh, std::string sceneName) : VhCloseUp(sh, std::move(sceneName)) {}

eng::Group* BoardCloseUp::addPieceGroup(std::string_view thing, double x, double y, std::function<void()> tap,
                                        eng::Group* in) {
    eng::Group* g = addLayer(thing, in);
    g->x = x;
    g->y = y;
    makePiece(g, std::move(tap));
    return g;
}

eng::Image* BoardCloseUp::addMark(std::string_view thing, std::string_view file, Spot at, eng::Group* in) {
    eng::Image* m = addPicture(thing, file, at, false, in);
    m->blendMode = eng::BlendMode::Add;
    return m;
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

bool atOneOf(const eng::DisplayObject& piece, const std::vector<eng::Vec2>& places) {
    for (const eng::Vec2& p : places)
        if (near(piece.x, p.x) && near(piece.y, p.y)) return true;
    return false;
}

void SwapSelection::tap(int piece) {
    if (piece == selected_) {
        scene_.playSFX(rule_.selectSound);
        rule_.mark(piece, false);
        selected_ = 0;
    } else if (selected_ == 0) {
        scene_.playSFX(rule_.selectSound);
        rule_.mark(piece, true);
        selected_ = piece;
    } else {
        const int a = selected_;
        // Cleared before the callbacks run, so nothing counts as held while the board exchanges
        // and tests. With 3 held and 5 tapped, exchange gets (3, 5).
        selected_ = 0;
        scene_.playSFX(rule_.swapSound);
        rule_.mark(a, false);
        rule_.mark(piece, false);
        rule_.exchange(a, piece);
    }
}

}  // namespace vh
