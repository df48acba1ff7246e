/*
 * Keeps a table from scene name to role, game and factory, from which scenes and pop-ups are built
 * on request; lookups are exact and case-sensitive.
 */
#include "shell/scene.h"

namespace shell {

void SceneRegistry::add(const std::string& name, SceneRole role, const std::string& game, SceneFactory f) {
    // Adding an existing name replaces its entry.
    entries_[name] = Entry{role, game, std::move(f)};
}

bool SceneRegistry::has(const std::string& name) const { return entries_.count(name) != 0; }

std::unique_ptr<Scene> SceneRegistry::make(const std::string& name, Shell& shell) const {
    auto it = entries_.find(name);
    // An entry with an empty factory also gives null, so has() returning true does not guarantee a
    // scene.
    if (it == entries_.end() || !it->second.make) return nullptr;
    return it->second.make(shell);
}

bool SceneRegistry::isPlayable(const std::string& name, const std::string& game) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.role == SceneRole::Location && it->second.game == game;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, e] : entries_) out.push_back(n);
    return out;
}

void SceneRegistry::remove(const std::string& name) { entries_.erase(name); }

SceneRole SceneRegistry::roleOf(const std::string& name) const {
    auto it = entries_.find(name);
    // An unknown name reads as Test, the same as a registered test scene; has() tells them apart.
    return it == entries_.end() ? SceneRole::Test : it->second.role;
}

std::string SceneRegistry::gameOf(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? std::string() : it->second.game;
}

}  // namespace shell
