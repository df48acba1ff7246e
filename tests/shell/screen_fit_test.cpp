// The stage on the screens the program runs on: the whole 960 x 640 stage is on the screen, the
// background centred on it, and in the window nothing at the stage's edges is cut (checked on
// the rendered pixels of screens with buttons and captions at x 20).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/assets.h"
#include "core/display.h"
#include "core/render.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"

namespace {

TEST(ScreenFit, EveryProfileShowsTheWholeStageWithTheBackgroundCentred) {
    for (const char* name : {"desktop", "phone", "tablet", "1440x726", "1136x640", "1000x700"}) {
        SCOPED_TRACE(name);
        eng::HeadlessOptions o;
        ASSERT_TRUE(eng::DeviceProfile::byName(name, o.device));
        auto engine = eng::makeHeadlessEngine(o);
        shell::Shell sh(*engine);
        sh.startUp();
        const double W = o.device.pixelWidth, H = o.device.pixelHeight;
        const eng::Vec2 a = sh.scenarch.designToDevice(0, 0), b = sh.scenarch.designToDevice(960, 640);
        EXPECT_GE(a.x, -1e-9);
        EXPECT_GE(a.y, -1e-9);
        EXPECT_LE(b.x, W + 1e-9);
        EXPECT_LE(b.y, H + 1e-9);
        // The 1440 x 726 background, centred on the stage.
        const eng::Vec2 bgA = sh.scenarch.designToDevice(-240, -43), bgB = sh.scenarch.designToDevice(1200, 683);
        EXPECT_NEAR(bgA.x, W - bgB.x, 1) << "left and right margins";
        EXPECT_NEAR(bgA.y, H - bgB.y, 1) << "top and bottom margins";
    }
}

// Every picture decodes as a flat colour: buttons red, the rest grey, so a button's pixels are
// told apart from whatever lies under it.
class FlatPictures : public eng::ImageDecoder {
public:
    std::shared_ptr<eng::Bitmap> decode(const std::string& file) override {
        auto b = std::make_shared<eng::Bitmap>(8, 8);
        const bool button = file.find("_btn") != std::string::npos;
        for (size_t i = 0; i < b->px.size(); i += 4) {
            b->px[i] = button ? 255 : 128;
            b->px[i + 1] = button ? 0 : 128;
            b->px[i + 2] = button ? 0 : 128;
            b->px[i + 3] = 255;
        }
        return b;
    }
};

class WindowPixels : public ::testing::Test {
protected:
    void SetUp() override {
        eng::HeadlessOptions o;  // the 1440 x 900 window
        o.images = std::make_shared<FlatPictures>();
        engine = eng::makeHeadlessEngine(o);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        engine->runFor(100);
    }
    void show(const std::string& game, const std::string& scene, double ms) {
        sh->enterGame(game);
        sh->changeScene(scene);
        engine->runFor(ms);
        ASSERT_EQ(sh->scenarch.currentName(), scene);
        frame = harness->render();
    }
    eng::DisplayObject& get(const std::string& name) {
        eng::DisplayObject* o = engine->stage().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : engine->stage();
    }
    // The object's box in canvas pixels: left, top, right, bottom.
    struct Box {
        double x0, y0, x1, y1;
    };
    static Box boxOf(const eng::DisplayObject& o) {
        const eng::Rect b = o.localBounds();
        const eng::Affine m = o.worldMatrix();
        const eng::Vec2 p = m.apply({b.x, b.y}), q = m.apply({b.x + b.w, b.y + b.h});
        return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    }
    void expectOnCanvas(const Box& b) {
        EXPECT_GE(b.x0, 0);
        EXPECT_GE(b.y0, 0);
        EXPECT_LE(b.x1, frame.width);
        EXPECT_LE(b.y1, frame.height);
    }
    template <class Pred>
    int count(const Box& b, Pred pred) {
        int n = 0;
        for (int y = std::max(0, int(std::ceil(b.y0))); y < std::min(frame.height, int(b.y1)); ++y)
            for (int x = std::max(0, int(std::ceil(b.x0))); x < std::min(frame.width, int(b.x1)); ++x)
                n += pred(frame.at(x, y));
        return n;
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    eng::Bitmap frame;
};

TEST_F(WindowPixels, GameOneMenuShowsItsButtonsWhole) {
    show("wx", "wx_mainmenu", 5000);
    for (const char* name : {"wx_mainmenu_start", "wx_mainmenu_instructions", "wx_mainmenu_options",
                             "wx_mainmenu_social1", "wx_mainmenu_social2"}) {
        SCOPED_TRACE(name);
        const Box b = boxOf(get(name));
        expectOnCanvas(b);
        const double area = std::floor(b.x1 - std::ceil(b.x0)) * std::floor(b.y1 - std::ceil(b.y0));
        const int red = count(b, [](const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; });
        EXPECT_GE(red, 0.97 * area) << "of " << area << " pixels";
    }
}

TEST_F(WindowPixels, GameTwoStoryThreeShowsTheCaptionsFirstLettersWhole) {
    show("qz", "qz_story3", 3000);
    auto& caption = dynamic_cast<eng::Text&>(get("qz_story3_caption1"));
    ASSERT_EQ(caption.alpha, 1);
    const Box b = boxOf(caption);
    expectOnCanvas(b);
    // The first ink of the caption's lines stands at the caption's left edge, inside the canvas.
    const eng::Color ink = caption.fill;
    const auto isInk = [ink](const uint8_t* p) {
        return std::abs(p[0] - ink.r * 255) < 40 && std::abs(p[1] - ink.g * 255) < 40 && std::abs(p[2] - ink.b * 255) < 40;
    };
    int left = frame.width;
    for (int y = std::max(0, int(b.y0)); y < std::min(frame.height, int(b.y1)); ++y)
        for (int x = 0; x < frame.width; ++x)
            if (isInk(frame.at(x, y))) {
                left = std::min(left, x);
                break;
            }
    ASSERT_LT(left, frame.width) << "no caption drawn";
    EXPECT_GT(left, 0);
    EXPECT_NEAR(left, b.x0, caption.style().size * sh->scenarch.designMatrix().a / 2) << "caption box from " << b.x0;
    EXPECT_GT(count(b, isInk), 0);
}

}  // namespace
