#include "games/wx/rooms.h"

namespace wx {

void registerParlourAndYard(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
