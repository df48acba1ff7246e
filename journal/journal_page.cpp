#include "journal/journal_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/engine.h"
#include "shell/shell.h"

namespace shell {

namespace {

const JournalBook kBooks[] = {
    {"wx", 6, "images_wx/", "wx_journal_", "images_wx/wx_journal_bg.jpg", false},
    {"qz", 8, "images_qz/", "journal_", "images_qz/journal_bg.jpg", true},
    {"vh", 11, "images_vh/", "journal_", "images_vh/journal_bg.jpg", false},
};

// Where the highlight mask sits on each frame of a turn: forward x, y, backward x, y. Walked one
// row a frame whatever the driver does, so the highlight runs an even course while the sheet
// eases out.
struct PathRow {
    double fx, fy, bx, by;
};
const PathRow kHighlightPath[JournalPage::kPathRows] = {
    {1180.00, 824.00, -220.00, 824.00},
    {1179.76, 821.60, -219.79, 821.85},
    {1172.49, 776.07, -212.42, 775.75},
    {1167.40, 755.01, -212.08, 774.20},
    {1163.84, 742.45, -207.31, 754.68},
    {1158.54, 725.81, -203.94, 742.76},
    {1153.83, 712.59, -196.19, 719.06},
    {1147.82, 697.24, -192.99, 710.33},
    {1141.32, 682.12, -186.76, 694.66},
    {1133.80, 666.13, -179.86, 678.89},
    {1125.85, 650.59, -172.67, 663.84},
    {1117.23, 635.04, -164.67, 648.38},
    {1108.01, 619.61, -155.76, 632.49},
    {1098.98, 605.51, -147.39, 618.61},
    {1088.34, 589.97, -136.72, 602.12},
    {1077.38, 575.03, -126.55, 587.46},
    {1065.90, 560.36, -115.75, 572.88},
    {1053.93, 545.99, -104.29, 558.37},
    {1041.60, 532.07, -92.17, 543.96},
    {1028.30, 517.93, -80.13, 530.46},
    {1015.31, 504.92, -67.19, 516.79},
    {1000.44, 490.88, -52.61, 502.30},
    {985.94, 477.99, -38.39, 489.01},
    {969.98, 464.64, -23.24, 475.67},
    {955.33, 453.09, -9.16, 463.98},
    {936.64, 439.25, 9.67, 449.29},
    {922.08, 429.10, 26.65, 436.91},
    {901.47, 415.64, 43.75, 425.20},
    {886.37, 406.40, 61.00, 414.10},
    {868.04, 395.84, 79.13, 403.16},
    {845.79, 383.93, 97.36, 392.86},
    {833.00, 377.52, 111.22, 385.48},
    {813.97, 368.53, 130.20, 375.96},
    {794.56, 360.01, 149.38, 367.01},
    {776.08, 352.48, 167.45, 359.16},
    {754.12, 344.24, 188.65, 350.64},
    {734.57, 337.53, 208.76, 343.22},
    {713.78, 331.02, 228.52, 336.52},
    {692.22, 324.92, 249.85, 329.94},
    {671.80, 319.73, 270.79, 324.12},
    {650.46, 314.92, 291.32, 318.99},
    {628.16, 310.53, 312.61, 314.28},
    {608.12, 307.14, 333.05, 310.32},
    {585.97, 303.98, 354.77, 306.69},
    {563.14, 301.37, 376.93, 303.62},
    {542.01, 299.53, 399.38, 301.12},
    {519.00, 298.14, 422.39, 299.21},
    {496.01, 297.40, 445.88, 297.93},
    {472.05, 297.30, 468.73, 297.32},
    {447.65, 297.90, 490.06, 297.32},
    {425.00, 299.11, 516.26, 298.07},
    {404.64, 300.72, 537.46, 299.28},
    {377.25, 303.68, 559.30, 301.09},
    {362.80, 305.62, 583.31, 303.75},
    {332.16, 310.57, 609.21, 307.42},
    {317.49, 313.36, 632.66, 311.46},
    {315.34, 313.79, 644.65, 313.79},
    {311.93, 314.49, 648.21, 314.52},
    {308.43, 315.22, 651.56, 315.22},
    {305.09, 315.93, 655.00, 315.95},
    {301.63, 316.68, 658.47, 316.70},
    {298.18, 317.45, 661.92, 317.47},
    {294.65, 318.25, 665.31, 318.24},
    {291.41, 318.99, 668.77, 319.04},
    {287.73, 319.86, 672.34, 319.88},
    {284.59, 320.61, 675.70, 320.68},
};

bool slotTrue(const GameState& g, int slotNo) { return g.gameData.has(slotNo) && g.gameData[slotNo].isTrue(); }

// Both slots: variant c; the first alone: a; otherwise b.
std::string variant(const GameState& g, const std::string& key, int first, int second) {
    const bool a = slotTrue(g, first), b = slotTrue(g, second);
    return key + (a && b ? "c" : a ? "a" : "b");
}

std::string art(const JournalBook& book, const char* file) { return std::string(book.folder) + file; }

eng::Group* maskedLayer(eng::Group& parent, eng::Engine& engine, const std::string& maskPath, double w, double h,
                        double mx, double my, double mr) {
    eng::Group* layer = eng::newGroup(parent);
    layer->setMask(eng::newMask(engine, maskPath, w, h));
    layer->maskX = mx;
    layer->maskY = my;
    layer->maskRotation = mr;
    return layer;
}

eng::Image* placedImage(eng::Group& parent, const std::string& path, double w, double h, double ax, double ay,
                        double x, double y) {
    eng::Image* img = eng::newImageRect(parent, path, w, h, x, y);
    img->anchorX = ax;
    img->anchorY = ay;
    return img;
}

}  // namespace

const JournalBook* journalBook(std::string_view game) {
    for (const JournalBook& b : kBooks)
        if (game == b.id) return &b;
    return nullptr;
}

bool isJournalKey(const JournalBook& book, std::string_view key) {
    for (int n = 1; n <= book.pageCount; ++n)
        if (key == "page" + std::to_string(n)) return true;
    return false;
}

std::string journalPictureKey(Shell& shell, const JournalBook& book, const std::string& key) {
    if (std::string_view(book.id) != "qz") return key;
    const GameState& g = shell.state.qz;
    if (key == "page5") return variant(g, key, 148, 149);  // towerCodeHalf1Seen, towerCodeHalf2Seen
    if (key == "page6") return variant(g, key, 96, 108);   // moonPlaced, sundialLit
    return key;
}

std::string journalLeftImage(const JournalBook& book, const std::string& pictureKey) {
    return std::string(book.folder) + book.pagePrefix + pictureKey + "_left.jpg";
}

std::string journalRightImage(const JournalBook& book, const std::string& pictureKey) {
    return std::string(book.folder) + book.pagePrefix + pictureKey + "_right.jpg";
}

JournalPage::JournalPage(Shell& sh, const JournalBook& book, std::string key)
    : Scene(sh), book_(book), key_(std::move(key)) {
    name = std::string(book.id) + "_journal_" + key_;
    markOwnsEngineWork();
    pictureKey_ = journalPictureKey(sh, book, key_);
    eng::Image* bg = eng::newImageRect(*this, book.background, kBgW, kBgH, kSpineX, 320);
    bg->name = "journal_bg";
    eng::Image* left = placedImage(*this, journalLeftImage(book, pictureKey_), kPageW, kPageH, 1, 1, kSpineX, kBottom);
    left->name = "journal_left";
    eng::Image* right = placedImage(*this, journalRightImage(book, pictureKey_), kPageW, kPageH, 0, 1, kSpineX, kBottom);
    right->name = "journal_right";
    if (book.hidesWeather) sh.weather().clearWeather();
}

JournalPage::~JournalPage() {
    // Left mid-turn (a forced change, the app closing): the turn's hold must not outlive it.
    if (holding_) shell().state.release();
    if (frameStep_) shell().engine.frameListeners().remove(frameStep_);
}

void JournalPage::startTurn(int direction, const std::string& key) {
    // The key comes from the saved unlocked list: only this book's pages have pictures and scenes.
    if (turned_ || !isJournalKey(book_, key)) return;
    Shell& sh = shell();
    eng::Engine& engine = sh.engine;
    turned_ = true;
    direction_ = direction;
    destKey_ = key;
    sh.state.hold();
    holding_ = true;

    const bool fwd = direction > 0;
    const double edge = fwd ? kRightEdge : kLeftEdge;
    const double tilt = fwd ? 45 : -45;
    const std::string dest = journalPictureKey(sh, book_, key);

    turnGroup_ = eng::newGroup(*this);
    turnGroup_->name = "journal_turnGroup";
    turnGroup_->setMask(eng::newMask(engine, art(book_, "journalgroupmask.png"), kBgW, kBgH));
    turnGroup_->maskX = kSpineX;
    turnGroup_->maskY = 320;

    // The destination page uncovered beneath the turning sheet.
    revealLayer_ = maskedLayer(*turnGroup_, engine,
                               art(book_, fwd ? "pageflip_right_mask.png" : "pageflip_left_mask.png"), kBgW, kBgH,
                               edge, kBottom, tilt);
    revealLayer_->name = "journal_revealLayer";
    eng::Image* revealed = fwd ? placedImage(*revealLayer_, journalRightImage(book_, dest), kPageW, kPageH, 0, 1,
                                             kSpineX, kBottom)
                               : placedImage(*revealLayer_, journalLeftImage(book_, dest), kPageW, kPageH, 1, 1,
                                             kSpineX, kBottom);
    revealed->name = "journal_revealed";

    // The shadow the sheet casts along the fold.
    eng::Group* shadowLayer =
        maskedLayer(*turnGroup_, engine,
                    art(book_, fwd ? "pageflip_shadowright_mask.png" : "pageflip_shadowleft_mask.png"), kBgW, kBgH,
                    kSpineX, 320, 0);
    shadowLayer->name = "journal_shadowLayer";
    shadow_ = placedImage(*shadowLayer, art(book_, fwd ? "pageflip_shadowright.png" : "pageflip_shadowleft.png"), 100,
                          900, fwd ? 0 : 1, 0.5, edge, kBottom);
    shadow_->name = "journal_shadow";
    shadow_->yScale = 1.5;
    shadow_->rotation = tilt;

    // The turning sheet, whose back shows the destination's other page.
    sheetLayer_ = maskedLayer(*turnGroup_, engine,
                              art(book_, fwd ? "pageflip_left_mask.png" : "pageflip_right_mask.png"), kBgW, kBgH, edge,
                              kBottom, tilt);
    sheetLayer_->name = "journal_sheetLayer";
    sheet_ = eng::newGroup(*sheetLayer_);
    sheet_->name = "journal_sheet";
    sheet_->x = edge;
    sheet_->y = kBottom;
    sheet_->rotation = fwd ? 90 : -90;
    sheetImage_ = fwd ? placedImage(*sheet_, journalLeftImage(book_, dest), kPageW, kPageH, 0, 1, 0, 0)
                      : placedImage(*sheet_, journalRightImage(book_, dest), kPageW, kPageH, 1, 1, 0, 0);
    sheetImage_->name = "journal_sheetImage";

    // The highlight on the sheet along the fold.
    const PathRow& first = kHighlightPath[0];
    highlightLayer_ = maskedLayer(*turnGroup_, engine, art(book_, "pageflip_highlight_mask.png"), kPageW, kPageH,
                                  fwd ? first.fx : first.bx, fwd ? first.fy : first.by, fwd ? 90 : -90);
    highlightLayer_->name = "journal_highlightLayer";
    highlight_ = placedImage(*highlightLayer_,
                             art(book_, fwd ? "pageflip_highlightright.png" : "pageflip_highlightleft.png"), kPageW,
                             kPageH, fwd ? 1 : 0, 0.6, edge, kBottom);
    highlight_->name = "journal_highlight";
    highlight_->yScale = 2;
    highlight_->rotation = tilt;

    driver_ = eng::newRect(*turnGroup_, edge, kBottom, 50, 50);
    driver_->name = "journal_driver";
    driver_->alpha = 0;
    driver_->markOwnsEngineWork();

    turning_ = true;
    pathRow_ = 1;
    foldAngle_ = tilt;
    // The sweep comes to within 10 of the spine; the settle lays the sheet onto it.
    eng::Transitions& tr = engine.transitions();
    eng::Tween sweep;
    sweep.time = kTurnMs;
    sweep.x = fwd ? kSpineX + 10 : kSpineX - 10;
    sweep.easing = eng::easing::outQuad;
    tr.to(driver_, sweep);
    eng::Tween settle;
    settle.delay = kTurnMs;
    settle.time = kSettleMs;
    settle.x = kSpineX;
    settle.easing = fwd ? eng::easing::inOutQuad : eng::easing::linear;
    settle.onComplete = [this] { finish(); };
    tr.to(driver_, settle);
    frameStep_ = engine.frameListeners().add([this](const eng::FrameEvent&) { animate(); }, this);
}

void JournalPage::animate() {
    if (!turning_ || !driver_) return;
    const double X = driver_->x;
    const bool fwd = direction_ > 0;
    double fold, sheetTurn, g;
    if (fwd) {
        const double f = (X - kSpineX) / kPageW;
        fold = 45 * f;
        sheetTurn = 90 * f;
        g = std::floor(X - kSpineX) / kPageW;
        foldAngle_ = fold > 8 ? fold : (fold > 3 ? 3 : fold);
        sheetImage_->x = X - kRightEdge;
    } else {
        const double h = (X - kLeftEdge) / kPageW;
        fold = -45 + 45 * h;
        sheetTurn = -90 + 90 * h;
        g = std::ceil(kSpineX - X) / kPageW;
        foldAngle_ = fold < -8 ? fold : (fold < -3 ? -3 : fold);
        sheetImage_->x = X - kLeftEdge;
    }
    revealLayer_->maskX = X;
    revealLayer_->maskRotation = foldAngle_;
    sheet_->x = X;
    sheet_->rotation = sheetTurn;
    sheetLayer_->maskX = X;
    sheetLayer_->maskRotation = foldAngle_;
    shadow_->x = X;
    shadow_->rotation = fold;
    shadow_->alpha = std::max(0.0, 2 * g);
    shadow_->xScale = std::max(0.1, 2 * g);
    highlight_->x = X;
    highlight_->rotation = fold;
    highlight_->alpha = std::max(0.0, g / 0.3);
    highlight_->xScale = std::max(0.1, 1.5 - g);
    const PathRow& row = kHighlightPath[pathRow_ - 1];
    highlightLayer_->maskX = fwd ? row.fx : row.bx;
    highlightLayer_->maskY = fwd ? row.fy : row.by;
    highlightLayer_->maskRotation = sheetTurn;
    pathRow_ = std::min(pathRow_ + 1, kPathRows);
}

std::string JournalPage::destinationScene(const std::string& fallbackKey) const {
    ShellState& st = shell().state;
    const std::vector<std::string>& pages = st.game(book_.id).unlockedJournalPages;
    std::string key;
    if (!pages.empty()) {
        // The index is read back from the settings file: text, out of range or not a number.
        const double saved = st.userSettings[st.settingsBase(book_.id) + slot::journalPage].numberOr(1);
        const double count = static_cast<double>(pages.size());
        const double index = std::isfinite(saved) ? std::clamp(std::floor(saved), 1.0, count) : 1.0;
        key = pages[static_cast<size_t>(index) - 1];
    }
    if (!isJournalKey(book_, key)) key = fallbackKey;
    if (!isJournalKey(book_, key)) return "";
    return std::string(book_.id) + "_journal_" + key;
}

void JournalPage::finish() {
    if (!turning_) return;
    Shell& sh = shell();
    // Lowered before the change: the scene manager refuses a change while busy is held.
    if (holding_) {
        holding_ = false;
        sh.state.release();
    }
    turning_ = false;
    if (frameStep_) {
        sh.engine.frameListeners().remove(frameStep_);
        frameStep_ = 0;
    }
    const std::string scene = destinationScene(destKey_);
    if (!scene.empty() && sh.registry.has(scene)) sh.changeScene(scene);
}

}  // namespace shell
