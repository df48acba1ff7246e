#pragma once
// The first half of game three's kingdom for its autoplayer: the ways between the locations
// from the arrival shrine to the library and into and out of the close-ups they open, and the
// steps of the hint rows those locations retire, plus the item and talk close-ups on the road to
// the first orb. Each step is a row of one table: where it is done, what it holds in hand (and
// which row's step that item comes from), what it leaves in the slots, and the taps.
#include <map>
#include <span>
#include <string>

#include "tools/walkthrough/vh_puzzles.h"
#include "tools/walkthrough/walker.h"

namespace walk::vh {

std::span<const Exit> firstHalfExits();
const std::map<std::string, Way>& firstHalfWays();

const Step* firstHalfStepFor(int row);  // null when the table has no step for the row

}  // namespace walk::vh
