#pragma once
// A scene is its own display group: built afresh on every visit by the factory registered under
// its scene name, laid out on the 960 x 640 design stage, and destroyed with its group when the
// scene manager swaps it out. Whoever leaves a scene runs its cleanUp() just before asking for
// the change. Names from saved files are looked up here, never used raw.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"

namespace shell {

class Shell;

class Scene : public eng::Group {
public:
    explicit Scene(Shell& shell) : shell_(shell) {}
    // Stops what the scene started: running flags, its listeners, named transitions, loop sound.
    virtual void cleanUp() {}
    // Journal pages turn through these; other scenes ignore them.
    virtual void goToNextJournalPage(const std::string& key) { (void)key; }
    virtual void goToPrevJournalPage(const std::string& key) { (void)key; }

protected:
    Shell& shell() const { return shell_; }

private:
    Shell& shell_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>(Shell&)>;

// What kind of scene a name is, for the checks that accept a saved resume scene.
enum class SceneRole { Front, Location, CloseUp, Journal, Map, Hints, PopUp, Test };

class SceneRegistry {
public:
    // Later registrations of a name replace earlier ones (tests register stand-ins).
    void add(const std::string& name, SceneRole role, const std::string& game, SceneFactory f);
    bool has(const std::string& name) const;
    std::unique_ptr<Scene> make(const std::string& name, Shell& shell) const;
    // A playable location of game `game` ("wx", "qz", "vh")?
    bool isPlayable(const std::string& name, const std::string& game) const;
    std::vector<std::string> names() const;
    // The role and game a name was registered with; Test and "" for unknown names.
    SceneRole roleOf(const std::string& name) const;
    std::string gameOf(const std::string& name) const;
    void remove(const std::string& name);

private:
    struct Entry {
        SceneRole role;
        std::string game;
        SceneFactory make;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace shell
