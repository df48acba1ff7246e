/*
 * Implements the display list: groups own their children, and images, sprites, shapes and text are
 * the leaves. Points map through local matrices multiplied up the parent chain, and hit tests and
 * bounds work in local coordinates. Sprites step by the engine's virtual time and report each step
 * to a handler that may change or destroy them; text is measured again only after a change.
 * Objects take the current engine when constructed and report to it when destroyed, so the engine
 * must outlive them.
 */
#include "core/display.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/assets.h"
#include "core/engine.h"
#include "core/redraw.h"
#include "core/render.h"

namespace eng {

namespace {

// Box of r after mapping by m (axis-aligned hull of its four corners).
Rect transformedBox(const Affine& m, const Rect& r) {
    // Under rotation or a negative scale any corner can become the leftmost or topmost, so all
    // four are mapped. A 10 x 10 box turned by 45 degrees gets a hull about 14.1 wide.
    const Vec2 pts[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                         m.apply({r.x + r.w, r.y + r.h})};
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Looks one level deep: a group that holds only empty groups does not count as empty.
bool isEmptyGroup(const DisplayObject& o) {
    const auto* g = dynamic_cast<const Group*>(&o);
    return g && g->numChildren() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mask

double Mask::coverage(double mx, double my) const {
    // Each side falls back to the picture's size by itself, so a mask may state just one of them.
    const double w = width > 0 ? width : (picture ? picture->width : 0);
    const double h = height > 0 ? height : (picture ? picture->height : 0);
    if (w <= 0 || h <= 0) return 0;
    // Moves the origin from the centre to the top left corner and scales to fractions. With w =
    // 100, mx = 25 gives u = 0.75, which is column 150 of a picture 200 wide.
    const double u = (mx + w / 2) / w, v = (my + h / 2) / h;
    // The negated test also turns away NaN. The range is half open, so the right and bottom edges
    // lie outside.
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return 0;
    if (!picture || picture->width <= 0 || picture->height <= 0) return 1;
    const int px = std::clamp(static_cast<int>(u * picture->width), 0, picture->width - 1);
    const int py = std::clamp(static_cast<int>(v * picture->height), 0, picture->height - 1);
    const uint8_t* c = picture->at(px, py);
    // An unweighted mean of the first three bytes: 255, 0, 0 gives about 0.33, which is below the
    // 0.5 that hit tests ask for.
    return (static_cast<double>(c[0]) + c[1] + c[2]) / 3.0 / 255.0;
}

// ---------------------------------------------------------------------------------------------
// DisplayObject

DisplayObject::DisplayObject(Kind k) : kind_(k), engine_(&Engine::current()), life_(std::make_shared<int>(0)) {}

DisplayObject::~DisplayObject() {
    // The token expires before the engine is told, so work that checks it already sees the object
    // as gone. The derived parts are destroyed by now, so the engine gets a pointer to the base
    // part alone.
    life_.reset();
    engine_->objectDestroyed(this);
}

// An object without a parent has no owner here to destroy it, so the call does nothing.
void DisplayObject::removeSelf() {
    // The parent destroys us; nothing may touch this afterwards.
    if (Group* p = parent_) p->remove(this);
}

Rect DisplayObject::localBounds() const {
    const double w = width(), h = height();
    // The anchor point lands on (0, 0): a width of 100 with anchorX 0.5 spans -50 to 50, with
    // anchorX 0 it spans 0 to 100.
    return {-anchorX * w, -anchorY * h, w, h};
}

void DisplayObject::recordDrawing(DrawRecord& out) const { out.addUnknown(); }

bool DisplayObject::hitLocal(Vec2 p) const { return localBounds().contains(p.x, p.y); }

Affine DisplayObject::localMatrix() const {
    // Read from right to left: scale along the object's own axes, then rotate, then move. Another
    // order would make rotation shear a non-uniform scale or swing the object round its parent's
    // origin.
    return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::worldMatrix() const {
    Affine m = localMatrix();
    // Each ancestor goes on the left, so a point passes through the nearest parent first and the
    // stage last.
    for (const Group* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec2 DisplayObject::contentToLocal(double stageX, double stageY) const {
    const Affine m = worldMatrix();
    if (!m.invertible()) {
        // Collapsed (e.g. scale 0): nothing maps back; a far-away point is never inside anything.
        constexpr double kFar = std::numeric_limits<double>::max();
        return {kFar, kFar};
    }
    return m.inverse().apply({stageX, stageY});
}

Vec2 DisplayObject::localToContent(double localX, double localY) const {
    return worldMatrix().apply({localX, localY});
}

bool DisplayObject::visibleOnStage() const {
    double a = 1;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->isVisible) return false;
        // Clamping at each level keeps two negative alphas from multiplying into a positive one.
        a *= std::clamp(o->alpha, 0.0, 1.0);
    }
    return a > 0;
}

// ---------------------------------------------------------------------------------------------
// Group

Group::Group() : DisplayObject(Kind::Group) {}

Group::~Group() {
    // Top to bottom; each child leaves the list before it dies so a walk during teardown only
    // sees live objects.
    while (!children_.empty()) {
        std::unique_ptr<DisplayObject> c = std::move(children_.back());
        children_.pop_back();
        c.reset();
    }
}

DisplayObject* Group::child(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int Group::indexOf(const DisplayObject* obj) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == obj) return static_cast<int>(i);
    return -1;
}

// Takes ownership; a null object is ignored, so children_ never holds null. The index is clamped
// against the list as it is now, after any detach() the caller made.
void Group::adopt(std::unique_ptr<DisplayObject> obj, int index) {
    if (!obj) return;
    obj->parent_ = this;
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(obj));
}

// Hands ownership to the caller, who must adopt the object elsewhere or let it die. Returns null
// when obj is not a direct child.
std::unique_ptr<DisplayObject> Group::detach(DisplayObject* obj) {
    const int i = indexOf(obj);
    if (i < 0) return nullptr;
    std::unique_ptr<DisplayObject> out = std::move(children_[static_cast<size_t>(i)]);
    children_.erase(children_.begin() + i);
    out->parent_ = nullptr;
    return out;
}

// The largest int is clamped to the child count in adopt(), after the object has left its old
// place, so it ends on top even when it moves within this group.
void Group::insert(DisplayObject* obj) { insert(std::numeric_limits<int>::max(), obj); }

void Group::insert(int index, DisplayObject* obj) {
    // Only owned objects can move, and never into their own subtree.
    if (!obj || !obj->parent_) return;
    for (const DisplayObject* g = this; g; g = g->parent_)
        if (g == obj) return;
    // Within one group the index counts positions after the object is taken out: with children a,
    // b, c, inserting a at 1 gives b, a, c.
    adopt(obj->parent_->detach(obj), index);
}

void Group::toFront(DisplayObject* obj) {
    // The two arguments may be evaluated in either order, so the count may or may not still
    // include obj. The clamp in adopt() puts it on top in both cases.
    if (indexOf(obj) >= 0) adopt(detach(obj), numChildren());
}

void Group::toBack(DisplayObject* obj) {
    if (indexOf(obj) >= 0) adopt(detach(obj), 0);
}

// The object leaves the list before it is destroyed, so code that runs during its teardown finds
// the group consistent. A null or foreign pointer detaches nothing, which also covers removeAt()
// with an index out of range.
void Group::remove(DisplayObject* obj) {
    std::unique_ptr<DisplayObject> dead = detach(obj);
    dead.reset();
}

void Group::removeAt(int index) { remove(child(index)); }

void Group::clear() {
    // The list is read afresh each round, so a child added during a teardown is destroyed as well.
    // The parent link is cut first, so a dying child no longer points to this group.
    while (!children_.empty()) {
        std::unique_ptr<DisplayObject> c = std::move(children_.back());
        children_.pop_back();
        c->parent_ = nullptr;
        c.reset();
    }
}

// A group is tested before its contents, so it wins over a descendant of the same name, and of
// several matches the topmost branch wins. This group's own name is not tested.
DisplayObject* Group::find(const std::string& name) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject* c = it->get();
        if (c->name == name) return c;
        if (const auto* g = dynamic_cast<const Group*>(c))
            if (DisplayObject* hit = g->find(name)) return hit;
    }
    return nullptr;
}

Rect Group::localBounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& c : children_) {
        // An empty group has a zero-size box at its origin, which would stretch the union towards
        // a point where nothing is.
        if (isEmptyGroup(*c)) continue;
        const Rect r = transformedBox(c->localMatrix(), c->localBounds());
        // The first box seeds the union, so (0, 0) is not drawn in: a lone child spanning 100 to
        // 150 gives a width of 50, not 150. Hidden children count too.
        if (!any) {
            x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
            any = true;
        } else {
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Nothing is cached: each call walks the whole subtree. Code that needs both sides does better to
// call localBounds() once.
double Group::width() const { return localBounds().w; }
double Group::height() const { return localBounds().h; }

// ---------------------------------------------------------------------------------------------
// ImageSheet

ImageSheet::ImageSheet(std::string path, int frameWidth, int frameHeight, int frameCount, int sheetWidth,
                       int sheetHeight, int border)
    : path_(std::move(path)) {
    frameCount = std::max(frameCount, 0);
    const int cellW = frameWidth + 2 * border, cellH = frameHeight + 2 * border;
    // Without a stated width all frames lie in a single row.
    if (sheetWidth <= 0) sheetWidth = frameCount * cellW;
    // At least one column, even when the sheet is narrower than a cell, so the divisions by cols
    // below are valid.
    const int cols = cellW > 0 ? std::max(1, sheetWidth / cellW) : 1;
    const int rows = frameCount > 0 ? (frameCount + cols - 1) / cols : 0;
    if (sheetHeight <= 0) sheetHeight = rows * cellH;
    sheetW_ = sheetWidth;
    sheetH_ = sheetHeight;
    frames_.reserve(static_cast<size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i) {
        // With frames of 10 x 10, border 1 and a sheet 40 wide, cells are 12 wide and 3 fit in a
        // row. Frame 5 has i = 4, so column 1, row 1, and starts at (13, 13).
        const int c = i % cols, r = i / cols;
        frames_.push_back({static_cast<double>(c * cellW + border), static_cast<double>(r * cellH + border),
                           static_cast<double>(frameWidth), static_cast<double>(frameHeight)});
    }
}

ImageSheet::ImageSheet(std::string path, std::vector<Rect> frames, int sheetWidth, int sheetHeight)
    : path_(std::move(path)), frames_(std::move(frames)), sheetW_(sheetWidth), sheetH_(sheetHeight) {}

Rect ImageSheet::frame(int index) const {
    if (index < 1 || index > frameCount()) return {};
    return frames_[static_cast<size_t>(index - 1)];
}

// ---------------------------------------------------------------------------------------------
// Image

Image::Image(std::string path, double w, double h) : DisplayObject(Kind::Image), path_(std::move(path)), w_(w), h_(h) {
    // With both sides given the picture is not looked up here. Otherwise each missing side is
    // filled by itself without keeping proportions: w = 100 on a 200 x 50 picture gives 100 x 50.
    if (w_ > 0 && h_ > 0) return;
    double nw = Assets::kPlaceholderSize, nh = Assets::kPlaceholderSize;
    if (auto pic = engine().assets().image(path_)) nw = pic->width, nh = pic->height;
    if (w_ <= 0) w_ = nw;
    if (h_ <= 0) h_ = nh;
}

Image::Image(std::shared_ptr<const ImageSheet> sheet, int frame, double w, double h)
    : DisplayObject(Kind::Image), sheet_(std::move(sheet)), frame_(frame), w_(w), h_(h) {
    if (sheet_) path_ = sheet_->path();
    // A null sheet or a frame number out of range yields an empty rect, and the sides not given
    // then take the placeholder size.
    const Rect f = sheet_ ? sheet_->frame(frame_) : Rect{};
    if (w_ <= 0) w_ = f.w > 0 ? f.w : Assets::kPlaceholderSize;
    if (h_ <= 0) h_ = f.h > 0 ? f.h : Assets::kPlaceholderSize;
}

// ---------------------------------------------------------------------------------------------
// Sprite

namespace {
// Lets currentSheet() return a reference even when a sprite has no sheet. It has no frames, so
// each lookup gives an empty rect and the sprite measures 0 x 0.
const ImageSheet& emptySheet() {
    static const ImageSheet sheet(std::string(), 0, 0, 0);
    return sheet;
}
}  // namespace

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : DisplayObject(Kind::Sprite), sheet_(std::move(sheet)), seqs_(std::move(sequences)) {
    // seq() indexes without a check, so there must be at least one sequence.
    if (seqs_.empty()) seqs_.push_back({});
    for (SpriteSequence& s : seqs_) {
        if (s.frames.empty() && s.count <= 0) {
            const ImageSheet* sh = s.sheet ? s.sheet.get() : sheet_.get();
            // A count of 0 or less means up to the end of the sheet: start 3 on a sheet of 10
            // frames gives 8.
            s.count = sh ? sh->frameCount() - s.start + 1 : 1;
        }
        // numFrames() must be at least 1, since the frame time is divided by it and setFrame()
        // clamps to 1..numFrames().
        s.count = std::max(s.count, 1);
    }
    engine().addSprite(this);
}

Sprite::~Sprite() { engine().removeSprite(this); }

const std::string& Sprite::sequence() const { return seq().name; }

int Sprite::numFrames() const {
    const SpriteSequence& s = seq();
    return s.frames.empty() ? s.count : static_cast<int>(s.frames.size());
}

int Sprite::sheetFrame() const {
    const SpriteSequence& s = seq();
    // index_ counts from 1 within the sequence: start 5 with index_ 3 shows sheet frame 7. Keeping
    // index_ in 1..numFrames() is what keeps the list access in range.
    return s.frames.empty() ? s.start + index_ - 1 : s.frames[static_cast<size_t>(index_ - 1)];
}

const ImageSheet& Sprite::currentSheet() const {
    if (seq().sheet) return *seq().sheet;
    return sheet_ ? *sheet_ : emptySheet();
}

double Sprite::width() const { return currentSheet().frame(sheetFrame()).w; }
double Sprite::height() const { return currentSheet().frame(sheetFrame()).h; }

// Leaves the sprite stopped on frame 1 without an event, so play() must follow to animate it. Of
// sequences with equal names the first is taken.
void Sprite::setSequence(const std::string& name) {
    for (size_t i = 0; i < seqs_.size(); ++i) {
        if (seqs_[i].name != name) continue;
        cur_ = i;
        index_ = 1;
        loopsDone_ = 0;
        playing_ = false;
        ++gen_;
        return;
    }
}

void Sprite::restartClock() {
    const SpriteSequence& s = seq();
    const double now = engine().now();
    // Backdates the loop start so the current frame gets its full time from now. With 4 frames in
    // 400 ms, frame 3 at now = 1000 sets 800, and the next step falls due at 800 + 3 * 100 = 1100.
    frameStart_ = s.time > 0 ? now - (index_ - 1) * (s.time / numFrames()) : now;
}

// Resumes a paused sequence at its current frame. Does nothing while already playing, so repeated
// calls neither restart the clock nor send Began again.
void Sprite::play() {
    if (playing_) return;
    const SpriteSequence& s = seq();
    if (s.loopCount > 0 && loopsDone_ >= s.loopCount) {
        // A finished sequence plays again from the start.
        index_ = 1;
        loopsDone_ = 0;
    }
    playing_ = true;
    ++gen_;
    restartClock();
    // Must stay last: the handler may destroy this sprite.
    emit(SpriteEvent::Began);
}

void Sprite::pause() {
    if (!playing_) return;
    playing_ = false;
    ++gen_;
}

void Sprite::setFrame(int index) {
    index_ = std::clamp(index, 1, numFrames());
    // Tells an advance() that is waiting on a handler that the frame was changed under it.
    ++gen_;
    if (playing_) restartClock();
}

bool Sprite::emit(SpriteEvent::Phase phase) {
    if (!onSprite) return true;
    // Taken before the call and held in a local, so the check after the handler reads no member of
    // a sprite that may be gone.
    std::weak_ptr<void> life = lifeToken();
    auto fn = onSprite;  // the handler may destroy this sprite
    SpriteEvent ev{this, phase};
    fn(ev);
    return !life.expired();
}

// Catches up one frame per turn of the loop, with an event for each, so a late engine frame skips
// no step. With 4 frames in 400 ms started at 0, a call at 250 passes the marks at 100 and 200 and
// stops on frame 3.
void Sprite::advance(double nowMs) {
    constexpr double kEps = 1e-6;
    for (int steps = 0; playing_; ++steps) {
        const SpriteSequence& s = seq();
        const int n = numFrames();
        if (s.time > 0) {
            // The tolerance keeps a rounding error from holding a due frame back until the next
            // engine frame.
            if (nowMs + kEps < frameStart_ + index_ * (s.time / n)) return;
            // Bounds the events sent in one call: with 4 frames the catch-up ends after 21 steps.
            if (steps > 4 * n + 4) {
                // Far behind (a tiny time): show the current frame from now rather than spin.
                restartClock();
                return;
            }
        } else {
            // One frame per engine frame, counted from the frame that started playing.
            if (nowMs <= frameStart_ + kEps) return;
            frameStart_ = nowMs;
        }
        const uint64_t gen = gen_;
        SpriteEvent::Phase phase;
        if (index_ < n) {
            ++index_;
            phase = SpriteEvent::Next;
        } else if (s.loopCount > 0 && ++loopsDone_ >= s.loopCount) {
            // loopsDone_ grows only when loopCount is positive. With loopCount 2 the first pass
            // ends in Loop and the second comes here. index_ stays on the last frame, which
            // remains on show.
            playing_ = false;
            emit(SpriteEvent::Ended);
            // Nothing is read after the handler, which may have destroyed the sprite. If it called
            // play() instead, the new run starts with the next advance().
            return;
        } else {
            index_ = 1;
            // Adds one whole sequence instead of taking the current time, so lateness does not
            // build up: a loop due at 400 starts at 400 even if the call comes at 410.
            if (s.time > 0) frameStart_ += s.time;
            phase = SpriteEvent::Loop;
        }
        // After false the sprite is gone, so neither members nor s may be touched.
        if (!emit(phase)) return;
        // The handler changed the animation: it now runs from its own new state.
        if (gen != gen_) return;
        if (s.time <= 0) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes

bool RoundedRect::hitLocal(Vec2 p) const {
    const Rect b = localBounds();
    if (!b.contains(p.x, p.y)) return false;
    // The radius cannot exceed half the shorter side: a 100 x 40 box with radius 50 is rounded
    // with 20.
    const double r = std::clamp(radius, 0.0, std::min(b.w, b.h) / 2);
    if (r <= 0) return true;
    // Nearest point of the inner rectangle whose rounding is the corners.
    const double cx = std::clamp(p.x, b.x + r, b.x + b.w - r);
    const double cy = std::clamp(p.y, b.y + r, b.y + b.h - r);
    const double dx = p.x - cx, dy = p.y - cy;
    // For that 100 x 40 box centred on the origin, (-49, -19) has its nearest inner point at (-30,
    // 0). 19 * 19 * 2 = 722 is over 400, so the corner misses.
    return dx * dx + dy * dy <= r * r;
}

bool Circle::hitLocal(Vec2 p) const {
    const Rect b = localBounds();
    // The centre is that of the box, so it follows the anchors: with both at 0 it lies at (radius,
    // radius). The rim counts as inside.
    const double dx = p.x - (b.x + b.w / 2), dy = p.y - (b.y + b.h / 2);
    return dx * dx + dy * dy <= radius * radius;
}

Rect Line::localBounds() const {
    if (points.empty()) return {};
    double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Half the stroke lies on either side of the points: (0, 0) to (10, 0) with width 2 gives a
    // box from (-1, -1), 12 x 2.
    const double half = std::max(strokeWidth, 0.0) / 2;
    return {x0 - half, y0 - half, x1 - x0 + 2 * half, y1 - y0 + 2 * half};
}

// ---------------------------------------------------------------------------------------------
// Text

bool rightToLeft(const std::string& language) {
    // Keeps the part before the first separator, or the whole string without one: "ar-EG" gives
    // "ar" and "FA_IR" gives "fa".
    std::string primary = language.substr(0, language.find_first_of("-_"));
    for (auto& ch : primary) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return primary == "ar" || primary == "fa" || primary == "ur" || primary == "he";
}

Align startAlign(const std::string& language) { return rightToLeft(language) ? Align::Right : Align::Left; }

Text::Text(std::string text, TextStyle style)
    : DisplayObject(Kind::Text), text_(std::move(text)), style_(std::move(style)) {}

// Each setter compares before it calls this, so setting the same value every frame causes no new
// measuring.
void Text::changed() { ++version_; }

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    changed();
}

void Text::setStyle(TextStyle s) {
    if (s == style_) return;
    style_ = std::move(s);
    changed();
}

void Text::setSize(double size) {
    if (size == style_.size) return;
    style_.size = size;
    changed();
}

void Text::setWrapWidth(double w) {
    if (w == style_.wrapWidth) return;
    style_.wrapWidth = w;
    changed();
}

void Text::setAlign(Align a) {
    if (a == style_.align) return;
    style_.align = a;
    changed();
}

// Runs when a size is asked for, so several setters in a row cost one measurement.
// measuredVersion_ starts at 0 and version_ at 1, which makes the first call measure.
void Text::measure() const {
    if (measuredVersion_ == version_) return;
    const TextMetrics m = engine().assets().measure(text_, style_);
    mw_ = m.width;
    mh_ = m.height;
    measuredVersion_ = version_;
}

double Text::measuredWidth() const {
    measure();
    return mw_;
}

double Text::measuredHeight() const {
    measure();
    return mh_;
}

// A wrapping text knows its width without measuring; its height still needs it.
double Text::width() const { return style_.wrapWidth > 0 ? style_.wrapWidth : measuredWidth(); }

// ---------------------------------------------------------------------------------------------
// Factories

namespace {
// The position is set before the object joins the parent. The parent owns it from then on, and the
// returned pointer is only borrowed.
template <class T>
T* place(Group& parent, std::unique_ptr<T> obj, double x, double y) {
    obj->x = x;
    obj->y = y;
    return parent.add(std::move(obj));
}
}  // namespace

Group* newGroup(Group& parent) { return parent.add(std::make_unique<Group>()); }

Image* newImage(Group& parent, const std::string& path, double x, double y) {
    return place(parent, std::make_unique<Image>(path), x, y);
}

Image* newImageRect(Group& parent, const std::string& path, double w, double h, double x, double y) {
    return place(parent, std::make_unique<Image>(path, w, h), x, y);
}

Image* newImageFromSheet(Group& parent, std::shared_ptr<const ImageSheet> sheet, int frame, double w, double h,
                         double x, double y) {
    return place(parent, std::make_unique<Image>(std::move(sheet), frame, w, h), x, y);
}

Sprite* newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> seqs,
                  double x, double y) {
    return place(parent, std::make_unique<Sprite>(std::move(sheet), std::move(seqs)), x, y);
}

RectShape* newRect(Group& parent, double x, double y, double w, double h) {
    return place(parent, std::make_unique<RectShape>(w, h), x, y);
}

RoundedRect* newRoundedRect(Group& parent, double x, double y, double w, double h, double radius) {
    return place(parent, std::make_unique<RoundedRect>(w, h, radius), x, y);
}

Circle* newCircle(Group& parent, double x, double y, double radius) {
    return place(parent, std::make_unique<Circle>(radius), x, y);
}

Line* newLine(Group& parent, std::vector<Vec2> points) {
    // Leaves x and y at 0, so the points double as parent coordinates until the line is moved.
    return parent.add(std::make_unique<Line>(std::move(points)));
}

Text* newText(Group& parent, const std::string& text, double x, double y, TextStyle style) {
    return place(parent, std::make_unique<Text>(text, std::move(style)), x, y);
}

std::shared_ptr<const Mask> newMask(Engine& engine, const std::string& path, double w, double h) {
    auto m = std::make_shared<Mask>();
    m->path = path;
    m->picture = engine.assets().image(path);
    const double nw = m->picture ? m->picture->width : Assets::kPlaceholderSize;
    const double nh = m->picture ? m->picture->height : Assets::kPlaceholderSize;
    // Sizes not above 0 are filled in here, each side by itself. A missing picture stays null,
    // which coverage() reads as white throughout the box.
    m->width = w > 0 ? w : nw;
    m->height = h > 0 ? h : nh;
    return m;
}

}  // namespace eng
