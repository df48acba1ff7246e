#pragma once
// Registration of the front end's scenes, one function per family of screens.
#include "shell/scene.h"

namespace shell {

void registerTitleScenes(SceneRegistry& registry);      // wx_title, qz_title, vh_title
void registerCreditsScenes(SceneRegistry& registry);    // <game>_credits2, <game>_closeup_easteregg
void registerGameMenuScenes(SceneRegistry& registry);   // wx_mainmenu, qz_mainmenu, vh_mainmenu
void registerOptionsScenes(SceneRegistry& registry);    // options, <game>_selectlanguage
void registerInstructionScenes(SceneRegistry& registry);  // instructions_page1..8
void registerStoryScenes(SceneRegistry& registry);      // wx_story1/2, qz_story1..3, vh_story
void registerEndingScenes(SceneRegistry& registry);     // ending, ending1..3, vh_ending
void registerMapScenes(SceneRegistry& registry);        // wx_map, qz_map, vh_map

// All of the above, with the splash and the collection menu.
void registerFrontEndScenes(SceneRegistry& registry);

}  // namespace shell
