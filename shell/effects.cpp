// The transition effects of scene changes. Each places the incoming view N (nextView), has the
// scene built into it, and starts its motions on N, the outgoing view O (currentView) or a
// colour sheet. Where motions of one effect end together, the one that carries the swap is
// started last, so the swap follows every last step and nothing undoes its reset.
#include <algorithm>
#include <cctype>

#include "shell/scenarch.h"
#include "shell/shell.h"

namespace shell {

namespace {

using eng::easing::inOutQuad;
using eng::easing::inQuad;
using eng::easing::linear;
using eng::easing::outQuad;

eng::Tween motion(double delay, double time, eng::Easing e = linear) {
    eng::Tween t;
    t.delay = delay;
    t.time = time;
    t.easing = e;
    return t;
}

struct NamedColour {
    const char* name;
    double r, g, b;
};
constexpr NamedColour kColours[] = {
    {"red", 1, 0, 0}, {"green", 0, 1, 0}, {"blue", 0, 0, 1}, {"yellow", 1, 1, 0}, {"pink", 1, 0, 1}, {"white", 1, 1, 1},
};

}  // namespace

eng::Color Scenarch::fadeColour(const EffectArgs& args) {
    std::string n = args.colour;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedColour& c : kColours)
        if (n == c.name) return {c.r, c.g, c.b, 1};
    if (args.hasNumbers && args.numbers >= 3) return {args.a, args.b, args.c, 1};
    return {0, 0, 0, 1};
}

bool Scenarch::startEffect(const std::string& effect, const EffectArgs& args, const std::string& name) {
    eng::Transitions& tr = shell_.engine.transitions();
    eng::Group* O = currentView_;
    eng::Group* N = nextView_;
    const double T = kBaseTime;
    const double W = shell_.state.deviceWidth, H = shell_.state.deviceHeight;
    auto swap = [this] { completeSceneChange(); };

    // N starts `offset` away along one axis; both views travel together, O carrying the swap.
    auto slide = [&](bool horizontal, double offset, double delay, double time) {
        (horizontal ? N->x : N->y) = offset;
        loadNextScene(name);
        eng::Tween n = motion(delay, time, inOutQuad);
        eng::Tween o = motion(delay, time, inOutQuad);
        if (horizontal) {
            n.x = 0;
            o.x = -offset;
        } else {
            n.y = 0;
            o.y = -offset;
        }
        o.onComplete = swap;
        tr.to(N, std::move(n));
        tr.to(O, std::move(o));
    };
    // N moves in over O, which stays still.
    auto over = [&](bool horizontal, double offset) {
        (horizontal ? N->x : N->y) = offset;
        loadNextScene(name);
        eng::Tween n = motion(0, T);
        (horizontal ? n.x : n.y) = 0;
        n.onComplete = swap;
        tr.to(N, std::move(n));
    };

    if (effect == "slideRight") {
        slide(true, 1440, 200, T + 400);
    } else if (effect == "slideLeft") {
        slide(true, -1440, 200, T + 400);
    } else if (effect == "slideUp") {
        slide(false, -726, 200, 1.5 * T);
    } else if (effect == "slideDown") {
        slide(false, 726, 200, 1.5 * T);
    } else if (effect == "overFromRight") {
        over(true, W);
    } else if (effect == "overFromLeft") {
        over(true, -W);
    } else if (effect == "overFromTop") {
        over(false, -H);
    } else if (effect == "overFromBottom") {
        over(false, H);
    } else if (effect == "slideDown3Screens") {
        slide(false, 3 * H, 200, 4 * T);
    } else if (effect == "slideDown5Screens") {
        // Four background heights below.
        slide(false, 4 * 726, 200, 8 * T);
    } else if (effect == "slideDown6Screens") {
        // N never moves: the incoming scene shows in place at the swap.
        N->y = 6 * H;
        N->alpha = 1;
        loadNextScene(name);
        eng::Tween o = motion(0, 9 * T, inOutQuad);
        o.y = -2560;
        o.onComplete = swap;
        tr.to(O, std::move(o));
    } else if (effect == "zoomAndRotate") {
        // N stays opaque above O: O's motions show only through N's transparent parts.
        loadNextScene(name);
        eng::Tween turn = motion(200, 5400, inOutQuad);
        turn.rotation = 50;
        eng::Tween zoom = motion(200, 4000, inQuad);
        zoom.xScale = zoom.yScale = 5;
        zoom.x = -100;
        zoom.y = -2200;
        eng::Tween fade = motion(4600, 1000);
        fade.alpha = 0;
        fade.onComplete = swap;
        tr.to(O, std::move(turn));
        tr.to(O, std::move(zoom));
        tr.to(O, std::move(fade));
    } else if (effect == "zoomAndRotate2") {
        N->alpha = 0;
        loadNextScene(name);
        eng::Tween turn = motion(200, 2800, outQuad);
        turn.rotation = 40;
        eng::Tween show = motion(1600, 1000);
        show.alpha = 1;
        eng::Tween zoom = motion(200, 2800);
        zoom.xScale = zoom.yScale = 5;
        zoom.x = -100;
        zoom.y = -2200;
        zoom.onComplete = swap;
        tr.to(O, std::move(turn));
        tr.to(N, std::move(show));
        tr.to(O, std::move(zoom));
    } else if (effect == "fade") {
        N->alpha = 0;
        loadNextScene(name);
        eng::Tween show = motion(200, 800);
        show.alpha = 1;
        show.onComplete = swap;
        tr.to(N, std::move(show));
    } else if (effect == "zoomAndFade") {
        // Doubling O about the tapped point (a, b) keeps that point where it is on screen.
        N->alpha = 0;
        loadNextScene(name);
        eng::Tween zoom = motion(200, 800);
        zoom.xScale = zoom.yScale = 2;
        zoom.x = -args.a;
        zoom.y = -args.b;
        eng::Tween show = motion(200, 800);
        show.alpha = 1;
        show.onComplete = swap;
        tr.to(O, std::move(zoom));
        tr.to(N, std::move(show));
    } else if (effect == "fadetocolor") {
        // The incoming scene stays hidden until the swap, which happens behind the opaque sheet;
        // the sheet then fades away over it and outlives the change.
        N->alpha = 0;
        loadNextScene(name);
        eng::RectShape* sheet = eng::newRect(*effectView_, 480, 320, 3 * W, 3 * H);
        sheet->name = "fadeSheet";
        sheet->fill = fadeColour(args);
        sheet->alpha = 0;
        eng::Tween on = motion(0, T);
        on.alpha = 1;
        on.onComplete = swap;
        eng::Tween off = motion(T, T);
        off.alpha = 0;
        // A transition's completion runs only while its object lives, so the sheet is still there.
        off.onComplete = [sheet] { sheet->removeSelf(); };
        tr.to(sheet, std::move(on));
        tr.to(sheet, std::move(off));
    } else if (effect == "flip") {
        eng::Tween fold = motion(0, T);
        fold.xScale = 0.001;
        fold.x = W / 2;
        tr.to(O, std::move(fold));
        N->x = W / 2;
        N->xScale = 0.001;
        loadNextScene(name);
        eng::Tween open = motion(T, T);
        open.xScale = 1;
        eng::Tween move = motion(T, T);
        move.x = 0;
        move.onComplete = swap;
        tr.to(N, std::move(open));
        tr.to(N, std::move(move));
    } else if (effect == "downFlip") {
        eng::Tween shrink = motion(0, T);
        shrink.xScale = shrink.yScale = 0.7;
        shrink.x = 0.15 * W;
        shrink.y = 0.15 * H;
        tr.to(O, std::move(shrink));
        N->x = W / 2;
        N->y = 0.15 * H;
        N->xScale = 0.001;
        N->yScale = 0.7;
        loadNextScene(name);
        eng::Tween fold = motion(T, T);
        fold.xScale = 0.001;
        fold.x = W / 2;
        eng::Tween unfold = motion(2 * T, T);
        unfold.x = 0.15 * W;
        unfold.xScale = 0.7;
        eng::Tween grow = motion(3 * T, T);
        grow.xScale = grow.yScale = 1;
        eng::Tween moveX = motion(3 * T, T);
        moveX.x = 0;
        eng::Tween moveY = motion(3 * T, T);
        moveY.y = 0;
        moveY.onComplete = swap;
        tr.to(O, std::move(fold));
        tr.to(N, std::move(unfold));
        tr.to(N, std::move(grow));
        tr.to(N, std::move(moveX));
        tr.to(N, std::move(moveY));
    } else {
        // No effect, or a name that is none (names match exactly): swap on the next frame.
        shell_.engine.timers().after(0, swap, scenarchView_);
        loadNextScene(name);
        return false;
    }
    return true;
}

}  // namespace shell
