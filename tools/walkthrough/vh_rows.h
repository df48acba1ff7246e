#pragma once
// Game three's walkthrough from the symbol wheel on, for its autoplayer: the ways of the kingdom's
// second half (the lake to the lava field and the close-ups they open), and the step of each hint
// row done in those scenes or in the item close-ups anywhere, as taps through the real hit test
// (vh_puzzles.h holds the board puzzles, vh_walkthrough.cpp the rest).
#include <map>
#include <span>
#include <string>

#include "tools/walkthrough/vh_puzzles.h"
#include "tools/walkthrough/walker.h"

namespace walk::vh {


std::span<const Step> laterRows();
const Step* laterRowFor(int row);  // null when this table has no step for the row

std::span<const Exit> laterExits();
const std::map<std::string, Way>& laterWays();

}  // namespace walk::vh
