/*
 * Gives the endings one way to pick their language and to open, turn and hide a captioned page.
 * Callers own the panel and the button and pass them by reference; openCaptionedPage() comes
 * first, as it builds what the other calls fade.
 */
#include "frontend/ending_parts.h"

#include <utility>

#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {
constexpr double kStageCX = 480;
}  // namespace

std::string endingLanguage(const Shell& sh, const std::string& game) {
    const ShellState& st = sh.state;
    const Value& v = st.userSettings[st.settingsBase(game) + slot::language];
    // A saved value: only a code the game offers counts, as the text loaders treat it.
    return v.isText() && offersLanguage(game, v.text()) ? v.text() : "en";
}

void standardPageTurn(Shell& sh, CaptionPanel& panel, ContinueButton& button, bool english, std::string next) {
    // The callback runs later, at the caption's fade-out, so it owns its copy of the text but only
    // points at the panel, which must outlive the page turn.
    CaptionPanel* p = &panel;
    turnCaptionPage(sh, panel, button, !english, [p, text = std::move(next)] { p->showNextCaption(text); });
}

void openCaptionedPage(Shell& sh, eng::Group& scene, CaptionPanel& panel, ContinueButton& button,
                       const std::string& prefix, const std::string& caption, const ContinueArt& art, double buttonY,
                       double labelTop, const std::string& language, double captionAt, double buttonAt,
                       double fadeTime) {
    panel.build(sh, scene, prefix, caption, language);
    button.build(sh, scene, prefix, art, kStageCX, buttonY, -1, labelTop, language);
    panel.show(sh, captionAt, fadeTime);
    button.show(sh, buttonAt, fadeTime, language != "en");
}

void hidePanelForShow(Shell& sh, CaptionPanel& panel, ContinueButton& button, bool english, double fadeTime,
                      double buttonBackAt) {
    panel.hide(sh, fadeTime);
    // The button returns by itself, the panel does not. The shared calls take the flag the other
    // way round: true for a language other than English.
    button.fadeOutAndBack(sh, fadeTime, buttonBackAt, fadeTime, !english);
}

}  // namespace shell
