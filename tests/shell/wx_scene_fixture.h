#pragma once
// A started shell inside game one, for tests that play its rooms and close-ups through the real
// hit test (the helpers every game's scene tests share are in scene_fixture.h).
#include <string>
#include <utility>
#include <vector>

#include "games/wx/frame.h"
#include "games/wx/state.h"
#include "scene_fixture.h"

namespace wxtest {

namespace slot = wx::slot;
namespace item = wx::item;

struct WxGame {
    static constexpr const char* kCode = "wx";
    static constexpr int kSlotCount = wx::kSlotCount;
    static shell::Value resetValue(int s) { return wx::resetValue(s); }
    static std::vector<int> newSatchel() { return {item::blankJournal}; }
    // Sounds every fixture knows; a test adds its own with knowSounds.
    static std::vector<const char*> sounds() {
        return {"sfx_takeitem", "sfx_locked", "sfx_button", "sfx_journalentry", "sfx_click"};
    }
};

class WxSceneTest : public scenetest::SceneTest<WxGame> {
protected:
    shell::GameState& wxs() { return gs(); }
    // Enters `scene` from elsewhere with every slot at its reset value but those given.
    wx::WxScene* enterAtReset(const std::string& scene, const std::vector<std::pair<int, shell::Value>>& slots = {}) {
        goElsewhere();
        resetSlots();
        return dynamic_cast<wx::WxScene*>(enter(scene, slots));
    }
};

}  // namespace wxtest
