/*
 * Builds its display objects once in the constructor, under one root group, and then runs through
 * callbacks: touches on the button and the knob, a frame listener and a timer. A completed tap
 * reaches pressed(), which updates the count, label and colour and starts a pulse in two parts,
 * grow then shrink. pulse_ holds the handle of the part last started and busy_ counts the pulse
 * until the shrink completes, so code that ends a pulse early must correct busy_ itself.
 */
#include "app/test_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/touch.h"

namespace app {

namespace {

// Indexed by the tap count modulo the four entries, so the fifth tap gives index 1, the green.
const eng::Color kButtonColours[] = {
    {0.85, 0.35, 0.25, 1}, {0.25, 0.6, 0.35, 1}, {0.25, 0.4, 0.8, 1}, {0.8, 0.65, 0.2, 1}};

std::string countText(int n) { return "Taps: " + std::to_string(n); }

}  // namespace

TestScene::TestScene(eng::Engine& engine) : engine_(engine) {
    const auto& dev = engine.device();
    const double w = dev.pixelWidth, h = dev.pixelHeight;
    // The smaller ratio keeps the whole design visible: at 1440 x 900 the ratios are 1.5 and
    // 1.40625, so the panel is 1350 pixels wide with 45 left on either side.
    const double scale = std::min(w / kDesignWidth, h / kDesignHeight);
    designToDevice_ = eng::Affine::translate((w - kDesignWidth * scale) / 2, (h - kDesignHeight * scale) / 2) *
                      eng::Affine::scale(scale, scale);

    eng::Group& stage = engine.stage();
    root_ = eng::newGroup(stage);
    root_->name = "testscene";

    // Sized in device pixels and kept outside the scaled group, so it also covers the margins the
    // panel leaves.
    auto* backdrop = eng::newRect(*root_, w / 2, h / 2, w, h);
    backdrop->name = "backdrop";
    backdrop->fill = {0.12, 0.12, 0.16, 1};

    eng::Group* design = eng::newGroup(*root_);
    design->name = "design";
    // The same offset and scale as designToDevice_; if the two differed, points mapped through
    // designToDevice() would miss these objects.
    design->x = designToDevice_.tx;
    design->y = designToDevice_.ty;
    design->xScale = design->yScale = scale;

    auto* panel = eng::newRect(*design, kDesignWidth / 2, kDesignHeight / 2, kDesignWidth, kDesignHeight);
    panel->name = "panel";
    panel->fill = {0.2, 0.22, 0.28, 1};

    eng::TextStyle titleStyle;
    titleStyle.size = 36;
    titleStyle.align = eng::Align::Center;
    auto* title = eng::newText(*design, "Triptych engine test", kDesignWidth / 2, 70, titleStyle);
    title->name = "title";

    button_ = eng::newRoundedRect(*design, 260, 320, 240, 100, 18);
    button_->name = "button";
    button_->fill = kButtonColours[0];
    // Focus brings the touch's end here even when the finger lifts elsewhere, so the hit test
    // decides whether it was a tap. A cancelled touch only gives up its focus.
    button_->onTouch = [this](eng::TouchEvent& e) {
        auto& touch = engine_.touch();
        if (e.phase == eng::TouchPhase::Began) {
            touch.setFocus(button_, e.id);
        } else if (e.phase == eng::TouchPhase::Ended) {
            touch.releaseFocus(e.id);
            if (!e.cancelled && touch.hits(*button_, e.x, e.y)) pressed();
        }
        return true;
    };

    eng::TextStyle captionStyle;
    captionStyle.size = 30;
    captionStyle.align = eng::Align::Center;
    captionStyle.font = "sans";
    // No handler: touches pass through it to the button.
    eng::newText(*design, "Tap me", 260, 320, captionStyle)->name = "caption";

    eng::TextStyle labelStyle;
    labelStyle.size = 32;
    labelStyle.align = eng::Align::Center;
    label_ = eng::newText(*design, countText(0), 260, 440, labelStyle);
    label_->name = "label";

    auto* track = eng::newRect(*design, 700, 320, 360, 8);
    track->name = "track";
    track->fill = {0.5, 0.5, 0.55, 1};

    auto* knob = eng::newCircle(*design, 700, 320, 36);
    knob->name = "knob";
    knob->fill = {0.95, 0.9, 0.8, 1};
    knob->strokeColor = {0.1, 0.1, 0.1, 1};
    knob->strokeWidth = 3;
    eng::TextStyle posStyle;
    posStyle.size = 22;
    posStyle.align = eng::Align::Center;
    auto* knobPos = eng::newText(*design, "", 700, 420, posStyle);
    knobPos->name = "knobpos";
    const auto showKnob = [knob, knobPos] {
        knobPos->setText("knob " + std::to_string(static_cast<int>(std::lround(knob->x))) + " " +
                         std::to_string(static_cast<int>(std::lround(knob->y))));
    };
    showKnob();

    // Dragged by where it was grabbed, with stage focus so a fast finger cannot slip off it.
    knob->onTouch = [this, knob, showKnob, grab = eng::Vec2{}](eng::TouchEvent& e) mutable {
        auto& touch = engine_.touch();
        const eng::Vec2 p = knob->parent()->contentToLocal(e.x, e.y);
        if (e.phase == eng::TouchPhase::Began) {
            touch.setFocus(knob, e.id);
            // Kept in the mutable handler between events: a knob at x 700 grabbed at 710 stores
            // -10, so a finger at 760 puts it at 750.
            grab = {knob->x - p.x, knob->y - p.y};
            return true;
        }
        // The touch's end comes through here too, so the knob takes its last position before focus
        // is released. Its centre stays within 36 to 924 across and 36 to 604 down.
        knob->x = std::clamp(p.x + grab.x, knob->radius, kDesignWidth - knob->radius);
        knob->y = std::clamp(p.y + grab.y, knob->radius, kDesignHeight - knob->radius);
        showKnob();
        if (e.phase == eng::TouchPhase::Ended) touch.releaseFocus(e.id);
        return true;
    };

    // Always turning: shows the frame clock is alive without counting as busy.
    auto* spinner = eng::newRect(*design, 880, 580, 40, 40);
    spinner->name = "spinner";
    spinner->fill = {0.9, 0.9, 0.3, 1};
    // Set from the time itself, not added to each frame, so uneven frames cause no drift.
    engine.frameListeners().add([spinner](const eng::FrameEvent& ev) { spinner->rotation = ev.time * 0.18; },
                                spinner);

    eng::TextStyle clockStyle;
    clockStyle.size = 24;
    auto* clock = eng::newText(*design, "0 s", 60, 590, clockStyle);
    clock->name = "clock";
    clock->anchorX = 0;
    engine.timers().after(
        1000, [clock](eng::TimerEvent& ev) { clock->setText(std::to_string(ev.count) + " s"); }, 0, clock);
}

TestScene::~TestScene() {
    // The pulse's completions capture this, so none may run once the scene is gone.
    if (pulse_ && engine_.transitions().isActive(pulse_)) {
        engine_.transitions().cancel(pulse_);
        busy_ = 0;
    }
    if (root_) root_->removeSelf();
}

void TestScene::pressed() {
    ++taps_;
    label_->setText(countText(taps_));
    button_->fill = kButtonColours[taps_ % (sizeof kButtonColours / sizeof kButtonColours[0])];
    // A new pulse replaces one still running; cancelling runs no completion, so count it here.
    if (pulse_ && engine_.transitions().isActive(pulse_)) {
        engine_.transitions().cancel(pulse_);
        --busy_;
    }
    ++busy_;
    button_->xScale = button_->yScale = 1;
    eng::Tween grow;
    grow.time = 120;
    grow.xScale = grow.yScale = 1.15;
    grow.onComplete = [this] {
        eng::Tween shrink;
        shrink.time = 120;
        shrink.xScale = shrink.yScale = 1;
        shrink.onComplete = [this] {
            pulse_ = 0;
            --busy_;
        };
        // Takes over the handle so that a tap during the shrink cancels the shrink; busy_ stays as
        // it is, since both parts are one pulse.
        pulse_ = engine_.transitions().to(button_, shrink);
    };
    pulse_ = engine_.transitions().to(button_, grow);
}

}  // namespace app
