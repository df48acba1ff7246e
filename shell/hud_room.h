#pragma once
// The screens the HUD can be played on. The HUD is laid out in device pixels at a scale chosen
// by the screen's longer side and usable width; its buttons are pictures 64 points a side at
// scale 1, as the satchel button is. A screen holds the HUD when, in game mode with the satchel
// open, every button lies wholly on it (the hint button raised, highest of all) and the first
// page of satchel icons lies clear of the satchel button on its left and the menu button on its
// right.
#include <string>

namespace shell {

struct HudScale {
    std::string suffix;   // the art's file suffix: "", "@2x", "@3x" or "@4x"
    double multiplier;    // the HUD's points to device pixels
};
// longSide: the display's long side in pixels; usableWidth: the width inside the safe-area insets.
HudScale hudScale(double longSide, double usableWidth);

// Room the HUD needs, in its points: six icons' row of 286 with a 64-point button each side;
// the raised hint button's top 179 above the bottom edge.
inline constexpr double kHudWidthPoints = 414, kHudHeightPoints = 179;

// A width x height screen without insets holds the HUD.
bool hudFits(int width, int height);
// The smallest screen of each scale band, for the help text and the window's minimum size.
std::string hudRangeText();
inline constexpr int kSmallestHudWidth = 414, kSmallestHudHeight = 200;

}  // namespace shell
