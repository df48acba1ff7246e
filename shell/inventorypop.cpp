// The item pop-up of game one's torn note: a veil that takes every touch and the note picture
// that matches the papers taken so far.
#include <memory>

#include "core/display.h"
#include "core/touch.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr int kPaperOneTaken = 6;
constexpr int kPaperTwoTaken = 40;

class InventoryPop1 : public Scene {
public:
    explicit InventoryPop1(Shell& sh) : Scene(sh) {
        name = "inventorypop_1";
        eng::RectShape* veil = eng::newRect(*this, 0, 0, 2272, 1452);
        veil->name = "inventorypop_1_veil";
        veil->fill = eng::Color{0, 0, 0, 1};
        veil->alpha = 0.6;
        veil->isHitTestable = true;
        veil->onTouch = [](eng::TouchEvent&) { return true; };
        const SlotArray<Value>& data = sh.state.wx.gameData;
        const bool one = data.has(kPaperOneTaken) && data[kPaperOneTaken].isTrue();
        const bool two = data.has(kPaperTwoTaken) && data[kPaperTwoTaken].isTrue();
        eng::Image* note = eng::newImageRect(*this, notePicture(one, two), 1136, 726);
        note->name = "inventorypop_1_note";
    }
};

}  // namespace

void registerInventoryPopUps(SceneRegistry& registry) {
    registry.add("inventorypop_1", SceneRole::PopUp, "wx",
                 [](Shell& sh) { return std::make_unique<InventoryPop1>(sh); });
}

}  // namespace shell
