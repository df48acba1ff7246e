#include "shell/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/particles.h"
#include "core/render.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "tests/temp_name.h"

namespace {

using eng::FieldKind;
using eng::Particles;

// A weather layer loaded into a plain group on the stage, so the stage's coordinates are the
// layer's (960 x 640 design points) and no other module is needed.
class WeatherTest : public ::testing::Test {
protected:
    WeatherTest() : engine(eng::makeHeadlessEngine()), sh(*engine), wx(sh) {
        view = eng::newGroup(engine->stage());
        wx.load(*view);
    }

    Particles& ps() { return engine->particles(); }
    const std::vector<eng::Particle>& parts(const char* emitter) { return ps().emitter(emitter)->particles(); }

    // Particles of an emitter born during the last frame.
    int bornLastFrame(const char* emitter) {
        int n = 0;
        for (const auto& p : parts(emitter)) n += p.age < eng::Engine::kFrameMs - 1e-9;
        return n;
    }

    // Run ms of frames; count the births per emitter and the oldest age seen.
    struct Tally {
        int e1 = 0, e2 = 0;
        double e1MaxAge = 0, e2MaxAge = 0;
    };
    Tally run(double ms) {
        Tally t;
        const int frames = static_cast<int>(std::lround(ms / eng::Engine::kFrameMs));
        for (int i = 0; i < frames; ++i) {
            engine->step();
            for (const auto& p : parts("E1")) {
                t.e1MaxAge = std::max(t.e1MaxAge, p.age);
                if (p.age < eng::Engine::kFrameMs - 1e-9) ++t.e1;
            }
            for (const auto& p : parts("E2")) {
                t.e2MaxAge = std::max(t.e2MaxAge, p.age);
                if (p.age < eng::Engine::kFrameMs - 1e-9) ++t.e2;
            }
        }
        return t;
    }

    double opacity() { return wx.localGroup()->alpha; }

    std::unique_ptr<eng::Engine> engine;
    shell::Shell sh;
    eng::Group* view = nullptr;
    shell::Weatherfx wx;
};

TEST_F(WeatherTest, LoadBuildsTheSevenEmittersInOrderSilent) {
    struct Want {
        const char* name;
        double x, y, rotation;
        bool loop;
    };
    const Want want[] = {
        {"E1", 480, -100, 195, true},           {"E2", 480, 600, 0, true},
        {"SprayEmitter", 330, 420, 0, true},    {"FishKeyEmitter", 320, 356, 0, true},
        {"SmokeEmitter", 500, 400, 0, true},    {"SmokeEmitter2", 512, 320, 0, true},
        {"WaterfallHitEmitter", 580, 276, -40, false},
    };
    eng::Group* local = wx.localGroup();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parent(), view);
    ASSERT_EQ(local->numChildren(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(want[i].name);
        eng::Emitter* e = ps().emitter(want[i].name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(local->child(i), e->group());  // drawing order is creation order
        EXPECT_EQ(e->x, want[i].x);
        EXPECT_EQ(e->y, want[i].y);
        EXPECT_EQ(e->rotation, want[i].rotation);
        EXPECT_EQ(e->loop, want[i].loop);
        EXPECT_FALSE(e->isVisible);
        EXPECT_FALSE(e->isEmitting());
    }
    for (const char* type : {"WaterfallHitParticles", "SmokeParticles", "FishKeyParticles", "SprayParticles", "spr",
                             "win", "sum"})
        EXPECT_NE(ps().particleType(type), nullptr) << type;
    EXPECT_EQ(ps().bounds().w, 960);
    EXPECT_EQ(ps().bounds().h, 640);
    EXPECT_FALSE(wx.currentWeather().has_value());
    ps().setAutoUpdate(true);
    engine->runFor(3000);
    EXPECT_EQ(ps().liveCount(), 0);
}

// The scenes' emitters come with their types attached: started by name they emit at their rate
// for as long as they run, and the waterfall throws one burst of 20 per start.
TEST_F(WeatherTest, LocalEmittersEmitTheirTypesWhenScenesStartThem) {
    ps().setAutoUpdate(true);
    struct Case {
        const char* emitter;
        double life;
        int perThreeSeconds;
    };
    for (const Case& c : {Case{"SprayEmitter", 1000, 9}, Case{"FishKeyEmitter", 4000, 9},
                          Case{"SmokeEmitter", 4000, 6}, Case{"SmokeEmitter2", 4000, 6}}) {
        SCOPED_TRACE(c.emitter);
        ASSERT_TRUE(ps().start(c.emitter));
        int born = 0;
        for (int i = 0; i < 3 * eng::Engine::kFps; ++i) {
            engine->step();
            born += bornLastFrame(c.emitter);
            for (const auto& p : parts(c.emitter)) EXPECT_EQ(p.life, c.life);
        }
        EXPECT_NEAR(born, c.perThreeSeconds, 1);
        EXPECT_TRUE(ps().isEmitting(c.emitter));
        ps().stop(c.emitter);
        ps().clear(c.emitter);
    }
    for (int blow = 0; blow < 2; ++blow) {
        ASSERT_TRUE(ps().start("WaterfallHitEmitter", true));
        engine->step();
        EXPECT_EQ(parts("WaterfallHitEmitter").size(), 20u);
        EXPECT_FALSE(ps().isEmitting("WaterfallHitEmitter"));
        engine->runFor(2100);
        EXPECT_TRUE(parts("WaterfallHitEmitter").empty());
    }
}

// What each weather looks like once it runs: which big emitter throws which type (told by its
// life) at which rate, and which fields stand.
struct WeatherShape {
    bool e1 = false, e2 = false;
    int e1PerSecond = 0, e2PerSecond = 0;
    double life = 0;
    std::vector<std::pair<const char*, FieldKind>> fields;
};

WeatherShape shapeOf(const std::string& w) {
    if (w == "spr") return {true, false, 10, 0, 2000, {}};
    if (w == "sum") return {false, true, 0, 1, 4000, {{"F1", FieldKind::Attractor}, {"F2", FieldKind::Attractor}}};
    if (w == "win") return {true, false, 2, 0, 4000, {{"F1", FieldKind::Push}}};
    if (w == "springstatue_rain")
        return {true,
                false,
                10,
                0,
                2000,
                {{"F1", FieldKind::Deflector}, {"F2", FieldKind::Deflector}, {"F3", FieldKind::Deflector}}};
    return {};  // "aut", and anything unknown
}

TEST_F(WeatherTest, EveryWeatherMovesToEveryOther) {
    const std::vector<std::string> weathers = {"", "spr", "sum", "aut", "win", "springstatue_rain", "bogus"};
    for (const std::string& from : weathers) {
        for (const std::string& to : weathers) {
            if (to.empty()) continue;
            SCOPED_TRACE("from '" + from + "' to '" + to + "'");
            auto engine2 = eng::makeHeadlessEngine();
            shell::Shell sh2(*engine2);
            eng::Group* v = eng::newGroup(engine2->stage());
            shell::Weatherfx w(sh2);
            w.load(*v);
            Particles& p = engine2->particles();
            if (!from.empty()) w.startWeather(from);
            engine2->runFor(1500);
            w.clearWeather();
            w.startWeather(to);
            EXPECT_EQ(w.localGroup()->alpha, 1);
            ASSERT_TRUE(w.currentWeather().has_value());
            EXPECT_EQ(*w.currentWeather(), to);
            EXPECT_TRUE(p.autoUpdate());

            const WeatherShape s = shapeOf(to);
            EXPECT_EQ(p.isEmitting("E1"), s.e1);
            EXPECT_EQ(p.isEmitting("E2"), s.e2);
            std::vector<std::string> standing;
            for (const char* f : {"F1", "F2", "F3"})
                if (p.field(f)) standing.push_back(f);
            ASSERT_EQ(standing.size(), s.fields.size());
            for (const auto& [name, kind] : s.fields) EXPECT_EQ(p.field(name)->kind, kind) << name;

            // Births over the next two seconds: only the new weather's type, at its rate.
            int e1 = 0, e2 = 0;
            for (int i = 0; i < 2 * eng::Engine::kFps; ++i) {
                engine2->step();
                for (const char* name : {"E1", "E2"}) {
                    for (const auto& q : p.emitter(name)->particles()) {
                        if (q.age >= eng::Engine::kFrameMs - 1e-9) continue;
                        (name[1] == '1' ? e1 : e2)++;
                        EXPECT_EQ(q.life, s.life) << name;
                    }
                }
            }
            EXPECT_NEAR(e1, 2 * s.e1PerSecond, 1);
            EXPECT_NEAR(e2, 2 * s.e2PerSecond, 1);
        }
    }
}

// Walking between two locations of one season only shows the layer: the weather is not
// restarted (a restart would throw an extra particle at once and recreate the fields).
TEST_F(WeatherTest, SameWeatherAgainOnlyShowsTheLayer) {
    wx.startWeather("springstatue_rain");
    ps().field("F2")->strength = 7;  // a restart would recreate it with 100
    Tally t;
    for (int walk = 0; walk < 20; ++walk) {
        const Tally part = run(350);
        t.e1 += part.e1;
        wx.clearWeather();
        wx.startWeather("springstatue_rain");
        EXPECT_EQ(opacity(), 1);
    }
    EXPECT_NEAR(t.e1, 70, 1);  // 7 s at 10 per second
    EXPECT_EQ(ps().field("F2")->strength, 7);
}

TEST_F(WeatherTest, HiddenWeatherKeepsRunningAndShowsAtOnce) {
    wx.startWeather("win");
    run(1000);
    wx.clearWeather();
    EXPECT_EQ(opacity(), 0);
    const Tally hidden = run(3000);
    EXPECT_TRUE(ps().isEmitting("E1"));
    EXPECT_NEAR(hidden.e1, 6, 1);
    const int live = static_cast<int>(parts("E1").size());
    EXPECT_GT(live, 0);
    wx.showWeather();
    EXPECT_EQ(opacity(), 1);  // no fade
    EXPECT_EQ(static_cast<int>(parts("E1").size()), live);
    EXPECT_EQ(*wx.currentWeather(), "win");
}

// The switch leaves the old weather's particles to finish their lives.
TEST_F(WeatherTest, ParticlesInFlightOutliveTheirWeather) {
    wx.startWeather("win");
    run(2000);
    const size_t flakes = parts("E1").size();
    ASSERT_GT(flakes, 0u);
    wx.startWeather("sum");
    engine->step();
    EXPECT_GE(parts("E1").size(), flakes - 1);
    const Tally t = run(4100);
    EXPECT_EQ(t.e1, 0);
    EXPECT_TRUE(parts("E1").empty());
}

TEST_F(WeatherTest, WeatherIsLight) {
    struct Case {
        const char* weather;
        bool onE1;
        int perFiveSeconds;
        double maxLife;
        size_t maxLive;
    };
    for (const Case& c : {Case{"spr", true, 50, 2000, 21}, Case{"win", true, 10, 4000, 9},
                          Case{"sum", false, 5, 4000, 5}}) {
        SCOPED_TRACE(c.weather);
        wx.startWeather(c.weather);
        size_t peak = 0;
        Tally t;
        for (int i = 0; i < 5; ++i) {
            const Tally s = run(1000);
            t.e1 += s.e1, t.e2 += s.e2;
            t.e1MaxAge = std::max(t.e1MaxAge, s.e1MaxAge);
            t.e2MaxAge = std::max(t.e2MaxAge, s.e2MaxAge);
            peak = std::max(peak, parts(c.onE1 ? "E1" : "E2").size());
        }
        EXPECT_NEAR(c.onE1 ? t.e1 : t.e2, c.perFiveSeconds, 1);
        EXPECT_EQ(c.onE1 ? t.e2 : t.e1, 0);
        EXPECT_LT(c.onE1 ? t.e1MaxAge : t.e2MaxAge, c.maxLife);
        EXPECT_LE(peak, c.maxLive);
        wx.startWeather("aut");
        run(4100);  // the last of it falls
    }
}

// Drops falling into the statue's circles bounce away from the centre, so none stays inside and
// some fly upward; plain rain only ever falls.
TEST_F(WeatherTest, StatueRainSplashesOffTheStatue) {
    struct Circle {
        double x, y, r;
    };
    const Circle circles[] = {{480, 90, 32}, {490, 184, 60}, {524, 210, 40}};
    for (const bool statue : {false, true}) {
        SCOPED_TRACE(statue ? "statue" : "plain");
        wx.startWeather(statue ? "springstatue_rain" : "spr");
        engine->runFor(2100);  // the last weather's drops are gone
        int rising = 0;
        for (int i = 0; i < 20 * eng::Engine::kFps; ++i) {
            engine->step();
            for (const auto& p : parts("E1")) {
                if (p.vy < 0) ++rising;
                if (!statue) continue;
                for (const Circle& k : circles) EXPECT_GE(std::hypot(p.x - k.x, p.y - k.y), k.r - 1e-6);
            }
        }
        EXPECT_EQ(rising > 0, statue) << rising;
    }
}

// The winter push acts on the snow: two runs from the same seed, one without the field, throw
// the same flakes, and those that drift through the field fall slower than their twins.
TEST(WeatherSnow, WinterPushHoldsTheSnowUp) {
    std::vector<eng::Particle> runs[2];
    for (const bool push : {true, false}) {
        auto engine = eng::makeHeadlessEngine();
        shell::Shell sh(*engine);
        shell::Weatherfx wx(sh);
        wx.load(*eng::newGroup(engine->stage()));
        wx.startWeather("win");
        if (!push) engine->particles().deleteField("F1");
        engine->runFor(3500);
        runs[push ? 0 : 1] = engine->particles().emitter("E1")->particles();
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    ASSERT_GT(runs[0].size(), 0u);
    double held = 0;
    for (size_t i = 0; i < runs[0].size(); ++i) {
        ASSERT_EQ(runs[0][i].age, runs[1][i].age);
        EXPECT_LE(runs[0][i].vy, runs[1][i].vy + 1e-9);
        held = std::max(held, runs[1][i].vy - runs[0][i].vy);
    }
    EXPECT_GT(held, 0.5);  // twins match exactly where no field acts
}

// The fish key's sparkle dies once off the stage; smoke (which does not) lives on there.
TEST_F(WeatherTest, FishKeySparkleDiesOffTheStage) {
    ps().setAutoUpdate(true);
    for (const char* name : {"FishKeyEmitter", "SmokeEmitter"}) {
        ps().emitter(name)->x = -200;
        ps().start(name);
    }
    engine->runFor(1000);
    EXPECT_TRUE(parts("FishKeyEmitter").empty());
    EXPECT_FALSE(parts("SmokeEmitter").empty());
}

// Each weather rendered for a few seconds (pictures missing, so placeholders): something draws
// where there is weather, nothing in autumn or while the layer is hidden.
TEST_F(WeatherTest, WeatherDrawsHeadless) {
    struct Case {
        const char* weather;
        bool hidden;
        bool draws;
    };
    for (const Case& c : {Case{"spr", false, true}, Case{"sum", false, true}, Case{"win", false, true},
                          Case{"springstatue_rain", false, true}, Case{"aut", false, false},
                          Case{"win", true, false}}) {
        const std::string dir = testtmp::path("weather_test");
        std::filesystem::create_directories(dir);
        const std::string label = std::string(c.weather) + (c.hidden ? "_hidden" : "");
        SCOPED_TRACE(label);
        wx.startWeather(c.weather);
        if (c.hidden) wx.clearWeather();
        engine->runFor(3000);
        eng::Canvas canvas(960, 640);
        const eng::Color background{0, 0, 0, 1};
        canvas.clear(background);
        eng::renderDisplayList(canvas, engine->stage(), engine->assets());
        const eng::Bitmap& bmp = canvas.target();
        int changed = 0;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x) {
                const uint8_t* px = bmp.at(x, y);
                changed += px[0] != 0 || px[1] != 0 || px[2] != 0;
            }
        EXPECT_TRUE(eng::writePng(bmp, dir + "/" + label + ".png"));
        EXPECT_EQ(changed > 0, c.draws) << changed << " pixels changed";
        // Let the last weather die out before the next case.
        wx.startWeather("aut");
        wx.showWeather();
        engine->runFor(4100);
    }
}

// At start-up the layer sits in the scene manager's weather view and is the shell's weather.
TEST(WeatherStartUp, TheShellsWeatherIsTheLayerInTheWeatherView) {
    for (const eng::DeviceProfile& d : {eng::DeviceProfile::phone(), eng::DeviceProfile::desktop()}) {
        eng::HeadlessOptions opts;
        opts.device = d;
        auto engine = eng::makeHeadlessEngine(opts);
        shell::Shell sh(*engine);
        sh.startUp();
        shell::Weatherfx* wx = sh.weatherModule();
        ASSERT_NE(wx, nullptr);
        EXPECT_EQ(&sh.weather(), static_cast<shell::WeatherApi*>(wx));
        ASSERT_NE(wx->localGroup(), nullptr);
        EXPECT_EQ(wx->localGroup()->parent(), sh.scenarch.weatherView());
        sh.weather().startWeather("spr");
        engine->runFor(1000);
        EXPECT_GT(engine->particles().emitter("E1")->particles().size(), 0u);
        sh.weather().clearWeather();
        EXPECT_EQ(wx->localGroup()->alpha, 0);
    }
}

}  // namespace
