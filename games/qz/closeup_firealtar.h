#pragma once
// The altar flame, drawn the same in the altar room and in the altar's close-up: 20 frames of a
// fire sheet in four coloured sequences, and the sequence each stage of the fire burns with.
#include <memory>
#include <vector>

#include "core/display.h"

namespace qz {

// "images_qz/imagesheet_fire.jpg": 194 x 334 frames with a border of 1 on a 980 x 1344 sheet.
std::shared_ptr<const eng::ImageSheet> fireSheet();
// "normal", "blue", "purple" and "green", five frames each in 450 ms, looping for ever.
std::vector<eng::SpriteSequence> flameSequences();
// Stage 1 and 3 "normal", 2 "green", 4 "blue", 5 "purple".
const char* flameSequenceOf(int stage);

}  // namespace qz
