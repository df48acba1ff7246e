#pragma once
// Registration of a scene class: built fresh under its name for each visit.
#include <memory>
#include <string>

#include "shell/scene.h"

namespace game {

template <class S>
void addScene(shell::SceneRegistry& registry, shell::SceneRole role, const std::string& game, const std::string& name) {
    registry.add(name, role, game, [](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
        return std::make_unique<S>(sh);
    });
}

}  // namespace game
