#pragma once
// Game three's board frame, on VhCloseUp: what its board and mechanism puzzles share.
//
// Reading and saving. A board is read at the build through the frame's checked reader, so a
// damaged one reads as its reset layout (the peg ball and the gem tiles add rules of their own);
// every move saves the whole board, so the first move after such a read puts a sound board on
// file.
//
// Select and swap (SwapSelection): the first tap selects a piece, a tap on it again lets it go,
// a tap on another exchanges the two; each board gives its mark, its sounds and what it saves.
//
// Winning. The win test runs after each move and, on the clue-gated boards, once 1000 ms after
// the build; a pass wins 10 ms later. The win belongs to the scene: left before it falls due,
// it is dropped, and while it is pending the pieces ignore taps.
//
// piecesInside() tells tests and the fuzz target whether every piece stands on its board once
// its moves have run their course.
#include <functional>
#include <string>
#include <vector>

#include "core/display.h"
#include "games/vh/frame.h"

namespace vh {

class BoardCloseUp : public VhCloseUp {
public:
    BoardCloseUp(shell::Shell& shell, std::string sceneName);
    virtual bool piecesInside() const = 0;

protected:
    enum class Opening { Test, NoTest };
    void winTest(std::function<bool()> passes, std::function<void()> win, Opening opening) {
        setWinTest(std::move(passes), std::move(win), opening == Opening::Test);
    }
    // A group of the board's pieces at (x, y), tapped as a piece.
    eng::Group* addPieceGroup(std::string_view thing, double x, double y, std::function<void()> tap,
                              eng::Group* in = nullptr);
    // An additive highlight over a piece, at alpha 0.
    eng::Image* addMark(std::string_view thing, std::string_view file, Spot at, eng::Group* in);
};

// One piece's place is one of `places` (within a hair: tweens land exactly).
bool atOneOf(const eng::DisplayObject& piece, const std::vector<eng::Vec2>& places);
bool near(double a, double b);

// Select and swap over pieces numbered from 1.
struct SwapRule {
    std::string selectSound;  // on a select and on a deselect; "" for none
    std::string swapSound;    // on an exchange; "" for none
    std::function<void(int piece, bool on)> mark;
    // Exchanges the two pieces' places and saved values, then runs the board's test.
    std::function<void(int selected, int tapped)> exchange;
};

class SwapSelection {
public:
    SwapSelection(VhFrame& scene, SwapRule rule) : scene_(scene), rule_(std::move(rule)) {}
    void tap(int piece);
    int selected() const { return selected_; }  // 0: none

private:
    VhFrame& scene_;
    SwapRule rule_;
    int selected_ = 0;
};

}  // namespace vh
