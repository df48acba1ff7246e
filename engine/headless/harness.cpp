/*
 * Turns requests made by name or position into queued touches and engine frames, and the stage
 * into bitmaps. A name is resolved to an object, the object to a stage pixel on its hit area, and
 * that pixel is sent as touch phases, with one engine step after each phase so that it is handled
 * before the next is queued. Design-point calls map through designToDevice_ and then join the
 * pixel path. A refusal returns false with its reason in error_, which later successes leave in
 * place, so error() is worth reading only right after a false.
 */
#include "headless/harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/touch.h"

#include "core/hotspots.h"
#include "core/render.h"

namespace eng {

namespace {

// One decimal at most: "34", "-100.8".
std::string shortNumber(double v) {
    // Rounded before the tests below, so they see the value that gets printed: -100.84 becomes
    // -100.8, and -0.04 ends as "0".
    double r = std::round(v * 10) / 10;
    if (r == 0) r = 0;  // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    std::string out = buf;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out;
}

}  // namespace

bool Harness::onScreen(double x, double y) const {
    const DeviceProfile& d = engine_.device();
    return x >= 0 && y >= 0 && x < d.pixelWidth && y < d.pixelHeight;
}

bool Harness::allowTouchAt(Vec2 p) {
    if (onScreen(p.x, p.y)) return true;
    // Told in the coordinates the caller thinks in: design points when a mapping is set.
    const Affine back = designToDevice_.invertible() ? designToDevice_.inverse() : Affine{};
    const DeviceProfile& d = engine_.device();
    const Vec2 q = back.apply(p), lo = back.apply({0, 0}), hi = back.apply({double(d.pixelWidth), double(d.pixelHeight)});
    std::string shows;
    // Only the axis that failed is reported, and the negated test also catches NaN. With design
    // points equal to pixels on a 960-wide screen, x = 1000 reads "x 0 to 960".
    if (!(p.x >= 0 && p.x < d.pixelWidth))
        shows = "x " + shortNumber(std::min(lo.x, hi.x)) + " to " + shortNumber(std::max(lo.x, hi.x));
    if (!(p.y >= 0 && p.y < d.pixelHeight))
        shows += (shows.empty() ? "y " : ", y ") + shortNumber(std::min(lo.y, hi.y)) + " to " +
                 shortNumber(std::max(lo.y, hi.y));
    error_ = "(" + shortNumber(q.x) + ", " + shortNumber(q.y) + ") is off the screen: the screen shows stage " + shows;
    return false;
}

std::string Harness::Claim::described() const {
    if (!names.empty() && !names.front().empty()) return "\"" + names.front() + "\"";
    for (const std::string& n : names)
        if (!n.empty()) return "an unnamed object in \"" + n + "\"";
    return "an unnamed object";
}

void Harness::sendTap(Vec2 p, Claim& began, Claim& ended) {
    const TouchDispatcher& touch = engine_.touch();
    engine_.queueTouch(TouchPhase::Began, p.x, p.y);
    engine_.step();
    // Copied now, because lastClaim() is read again after the Ended frame.
    began = {touch.lastClaim(), touch.lastClaimNames()};
    engine_.queueTouch(TouchPhase::Ended, p.x, p.y);
    engine_.step();
    ended = {touch.lastClaim(), touch.lastClaimNames()};
}

// True means that both phases were sent, not that anything took them.
bool Harness::tap(double x, double y) {
    if (!allowTouchAt({x, y})) return false;
    Claim began, ended;
    sendTap({x, y}, began, ended);
    return true;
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

bool Harness::tapName(const std::string& name, MustTake check) {
    Vec2 p;
    if (!tapPointOf(name, p)) return false;
    if (check == MustTake::No) return tap(p.x, p.y);
    const DisplayObject* target = engine_.stage().find(name);
    // Gathered before the tap, since a handler may move or destroy the object; afterwards these
    // pointers are only compared, not followed.
    std::vector<const DisplayObject*> around;  // the object and the groups it is in
    for (const DisplayObject* o = target; o; o = o->parent()) around.push_back(o);
    Claim began, ended;
    sendTap(p, began, ended);
    // The object itself, an object inside it, or a group it is in (on its behalf) took it.
    const auto ours = [&](const Claim& c) {
        if (c.chain.empty()) return false;
        // Only the taker, chain.front(), is checked against the ancestors. Matching the whole
        // chain would accept a sibling: a tap taken by B in "room" shares "room" with A, though A
        // got nothing.
        return std::find(c.chain.begin(), c.chain.end(), target) != c.chain.end() ||
               std::find(around.begin(), around.end(), c.chain.front()) != around.end();
    };
    if (ours(began) || ours(ended)) return true;
    const Claim& other = !began.chain.empty() ? began : ended;
    if (other.chain.empty())
        error_ = "the tap on \"" + name + "\" was taken by nothing: its handler and every one below declined it";
    else
        error_ = "the tap on \"" + name + "\" was taken by " + other.described() + " instead";
    return false;
}

bool Harness::tapPointOf(const std::string& name, Vec2& out) {
    DisplayObject* obj = engine_.stage().find(name);
    if (!obj) {
        error_ = "no object named \"" + name + "\" on stage";
        return false;
    }
    return tapPointOf(*obj, out);
}

bool Harness::tapPointOf(const DisplayObject& obj, Vec2& out) {
    const std::string& name = obj.name;
    if (!takesTouches(obj)) {
        error_ = "\"" + name + "\" takes no touches (hidden, or transparent and not hit-testable)";
        return false;
    }
    // The box on the screen: its centre first, else the point of the visible part nearest the
    // centre of that part that is on the object's hit area.
    const Rect b = obj.localBounds();
    const Affine m = obj.worldMatrix();
    const Vec2 centre = m.apply({b.x + b.w / 2, b.y + b.h / 2});
    const TouchDispatcher& touch = engine_.touch();
    if (onScreen(centre.x, centre.y) && touch.hits(obj, centre.x, centre.y)) {
        out = centre;
        return true;
    }

    // Inverted extents, so the first corner replaces them all. Every corner is mapped because
    // rotation can put any of them outermost.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Vec2 c : {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
        const Vec2 p = m.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const DeviceProfile& d = engine_.device();
    x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
    // Half a pixel inside the far edge, which onScreen() excludes: 959.5 on a 960-wide screen. A
    // box from 1000 to 1100 there leaves x0 above x1, so no candidates are made and the error
    // below is reached.
    x1 = std::min(x1, d.pixelWidth - 0.5), y1 = std::min(y1, d.pixelHeight - 0.5);
    std::vector<Vec2> candidates;
    if (x0 <= x1 && y0 <= y1) {
        constexpr int kSteps = 16;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j)
                candidates.push_back({x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * j / kSteps});
        const Vec2 mid{(x0 + x1) / 2, (y0 + y1) / 2};
        // The grid is 17 x 17 points, edges included. A stable sort keeps equally distant points
        // in scan order, so the same layout gives the same tap point.
        std::stable_sort(candidates.begin(), candidates.end(), [mid](Vec2 p, Vec2 q) {
            return std::hypot(p.x - mid.x, p.y - mid.y) < std::hypot(q.x - mid.x, q.y - mid.y);
        });
    }
    for (const Vec2 p : candidates)
        if (onScreen(p.x, p.y) && touch.hits(obj, p.x, p.y)) {
            out = p;
            return true;
        }
    error_ = "\"" + name + "\" is off the screen: none of its hit area is on it";
    return false;
}

bool Harness::drag(double x1, double y1, double x2, double y2, double ms) {
    if (!allowTouchAt({x1, y1}) || !allowTouchAt({x2, y2})) return false;
    // The small subtraction stops rounding noise from adding a frame: a ratio of 3.0000000001
    // gives 3, not 4. Zero or negative ms gives 1.
    const int frames = std::max(1, static_cast<int>(std::ceil(ms / Engine::kFrameMs - 1e-9)));
    engine_.queueTouch(TouchPhase::Began, x1, y1);
    engine_.step();
    for (int i = 1; i <= frames; ++i) {
        // Counts from 1 because Began already sits at the start, and ends at 1 so that the last
        // move reaches the end before the release. Three frames from 0 to 90 send 30, 60 and 90.
        const double t = static_cast<double>(i) / frames;
        engine_.queueTouch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        engine_.step();
    }
    engine_.queueTouch(TouchPhase::Ended, x2, y2);
    engine_.step();
    return true;
}

bool Harness::tapDesign(double x, double y) {
    const Vec2 p = designToDevice_.apply({x, y});
    return tap(p.x, p.y);
}

bool Harness::dragDesign(double x1, double y1, double x2, double y2, double ms) {
    const Vec2 a = designToDevice_.apply({x1, y1});
    const Vec2 b = designToDevice_.apply({x2, y2});
    return drag(a.x, a.y, b.x, b.y, ms);
}

Bitmap Harness::render() {
    const DeviceProfile& d = engine_.device();
    Canvas canvas(std::max(1, d.pixelWidth), std::max(1, d.pixelHeight));
    canvas.clear({0, 0, 0, 1});
    renderDisplayList(canvas, engine_.stage(), engine_.assets());
    // Drawn last so that the outlines lie over the stage.
    if (showHotspots_) drawHotspots(canvas, engine_.stage(), engine_.assets());
    return canvas.target();
}

bool Harness::screenshot(const std::string& path) {
    std::string why;
    if (!writePng(render(), path, why)) {
        error_ = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

std::vector<RecordingAudioDevice::Call> Harness::audioCalls() {
    // Any other kind of device makes the cast null. The log is returned as a copy, so later calls
    // do not show in it.
    auto* rec = dynamic_cast<RecordingAudioDevice*>(&engine_.audio().device());
    if (!rec) return {};
    return rec->calls;
}

}  // namespace eng
