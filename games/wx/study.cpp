#include "games/wx/rooms.h"

namespace wx {

void registerStudy(shell::SceneRegistry& registry) { (void)registry; }

}  // namespace wx
