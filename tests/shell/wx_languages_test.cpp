// Game one's satchel through its seven languages: items keep their rows, the two paper halves
// share one label, and every marked item opens the note pop-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Checks that the items in the satchel remain the same items while the language changes under
// them. An empty scene serves as the room the HUD runs in, four items are put in by row, and all
// languages are then switched through on one running shell, so anything a switch leaves behind
// meets the next one.
class TestRoom : public shell::Scene {
public:
    using Scene::Scene;
};

TEST(WxLanguages, SatchelKeepsItsItemsByRowInEveryLanguage) {
    shell::clearTablesForTests();
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    sh.registry.add("testroom", shell::SceneRole::Test, "wx",
                    [](shell::Shell& s) { return std::make_unique<TestRoom>(s); });
    sh.enterGame("wx");
    engine->runFor(2000);
    sh.changeScene("testroom");
    engine->runFor(100);
    sh.hud().changeHUDtoGame();
    engine->runFor(1000);

    const std::vector<int> rows = {1, 26, 27, 28};
    auto& wx = sh.state.wx;
    wx.inv.clear();
    // The satchel holds names, not rows, and names depend on the language. After a switch each
    // entry must therefore equal the name looked up afresh for its row, and the saved list must
    // match as well.
    for (int r : rows) wx.inv.push_back(wx.invname(r));
    sh.hud().setInventoryItems();

    const std::vector<std::string>& codes = shell::languageMenu("wx");
    ASSERT_EQ(codes.size(), 7u);
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        sh.texts.changeLanguage(code);
        ASSERT_EQ(wx.invnames.size(), 30u);
        ASSERT_EQ(wx.inv.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(wx.inv[i], wx.invname(rows[i]));
        EXPECT_EQ(engine->documents().readLines("wx_inventory.txt").value(), wx.inv);
        EXPECT_EQ(shell::itemLabel(wx.invname(26)), shell::itemLabel(wx.invname(27)));
        EXPECT_NE(shell::itemLabel(wx.invname(26)), wx.invname(26));
        for (int r : {26, 27, 28}) EXPECT_EQ(shell::itemPopUp(wx.invname(r)), "inventorypop_1");

        // Selecting item 28 in the satchel opens the note pop-up.
        shell::Satchel& sat = sh.hudModule()->satchel();
        sat.raiseInventory();
        engine->runFor(600);
        ASSERT_NE(sat.iconFor(28), nullptr);
        eng::Harness h(*engine);
        ASSERT_TRUE(h.tapName("inv_item_28"));
        engine->runFor(1600);
        EXPECT_EQ(sh.state.currentInventoryPop, "inventorypop_1");
        // The pop-up is closed and the satchel lowered before the next language; otherwise the
        // next round would start with them open and the busy check would fail.
        sh.scenarch.hideInventoryPop();
        sat.lowerInventory();
        engine->runFor(600);
        EXPECT_EQ(sh.state.busy, 0);
    }
}

}  // namespace
