// The four statue locations, where the season changes. A statue's close-up asks for the change
// with the shell's flag pleaseChangeSeasonsNow and comes back here; the build consumes the flag
// and plays the change: the season saved, the new season's picture fading in over the old one
// while the glow bursts from the statue, the new weather, then the statue's message.
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"
#include "shell/weather.h"

namespace qz {

namespace {

namespace row {
constexpr int springDone = 47, autumnDone = 48, summerDone = 49, winterDone = 50;
}  // namespace row

struct Exit {
    const char* name;
    double cx, cy, w, h;
    const char* target;
};

struct Statue {
    const char* scene;
    int mapCell;
    const char* code;
    const char* closeUp;
    double statueY, statueH;   // the statue's zoom spot, 240 wide at x 480
    int stoneSlot;
    const char* patch;         // the placed stone over pictures that lack it
    double patchX, patchY;
    const char* glow;
    double maskY;
    int changeHint;            // 0: the close-up retires it
    int message;
    const char* weather;       // started when the change ends
    const char* back;          // the back strip's destination
    bool backClaims;
    Exit extra;                // a further exit, name null when none
};

constexpr Statue kSpring{"springstatue", 6, "spr", "closeup_springstatue", 280, 560, slot::springStonePlaced,
                         "images_qz/springstatue_aut_stonein.jpg", 476, 172, "images_qz/glow_spring.jpg",
                         320, 0, row::springDone, "springstatue_rain", "frontgateright", false,
                         {nullptr, 0, 0, 0, 0, nullptr}};
constexpr Statue kSummer{"vista", 44, "sum", "closeup_summerstatue", 300, 600, slot::summerStonePlaced,
                         "images_qz/summerstatue_stoneinsmall.png", 476, 160, "images_qz/glow_summer.jpg",
                         308, hint::changeToSummer, row::summerDone, "sum", "ladder", false,
                         {"vista_ladder", 830, 510, 260, 260, "ladder"}};
constexpr Statue kAutumn{"island3", 39, "aut", "closeup_fallstatue", 300, 600, slot::autumnStonePlaced,
                         "images_qz/fallstatue_stoneinsmall.png", 480, 178, "images_qz/glow_autumn.jpg",
                         320, hint::changeToAutumn, row::autumnDone, "aut", "island2", false,
                         {nullptr, 0, 0, 0, 0, nullptr}};
constexpr Statue kWinter{"winterstatue", 40, "win", "closeup_winterstatue", 300, 600, slot::winterStonePlaced,
                         "images_qz/winterstatue_stoneinsmall.png", 476, 176, "images_qz/glow_winter.jpg",
                         320, hint::changeToWinter, row::winterDone, "win", "rockface", true,
                         {nullptr, 0, 0, 0, 0, nullptr}};

class StatueLocation : public QzScene {
public:
    StatueLocation(shell::Shell& sh, const Statue& s) : QzScene(sh, s.scene, Weather::Outdoor), s_(s) {
        const std::string name = s_.scene;
        addBackground();
        addOverlay(name + "_stonepatch", s_.patch, s_.patchX, s_.patchY, patchShown());
        eng::Group* halo = addMaskedGroup(name + "_glowmask", "images_qz/statuemask1.jpg", kStageCX, s_.maskY);
        glow_ = eng::newImage(*halo, s_.glow, 500, 240);
        glow_->name = name + "_glow";
        glow_->blendMode = eng::BlendMode::Add;
        glow_->xScale = glow_->yScale = 0.1;
        glow_->alpha = 0;

        if (s_.extra.name)
            addExit(s_.extra.name, s_.extra.cx, s_.extra.cy, s_.extra.w, s_.extra.h, s_.extra.target, "fade");
        addZoomExit(name + "_statue", kStageCX, s_.statueY, 240, s_.statueH, s_.closeUp);
        eng::RectShape* back = addBackStrip(s_.back);
        if (s_.backClaims) {
            eng::TouchHandler leaveBack = back->onTouch;
            back->onTouch = [leaveBack](eng::TouchEvent& e) {
                leaveBack(e);
                return true;
            };
        }

        recordMapCell(s_.mapCell);
        // The spring statue's shelter parts its own rain.
        shell().weather().startWeather(isSeason("spr") && name == "springstatue" ? std::string("springstatue_rain")
                                                                                : season());

        shell::ShellState& st = shell().state;
        if (st.pleaseChangeSeasonsNow) {
            holdBusy();
            st.pleaseChangeSeasonsNow = false;
            after(kChangeDelayMs, [this] { changeSeasonAtStatue(); });
            if (s_.changeHint) retireHintIfOpen(s_.changeHint);
        }
    }

private:
    static constexpr double kChangeDelayMs = 1000, kFadeMs = 2000, kGrowMs = 1000, kTurnMs = 6000,
                            kFinishMs = 2000, kMessageMs = 2100;

    bool patchShown() const {
        if (!slotTrue(s_.stoneSlot)) return false;
        // The spring statue's pictures show the stone in all seasons but autumn.
        if (std::string(s_.scene) == "springstatue") return isSeason("aut");
        return !isSeason(s_.code);
    }

    void changeSeasonAtStatue() {
        // Saved before any of the new art shows: a game closed from here on resumes in it.
        shell().state.userSettings[shell::slot::season] = shell::Value(std::string(s_.code));
        shell().saveUserSettings();
        eng::Image* next = eng::newImageRect(*this, "images_qz/" + std::string(s_.scene) + "_" + s_.code + "_bg.jpg",
                                             kBackgroundW, kBackgroundH, kStageCX, kStageCY);
        next->name = std::string(s_.scene) + "_newbg";
        next->alpha = 0;
        glow_->alpha = 1;

        fadeTo(next, 1, kFadeMs);
        tween(glow_, {.time = kGrowMs, .xScale = 1, .yScale = 1});
        tween(glow_, {.time = kTurnMs, .rotation = 360});
        after(kFinishMs, [this] { finishSeasonChange(); });
        after(kMessageMs, [this] { popText(s_.message); });
    }

    void finishSeasonChange() {
        releaseBusy();
        shell().weather().startWeather(s_.weather);
    }

    const Statue& s_;
    eng::Image* glow_ = nullptr;
};

void add(shell::SceneRegistry& registry, const Statue& s) {
    registry.add(s.scene, shell::SceneRole::Location, "qz", [&s](shell::Shell& sh) -> std::unique_ptr<shell::Scene> {
        return std::make_unique<StatueLocation>(sh, s);
    });
}

}  // namespace

void registerSeasons(shell::SceneRegistry& registry) {
    add(registry, kSpring);
    add(registry, kSummer);
    add(registry, kAutumn);
    add(registry, kWinter);
}

}  // namespace qz
