/*
 * Shows one spread of a journal and, when asked to turn, curls a sheet over it before changing
 * scene. startTurn builds masked layers for the destination's pages, the shadow and the highlight,
 * then starts two tweens that move an invisible driver rectangle to the spine. On each frame
 * animate reads the driver's x and lays out the curl from it; only the highlight's mask position
 * follows a frame counter instead. When the second tween ends, finish lets go of the busy hold,
 * stops the frame listener and changes to the scene that destinationScene picks.
 */
#include "journal/journal_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/render.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Pages and scene factories keep references to these rows, so the table must stay fixed for the
// life of the program.
const JournalBook kBooks[] = {
    {"wx", journalPageCount("wx"), "images_wx/", "wx_journal_", "images_wx/wx_journal_bg.jpg", false},
    {"qz", journalPageCount("qz"), "images_qz/", "journal_", "images_qz/journal_bg.jpg", true},
    {"vh", journalPageCount("vh"), "images_vh/", "journal_", "images_vh/journal_bg.jpg", false},
};

// Where the highlight mask sits on each frame of a turn: forward x, y, backward x, y. Walked one
// row a frame whatever the driver does, so the highlight runs an even course while the sheet
// eases out.
struct PathRow {
    double fx, fy, bx, by;
};
// The row count must match kPathRows: a missing row would still compile and put the mask at 0, 0.
const PathRow kHighlightPath[JournalPage::kPathRows] = {
    {1180.000, 824.000, -220.000, 824.000},
    {1179.761, 821.604, -219.786, 821.848},
    {1172.491, 776.073, -212.421, 775.750},
    {1167.398, 755.010, -212.082, 774.200},
    {1163.844, 742.449, -207.310, 754.680},
    {1158.539, 725.810, -203.937, 742.761},
    {1153.835, 712.588, -196.191, 719.060},
    {1147.825, 697.238, -192.988, 710.331},
    {1141.323, 682.119, -186.758, 694.661},
    {1133.804, 666.130, -179.857, 678.889},
    {1125.849, 650.590, -172.672, 663.839},
    {1117.232, 635.039, -164.666, 648.382},
    {1108.012, 619.609, -155.757, 632.492},
    {1098.981, 605.509, -147.391, 618.610},
    {1088.336, 589.973, -136.722, 602.119},
    {1077.379, 575.031, -126.546, 587.463},
    {1065.901, 560.359, -115.745, 572.884},
    {1053.929, 545.990, -104.288, 558.371},
    {1041.601, 532.069, -92.174, 543.956},
    {1028.303, 517.934, -80.130, 530.462},
    {1015.312, 504.918, -67.190, 516.790},
    {1000.440, 490.880, -52.609, 502.301},
    {985.938, 477.992, -38.389, 489.011},
    {969.979, 464.642, -23.237, 475.674},
    {955.330, 453.090, -9.161, 463.979},
    {936.642, 439.248, 9.671, 449.291},
    {922.077, 429.104, 26.649, 436.908},
    {901.468, 415.643, 43.748, 425.197},
    {886.366, 406.398, 61.001, 414.096},
    {868.040, 395.840, 79.129, 403.158},
    {845.788, 383.933, 97.360, 392.860},
    {833.000, 377.520, 111.219, 385.478},
    {813.971, 368.528, 130.201, 375.962},
    {794.561, 360.008, 149.380, 367.011},
    {776.080, 352.479, 167.450, 359.161},
    {754.119, 344.242, 188.650, 350.640},
    {734.569, 337.532, 208.759, 343.217},
    {713.780, 331.018, 228.521, 336.524},
    {692.221, 324.917, 249.851, 329.945},
    {671.802, 319.735, 270.790, 324.117},
    {650.460, 314.921, 291.321, 318.992},
    {628.159, 310.535, 312.610, 314.279},
    {608.120, 307.142, 333.049, 310.315},
    {585.969, 303.985, 354.771, 306.695},
    {563.140, 301.373, 376.930, 303.617},
    {542.010, 299.529, 399.380, 301.125},
    {519.000, 298.142, 422.390, 299.214},
    {496.010, 297.396, 445.880, 297.930},
    {472.048, 297.296, 468.726, 297.321},
    {447.649, 297.904, 490.059, 297.320},
    {425.000, 299.110, 516.260, 298.068},
    {404.640, 300.721, 537.460, 299.278},
    {377.250, 303.684, 559.300, 301.091},
    {362.800, 305.617, 583.309, 303.754},
    {332.160, 310.571, 609.210, 307.419},
    {317.490, 313.359, 632.661, 311.457},
    {315.345, 313.790, 644.655, 313.790},
    {311.930, 314.488, 648.211, 314.517},
    {308.430, 315.218, 651.561, 315.216},
    {305.090, 315.930, 655.000, 315.949},
    {301.630, 316.682, 658.469, 316.704},
    {298.180, 317.448, 661.920, 317.470},
    {294.649, 318.247, 665.310, 318.238},
    {291.411, 318.995, 668.771, 319.037},
    {287.730, 319.861, 672.341, 319.878},
    {284.593, 320.613, 675.698, 320.684},
};

// A slot that was never set counts as false.
bool slotTrue(const GameState& g, int slotNo) { return g.gameData.has(slotNo) && g.gameData[slotNo].isTrue(); }

// Both slots: variant c; the first alone: a; otherwise b.
std::string variant(const GameState& g, const std::string& key, int first, int second) {
    // With neither slot set the result is b, the same as with the second alone: page5 gives page5b
    // in both cases.
    const bool a = slotTrue(g, first), b = slotTrue(g, second);
    return key + (a && b ? "c" : a ? "a" : "b");
}

std::string art(const JournalBook& book, const char* file) { return std::string(book.folder) + file; }

// Without its art a mask would show its whole box, so the curl would uncover the whole page at
// once; these stand-ins draw the shapes the geometry needs, in as few texels as stay exact.
using Picture = std::shared_ptr<const eng::Bitmap>;

// White texels show and black ones hide. Alpha is 255 throughout, so the colour alone carries the
// shape.
Picture twoTone(int w, int h, const std::function<bool(int, int)>& shows) {
    auto pic = std::make_shared<eng::Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* c = pic->at(x, y);
            c[0] = c[1] = c[2] = shows(x, y) ? 255 : 0;
            c[3] = 255;
        }
    return pic;
}

// The side of the fold line through the mask's centre that shows.
Picture foldStandIn(bool showsRight) {
    // Two texels are enough, since the border between them falls on the mask's centre, which is
    // the point the fold turns about.
    return twoTone(2, 1, [showsRight](int x, int) { return (x == 1) == showsRight; });
}

// The page area on one side of the spine (both for side 0), in a mask the size of the background
// centred on the book: half-scale texels, on which every page edge falls exactly.
Picture pageAreaStandIn(int side) {
    // In half-scale texels the mask is 568 by 363, the spine is at 284 and a page is 197 wide.
    // Side 0 therefore shows columns 87 to 480, side 1 only 284 to 480, and side -1 only 87 to
    // 283.
    const int w = static_cast<int>(JournalPage::kBgW) / 2, h = static_cast<int>(JournalPage::kBgH) / 2;
    const int spine = w / 2, page = static_cast<int>(JournalPage::kPageW) / 2;
    // The mask is centred on y 320, so the page top at 15 lies 58 below the mask's own top, which
    // is texel 29; the bottom comes to 335.
    const int top = static_cast<int>(JournalPage::kBottom - JournalPage::kPageH - 320 + JournalPage::kBgH / 2) / 2;
    const int bottom = top + static_cast<int>(JournalPage::kPageH) / 2;
    return twoTone(w, h, [=](int x, int y) {
        const bool onSide = x >= (side > 0 ? spine : spine - page) && x < (side < 0 ? spine : spine + page);
        return onSide && y >= top && y < bottom;
    });
}

eng::Group* maskedLayer(eng::Group& parent, eng::Engine& engine, const std::string& maskPath, double w, double h,
                        double mx, double my, double mr, Picture standIn = nullptr) {
    eng::Group* layer = eng::newGroup(parent);
    std::shared_ptr<const eng::Mask> mask = eng::newMask(engine, maskPath, w, h);
    if (!mask->picture && standIn) {
        auto drawn = std::make_shared<eng::Mask>(*mask);
        drawn->picture = std::move(standIn);
        mask = std::move(drawn);
    }
    layer->setMask(std::move(mask));
    layer->maskX = mx;
    layer->maskY = my;
    layer->maskRotation = mr;
    return layer;
}

// The anchor is the point of the image that sits at x, y: 1, 1 pins the bottom right corner, as
// for a left page against the spine, and 0, 1 the bottom left.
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

bool isJournalKey(const JournalBook& book, std::string_view key) { return isJournalPageKey(book.id, key); }

// Only the pictures change with the variant. Scene names and the unlocked list go on using the
// plain key.
std::string journalPictureKey(Shell& shell, const JournalBook& book, const std::string& key) {
    if (std::string_view(book.id) != "qz") return key;
    const GameState& g = shell.state.qz;
    if (key == "page5") return variant(g, key, 148, 149);  // towerCodeHalf1Seen, towerCodeHalf2Seen
    if (key == "page6") return variant(g, key, 96, 108);   // moonPlaced, sundialLit
    return key;
}

// For qz, page5a gives images_qz/journal_page5a_left.jpg.
std::string journalLeftImage(const JournalBook& book, const std::string& pictureKey) {
    return std::string(book.folder) + book.pagePrefix + pictureKey + "_left.jpg";
}

std::string journalRightImage(const JournalBook& book, const std::string& pictureKey) {
    return std::string(book.folder) + book.pagePrefix + pictureKey + "_right.jpg";
}

// Out-of-range frames take the nearest end: 0 gives the first row and 100 gives row 66.
eng::Vec2 JournalPage::highlightPathPoint(int direction, int n) {
    const PathRow& row = kHighlightPath[std::clamp(n, 1, kPathRows) - 1];
    return direction > 0 ? eng::Vec2{row.fx, row.fy} : eng::Vec2{row.bx, row.by};
}

JournalPage::JournalPage(Shell& sh, const JournalBook& book, std::string key)
    : Scene(sh), book_(book), key_(std::move(key)) {
    name = std::string(book.id) + "_journal_" + key_;
    markOwnsEngineWork();
    // Uses key_, because the key parameter has already been moved from. The variant is settled
    // here, so a later change of game state doesn't alter an open page.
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
    // The listener's callback captures this, so it must not outlast the page. A handle of 0 means
    // none is registered.
    if (frameStep_) shell().engine.frameListeners().remove(frameStep_);
}

void JournalPage::startTurn(int direction, const std::string& key) {
    // The key comes from the saved unlocked list: only this book's pages have pictures and scenes.
    if (turned_ || !isJournalKey(book_, key)) return;
    Shell& sh = shell();
    eng::Engine& engine = sh.engine;
    // Set only after the key is accepted, so a refused key leaves the page free to turn later. It
    // is never cleared, as a turn ends in another scene.
    turned_ = true;
    direction_ = direction;
    destKey_ = key;
    // Paired with one release, either in finish or in the destructor; holding_ records that it is
    // still owed.
    sh.state.hold();
    holding_ = true;

    const bool fwd = direction > 0;
    // The fold starts at the outer bottom corner of the page being lifted, 874 forward or 86
    // backward, leaning 45 degrees.
    const double edge = fwd ? kRightEdge : kLeftEdge;
    const double tilt = fwd ? 45 : -45;
    const std::string dest = journalPictureKey(sh, book_, key);

    // Clips the whole curl to the two pages, so nothing spills over the background around the
    // book.
    turnGroup_ = maskedLayer(*this, engine, art(book_, "journalgroupmask.png"), kBgW, kBgH, kSpineX, 320, 0,
                             pageAreaStandIn(0));
    turnGroup_->name = "journal_turnGroup";

    // The destination page uncovered beneath the turning sheet.
    revealLayer_ = maskedLayer(*turnGroup_, engine,
                               art(book_, fwd ? "pageflip_right_mask.png" : "pageflip_left_mask.png"), kFoldMask,
                               kFoldMask, edge, kBottom, tilt, foldStandIn(fwd));
    revealLayer_->name = "journal_revealLayer";
    // Turning forward uncovers the destination's right page, already in its final place; only the
    // mask over it moves.
    eng::Image* revealed = fwd ? placedImage(*revealLayer_, journalRightImage(book_, dest), kPageW, kPageH, 0, 1,
                                             kSpineX, kBottom)
                               : placedImage(*revealLayer_, journalLeftImage(book_, dest), kPageW, kPageH, 1, 1,
                                             kSpineX, kBottom);
    revealed->name = "journal_revealed";

    // The shadow the sheet casts along the fold.
    eng::Group* shadowLayer =
        maskedLayer(*turnGroup_, engine,
                    art(book_, fwd ? "pageflip_shadowright_mask.png" : "pageflip_shadowleft_mask.png"), kBgW, kBgH,
                    kSpineX, 320, 0, pageAreaStandIn(fwd ? 1 : -1));
    shadowLayer->name = "journal_shadowLayer";
    // The shadow hangs from the fold by its inner edge and is centred on the page bottom.
    // Stretched to 1350 high, it reaches 675 upwards, more than the page's 612.
    shadow_ = placedImage(*shadowLayer, art(book_, fwd ? "pageflip_shadowright.png" : "pageflip_shadowleft.png"), 100,
                          900, fwd ? 0 : 1, 0.5, edge, kBottom);
    shadow_->name = "journal_shadow";
    shadow_->yScale = 1.5;
    shadow_->rotation = tilt;

    // The turning sheet, whose back shows the destination's other page.
    sheetLayer_ = maskedLayer(*turnGroup_, engine,
                              art(book_, fwd ? "pageflip_left_mask.png" : "pageflip_right_mask.png"), kFoldMask,
                              kFoldMask, edge, kBottom, tilt, foldStandIn(!fwd));
    sheetLayer_->name = "journal_sheetLayer";
    // The group is placed at the foot of the fold and turns about it, while the image slides
    // inside the group. Starting at 90 degrees, the sheet ends upright on the opposite page.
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

    // Never seen: it only gives the tweens an x to move and animate an x to read.
    driver_ = eng::newRect(*turnGroup_, edge, kBottom, 50, 50);
    driver_->name = "journal_driver";
    driver_->alpha = 0;
    driver_->markOwnsEngineWork();

    // animate and finish do nothing until this is set, so it follows the building of every layer
    // they touch.
    turning_ = true;
    pathRow_ = 1;
    foldAngle_ = tilt;
    // The sweep comes to within 10 of the spine; the settle lays the sheet onto it.
    eng::Transitions& tr = engine.transitions();
    eng::Tween sweep;
    // Forward, x runs from 874 to 490 in 900 ms and then to 480 in 150 ms. The settle's delay
    // equals the sweep's time, so the two never drive x together.
    sweep.time = kTurnMs;
    sweep.x = fwd ? kSpineX + 10 : kSpineX - 10;
    sweep.easing = eng::easing::outQuad;
    tr.to(driver_, sweep);
    eng::Tween settle;
    settle.delay = kTurnMs;
    settle.time = kSettleMs;
    settle.x = kSpineX;
    settle.easing = fwd ? eng::easing::inOutQuad : eng::easing::linear;
    // The settle's end is what finishes the turn; the sweep has no callback.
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
        // f falls from 1 at the outer edge to 0 at the spine. The sheet turns by twice the fold's
        // angle, as paper does when folded along a line: at x 677 the fold is at 22.5 degrees and
        // the sheet at 45.
        const double f = (X - kSpineX) / kPageW;
        fold = 45 * f;
        sheetTurn = 90 * f;
        // g is the share of the page width left to sweep, in whole units. Forward rounds down and
        // backward rounds up, so 10.4 left counts as 10 or 11.
        g = std::floor(X - kSpineX) / kPageW;
        // The masks follow the fold down to 8 degrees, hold at 3 while it passes from 8 to 3, then
        // follow it again: 10 stays 10, 5 becomes 3 and 2 stays 2.
        foldAngle_ = fold > 8 ? fold : (fold > 3 ? 3 : fold);
        // Slides from 0 to -394, so at the spine the image covers 86 to 480, exactly the left
        // page.
        sheetImage_->x = X - kRightEdge;
    } else {
        // h rises from 0 to 1 as x goes from 86 to 480, bringing both angles from negative up to
        // 0.
        const double h = (X - kLeftEdge) / kPageW;
        fold = -45 + 45 * h;
        sheetTurn = -90 + 90 * h;
        g = std::ceil(kSpineX - X) / kPageW;
        foldAngle_ = fold < -8 ? fold : (fold < -3 ? -3 : fold);
        // Mirrors the forward case: the offset grows to 394, and the image, anchored on its right,
        // ends covering 480 to 874.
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
    // Drops below 1 only in the second half of the sweep, when g is under 0.5. The lower bounds
    // keep alpha from going negative and the width from shrinking to nothing.
    shadow_->alpha = std::max(0.0, 2 * g);
    shadow_->xScale = std::max(0.1, 2 * g);
    highlight_->x = X;
    highlight_->rotation = fold;
    // The highlight starts to fade later than the shadow, once g is under 0.3, about 118 units
    // from the spine, and widens from 0.5 to 1.5 as it goes.
    highlight_->alpha = std::max(0.0, g / 0.3);
    highlight_->xScale = std::max(0.1, 1.5 - g);
    // Rows count from 1, and the step comes after use, so the first frame gets the first row. Once
    // the rows run out the mask rests on the last.
    const PathRow& row = kHighlightPath[pathRow_ - 1];
    highlightLayer_->maskX = fwd ? row.fx : row.bx;
    highlightLayer_->maskY = fwd ? row.fy : row.by;
    highlightLayer_->maskRotation = sheetTurn;
    pathRow_ = std::min(pathRow_ + 1, kPathRows);
}

// The saved index decides the scene, and the key given to startTurn is only the fallback. The curl
// shows that key's pictures, so the index must point at the same page by the time the turn ends,
// or another spread appears.
std::string JournalPage::destinationScene(const std::string& fallbackKey) const {
    ShellState& st = shell().state;
    const std::vector<std::string>& pages = st.game(book_.id).unlockedJournalPages;
    std::string key;
    if (!pages.empty()) {
        // The index is read back from the settings file: text, out of range or not a number.
        const double saved = st.userSettings[st.settingsBase(book_.id) + slot::journalPage].numberOr(1);
        const double count = static_cast<double>(pages.size());
        // The index counts from 1: with five pages, 0 gives 1, 2.7 gives 2 and 9 gives 5. The
        // finite test comes first because clamp would let NaN through to the cast.
        const double index = std::isfinite(saved) ? std::clamp(std::floor(saved), 1.0, count) : 1.0;
        key = pages[static_cast<size_t>(index) - 1];
    }
    if (!isJournalKey(book_, key)) key = fallbackKey;
    if (!isJournalKey(book_, key)) return "";
    return std::string(book_.id) + "_journal_" + key;
}

void JournalPage::finish() {
    // A second call, or one with no turn running, stops here.
    if (!turning_) return;
    Shell& sh = shell();
    // Lowered before the change: the scene manager refuses a change while busy is held.
    if (holding_) {
        // Cleared along with the release so the destructor doesn't release again.
        holding_ = false;
        sh.state.release();
    }
    turning_ = false;
    if (frameStep_) {
        sh.engine.frameListeners().remove(frameStep_);
        // Zeroed so the destructor doesn't remove the same handle twice.
        frameStep_ = 0;
    }
    const std::string scene = destinationScene(destKey_);
    // With no registered scene to go to, the page stays up with busy released. The change comes
    // last, so no member is touched after it.
    if (!scene.empty() && sh.registry.has(scene)) sh.changeScene(scene);
}

}  // namespace shell
