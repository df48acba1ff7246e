#pragma once
// Registration of game two's scenes: a scene class under its kName (or a name given), built
// fresh for each visit.
#include <memory>
#include <string>

#include "shell/scene.h"

namespace qz {

template <class S>
void addScene(shell::SceneRegistry& registry, shell::SceneRole role, const std::string& name = S::kName) {
    registry.add(name, role, "qz", [](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
        return std::make_unique<S>(sh);
    });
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
