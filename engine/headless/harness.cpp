#include "headless/harness.h"

#include <algorithm>
#include <cmath>

#include "core/hotspots.h"
#include "core/render.h"

namespace eng {

void Harness::tap(double x, double y) {
    engine_.queueTouch(TouchPhase::Began, x, y);
    engine_.step();
    engine_.queueTouch(TouchPhase::Ended, x, y);
    engine_.step();
}

bool Harness::centreOf(const std::string& name, Vec2& out) {
    DisplayObject* obj = engine_.stage().find(name);
    if (!obj) {
        error_ = "no object named \"" + name + "\" on stage";
        return false;
    }
    if (!obj->visibleOnStage()) {
        error_ = "\"" + name + "\" is not visible on stage";
        return false;
    }
    const Rect b = obj->localBounds();
    out = obj->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
    return true;
}

bool Harness::tapName(const std::string& name) {
    Vec2 c;
    if (!centreOf(name, c)) return false;
    tap(c.x, c.y);
    return true;
}

void Harness::drag(double x1, double y1, double x2, double y2, double ms) {
    const int frames = std::max(1, static_cast<int>(std::ceil(ms / Engine::kFrameMs - 1e-9)));
    engine_.queueTouch(TouchPhase::Began, x1, y1);
    engine_.step();
    for (int i = 1; i <= frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        engine_.queueTouch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        engine_.step();
    }
    engine_.queueTouch(TouchPhase::Ended, x2, y2);
    engine_.step();
}

void Harness::tapDesign(double x, double y) {
    const Vec2 p = designToDevice_.apply({x, y});
    tap(p.x, p.y);
}

void Harness::dragDesign(double x1, double y1, double x2, double y2, double ms) {
    const Vec2 a = designToDevice_.apply({x1, y1});
    const Vec2 b = designToDevice_.apply({x2, y2});
    drag(a.x, a.y, b.x, b.y, ms);
}

Bitmap Harness::render() {
    const DeviceProfile& d = engine_.device();
    Canvas canvas(std::max(1, d.pixelWidth), std::max(1, d.pixelHeight));
    canvas.clear({0, 0, 0, 1});
    renderDisplayList(canvas, engine_.stage(), engine_.assets());
    if (showHotspots_) drawHotspots(canvas, engine_.stage(), engine_.assets());
    return canvas.target();
}

bool Harness::screenshot(const std::string& path) {
    if (!writePng(render(), path)) {
        error_ = "cannot write " + path;
        return false;
    }
    return true;
}

std::vector<RecordingAudioDevice::Call> Harness::audioCalls() {
    auto* rec = dynamic_cast<RecordingAudioDevice*>(&engine_.audio().device());
    if (!rec) return {};
    return rec->calls;
}

}  // namespace eng
