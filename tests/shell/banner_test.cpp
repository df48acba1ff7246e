// The message banner (width, colours, showing time, the stock refusals' odds) and the
// journal-note animation (its busy hold, the page list, the page index, the journal banner).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/documents.h"
#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// The built-in stand-in, except that a text "h=N" measures N rm high (N * size / 15, since
// messages are set at 15 rm), so the showing-time thresholds can be met exactly.
class TallText : public eng::TextRasterizer {
public:
    eng::TextMetrics measure(const std::string& text, const eng::TextStyle& style) override {
        if (text.rfind("h=", 0) != 0) return base_.measure(text, style);
        eng::TextMetrics m = base_.measure(text, style);
        m.height = std::strtod(text.c_str() + 2, nullptr) * style.size / 15;
        return m;
    }
    std::shared_ptr<eng::Bitmap> render(const std::string& text, const eng::TextStyle& style, double scale) override {
        return base_.render(text, style, scale);
    }

private:
    eng::BuiltinTextRasterizer base_;
};

// Rows 1-3 are the stock refusals, then a clue, a plain message and the measured heights.
shell::TextTable messages() {
    shell::TextTable t;
    t.name = "wx_text_game_en";
    t.flagged = true;
    t.rows = {{0, "refusal 1"}, {0, "refusal 2"}, {0, "refusal 3"}, {1, "a clue"},  {0, "a remark"},
              {0, "h=49.9"},    {0, "h=50"},      {0, "h=79.9"},    {0, "h=80"}};
    return t;
}
constexpr int kClue = 4, kRemark = 5, kHeights = 6;

shell::TextTable itemNames() {
    shell::TextTable t;
    t.name = "wx_text_invnames_en";
    t.rows = {{0, "blank journal"}, {0, "rusty key"}};
    return t;
}

// A room that may take a note while it is being built, as scenes do.
class NoteRoom : public shell::Scene {
public:
    NoteRoom(shell::Shell& sh, bool takesNote) : Scene(sh) {
        if (takesNote) sh.hudModule()->takeNote("page1");
    }
};

struct Profile {
    const char* label;
    eng::DeviceProfile device;
};
const Profile kProfiles[] = {{"phone", eng::DeviceProfile::phone()}, {"desktop", eng::DeviceProfile::desktop()}};

class Game {
public:
    explicit Game(const eng::DeviceProfile& device, uint64_t seed = 7) {
        shell::registerTableForTests(messages());
        shell::registerTableForTests(itemNames());
        eng::HeadlessOptions o;
        o.device = device;
        o.seed = seed;
        o.text = std::make_shared<TallText>();
        engine = eng::makeHeadlessEngine(std::move(o));
        dev().known.emplace_back("sfx_journalentry.wav", 500);
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        sh->registry.add("room", shell::SceneRole::Test, "wx",
                         [](shell::Shell& s) { return std::make_unique<NoteRoom>(s, false); });
        sh->registry.add("noteroom", shell::SceneRole::Test, "wx",
                         [](shell::Shell& s) { return std::make_unique<NoteRoom>(s, true); });
        sh->enterGame("wx");
        sh->state.wx.inv = {"blank journal", "rusty key"};
        settleBusy();
        sh->changeScene("room");
        settleBusy();
        hud().changeHUDtoGame();
        engine->runFor(1000);
    }
    ~Game() { shell::clearTablesForTests(); }

    void settleBusy() {
        for (int i = 0; i < 1200 && sh->state.busy > 0; ++i) engine->step();
    }
    eng::RecordingAudioDevice& dev() { return dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device()); }
    int plays(const std::string& file) {
        int n = 0;
        for (const auto& c : dev().callsOf("play"))
            if (c.file.find(file) != std::string::npos) ++n;
        return n;
    }
    int writes() { return dynamic_cast<eng::MemoryDocuments&>(engine->documents()).writes; }
    eng::Text* bannerTextObject() {
        return dynamic_cast<eng::Text*>(hud().bannerGroup->find("hud_bannerText"));
    }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::ShellState& st() { return sh->state; }
    double rm() const { return sh->state.retinaMultiplier; }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
};

// The banner's life: when its fade begins and when it is gone, in ms after the call.
struct Life {
    double fadeStarts = -1, gone = -1;
};
Life watchBanner(Game& g) {
    Life l;
    const double t0 = g.engine->now();
    for (int i = 0; i < 60 * 10 && l.gone < 0; ++i) {
        g.engine->step();
        const double t = g.engine->now() - t0;
        if (l.fadeStarts < 0 && g.hud().bannerGroup->alpha < 1) l.fadeStarts = t;
        if (g.hud().bannerGroup->numChildren() == 0) l.gone = t;
    }
    return l;
}

TEST(Banner, ShowingTimeFollowsTheMeasuredHeight) {
    const double shows[] = {4000, 4500, 4500, 5000};  // h = 49.9, 50, 79.9, 80 rm
    for (const Profile& p : kProfiles) {
        Game g(p.device);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(p.label) + " height row " + std::to_string(kHeights + i));
            g.hud().popText(kHeights + i);
            EXPECT_EQ(g.hud().bannerShowMs(), shows[i]);
            const Life l = watchBanner(g);
            EXPECT_GT(l.fadeStarts, shows[i]);
            EXPECT_LE(l.fadeStarts, shows[i] + eng::Engine::kFrameMs + 1e-6);
            EXPECT_GE(l.gone, shows[i] + 1000 - 1e-6);
            EXPECT_LE(l.gone, shows[i] + 1000 + eng::Engine::kFrameMs + 1e-6);
        }
    }
}

// 350 rm wide only while the close button stands at its shown place; 450 otherwise, also while
// it slides.
TEST(Banner, WidthFollowsTheCloseButtonAndColoursFollowIsClue) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device);
        shell::Hud& h = g.hud();
        const double W = g.st().deviceWidth, r = g.rm();
        auto widthNow = [&](int row) {
            h.popText(row);
            eng::Text* t = g.bannerTextObject();
            return t ? t->style().wrapWidth / r : -1;
        };
        EXPECT_DOUBLE_EQ(widthNow(kClue), 450);
        h.changeHUDfromGameToMap();
        g.engine->runFor(500);  // the close button is sliding in
        EXPECT_DOUBLE_EQ(widthNow(kClue), 450);
        g.engine->runFor(500);
        ASSERT_DOUBLE_EQ(h.closeButton->y, g.st().topInset + 39 * r);
        EXPECT_DOUBLE_EQ(widthNow(kClue), 350);

        eng::Text* t = g.bannerTextObject();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text(), "a clue");
        EXPECT_EQ(t->style().size, 15 * r);
        EXPECT_EQ(t->style().font, g.st().fontFace());
        EXPECT_EQ(t->style().align, eng::Align::Center);
        EXPECT_DOUBLE_EQ(t->x, W / 2);
        EXPECT_DOUBLE_EQ(t->y, 9);
        EXPECT_EQ(t->anchorX, 0.5);
        EXPECT_EQ(t->anchorY, 0);
        EXPECT_EQ(t->fill.r, 0);
        EXPECT_EQ(t->fill.g, 1);
        EXPECT_EQ(t->fill.b, 1);
        // The band: black, W wide, 20 taller than the text, from the top edge, under the text.
        ASSERT_EQ(h.bannerGroup->numChildren(), 2);
        eng::DisplayObject* band = h.bannerGroup->child(0);
        EXPECT_EQ(band->kind(), eng::Kind::Rect);
        EXPECT_DOUBLE_EQ(band->width(), W);
        EXPECT_DOUBLE_EQ(band->height(), t->measuredHeight() + 20);
        EXPECT_DOUBLE_EQ(band->localBounds().x + band->x, 0);
        EXPECT_DOUBLE_EQ(band->localBounds().y + band->y, 0);
        EXPECT_DOUBLE_EQ(band->alpha, 0.85);
        EXPECT_EQ(band->fill.r + band->fill.g + band->fill.b, 0);

        h.popText(kRemark);
        t = g.bannerTextObject();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fill.r, 1);
        EXPECT_EQ(t->fill.g, 0.8);
        EXPECT_EQ(t->fill.b, 0);
    }
}

TEST(Banner, ANewMessageReplacesTheOldAndClearTextRemovesIt) {
    Game g(eng::DeviceProfile::desktop());
    shell::Hud& h = g.hud();
    h.popText(kClue);
    g.engine->runFor(4500);  // fading
    ASSERT_LT(h.bannerGroup->alpha, 1);
    h.popText(kRemark);
    EXPECT_EQ(h.bannerText(), "a remark");
    EXPECT_EQ(h.bannerGroup->numChildren(), 2);
    EXPECT_EQ(h.bannerGroup->alpha, 1);
    const Life l = watchBanner(g);
    EXPECT_GT(l.fadeStarts, 4000);

    h.popText(kClue);
    h.clearText();
    EXPECT_EQ(h.bannerText(), "");
    EXPECT_EQ(h.bannerGroup->numChildren(), 0);
    // Every scene change clears it.
    h.popText(kClue);
    g.sh->registry.add("room2", shell::SceneRole::Test, "wx",
                       [](shell::Shell& s) { return std::make_unique<NoteRoom>(s, false); });
    g.sh->changeScene("room2");
    EXPECT_EQ(h.bannerText(), "");
}

// popText(0) picks a refusal with equal odds; a wrong item on a descriptive hotspot passes a
// random 0..2 on, so the refusals come 4:4:1.
TEST(Banner, StockRefusalOdds) {
    Game g(eng::DeviceProfile::desktop(), 12345);
    shell::Hud& h = g.hud();
    const int draws = 9000;
    auto tally = [&](auto draw) {
        std::map<std::string, int> n;
        for (int i = 0; i < draws; ++i) {
            draw();
            ++n[h.bannerText()];
            if (i % 100 == 0) g.engine->step();  // lets the engine drop the cancelled fades
        }
        return n;
    };
    const auto zero = tally([&] { h.popText(0); });
    EXPECT_EQ(zero.size(), 3u);
    for (const char* r : {"refusal 1", "refusal 2", "refusal 3"}) EXPECT_NEAR(zero.at(r), 3000, 200) << r;

    g.st().currentInv = "rusty key";
    const auto wrong = tally([&] { EXPECT_FALSE(h.triggerPopText(kClue, "began")); });
    EXPECT_EQ(wrong.size(), 3u);
    EXPECT_NEAR(wrong.at("refusal 1"), 4000, 200);
    EXPECT_NEAR(wrong.at("refusal 2"), 4000, 200);
    EXPECT_NEAR(wrong.at("refusal 3"), 1000, 120);

    // With no item the hotspot's own row; never while busy, never but at "began".
    h.clearText();
    g.st().currentInv = "";
    h.triggerPopText(kClue, "moved");
    EXPECT_EQ(h.bannerText(), "");
    g.st().hold();
    h.triggerPopText(kClue, "began");
    EXPECT_EQ(h.bannerText(), "");
    g.st().release();
    h.triggerPopText(kClue, "began");
    EXPECT_EQ(h.bannerText(), "a clue");
}

// ---------------------------------------------------------------------------------------------
// The journal note

// Steps until busy falls back to `to`; the time that took.
double heldFor(Game& g, int to) {
    const double t0 = g.engine->now();
    for (int i = 0; i < 60 * 20 && g.st().busy > to; ++i) g.engine->step();
    return g.engine->now() - t0;
}

TEST(JournalNote, HoldsBusyExactly4600MsAndUnlocksOnce) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.label);
        Game g(p.device);
        shell::Hud& h = g.hud();
        g.st().currentInv = "rusty key";
        h.takeNote("page1");
        EXPECT_EQ(g.st().busy, 1);
        EXPECT_EQ(g.plays("sfx_journalentry"), 1);
        EXPECT_EQ(g.st().currentInv, "");
        EXPECT_TRUE(h.satchel().isOpen());
        EXPECT_EQ(g.st().wx.unlockedJournalPages, std::vector<std::string>{"page1"});
        EXPECT_EQ(g.engine->documents().readLines("wx_journalpages.txt").value_or(std::vector<std::string>{}),
                  std::vector<std::string>{"page1"});
        EXPECT_EQ(g.engine->documents().readLines("userdata.txt").value()[shell::slot::wxJournalPageIndex - 1], "1");
        const double held = heldFor(g, 0);
        EXPECT_GE(held, 4600 - 1e-6);
        EXPECT_LT(held, 4600 + eng::Engine::kFrameMs - 1e-6);
        EXPECT_EQ(g.st().busy, 0);

        // The journal banner drops in after the lock, then goes.
        g.engine->runFor(1300);
        EXPECT_EQ(h.journalBannerGroup->alpha, 1);
        EXPECT_DOUBLE_EQ(h.journalBannerGroup->y, 0);
        auto* text = dynamic_cast<eng::Text*>(h.journalBannerGroup->find("hud_journalBannerText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), g.st().ui(11));
        EXPECT_EQ(text->text(), "New journal entry!");
        g.engine->runFor(3500);
        EXPECT_EQ(h.journalBannerGroup->alpha, 0);

        // Again without `again`: nothing at all.
        const int writes = g.writes();
        h.takeNote("page1");
        EXPECT_EQ(g.st().busy, 0);
        EXPECT_EQ(g.plays("sfx_journalentry"), 1);
        EXPECT_EQ(g.writes(), writes);

        // A second page, then a replay of the first: nothing added, the index on the newest page.
        h.takeNote("page2");
        heldFor(g, 0);
        g.st().userSettings[shell::slot::wxJournalPageIndex] = shell::Value(1);
        h.takeNote("page1", true);
        EXPECT_EQ(g.plays("sfx_journalentry"), 3);
        EXPECT_EQ(g.st().wx.unlockedJournalPages, (std::vector<std::string>{"page1", "page2"}));
        EXPECT_EQ(g.st().userSettings[shell::slot::wxJournalPageIndex].numberOr(0), 2);
        const double replay = heldFor(g, 0);
        EXPECT_GE(replay, 4600 - 1e-6);
        EXPECT_LT(replay, 4600 + eng::Engine::kFrameMs - 1e-6);
    }
}

// The map and hint buttons lower the satchel: whether the banner is still to fade in or already
// in, it is gone 200 ms later and does not come back over what they open.
TEST(JournalNote, LoweringTheSatchelEndsTheBannerShownOrStillToCome) {
    for (const double lowerAfter : {100.0, 700.0}) {
        SCOPED_TRACE(lowerAfter);
        Game g(eng::DeviceProfile::phone());
        shell::Hud& h = g.hud();
        h.takeNote("page1");
        heldFor(g, 0);
        g.engine->runFor(lowerAfter);
        EXPECT_EQ(h.journalBannerGroup->alpha > 0, lowerAfter > 200);
        h.lowerInventory();
        g.engine->runFor(200 + eng::Engine::kFrameMs);
        double most = 0;
        for (int i = 0; i < 300; ++i) {
            most = std::max(most, h.journalBannerGroup->alpha);
            g.engine->step();
        }
        EXPECT_EQ(most, 0);
    }
}

TEST(JournalNote, BookAndIconFollowTheTimeline) {
    Game g(eng::DeviceProfile::phone());
    shell::Hud& h = g.hud();
    const double W = g.st().deviceWidth, H = g.st().deviceHeight, r = g.rm();
    h.takeNote("page1");
    EXPECT_DOUBLE_EQ(h.book->x, W / 2 - 150 * r);
    EXPECT_DOUBLE_EQ(h.book->y, H + 14 * r);
    EXPECT_EQ(h.book->xScale, 0.5);
    EXPECT_EQ(h.book->rotation, -20);
    g.engine->runFor(820);
    EXPECT_EQ(h.book->alpha, 1);
    EXPECT_DOUBLE_EQ(h.book->x, W / 2 - 140 * r);
    EXPECT_DOUBLE_EQ(h.book->y, H - 38 * r);
    EXPECT_EQ(h.book->xScale, 1);
    EXPECT_EQ(h.book->rotation, 0);
    ASSERT_NE(h.satchel().iconAt(1), nullptr);
    EXPECT_EQ(h.satchel().iconAt(1)->alpha, 0);
    EXPECT_EQ(h.book->sequence(), "open");
    g.engine->runFor(700);  // 1520: writing
    EXPECT_EQ(h.pen->alpha, 1);
    g.engine->runFor(3100);  // 4620: the lock is over, the icon is back
    EXPECT_EQ(h.book->alpha, 0);
    EXPECT_EQ(h.book->sequence(), "close");
    EXPECT_EQ(h.pen->alpha, 0);
    EXPECT_DOUBLE_EQ(h.pen->y, H - 155 * r);
    EXPECT_EQ(h.satchel().iconAt(1)->alpha, 1);
    g.engine->runFor(1300);
    EXPECT_EQ(h.satchel().iconAt(1)->xScale, 1);
}

// A note taken while a scene is being built, whose icons are rebuilt under it and whose run is
// cut short by a replay, still gives back each hold exactly once.
TEST(JournalNote, HoldCutShortIsReleasedOnce) {
    Game g(eng::DeviceProfile::desktop());
    shell::Hud& h = g.hud();
    g.sh->changeScene("noteroom", "fade");  // the incoming scene takes the note as it is built
    ASSERT_EQ(g.st().busy, 2);
    ASSERT_TRUE(h.noteHeld());
    g.st().hold();  // a third holder, to see that nobody releases twice
    g.engine->runFor(1000);
    EXPECT_EQ(g.sh->scenarch.currentName(), "noteroom");
    h.setInventoryItems();  // the journal's icon under the animation is rebuilt
    g.engine->runFor(1000);
    EXPECT_EQ(g.st().busy, 2);
    h.takeNote("page1", true);  // a replay takes over the run and its hold
    EXPECT_EQ(g.st().busy, 2);
    const double held = heldFor(g, 1);
    EXPECT_GE(held, 4600 - 1e-6);
    EXPECT_LT(held, 4600 + eng::Engine::kFrameMs - 1e-6);
    EXPECT_FALSE(h.noteHeld());
    g.engine->runFor(10000);
    EXPECT_EQ(g.st().busy, 1);
    ASSERT_NE(h.satchel().iconAt(1), nullptr);
    EXPECT_EQ(h.satchel().iconAt(1)->alpha, 1);
    g.st().release();
    EXPECT_EQ(g.st().busy, 0);
}

}  // namespace
