#pragma once
// The shape every game gives its slot names: one row a slot, in slot order, and the lookups the
// scenes, tools and tests make in such a table.
#include <span>
#include <string_view>

namespace game {

struct SlotName {
    int slot;
    std::string_view name;
};

// The name of slot `n`, "" when there is no such slot.
constexpr std::string_view slotName(std::span<const SlotName> names, int n) {
    return n < 1 || n > static_cast<int>(names.size()) ? std::string_view{} : names[static_cast<size_t>(n - 1)].name;
}

// The slot called `name`, 0 when none is.
constexpr int slotByName(std::span<const SlotName> names, std::string_view name) {
    for (const SlotName& s : names)
        if (s.name == name) return s.slot;
    return 0;
}

}  // namespace game
