#pragma once
// The shape both games give their hint walkthrough: one row a step, with the scene and the step
// that retire it, and the lookups the scenes and tests make in such a table.
#include <array>
#include <cstddef>
#include <string_view>

namespace game {

// One hint row and the step that retires it. onlyIfOpen: the step tests the entry first and
// stores (and saves) 0 only while it is still open. An empty scene: nothing retires it. A row
// whose step can be done in either of two places names the second as alsoScene and alsoStep.
struct HintStep {
    int row;
    std::string_view gist;
    std::string_view scene;
    std::string_view step;
    bool onlyIfOpen;
    std::string_view alsoScene = {};
    std::string_view alsoStep = {};

    constexpr bool retiredBy(std::string_view s, std::string_view st) const {
        return !s.empty() && ((s == scene && st == step) || (s == alsoScene && st == alsoStep));
    }
};

// The hint row whose step `step` of scene `scene` retires, 0 when none.
template <std::size_t N>
constexpr int hintRetiredBy(const std::array<HintStep, N>& steps, std::string_view scene, std::string_view step) {
    for (const HintStep& h : steps)
        if (h.retiredBy(scene, step)) return h.row;
    return 0;
}

// The step of hint row `row` (rows are 1-based and in order), or null when there is none.
template <std::size_t N>
constexpr const HintStep* hintStep(const std::array<HintStep, N>& steps, int row) {
    return row < 1 || row > static_cast<int>(N) ? nullptr : &steps[static_cast<std::size_t>(row - 1)];
}

}  // namespace game
