#include "sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/engine.h"
#include "core/hotspots.h"
#include "core/redraw.h"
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

// ---- frames -----------------------------------------------------------------------------

FramePacer::FramePacer(uint64_t startMs) : last_(startMs), pending_(Engine::kFrameMs) {}

int FramePacer::framesDue(uint64_t nowMs) {
    pending_ += static_cast<double>(nowMs - last_);
    last_ = nowMs;
    int steps = static_cast<int>(pending_ / Engine::kFrameMs);
    if (steps > 5) {
        steps = 5;
        pending_ = 0;
    } else {
        pending_ -= steps * Engine::kFrameMs;
    }
    return steps;
}

int FramePacer::waitMs(uint64_t nowMs) const {
    // A turn that took longer than a frame leaves the next one due already.
    const double wait = std::ceil(Engine::kFrameMs - pending_ - static_cast<double>(nowMs - last_));
    return wait > 0 ? static_cast<int>(wait) : 0;
}

// ---- window -----------------------------------------------------------------------------

namespace {
SDL_Window* win(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* ren(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* tex(void* p) { return static_cast<SDL_Texture*>(p); }
SDL_Surface* surf(void* p) { return static_cast<SDL_Surface*>(p); }

// The SDL format whose bytes in memory are the canvas's.
Uint32 sdlFormat(PixelOrder order) {
    return order == PixelOrder::BGRA ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
}

// Can there be a GPU behind OpenGL at all? On Linux the drivers go through these device nodes;
// without them OpenGL is a software rasterizer, dearer than copying into the window's surface.
bool mayHaveGpu() {
#if defined(__linux__)
    if (std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) return true;  // console
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

// The OpenGL implementations that draw on the CPU.
bool softwareGl() {
    using GetString = const unsigned char* (*)(unsigned int);
    if (!SDL_GL_GetCurrentContext()) return false;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const std::string r(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}
}  // namespace

SdlWindow::SdlWindow(const DeviceProfile& device, std::string title, Present present) {
    // The mouse and real touches are separate paths into the engine: SDL must not make one
    // from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The window's surface is a plain memory copy to the screen; SDL would otherwise back it
    // with a renderer of its own, OpenGL where there is one, even a software one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // X11's input method loads the locale's whole compose table (a fifth of start-up) for text
    // input with dead keys, which this program never takes: give it an empty one. Set only
    // while video starts, so that programs started later (the browser) keep the user's own.
    // Wayland cannot connect without either of these, and its library says so on stderr before
    // anything of ours: try the others only, unless the user chose a driver.
    const auto unset = [](const char* v) { return !std::getenv(v) || !*std::getenv(v); };
    if (unset("WAYLAND_DISPLAY") && unset("XDG_RUNTIME_DIR") && unset("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    const bool composeSet = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeSet) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!composeSet) unsetenv("XCOMPOSEFILE");
    if (videoUp != 0) {
        const bool noDisplay = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
        error_ = noDisplay ? "no display" : std::string("SDL video: ") + SDL_GetError();
        return;
    }
    sdlUp_ = true;
    // Drivers that show nothing: a window there would run unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        error_ = "no display";
        return;
    }

    int w = std::max(1, device.pixelWidth), h = std::max(1, device.pixelHeight);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (w > usable.w || h > usable.h)) {
        // Larger than the screen: shrink, keeping the shape; the canvas is letterboxed anyway.
        const double s = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h) * 0.95;
        w = std::max(1, static_cast<int>(w * s));
        h = std::max(1, static_cast<int>(h * s));
    }
    const bool tryRenderer = present == Present::Texture || (present == Present::Auto && mayHaveGpu());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__linux__)
    // The hardware renderer is OpenGL here; asking for it now spares making the window again.
    if (tryRenderer) flags |= SDL_WINDOW_OPENGL;
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    if (tryRenderer && useRenderer(present == Present::Texture)) return;
    if (present != Present::Texture) useSurface();
}

bool SdlWindow::useRenderer(bool force) {
    renderer_ = SDL_CreateRenderer(win(window_), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(win(window_), -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_ && force) renderer_ = SDL_CreateRenderer(win(window_), -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("SDL renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(ren(renderer_), &info) == 0;
    if (!force && (!known || (info.flags & SDL_RENDERER_SOFTWARE) || softwareGl())) {
        // Drawing on the CPU after all: the window's surface is cheaper.
        SDL_DestroyRenderer(ren(renderer_));
        renderer_ = nullptr;
        return false;
    }
    vsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The renderer's own first format, when it is one of the canvas's, needs no conversion.
    order_ = PixelOrder::RGBA;
    if (known && info.num_texture_formats > 0 && info.texture_formats[0] == sdlFormat(PixelOrder::BGRA))
        order_ = PixelOrder::BGRA;
    return true;
}

bool SdlWindow::useSurface() {
    SDL_Surface* ws = SDL_GetWindowSurface(win(window_));
    if (!ws) {
        error_ = std::string("SDL window surface: ") + SDL_GetError();
        return false;
    }
    switch (ws->format->format) {
        case SDL_PIXELFORMAT_RGB888:  // B, G, R, unused
        case SDL_PIXELFORMAT_ARGB8888: order_ = PixelOrder::BGRA; break;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888: order_ = PixelOrder::RGBA; break;
        default: convert_ = true; break;  // rare displays: each copy converts
    }
    surfacePath_ = true;
    error_.clear();
    return true;
}

SdlWindow::~SdlWindow() {
    if (frameView_) SDL_FreeSurface(surf(frameView_));
    if (texture_) SDL_DestroyTexture(tex(texture_));
    if (renderer_) SDL_DestroyRenderer(ren(renderer_));
    if (window_) SDL_DestroyWindow(win(window_));
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::setMinimumSize(int w, int h) {
    if (window_) SDL_SetWindowMinimumSize(win(window_), w, h);
}

std::string SdlWindow::presentPath() const {
    if (!ok()) return {};
    return surfacePath_ ? "surface" : "texture";
}

bool SdlWindow::ensureTexture(int w, int h) {
    if (texture_ && texW_ == w && texH_ == h) return true;
    if (texture_) SDL_DestroyTexture(tex(texture_));
    texture_ = SDL_CreateTexture(ren(renderer_), sdlFormat(order_), SDL_TEXTUREACCESS_STREAMING, w, h);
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

namespace {
SDL_Rect sdlRect(const PixelRect& r) { return {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}; }
}  // namespace

void SdlWindow::upload(const Bitmap& frame, const std::vector<PixelRect>* rects) {
    if (surfacePath_) return;
    if (!rects) {
        SDL_UpdateTexture(tex(texture_), nullptr, frame.px.data(), frame.width * 4);
        return;
    }
    for (const PixelRect& r : *rects) {
        const SDL_Rect sr = sdlRect(r);
        SDL_UpdateTexture(tex(texture_), &sr, frame.at(r.x0, r.y0), frame.width * 4);
    }
}

bool SdlWindow::presentSurface(Canvas& canvas, const std::vector<PixelRect>* rects) {
    const Bitmap& frame = canvas.target();
    // Fetched each time: a resize replaces the surface.
    SDL_Surface* ws = SDL_GetWindowSurface(win(window_));
    if (!ws) return false;
    const int cw = frame.width, ch = frame.height;
    if (!convert_ && ws->w == cw && ws->h == ch) {
        // The usual case: the window is the canvas's size and order, a copy of rows, and of
        // only the rows and columns that changed.
        const std::vector<PixelRect> whole{{0, 0, cw, ch}};
        if (!rects) rects = &whole;
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        canvas.copyRects(static_cast<uint8_t*>(ws->pixels), static_cast<size_t>(ws->pitch), *rects);
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        if (rects == &whole) return SDL_UpdateWindowSurface(win(window_)) == 0;
        std::vector<SDL_Rect> sr;
        for (const PixelRect& r : *rects) sr.push_back(sdlRect(r));
        return SDL_UpdateWindowSurfaceRects(win(window_), sr.data(), static_cast<int>(sr.size())) == 0;
    } else {
        // In the window's own format where the bytes agree (its fourth byte unused), so that
        // the smoothed stretch, which takes one format only, applies.
        const Uint32 format = convert_ ? sdlFormat(order_) : ws->format->format;
        if (!frameView_ || frameViewOf_ != frame.px.data() || surf(frameView_)->format->format != format) {
            if (frameView_) SDL_FreeSurface(surf(frameView_));
            frameView_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame.px.data()), cw, ch, 32, cw * 4,
                                                            format);
            frameViewOf_ = frame.px.data();
            if (!frameView_) return false;
        }
        const Letterbox lb = Letterbox::fit(ws->w, ws->h, cw, ch);
        SDL_Rect dst{static_cast<int>(std::lround(lb.offsetX)), static_cast<int>(std::lround(lb.offsetY)),
                     static_cast<int>(std::lround(cw * lb.scale)), static_cast<int>(std::lround(ch * lb.scale))};
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
        // Smoothed like the texture path's scaling; a format of the window's own goes through
        // SDL's converting blitter.
        if (convert_ || SDL_SoftStretchLinear(surf(frameView_), nullptr, ws, &dst) != 0)
            SDL_BlitScaled(surf(frameView_), nullptr, ws, &dst);
    }
    return SDL_UpdateWindowSurface(win(window_)) == 0;
}

bool SdlWindow::present(Canvas& canvas, const std::vector<PixelRect>* rects) {
    const Bitmap& frame = canvas.target();
    bool shown = false;
    if (surfacePath_) {
        shown = presentSurface(canvas, rects);
    } else {
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(ren(renderer_), &ow, &oh) != 0) SDL_GetWindowSize(win(window_), &ow, &oh);
        const Letterbox lb = Letterbox::fit(ow, oh, frame.width, frame.height);
        SDL_SetRenderDrawColor(ren(renderer_), 0, 0, 0, 255);
        SDL_RenderClear(ren(renderer_));
        SDL_Rect dst{static_cast<int>(std::lround(lb.offsetX)), static_cast<int>(std::lround(lb.offsetY)),
                     static_cast<int>(std::lround(frame.width * lb.scale)),
                     static_cast<int>(std::lround(frame.height * lb.scale))};
        SDL_RenderCopy(ren(renderer_), tex(texture_), nullptr, &dst);
        SDL_RenderPresent(ren(renderer_));
        shown = true;
    }
    if (!shown) return false;
    if (++presents_ == 1 && firstPresent_) firstPresent_();
    return true;
}

void SdlWindow::run(Engine& engine, Canvas& canvas, std::function<void()> perFrame) {
    turns_ = drawn_ = presents_ = 0;
    if (!ok()) return;
    const int cw = canvas.width(), ch = canvas.height();
    if (cw <= 0 || ch <= 0) return;
    if (!surfacePath_ && !ensureTexture(cw, ch)) return;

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

    RedrawCheck check;
    FrameDrawer drawer;
    FramePacer pacer(SDL_GetTicks64());
    bool show = true;
    // Only what changed is shown, while the window has nothing else to show again.
    const std::vector<PixelRect>* changed = nullptr;
    // A debugging aid: with TRIPTYCH_FRAME_LOG naming a file, a line per frame due: when (ms),
    // frames stepped, ms drawing, ms showing, and the share of pixels redrawn.
    std::unique_ptr<FILE, int (*)(FILE*)> frameLog(nullptr, &std::fclose);
    if (const char* path = std::getenv("TRIPTYCH_FRAME_LOG")) frameLog.reset(std::fopen(path, "w"));
    const auto msNow = [] { return 1000.0 * static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); };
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
                        check.forget();
                        drawer.forget();
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
                        ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        pointer.cancel();
                    show = true;  // exposed, resized, …: show the frame again
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    if (surfacePath_) break;
                    // The texture's contents (or the texture) are gone: make and fill it again.
                    if (texture_) SDL_DestroyTexture(tex(texture_));
                    texture_ = nullptr;
                    if (!ensureTexture(cw, ch)) return;
                    check.forget();
                    drawer.forget();
                    break;
                default: break;
            }
        }
        if (quit_) break;

        const int steps = pacer.framesDue(SDL_GetTicks64());
        if (steps > 0) engine.step(steps);
        ++turns_;
        if (perFrame) perFrame();
        // What the stage names and the caches lack is decoded on Assets' own thread: a picture
        // built hidden is ready before it shows, and those this frame shows first are decoded
        // two at a time (the draw takes the ones not yet begun).
        if (steps > 0) engine.assets().prefetch(engine.stage());

        // The outlines follow what takes touches, which the redraw check does not look at
        // (a hotspot at alpha 0 draws nothing): with them on, every frame is drawn.
        const double t0 = frameLog ? msNow() : 0;
        double drawnPct = 0;
        if (steps > 0 && (showHotspots_ || check.needsDraw(engine.stage(), engine.assets()))) {
            // The outlines are drawn over the frame, so the next frame starts from a clean one.
            if (showHotspots_) drawer.forget();
            const std::vector<PixelRect>& rects = drawer.draw(canvas, engine.stage(), engine.assets(), Color{0, 0, 0, 1});
            if (showHotspots_) drawHotspots(canvas, engine.stage(), engine.assets());
            for (const PixelRect& r : rects) drawnPct += 100.0 * static_cast<double>(r.area()) / (double{1} * cw * ch);
            if (!rects.empty()) {
                upload(canvas.target(), &rects);
                ++drawn_;
                changed = show ? nullptr : &rects;
                show = true;
            }
        }
        const double t1 = frameLog ? msNow() : 0;
        if (show) show = !present(canvas, changed);
        changed = nullptr;
        if (frameLog && steps > 0)
            std::fprintf(frameLog.get(), "%.2f %d %.2f %.2f %.2f\n", t0, steps, t1 - t0, msNow() - t1, drawnPct);
        // Rest until the next frame is due, or input comes.
        const int wait = pacer.waitMs(SDL_GetTicks64());
        if (wait > 0 && !quit_) SDL_WaitEventTimeout(nullptr, wait);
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
