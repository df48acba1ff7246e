// The lasting notice of progress that cannot be saved: it stands at the foot of the HUD while
// any file is unsaved and goes once every file has saved.
#include <string>
#include <vector>

#include "core/documents.h"
#include "core/engine.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace shell {

namespace {

// Also the search key for the translation: it must match the English interface row exactly, or the
// notice stays in English.
constexpr const char* kNoticeLead = "Progress cannot be saved";

}  // namespace

std::string Hud::saveNoticeText() const {
    const auto problems = shell_.engine.documents().problems();
    if (problems.empty()) return "";
    // The game's language when its interface table has the row; English otherwise.
    std::string lead = kNoticeLead;
    // Finds the English row with this text and takes the same row in the current language. Table
    // indexes start at 0 and ui() rows at 1, so a match at index 4 reads ui(5). A missing table or
    // an empty translation keeps the English lead.
    if (const TextTable* english = findTable(tableName(TextFamily::UI, shell_.state.currentGame, "en")))
        for (size_t r = 0; r < english->rows.size(); ++r)
            if (english->rows[r].text == kNoticeLead && !shell_.state.ui(static_cast<int>(r) + 1).empty())
                lead = shell_.state.ui(static_cast<int>(r) + 1);
    std::string text = lead + ": " + problems.front().file + ": " + problems.front().reason;
    // Only the first problem is spelled out; with three, the text ends in " (+2)".
    if (problems.size() > 1) text += " (+" + std::to_string(problems.size() - 1) + ")";
    return text;
}

void Hud::buildSaveNotice() {
    saveNotice = eng::newGroup(*localGroup);
    saveNotice->name = "hud_saveNotice";
    saveNotice->isVisible = false;
    // Checked on each frame, and once directly below so that a problem already present shows
    // without waiting for a frame.
    noticeWatch_ = shell_.engine.frameListeners().add([this](const eng::FrameEvent&) { updateSaveNotice(); }, localGroup);
    updateSaveNotice();
}

void Hud::updateSaveNotice() {
    const uint64_t version = shell_.engine.documents().problemsVersion();
    const std::string language = shell_.texts.currentLanguage();
    // Keeps the frame check cheap: the notice is rebuilt only when the problems or the language
    // change.
    if (version == noticeVersion_ && language == noticeLanguage_) return;
    noticeVersion_ = version;
    noticeLanguage_ = language;
    const std::string text = saveNoticeText();
    while (saveNotice->numChildren() > 0) saveNotice->child(0)->removeSelf();
    saveNotice->isVisible = !text.empty();
    if (text.empty()) return;

    const ShellState& st = shell_.state;
    const double W = st.deviceWidth, H = st.deviceHeight, r = rm();
    eng::TextStyle style;
    style.font = st.fontFace();
    style.size = 11 * r;
    style.wrapWidth = 440 * r;
    style.align = eng::Align::Center;
    style.language = language;
    eng::RectShape* band = eng::newRect(*saveNotice, W / 2, H - st.bottomInset, 10, 10);
    band->anchorX = 0.5;
    band->anchorY = 1;
    band->fill = {0, 0, 0, 1};
    band->alpha = 0.75;
    eng::Text* line = eng::newText(*saveNotice, text, W / 2, H - st.bottomInset - 3 * r, style);
    line->name = "hud_saveNoticeText";
    line->anchorX = 0.5;
    line->anchorY = 1;
    line->fill = {1, 0.85, 0.3, 1};
    // Both pieces are anchored at their bottom centre, so the band grows upwards. The text sits 3
    // * r above the band's foot, leaving equal margins above and below. With r = 2, a 300 by 40
    // text gets a 324 by 52 band.
    band->setSize(line->measuredWidth() + 12 * r, line->measuredHeight() + 6 * r);
}

}  // namespace shell
