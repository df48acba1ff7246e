#include "sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/hotspots.h"
#include "core/render.h"

namespace eng {

Letterbox Letterbox::fit(double windowW, double windowH, double canvasW, double canvasH) {
    Letterbox lb;
    if (windowW <= 0 || windowH <= 0 || canvasW <= 0 || canvasH <= 0) return lb;
    lb.scale = std::min(windowW / canvasW, windowH / canvasH);
    lb.offsetX = (windowW - canvasW * lb.scale) / 2;
    lb.offsetY = (windowH - canvasH * lb.scale) / 2;
    return lb;
}

// ---- input ------------------------------------------------------------------------------

PointerRouter::PointerRouter(Engine& engine)
    : sink_([&engine](int phase, double x, double y, bool cancelled) {
          engine.queueTouch(static_cast<TouchPhase>(phase), x, y, 0, cancelled);
      }) {}

PointerRouter::PointerRouter(Sink sink) : sink_(std::move(sink)) {}

void PointerRouter::emit(int phase, double x, double y, bool cancelled) {
    lastX_ = x;
    lastY_ = y;
    if (sink_) sink_(phase, x, y, cancelled);
}

void PointerRouter::mouseDown(double x, double y) {
    if (source_ != Source::None) return;
    source_ = Source::Mouse;
    emit(static_cast<int>(TouchPhase::Began), x, y);
}

void PointerRouter::mouseMove(double x, double y) {
    if (source_ != Source::Mouse) return;
    emit(static_cast<int>(TouchPhase::Moved), x, y);
}

void PointerRouter::mouseUp(double x, double y) {
    if (source_ != Source::Mouse) return;
    source_ = Source::None;
    emit(static_cast<int>(TouchPhase::Ended), x, y);
}

void PointerRouter::fingerDown(int64_t finger, double x, double y) {
    if (source_ != Source::None) return;
    source_ = Source::Finger;
    finger_ = finger;
    emit(static_cast<int>(TouchPhase::Began), x, y);
}

void PointerRouter::fingerMove(int64_t finger, double x, double y) {
    if (source_ != Source::Finger || finger != finger_) return;
    emit(static_cast<int>(TouchPhase::Moved), x, y);
}

void PointerRouter::fingerUp(int64_t finger, double x, double y) {
    if (source_ != Source::Finger || finger != finger_) return;
    source_ = Source::None;
    emit(static_cast<int>(TouchPhase::Ended), x, y);
}

void PointerRouter::cancel() {
    if (source_ == Source::None) return;
    source_ = Source::None;
    emit(static_cast<int>(TouchPhase::Ended), lastX_, lastY_, true);
}

// ---- window -----------------------------------------------------------------------------

namespace {
SDL_Window* win(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* ren(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* tex(void* p) { return static_cast<SDL_Texture*>(p); }
}  // namespace

SdlWindow::SdlWindow(const DeviceProfile& device, std::string title) {
    // The mouse and real touches are separate paths into the engine: SDL must not make one
    // from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    sdlUp_ = true;

    int w = std::max(1, device.pixelWidth), h = std::max(1, device.pixelHeight);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (w > usable.w || h > usable.h)) {
        // Larger than the screen: shrink, keeping the shape; the canvas is letterboxed anyway.
        const double s = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h) * 0.95;
        w = std::max(1, static_cast<int>(w * s));
        h = std::max(1, static_cast<int>(h * s));
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(win(window_), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(win(window_), -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(win(window_), -1, SDL_RENDERER_SOFTWARE);
        software_ = renderer_ != nullptr;
    }
    if (!renderer_) {
        error_ = std::string("SDL renderer: ") + SDL_GetError();
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ren(renderer_), &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(tex(texture_));
    if (renderer_) SDL_DestroyRenderer(ren(renderer_));
    if (window_) SDL_DestroyWindow(win(window_));
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlWindow::rendererKind() const {
    if (!renderer_) return {};
    return software_ ? "software" : "accelerated";
}

bool SdlWindow::ensureTexture(int w, int h) {
    if (texture_ && texW_ == w && texH_ == h) return true;
    if (texture_) SDL_DestroyTexture(tex(texture_));
    // RGBA32 is the byte order R, G, B, A of Bitmap on any host.
    texture_ = SDL_CreateTexture(ren(renderer_), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        error_ = std::string("SDL texture: ") + SDL_GetError();
        texW_ = texH_ = 0;
        return false;
    }
    // The frame is opaque where drawn and premultiplied elsewhere: copy it as it is.
    SDL_SetTextureBlendMode(tex(texture_), SDL_BLENDMODE_NONE);
    texW_ = w;
    texH_ = h;
    return true;
}

void SdlWindow::present(int canvasW, int canvasH) {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(ren(renderer_), &ow, &oh) != 0) SDL_GetWindowSize(win(window_), &ow, &oh);
    const Letterbox lb = Letterbox::fit(ow, oh, canvasW, canvasH);
    SDL_SetRenderDrawColor(ren(renderer_), 0, 0, 0, 255);
    SDL_RenderClear(ren(renderer_));
    SDL_Rect dst{static_cast<int>(std::lround(lb.offsetX)), static_cast<int>(std::lround(lb.offsetY)),
                 static_cast<int>(std::lround(canvasW * lb.scale)), static_cast<int>(std::lround(canvasH * lb.scale))};
    SDL_RenderCopy(ren(renderer_), tex(texture_), nullptr, &dst);
    SDL_RenderPresent(ren(renderer_));
    ++presents_;
}

void SdlWindow::run(Engine& engine, Canvas& canvas, std::function<void()> perFrame) {
    turns_ = presents_ = 0;
    if (!ok()) return;
    const int cw = canvas.width(), ch = canvas.height();
    if (cw <= 0 || ch <= 0 || !ensureTexture(cw, ch)) return;

    PointerRouter pointer(engine);
    // Window points to canvas pixels. Mouse positions are in window points; fingers in 0..1
    // of the window.
    auto toCanvas = [&](double wx, double wy, double& cx, double& cy) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win(window_), &ww, &wh);
        const Letterbox lb = Letterbox::fit(ww, wh, cw, ch);
        cx = lb.toCanvasX(wx);
        cy = lb.toCanvasY(wy);
    };
    auto fingerToCanvas = [&](float nx, float ny, double& cx, double& cy) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win(window_), &ww, &wh);
        toCanvas(nx * ww, ny * wh, cx, cy);
    };

    uint64_t last = SDL_GetTicks64();
    double pending = 0;  // wall ms not yet turned into frames
    bool drawn = false, dirty = true;
    while (!quit_) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            double x = 0, y = 0;
            switch (ev.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    toCanvas(ev.button.x, ev.button.y, x, y);
                    pointer.mouseDown(x, y);
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) break;
                    toCanvas(ev.motion.x, ev.motion.y, x, y);
                    pointer.mouseMove(x, y);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    toCanvas(ev.button.x, ev.button.y, x, y);
                    pointer.mouseUp(x, y);
                    break;
                case SDL_FINGERDOWN:
                    fingerToCanvas(ev.tfinger.x, ev.tfinger.y, x, y);
                    pointer.fingerDown(ev.tfinger.fingerId, x, y);
                    break;
                case SDL_FINGERMOTION:
                    fingerToCanvas(ev.tfinger.x, ev.tfinger.y, x, y);
                    pointer.fingerMove(ev.tfinger.fingerId, x, y);
                    break;
                case SDL_FINGERUP:
                    fingerToCanvas(ev.tfinger.x, ev.tfinger.y, x, y);
                    pointer.fingerUp(ev.tfinger.fingerId, x, y);
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.sym == SDLK_h && !ev.key.repeat) {
                        showHotspots_ = !showHotspots_;
                        drawn = false;
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
                        ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        pointer.cancel();
                    dirty = true;  // exposed, resized, …: show the frame again
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    // The texture's contents (or the texture) are gone: make and fill it again.
                    if (texture_) SDL_DestroyTexture(tex(texture_));
                    texture_ = nullptr;
                    if (!ensureTexture(cw, ch)) return;
                    drawn = false;
                    break;
                default: break;
            }
        }
        if (quit_) break;

        const uint64_t now = SDL_GetTicks64();
        pending += static_cast<double>(now - last);
        last = now;
        int steps = static_cast<int>(pending / Engine::kFrameMs);
        if (steps > 5) {
            // Far behind (a stall, a debugger): run a few frames and let the rest go.
            steps = 5;
            pending = 0;
        } else {
            pending -= steps * Engine::kFrameMs;
        }
        if (steps > 0) engine.step(steps);
        ++turns_;
        if (perFrame) perFrame();

        if (steps > 0 || !drawn) {
            canvas.clear(Color{0, 0, 0, 1});
            renderDisplayList(canvas, engine.stage(), engine.assets());
            if (showHotspots_) drawHotspots(canvas, engine.stage(), engine.assets());
            const Bitmap& frame = canvas.target();
            SDL_UpdateTexture(tex(texture_), nullptr, frame.px.data(), frame.width * 4);
            drawn = true;
            dirty = true;
        }
        if (dirty) {
            present(cw, ch);
            dirty = false;
        }
        // Give the time back until the next frame is due. A vsync'd present has usually
        // waited already, but some drivers claim vsync and return at once.
        const double wait = Engine::kFrameMs - pending;
        if (wait >= 1 && !quit_) SDL_Delay(static_cast<uint32_t>(wait));
    }
    pointer.cancel();
}

std::string sdlPreferredLanguage() {
    // The locale query needs no subsystem beyond SDL itself.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string out;
    if (locales[0].language) {
        out = locales[0].language;
        if (locales[0].country && *locales[0].country) out += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
    return out;
}

}  // namespace eng
