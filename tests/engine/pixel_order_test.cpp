// A canvas kept in the window's byte order draws the same picture as the usual one, byte for
// byte once red and blue are swapped back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/assets.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/render.h"

namespace eng {
namespace {

// Every picture is an 8 x 8 of four colours, partly translucent.
struct Quads : ImageDecoder {
    std::shared_ptr<Bitmap> decode(const std::string& file) override {
        // Null stands for a picture that cannot be had, which brings the renderer's placeholder
        // into the scene.
        if (file.find("missing") != std::string::npos) return nullptr;
        auto b = std::make_shared<Bitmap>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = b->at(x, y);
                // Quadrant index, left to right and then down: (5, 1) gives 1, (1, 5) gives 2, (5,
                // 5) gives 3.
                const int q = (x / 4) + 2 * (y / 4);
                const uint8_t c[4][4] = {{200, 30, 10, 255}, {20, 180, 60, 255}, {10, 20, 120, 128}, {90, 60, 30, 90}};
                for (int k = 0; k < 4; ++k) p[k] = c[q][k];
            }
        return b;
    }
};

Bitmap draw(PixelOrder order) {
    EngineConfig cfg;
    cfg.images = std::make_shared<Quads>();
    Engine engine(std::move(cfg));
    // Set before any picture is asked for, and to the same order as the canvas below; pictures in
    // one order drawn onto the other would have red and blue exchanged.
    engine.assets().setPixelOrder(order);
    Group& stage = engine.stage();

    // The colours given in this scene all have red unlike blue, so a drawing path that mixes up
    // the two shows in the bytes.
    newRect(stage, 40, 30, 70, 50)->fill = {0.9, 0.4, 0.1, 1};
    Image* turned = newImageRect(stage, "quads.png", 40, 40, 30, 30);
    turned->rotation = 25;
    turned->fill = {1, 0.6, 0.3, 1};  // tinted
    turned->alpha = 0.8;
    Image* added = newImageRect(stage, "quads.png", 24, 16, 60, 40);
    added->blendMode = BlendMode::Add;
    newImageRect(stage, "missing.png", 30, 20, 20, 60);  // a placeholder, labelled
    RoundedRect* panel = newRoundedRect(stage, 70, 60, 30, 20, 5);
    panel->fill = {0.2, 0.3, 0.8, 0.7};
    panel->strokeWidth = 2;
    panel->strokeColor = {1, 0.9, 0.1, 1};
    Line* line = newLine(stage, {{5, 5}, {90, 20}});
    line->strokeWidth = 3;
    line->strokeColor = {0.1, 0.8, 0.4, 1};
    Text* label = newText(stage, "Hi", 50, 80, TextStyle{});
    label->fill = {1, 0.2, 0.5, 1};
    Group* masked = newGroup(stage);
    // Luminance weighs red and blue differently, so a mask read in the wrong order would change
    // how much shows, not just its hue.
    masked->setMask(newMask(engine, "quads.png", 30, 30));  // a coloured mask: by luminance
    masked->x = 80, masked->y = 25;
    newCircle(*masked, 0, 0, 14)->fill = {0.3, 0.9, 0.9, 1};

    ParticleType t;
    t.image = "quads.png";
    t.width = t.height = 10;
    t.blend = BlendMode::Add;
    engine.particles().newParticleType("p", t);
    engine.particles().newEmitter("e", stage, 20, 20);
    engine.particles().attach("e", "p", 3, 0);
    engine.particles().start("e", true);
    // No engine frame is run here, so the particles are advanced by hand for the burst of three to
    // be born.
    engine.particles().advance(16);
    engine.particles().emitterGroup("e")->fill = {0.5, 1, 0.7, 1};

    Canvas canvas(100, 90, order);
    canvas.clear({0.1, 0.15, 0.2, 1});
    renderDisplayList(canvas, stage, engine.assets());
    // Returned by value, as the canvas ends with this function.
    return canvas.target();
}

TEST(PixelOrder, AWindowOrderedCanvasDrawsTheSameBytesSwapped) {
    const Bitmap rgba = draw(PixelOrder::RGBA);
    Bitmap bgra = draw(PixelOrder::BGRA);
    swapRedBlue(bgra);
    // The loop reads both bitmaps by the first one's length, so the sizes must match before it
    // runs.
    ASSERT_EQ(rgba.px.size(), bgra.px.size());
    size_t differ = 0, coloured = 0;
    for (size_t i = 0; i < rgba.px.size(); i += 4) {
        differ += rgba.px[i] != bgra.px[i] || rgba.px[i + 1] != bgra.px[i + 1] || rgba.px[i + 2] != bgra.px[i + 2] ||
                  rgba.px[i + 3] != bgra.px[i + 3];
        coloured += rgba.px[i] != rgba.px[i + 2];
    }
    EXPECT_EQ(differ, 0u);
    // 100 x 90 pixels are 36000 bytes; an eighth of that is 4500, so more than half of the pixels
    // must differ in red and blue.
    EXPECT_GT(coloured, rgba.px.size() / 8) << "the frame must tell red from blue to show anything";
}

}  // namespace
}  // namespace eng
