#pragma once
// Registration of game two's scenes: a scene class under its kName (or a name given), built
// fresh for each visit.
#include <memory>
#include <string>

#include "games/common/register.h"
#include "shell/scene.h"

namespace qz {

template <class S>
void addScene(shell::SceneRegistry& registry, shell::SceneRole role, const std::string& name = S::kName) {
    game::addScene<S>(registry, role, "qz", name);
}

template <class S>
void addLocation(shell::SceneRegistry& registry, const std::string& name = S::kName) {
    addScene<S>(registry, shell::SceneRole::Location, name);
}

template <class S>
void addCloseUp(shell::SceneRegistry& registry, const std::string& name = S::kName) {
    addScene<S>(registry, shell::SceneRole::CloseUp, name);
}

}  // namespace qz
