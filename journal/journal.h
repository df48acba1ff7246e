#pragma once
// Registration of the journal's page scenes: <game>_journal_page<n> for every page of each game.
#include "shell/scene.h"

namespace shell {

void registerJournalScenes(SceneRegistry& registry);

}  // namespace shell
