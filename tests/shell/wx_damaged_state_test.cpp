// A state file that forgot a take (the slot false, the item still in the satchel) must not let a
// close-up hand the item over a second time: the satchel's loader drops repeats, so a second
// copy would part memory from the file. Found by the random player.
#include "wx_scene_fixture.h"

namespace {

class WxDamagedState : public wxtest::WxSceneTest {};

TEST_F(WxDamagedState, AForgottenTakeNeverGivesTheItemTwice) {
    struct Case {
        const char* scene;
        double x, y;
        int takenSlot, item;
    };
    const Case cases[] = {
        {"closeup_painting", 158, 156, wxtest::slot::paperOneTaken, wxtest::item::paperOne},
        {"closeup_insidetrunk", 480, 398, wxtest::slot::magnetTaken, wxtest::item::magnetOnAString},
        {"closeup_loosebrick", 510, 255, wxtest::slot::skeletonKeyTaken, wxtest::item::skeletonKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fresh();
        give(c.item);
        ASSERT_EQ(count(c.item), 1);
        enter(c.scene, {{c.takenSlot, false}, {wxtest::slot::looseBrickRemoved, true}});
        select(0);
        tapAt(c.x, c.y);
        settle();
        EXPECT_EQ(count(c.item), 1);
        EXPECT_EQ(savedCount(c.item), 1);
        EXPECT_EQ(savedInventory(), wxs().inv);
    }
}

}  // namespace
