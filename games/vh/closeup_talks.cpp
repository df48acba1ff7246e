// The talking characters: the frog, the owl and the squirrel (one shape, three rows: a first
// talk and a later one once they are fed), the sorceress in the library mirror (three pages,
// then the glass shatters) and the sorceress on the summit. Each draws its words itself in cyan,
// records the talk as it opens (the mirror at the end of its shatter) and is left only by its
// continue button, which brings the HUD back and returns to the location the talk came from.
#include <memory>
#include <string>
#include <utility>

#include "core/engine.h"
#include "core/touch.h"
#include "games/vh/frame.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/continue_button.h"
#include "shell/shell.h"

namespace vh {

namespace {

constexpr eng::Color kTalkCyan{0, 1, 1, 1};
constexpr shell::ContinueArt kContinueArt{"images_vh/continue_btn.png", "images_vh/continue_btn_over.png", 300, 80};
constexpr double kButtonX = 480, kButtonY = 580, kLabelTop = 560;
// A tap takes once the button has faded this far in (the summit takes any visible button).
constexpr double kButtonReady = 0.8;

namespace row {
constexpr int mirrorPage1 = 153, mirrorPageBase = 162, summit = 157;
}  // namespace row

// What every talk has: its background, the continue button at the foot of the visible area, and
// the continue tap that ends the talk.
class Talk : public VhCloseUp {
public:
    Talk(shell::Shell& sh, std::string sceneName, std::string location)
        : VhCloseUp(sh, std::move(sceneName)), location_(std::move(location)) {
        addBackground();
    }

protected:
    bool translated() const { return language() != "en"; }

    void addContinueButton(std::function<bool()> accepts) {
        const double ys = yShift();
        shell::ContinueButton::Layout layout{kContinueArt, kButtonX, kButtonY + ys, -1, kLabelTop + ys};
        layout.pressedOnTop = true;
        button_.build(shell(), *this, layout, language(),
                      {named("continue"), named("continue_over"), named("continue_label")});
        button_.up->onTouch = [this, accepts = std::move(accepts)](eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began && shell().state.busy == 0 && accepts()) onContinue();
            return true;
        };
    }
    // The button, and its label off English, fade in over `time` after `delay`.
    void showButton(double delay, double time = 500) {
        fadeTo(button_.up, 1, time, delay);
        if (translated()) fadeTo(button_.label, 1, time, delay);
    }

    virtual void onContinue() {
        if (!locationKnown()) return;
        playSFX("sfx_button");
        button_.press();
        backToLocation();
    }
    bool locationKnown() {
        if (shell().registry.has(location_)) return true;
        shell().debugMessage(sceneName() + ": scene '" + location_ + "' is not registered; continue does nothing");
        return false;
    }
    void backToLocation() {
        shell().hud().changeHUDtoGame();
        goTo(location_);
    }

    // The mirror's and the summit's words: centred under a black band at the top of the visible
    // area, which a desktop build shows higher.
    void addCaption(int messageRow) {
        panel_.build(shell(), *this, sceneName(), game().gameTextRow(messageRow).text, language());
        placeCaption();
    }
    void placeCaption() {
        if (!desktop()) return;
        panel_.band->y -= kDesktopLift;
        panel_.caption->y -= kDesktopLift;
    }

    std::string location_;
    shell::ContinueButton button_;
    shell::CaptionPanel panel_;
};

// ==== Frog, owl and squirrel ==================================================================

struct AnimalRow {
    const Creature* creature;
    int firstRow, laterRow;
    double textX;
};
constexpr double kTextW = 600, kFirstTop = 5, kLaterTop = 60, kDefaultX = 20;
constexpr double kOwlGermanW = 630, kOwlGermanX = 320;

const AnimalRow kAnimals[] = {
    {&kFrog, 53, 54, kDefaultX},
    {&kOwl, 94, 95, 350},
    {&kSquirrel, 127, 128, kDefaultX},
};

class AnimalTalk : public Talk {
public:
    AnimalTalk(shell::Shell& sh, const AnimalRow& a)
        : Talk(sh, std::string(a.creature->talk), std::string(a.creature->location)) {
        const Creature& c = *a.creature;
        const bool first = !slotTrue(c.met);
        const std::string lang = language();
        eng::TextStyle style;
        style.font = sh.state.fontFace();
        style.size = lang == "en" ? 30 : 28;
        style.wrapWidth = kTextW;
        style.align = lang == "ar" ? eng::Align::Right : eng::Align::Left;
        style.language = lang;
        double x = a.textX;
        // The owl's first words run longer in German.
        if (&c == &kOwl && first && lang == "de") {
            style.wrapWidth = kOwlGermanW;
            x = kOwlGermanX;
        }
        eng::Text* text = eng::newText(*this, game().gameTextRow(first ? a.firstRow : a.laterRow).text, x,
                                       first ? kFirstTop : kLaterTop, style);
        text->name = named("text");
        text->anchorX = 0;
        text->anchorY = 0;
        text->fill = kTalkCyan;
        addContinueButton([this] { return button_.up->alpha > kButtonReady; });
        showButton(1000);

        // Recorded before a word is read: a game left here still counts the talk.
        retireHint(first ? c.metHint : c.fedHint);
        setSlot(first ? c.met : c.fed, true);
        saveGameData();
    }
};

// ==== The sorceress in the mirror =============================================================

class MirrorTalk : public Talk {
public:
    static constexpr const char* kName = "vh_closeup_mirror";
    explicit MirrorTalk(shell::Shell& sh) : Talk(sh, kName, "vh_library2") {
        sorceress_ = addPicture("sorceress", "vh_closeup_mirror_sorceress.jpg", kWholeView, false);
        sorceress2_ = addPicture("sorceress2", "vh_closeup_mirror_sorceress2.jpg", kWholeView, false);
        cracked_ = addPicture("cracked", "vh_closeup_mirror_cracked.jpg", kWholeView, false);
        addCaption(row::mirrorPage1);
        addContinueButton([this] { return page_ <= 3 && !turning_ && button_.up->alpha > kButtonReady; });

        Hold opening = hold();
        fadeTo(sorceress_, 1, 1000, 500);
        fadeTo(panel_.band, shell::CaptionPanel::kBandAlpha, 500, 2000);
        fadeTo(panel_.caption, 1, 500, 2000, [opening]() mutable { opening.release(); });
        showButton(3500);
    }

    int page() const { return page_; }

private:
    void onContinue() override {
        playSFX("sfx_button");
        button_.press();
        if (page_ < 3) {
            turnPage();
            return;
        }
        shatter();
    }

    // The button is still almost opaque as its fade-out begins: until the next page's words are
    // in, a second quick tap would turn past them unread.
    void turnPage() {
        ++page_;
        turning_ = true;
        for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(panel_.band),
                                      static_cast<eng::DisplayObject*>(button_.up),
                                      static_cast<eng::DisplayObject*>(button_.pressed)})
            fadeTo(o, 0, 500);
        if (translated()) fadeTo(button_.label, 0, 500);
        fadeTo(panel_.caption, 0, 500, 0, [this] {
            panel_.showNextCaption(game().gameTextRow(row::mirrorPageBase + page_).text);
            panel_.band->y = -yShift();
            placeCaption();
            fadeTo(panel_.band, shell::CaptionPanel::kBandAlpha, 500, 500);
            fadeTo(panel_.caption, 1, 500, 500, [this] { turning_ = false; });
            showButton(1000);
        });
    }

    void shatter() {
        Hold h = hold();
        page_ = 4;
        for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(panel_.band),
                                      static_cast<eng::DisplayObject*>(panel_.caption),
                                      static_cast<eng::DisplayObject*>(button_.up),
                                      static_cast<eng::DisplayObject*>(button_.label)})
            fadeTo(o, 0, 100);
        fadeTo(button_.pressed, 0, 500);
        playSFX("sfx_vh_shattered_mirror");
        fadeTo(sorceress2_, 1, 100);
        fadeTo(cracked_, 1, 100, 400, [this, h] {
            after(600, [this, h]() mutable {
                retireHint(hint::talkToMirror);
                setSlot(slot::mirrorShattered, true);
                saveGameData();
                h.release();
                if (locationKnown()) backToLocation();
            });
        });
    }

    eng::Image* sorceress_ = nullptr;
    eng::Image* sorceress2_ = nullptr;
    eng::Image* cracked_ = nullptr;
    int page_ = 1;
    bool turning_ = false;
};

// ==== The sorceress on the summit =============================================================

class SummitTalk : public Talk {
public:
    static constexpr const char* kName = "vh_closeup_sorceress";
    explicit SummitTalk(shell::Shell& sh) : Talk(sh, kName, "vh_mountain4") {
        addCaption(row::summit);
        // Any visible button takes the tap: a transparent one is never hit.
        addContinueButton([] { return true; });
        fadeTo(panel_.band, shell::CaptionPanel::kBandAlpha, 500, 2000);
        fadeTo(panel_.caption, 1, 500, 2000);
        showButton(3500);
        setSlot(slot::sorceressMet, true);
        saveGameData();
    }
};

}  // namespace

void registerTalks(shell::SceneRegistry& registry) {
    for (const AnimalRow& a : kAnimals)
        registry.add(std::string(a.creature->talk), shell::SceneRole::CloseUp, "vh",
                     [&a](shell::Shell& sh) { return std::make_unique<AnimalTalk>(sh, a); });
    addCloseUp<MirrorTalk>(registry);
    addCloseUp<SummitTalk>(registry);
}

}  // namespace vh
