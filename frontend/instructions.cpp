/*
 * Builds an instruction page once, in its constructor, and registers a factory for each page
 * number. The picture comes first, then a masked panel with a dark band and the caption over it;
 * the caption's text row depends on the page and on whether the device is a desktop.
 */
#include <algorithm>
#include <memory>

#include "core/engine.h"
#include "frontend/frontend.h"
#include "frontend/instructions_page.h"
#include "shell/shell.h"

namespace shell {

namespace {
constexpr double kStageCX = 480, kStageCY = 320, kArtW = 1440, kArtH = 726;
}

// The page is clamped before the name and the picture path are made from it, so 12 gives page 8
// throughout.
InstructionsPage::InstructionsPage(Shell& sh, int page) : Scene(sh), page_(std::clamp(page, 1, kPages)) {
    name = sceneName(page_);
    const std::string n = std::to_string(page_);
    picture_ = eng::newImageRect(*this, "images_wx/instructions_page" + n + ".jpg", kArtW, kArtH, kStageCX, kStageCY);
    picture_->name = "instructions_picture";

    // Band and caption share one group so that the mask shapes both.
    eng::Group* panel = eng::newGroup(*this);
    panel->name = "instructions_panel";
    panel->setMask(eng::newMask(sh.engine, "images_wx/instructions_mask.jpg", kArtW, kArtH));
    panel->maskX = kStageCX;
    panel->maskY = kStageCY;

    const bool desktop = sh.engine.device().isDesktop();
    eng::TextStyle style;
    style.font = sh.state.fontFace();
    style.size = kCaptionSize;
    style.wrapWidth = kCaptionWidth;
    style.align = eng::Align::Center;
    style.language = sh.texts.currentLanguage();

    // The band has to be added before the caption to lie under it, but its height is known only
    // afterwards, so it starts 1 high. A caption 100 high makes it 120, from 34 to 154.
    band_ = eng::newRect(*panel, kStageCX, kCaptionTop - kBandAbove, kArtW, 1);
    band_->name = "instructions_band";
    band_->anchorY = 0;
    band_->fill = {0, 0, 0, 1};
    band_->alpha = kBandAlpha;

    caption_ = eng::newText(*panel, sh.state.ui(captionRow(page_, desktop)), kStageCX, kCaptionTop, style);
    caption_->name = "instructions_caption";
    caption_->anchorY = 0;
    caption_->fill = {0, 1, 1, 1};
    // However long the caption runs in a language, the band covers it.
    band_->setSize(kArtW, caption_->height() + kBandAbove + kBandBelow);
}

void registerInstructionScenes(SceneRegistry& registry) {
    for (int page = 1; page <= InstructionsPage::kPages; ++page)
        registry.add(InstructionsPage::sceneName(page), SceneRole::Front, "",
                     [page](Shell& sh) { return std::make_unique<InstructionsPage>(sh, page); });
}

}  // namespace shell
