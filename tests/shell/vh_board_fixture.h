#pragma once
// Game three's board and mechanism close-ups on a started shell: stand-ins for the locations
// their wins lead back to, their sounds, the autoplayer's solution of each (played through the
// real hit test, whole or short of its last taps) and the change of scene a win makes.
#include <string>
#include <vector>

#include "games/vh/board.h"
#include "tools/walkthrough/vh_walkthrough.h"
#include "vh_scene_fixture.h"

namespace vhtest {

class VhBoardTest : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        standIns({"vh_outside_blacksmith", "vh_island1", "vh_library1", "vh_blacksmith", "vh_outside_alchemy",
                  "vh_ballooncontrol", "vh_aqueduct", "vh_mountain3", "vh_alchemy1", "vh_planetarium",
                  "vh_library2"});
        knowSounds({"sfx_vh_blacksmith_octopus_puzzle", "sfx_vh_move_books", "sfx_click", "sfx_vh_move_sun_moon",
                    "sfx_vh_shell_slide", "sfx_vh_pipe_puzzle", "sfx_vh_peg_ball_roll", "sfx_vh_planets_loop",
                    "sfx_vh_stop_start_planets", "sfx_vh_match2_turn", "sfx_vh_lit_button",
                    "sfx_vh_piano_note_1", "sfx_vh_sliding_abacus", "sfx_vh_code_wheel_turn",
                    "sfx_vh_rope_slider", "sfx_vh_turtle_legs", "sfx_vh_peg_puzzle_buttons", "sfx_vh_open_book_cabinet",
                    "sfx_vh_match2_correct", "sfx_vh_match2_solved", "sfx_vh_peg_ball_knock", "sfx_vh_peg_puzzle_trap",
                    "sfx_vh_piano_winder", "sfx_vh_solved_piano_sequence", "sfx_vh_place_piano_button",
                    "sfx_vh_solved_planets", "sfx_vh_solved_sun_moon", "sfx_vh_solved_shells"});
    }

    // The scene's board frame, null for any other scene.
    vh::BoardCloseUp* board() { return dynamic_cast<vh::BoardCloseUp*>(sh->scenarch.currentScene()); }
    bool piecesInside() {
        vh::BoardCloseUp* b = board();
        return b && b->piecesInside();
    }

    // The autoplayer's solution of hint row `row` in the scene shown (all of it, or its first
    // `maxTaps` taps), then settled; how it went, and the first change of scene it led to.
    struct Solved {
        walk::vh::PuzzleRun run;
        std::string to, effect;  // "" when the scene did not change
    };
    Solved solve(int row, int maxTaps = -1) {
        Solved s;
        const std::string from = sh->scenarch.currentName();
        const eng::ListenerHandle watch = engine->frameListeners().add([&](const eng::FrameEvent&) {
            if (s.to.empty() && sh->scenarch.currentName() != from) {
                s.to = sh->scenarch.currentName();
                s.effect = effectShown();
            }
        });
        s.run = walk::vh::solvePuzzle(*engine, *sh, *harness, row, maxTaps);
        settle();
        engine->frameListeners().remove(watch);
        EXPECT_TRUE(s.run.ok) << s.run.failure;
        return s;
    }

    // The effect of a change under way; "" for none (the new view shown in place at once).
    std::string effectShown() {
        const std::string e = effectUnderWay();
        eng::Group* n = sh->scenarch.nextView();
        return e == "?" && n && n->x == 0 && n->y == 0 && n->alpha == 1 ? "" : e;
    }

    // Each saved slot of a board as a number (-1 where it is none).
    std::vector<double> saved(int first, int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) {
            const std::string v = savedSlot(first + i);
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            out.push_back(end && *end == 0 && !v.empty() ? d : -1);
        }
        return out;
    }
    static std::vector<double> numbers(std::initializer_list<double> v) { return v; }
};

}  // namespace vhtest
