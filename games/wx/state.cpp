#include "games/wx/state.h"

#include "shell/files.h"

namespace wx {

// One table of reset values serves the shell's reset and the rooms.
shell::Value resetValue(int slotNumber) {
    if (slotNumber < 1 || slotNumber > kSlotCount) return {};
    return shell::resetSlotValue("wx", slotNumber);
}

const HintStep* hintStep(int row) { return game::hintStep(kHintSteps, row); }

}  // namespace wx
