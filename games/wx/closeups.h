#pragma once
// Registration of game one's close-ups, one function per family or puzzle. Each close-up is a
// WxScene opened from its room and left through the HUD's back button; none records a map cell.
#include "shell/scene.h"

namespace wx {

// closeup_alphabet, _ashes, _butterfly, _drawer, _drawing, _insidesafe, _insidetrunk, _nook,
// _piggybank, _poster, _underbed
void registerPickUpCloseUps(shell::SceneRegistry& registry);
// closeup_ear, _grate, _chess, _gumball, _keyhole, _cuckoo, _painting, _loosebrick
void registerDeviceCloseUps(shell::SceneRegistry& registry);
void registerTubCloseUp(shell::SceneRegistry& registry);       // closeup_tub
void registerTrunkLock(shell::SceneRegistry& registry);        // closeup_trunklock
void registerRuneRing(shell::SceneRegistry& registry);         // closeup_runes
void registerClockHands(shell::SceneRegistry& registry);       // closeup_clock
void registerFalcons(shell::SceneRegistry& registry);          // closeup_falcons
void registerGlobeHandles(shell::SceneRegistry& registry);     // closeup_globe
void registerWallSafe(shell::SceneRegistry& registry);         // closeup_safe
void registerBasementDials(shell::SceneRegistry& registry);    // closeup_basementdoor

// Every close-up above.
void registerCloseUps(shell::SceneRegistry& registry);

}  // namespace wx
