// Game three's spots that once lay over an exit or another spot: a tap anywhere on one does its
// own step only (every corner tried, each on a fresh build); the oars and the flame gem lie where the
// bookcase never covers them, and the landing birds wait above the screen on every device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_location_fixture.h"

namespace {

using vhtest::VhLocationTest;
namespace slot = vh::slot;
namespace item = vh::item;

class VhOneTap : public VhLocationTest {};

// On every device: a corner may lie under the HUD on one screen and not on another.
class VhOneTapOn : public VhLocationTest, public ::testing::WithParamInterface<const char*> {
protected:
    VhOneTapOn() { eng::DeviceProfile::byName(GetParam(), device); }
};

TEST_P(VhOneTapOn, AnyCornerOfTheSpotDoesItsOwnStepAndStays) {
    struct Case {
        const char* scene;
        std::vector<int> on;
        int held;  // 0: an empty hand
        const char* spot;
        int message;
        int becomes;   // a slot the step sets (0: none)
        int untouched; // a slot a spot beneath would have set (0: none)
    };
    const Case cases[] = {
        {"vh_library1", {}, 0, "vh_library1_oars", 83, slot::oarsTaken, 0},
        {"vh_garden", {slot::jeweledFlowerPlaced, slot::flowerShieldOpened}, 0, "vh_garden_flowercase", 59,
         slot::redFlowerTaken, 0},
        {"vh_outside_blacksmith", {}, item::hatchet, "vh_outside_blacksmith_log", 7, slot::woodChopped, 0},
        {"vh_outside_blacksmith", {}, 0, "vh_outside_blacksmith_log", 6, 0, 0},
        {"vh_chasm", {slot::shrine2OrbPlaced, slot::chasmStepsShown, slot::strangeKeyTaken}, 0, "vh_chasm_nook", 0, 0,
         0},
        {"vh_outside_belltower", {}, 0, "vh_outside_belltower_lowerright", 78, 0, 0},
        {"vh_mountain2", {}, 0, "vh_mountain2_dragon", 172, 0, 0},
        {"vh_aqueduct", {}, item::hatchet, "vh_aqueduct_keyspot", 33, 0, slot::wallDropped},
    };
    for (const Case& c : cases) {
        for (const double dx : {-1.0, 1.0})
            for (const double dy : {-1.0, 1.0}) {
                SCOPED_TRACE(std::string(c.spot) + " corner " + std::to_string(dx) + "," + std::to_string(dy));
                enterWith(c.scene, asTrue(c.on));
                if (c.held) hold(c.held);
                const eng::DisplayObject& s = at(c.spot);
                const Change ch = tapChange(s.x + dx * (s.width() / 2 - 3), s.y + dy * (s.height() / 2 - 3));
                EXPECT_EQ(ch.to, "");
                EXPECT_EQ(ch.shown, c.scene);
                expectMessage(c.message);
                if (c.becomes) {
                    EXPECT_TRUE(slotTrue(c.becomes));
                }
                if (c.untouched) {
                    EXPECT_FALSE(slotTrue(c.untouched));
                }
            }
    }
}

// The oars and the flame gem are drawn before the bookcase: they lie clear of it, where it
// stands and where it slid.
TEST_F(VhOneTap, TheBookcaseNeverCoversTheOarsOrTheGem) {
    struct Box {
        eng::Vec2 lo, hi;
    };
    auto box = [](const eng::DisplayObject& o) {
        const eng::Rect r = o.localBounds();
        return Box{o.localToContent(r.x, r.y), o.localToContent(r.x + r.w, r.y + r.h)};
    };
    for (const bool slid : {false, true}) {
        enterWith("vh_library1", slid ? Slots{{slot::starsPlaced, shell::Value(3)}, {slot::bookcaseMoved, true}}
                                      : Slots{});
        const Box shelf = box(at("vh_library1_shelf"));
        for (const char* item : {"vh_library1_oarsonfloor", "vh_library1_flamegem"}) {
            SCOPED_TRACE(std::string(item) + (slid ? ", slid" : ", standing"));
            const Box b = box(at(item));
            EXPECT_TRUE(b.hi.x <= shelf.lo.x || b.lo.x >= shelf.hi.x || b.hi.y <= shelf.lo.y || b.lo.y >= shelf.hi.y)
                << b.lo.x << "," << b.lo.y << " to " << b.hi.x << "," << b.hi.y << "; bookcase " << shelf.lo.x << ","
                << shelf.lo.y << " to " << shelf.hi.x << "," << shelf.hi.y;
        }
    }
}

// Before the feeder is filled the landing birds wait, wholly above the screen's top edge.
TEST_P(VhOneTapOn, TheLandingBirdsWaitAboveTheScreen) {
    enterWith("vh_birdbalcony", {});
    for (int k = 1; k <= 12; ++k) {
        const eng::DisplayObject& b = at("vh_birdbalcony_landing" + std::to_string(k));
        const eng::Rect r = b.localBounds();
        const eng::Affine m = b.worldMatrix();
        for (const double y : {r.y, r.y + r.h}) EXPECT_LE(m.apply({r.x, y}).y, 0) << "bird " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, VhOneTapOn, ::testing::Values("desktop", "phone", "tablet"));

}  // namespace
