// The program's frames drawn through the fast paths give the bytes of the general path alone:
// every scene effect mid-way, the collection menu's mask, the tub's turning fish, the banner's
// text, game two's additive weather in each season, on the desktop and the phone, with stand-in
// art (translucent pictures, opaque backgrounds) and with the labelled placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/render.h"
#include "games/wx/state.h"
#include "headless/headless.h"
#include "headless/standin_art.h"
#include "shell/shell.h"
#include "shell/state.h"

namespace {

struct Program {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;

    Program(const eng::DeviceProfile& device, std::shared_ptr<eng::ImageDecoder> art) {
        eng::HeadlessOptions opts;
        opts.device = device;
        opts.images = std::move(art);
        engine = eng::makeHeadlessEngine(opts);
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        settle();
    }
    ~Program() {
        sh.reset();
        engine.reset();
    }
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    void go(const std::string& scene, const std::string& effect = "") {
        sh->changeScene(scene, effect);
        settle();
    }
};

// The frame as the window draws it.
const eng::Bitmap& draw(Program& p, eng::Canvas& canvas) {
    canvas.clear({0, 0, 0, 1});
    eng::renderDisplayList(canvas, p.engine->stage(), p.engine->assets());
    return canvas.target();
}

// The fast canvas lives on like the window's, so a layer that stays put is drawn from its
// samples kept since the frame before; each frame is drawn three times to get there.
void expectSameBytes(Program& p, eng::Canvas& fast, const std::string& what) {
    SCOPED_TRACE(what);
    const eng::DeviceProfile& d = p.engine->device();
    eng::Canvas reference(d.pixelWidth, d.pixelHeight);
    reference.setDrawPath(eng::DrawPath::Reference);
    const eng::Bitmap& want = draw(p, reference);
    for (int round = 0; round < 3; ++round) {
        const eng::Bitmap& got = draw(p, fast);
        const auto diff = std::mismatch(want.px.begin(), want.px.end(), got.px.begin());
        if (diff.first == want.px.end()) continue;
        const long i = (diff.first - want.px.begin()) / 4;
        ADD_FAILURE() << "round " << round << ": first difference at " << i % want.width << ", " << i / want.width;
        return;
    }
}

const char* const kEffects[] = {"fade", "zoomAndFade", "fadetocolor", "slideLeft", "slideRight", "slideUp",
                                "slideDown", "overFromRight", "overFromLeft", "overFromTop", "overFromBottom",
                                "slideDown5Screens", "zoomAndRotate", "zoomAndRotate2", "flip", "downFlip"};

// Plays the frames, comparing each.
void playFrames(Program& p) {
    eng::Canvas fast(p.engine->device().pixelWidth, p.engine->device().pixelHeight);
    p.go("mainmenu");
    p.engine->step(30);
    expectSameBytes(p, fast, "the collection menu");

    p.sh->enterGame("wx");
    p.settle();
    p.go("parlour");
    const char* rooms[2] = {"backyard", "parlour"};
    int k = 0;
    for (const char* effect : kEffects) {
        p.sh->changeScene(rooms[k++ % 2], effect);
        p.engine->step(18);
        expectSameBytes(p, fast, std::string("mid-way through ") + effect);
        p.settle();
    }

    for (int s : {wx::slot::drainPlugged, wx::slot::tubFilled, wx::slot::goldfishInTub})
        p.sh->state.wx.gameData[s] = shell::Value(true);
    p.go("closeup_tub");
    p.engine->step(40);
    p.sh->popText(38);
    p.engine->step(10);
    expectSameBytes(p, fast, "the tub, the fish swimming, the banner up");

    p.sh->enterGame("qz");
    p.settle();
    for (const char* season : {"spr", "sum", "aut", "win"}) {
        p.sh->state.userSettings[shell::slot::season] = shell::Value(std::string(season));
        p.go(k++ % 2 ? "lions" : "windmill");
        p.engine->step(240);
        expectSameBytes(p, fast, std::string("game two's weather, ") + season);
    }
}

// Stand-in art at the sizes the scenes state for it, surveyed on a run without art.
std::shared_ptr<eng::StandInArt> surveyedArt(const eng::DeviceProfile& device) {
    auto art = std::make_shared<eng::StandInArt>();
    Program survey(device, nullptr);
    survey.go("mainmenu");
    art->survey(survey.engine->stage());
    survey.sh->enterGame("wx");
    survey.settle();
    for (const char* scene : {"parlour", "backyard", "closeup_tub"}) {
        survey.go(scene);
        art->survey(survey.engine->stage());
    }
    survey.sh->enterGame("qz");
    survey.settle();
    for (const char* scene : {"lions", "windmill"}) {
        survey.go(scene);
        survey.engine->step(240);
        art->survey(survey.engine->stage());
    }
    return art;
}

TEST(RenderPaths, TheProgramsFramesThroughTheFastPathsMatchTheGeneralPath) {
    for (const eng::DeviceProfile& device : {eng::DeviceProfile::desktop(), eng::DeviceProfile::phone()}) {
        SCOPED_TRACE(device.pixelWidth);
        {
            SCOPED_TRACE("placeholders");
            Program p(device, nullptr);
            playFrames(p);
        }
        SCOPED_TRACE("stand-in art");
        Program p(device, surveyedArt(device));
        playFrames(p);
    }
}

// The window's frames, each redrawn only where it changed over the one before, against the
// general path drawing each whole: the menu's masked shimmer, a fade, the tub's fish under its
// banner, game two's weather.
TEST(RenderPaths, FramesRedrawnInPartMatchTheGeneralPathDrawnWhole) {
    const eng::DeviceProfile device = eng::DeviceProfile::desktop();
    Program p(device, surveyedArt(device));
    eng::Canvas canvas(device.pixelWidth, device.pixelHeight), reference(device.pixelWidth, device.pixelHeight);
    reference.setDrawPath(eng::DrawPath::Reference);
    eng::FrameDrawer drawer;
    int partial = 0;
    const auto frames = [&](const std::string& what, int n) {
        SCOPED_TRACE(what);
        for (int i = 0; i < n; ++i) {
            p.engine->step();
            const auto& rects = drawer.draw(canvas, p.engine->stage(), p.engine->assets(), {0, 0, 0, 1});
            partial += !rects.empty() && rects[0].area() < int64_t{device.pixelWidth} * device.pixelHeight;
            const eng::Bitmap& want = draw(p, reference);
            const auto diff = std::mismatch(want.px.begin(), want.px.end(), canvas.target().px.begin());
            if (diff.first == want.px.end()) continue;
            const long k = (diff.first - want.px.begin()) / 4;
            ADD_FAILURE() << "frame " << i << ": first difference at " << k % want.width << ", " << k / want.width;
            return;
        }
    };
    p.go("mainmenu");
    frames("the collection menu", 8);
    p.sh->enterGame("wx");
    p.settle();
    p.go("parlour");
    p.sh->changeScene("backyard", "fade");
    frames("a fade", 6);
    p.settle();
    for (int s : {wx::slot::drainPlugged, wx::slot::tubFilled, wx::slot::goldfishInTub})
        p.sh->state.wx.gameData[s] = shell::Value(true);
    p.go("closeup_tub");
    p.sh->popText(38);
    frames("the tub", 12);
    p.sh->enterGame("qz");
    p.settle();
    p.sh->state.userSettings[shell::slot::season] = shell::Value(std::string("win"));
    p.go("lions");
    p.engine->step(240);
    frames("game two's weather", 4);
    EXPECT_GE(partial, 10) << "frames were redrawn in part";
}

}  // namespace
