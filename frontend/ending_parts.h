#pragma once
// What the endings add to the shared continue button and caption panel: the game's language and
// the captioned page's standard timeline.
#include <string>

#include "shell/continue_button.h"
#include "shell/scene.h"

namespace shell {

class Shell;

// The game's own language code from its settings slot ("en" unless it is a code the game offers).
std::string endingLanguage(const Shell& sh, const std::string& game);

// The standard page turn on an accepted tap: everything fades out, the caption's fade-out
// changes its text, the panel comes back at 2000 ms and the button at 3500 ms.
void standardPageTurn(Shell& sh, CaptionPanel& panel, ContinueButton& button, bool english, std::string next);

// Builds a captioned ending page's panel (with `caption`) and button centred at (480, buttonY),
// then fades the panel in at `captionAt` and the button at `buttonAt`, each over `fadeTime`.
void openCaptionedPage(Shell& sh, eng::Group& scene, CaptionPanel& panel, ContinueButton& button,
                       const std::string& prefix, const std::string& caption, const ContinueArt& art, double buttonY,
                       double labelTop, const std::string& language, double captionAt, double buttonAt,
                       double fadeTime);

// Hides the panel for a show of the pictures; the button comes back at `buttonBackAt`.
void hidePanelForShow(Shell& sh, CaptionPanel& panel, ContinueButton& button, bool english, double fadeTime,
                      double buttonBackAt);

}  // namespace shell
