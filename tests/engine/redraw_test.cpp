// Telling a frame that would draw nothing new: every change the renderer would show makes one
// frame, and nothing else does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/engine.h"
#include "core/redraw.h"
#include "core/render.h"

namespace eng {
namespace {

// A small scene with one object of each kind the renderer draws.
struct Scene {
    // The pointers below refer to objects on this engine's stage, and each holds good only until
    // its object is removed.
    Engine engine;
    Group* group;
    Image* image;
    Image* framed;
    Sprite* sprite;
    RectShape* rect;
    RoundedRect* rounded;
    Circle* circle;
    Line* line;
    Text* text;
    Group* hidden;
    RectShape* insideHidden;
    // Remembers the last frame it was asked about. Each Scene has its own, so one case cannot
    // settle or disturb the next.
    RedrawCheck check;

    Scene() {
        group = newGroup(engine.stage());
        group->x = 10;
        image = newImageRect(*group, "a.png", 20, 10, 5, 5);
        auto sheet = std::make_shared<ImageSheet>("sheet.png", 8, 8, 4);
        framed = newImageFromSheet(*group, sheet, 1, 0, 0, 30, 5);
        SpriteSequence run;
        run.name = "run";
        run.count = 4;
        sprite = newSprite(*group, sheet, {run}, 40, 5);
        rect = newRect(*group, 0, 20, 10, 10);
        rounded = newRoundedRect(*group, 20, 20, 10, 10, 2);
        circle = newCircle(*group, 40, 20, 4);
        line = newLine(*group, {{0, 40}, {10, 45}});
        text = newText(*group, "hello", 20, 40, TextStyle{});
        // Hidden from the start: changes inside it must not count, while showing it must.
        hidden = newGroup(engine.stage());
        hidden->isVisible = false;
        insideHidden = newRect(*hidden, 0, 0, 5, 5);
        // Without a mask on the group its mask offset would not count, as the unmasked rect shows
        // in the cases below.
        auto mask = std::make_shared<Mask>();
        mask->width = 50, mask->height = 50;
        group->setMask(mask);
    }
    // Asking also records: after an answer of true, the same scene answers false. Each call
    // therefore uses up the change it reports, and an extra call would alter the outcome of a
    // test.
    bool draws() { return check.needsDraw(engine.stage(), engine.assets()); }
};

TEST(RedrawCheck, EveryDrawnChangeMakesOneFrameAndNothingElseDoes) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        bool draws;
    };
    // The new mask among these is a copy, equal to the old one in its fields, and still counts as
    // a change: masks are told apart by identity. Assigning a value that is already there, as with
    // the text hello, must not count.
    const std::vector<Case> cases = {
        {"a position", [](Scene& s) { s.rect->x += 0.25; }, true},
        {"a group's scale", [](Scene& s) { s.group->xScale = 1.5; }, true},
        {"a rotation", [](Scene& s) { s.image->rotation = 3; }, true},
        {"an anchor", [](Scene& s) { s.image->anchorX = 0; }, true},
        {"an alpha", [](Scene& s) { s.circle->alpha = 0.5; }, true},
        {"hiding", [](Scene& s) { s.text->isVisible = false; }, true},
        {"showing what was hidden", [](Scene& s) { s.hidden->isVisible = true; }, true},
        {"a fill", [](Scene& s) { s.rect->fill.g = 0.5; }, true},
        {"a stroke", [](Scene& s) { s.rounded->strokeWidth = 2; }, true},
        {"the blend mode", [](Scene& s) { s.circle->blendMode = BlendMode::Add; }, true},
        {"a size", [](Scene& s) { s.rect->setSize(12, 10); }, true},
        {"a radius", [](Scene& s) { s.circle->radius = 5; }, true},
        {"a line's point", [](Scene& s) { s.line->points[1].y = 46; }, true},
        {"a text", [](Scene& s) { s.text->setText("world"); }, true},
        {"a text's size", [](Scene& s) { s.text->setSize(20); }, true},
        {"a sprite frame", [](Scene& s) { s.sprite->setFrame(2); }, true},
        {"the mask's offset", [](Scene& s) { s.group->maskY = 3; }, true},
        {"another mask", [](Scene& s) { s.group->setMask(std::make_shared<Mask>(*s.group->mask())); }, true},
        {"an object added", [](Scene& s) { newRect(*s.group, 0, 0, 1, 1); }, true},
        {"an object removed", [](Scene& s) { s.circle->removeSelf(); }, true},
        {"the stacking order", [](Scene& s) { s.group->toBack(s.text); }, true},
        {"an object moved to another group", [](Scene& s) { s.engine.stage().insert(s.rect); }, true},
        // Nothing that shows:
        {"nothing", [](Scene&) {}, false},
        {"a value set to what it was", [](Scene& s) { s.rect->x = s.rect->x; s.text->setText("hello"); }, false},
        {"a name, a handler, hit-testing", [](Scene& s) {
             // These alter how the object is found or touched, not how it looks.
             s.rect->name = "r";
             s.rect->isHitTestable = true;
             s.rect->onTouch = [](TouchEvent&) { return true; };
         }, false},
        {"inside a hidden group", [](Scene& s) { s.insideHidden->x = 3, s.insideHidden->fill.r = 0; }, false},
        {"the mask's offset of an unmasked object", [](Scene& s) { s.rect->maskX = 4; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        ASSERT_TRUE(s.draws()) << "the first frame is always drawn";
        // The scene has settled before the change is made, so the answer after it can come from
        // the change alone.
        ASSERT_FALSE(s.draws());
        c.change(s);
        EXPECT_EQ(s.draws(), c.draws);
        EXPECT_FALSE(s.draws()) << "and the frame after it is the same again";
    }
}

TEST(RedrawCheck, ParticlesDrawWhileTheyLiveAndUnknownObjectsEveryFrame) {
    Scene s;
    ParticleType t;
    t.image = "spark.png";
    t.speed = 100;
    // 100 ms is about six frames at 60 a second: the particle outlives the next two single steps,
    // and the twelve frames after them are sure to end it.
    t.lifetime = 100;
    s.engine.particles().setAutoUpdate(true);
    s.engine.particles().newParticleType("spark", t);
    s.engine.particles().newEmitter("sparks", *s.group, 10, 10);
    s.engine.particles().attach("sparks", "spark", 1, 0);
    s.engine.step();
    ASSERT_TRUE(s.draws());
    ASSERT_FALSE(s.draws()) << "an emitter that has not started draws nothing new";
    s.engine.particles().start("sparks", true);
    // Starting throws nothing by itself; the particle is born in this step.
    s.engine.step();
    ASSERT_GT(s.engine.particles().liveCount(), 0);
    EXPECT_TRUE(s.draws());
    s.engine.step();
    EXPECT_TRUE(s.draws()) << "the particle moved";
    // No step comes between this and the last answer, so the type's new width is the one thing
    // that can differ.
    s.engine.particles().particleType("spark")->width = 20;
    EXPECT_TRUE(s.draws()) << "its type changed";
    s.engine.step(12);
    ASSERT_EQ(s.engine.particles().liveCount(), 0);
    // Uses up the frame in which the particle vanished, so that the next question is about an
    // unchanged scene.
    s.draws();
    EXPECT_FALSE(s.draws()) << "once it died";

    struct Unknown : DisplayObject {
        // Gives its kind and nothing else, so there is no state of its own for the check to
        // compare.
        Unknown() : DisplayObject(Kind::Custom) {}
    };
    // The group takes ownership, and the pointer it returns is used only while the object stays
    // there.
    auto* u = s.group->add(std::make_unique<Unknown>());
    EXPECT_TRUE(s.draws());
    EXPECT_TRUE(s.draws()) << "a custom object that cannot tell its state counts as changed";
    u->isVisible = false;
    // Hiding the object is itself a change, so this answer is dropped and the next one is tested.
    s.draws();
    EXPECT_FALSE(s.draws()) << "unless it is not drawn";
}

TEST(RedrawCheck, ForgettingTheDrawnFrameDrawsAgain) {
    Scene s;
    s.draws();
    // With the remembered frame gone, an unchanged scene counts as never drawn, and one drawing
    // settles it again.
    s.check.forget();
    EXPECT_TRUE(s.draws());
    EXPECT_FALSE(s.draws());
}

}  // namespace
}  // namespace eng
