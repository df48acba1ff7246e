#include "games/wx/state.h"

#include "shell/files.h"

namespace wx {

// One table of reset values serves the shell's reset and the rooms.
shell::Value resetValue(int slotNumber) {
    if (slotNumber < 1 || slotNumber > kSlotCount) return {};
    return shell::resetSlotValue("wx", slotNumber);
}

const HintStep* hintStep(int row) {
    if (row < 1 || row > kHintCount) return nullptr;
    return &kHintSteps[static_cast<size_t>(row - 1)];
}

}  // namespace wx
