#pragma once
// The display list. Every object is owned by its parent group; removing a group destroys its
// subtree. Objects are created through the factory functions at the bottom, which insert them
// into a parent. Raw pointers to objects stay valid until the object is removed; code that may
// outlive an object (timers, callbacks) holds its lifeToken() or registers the object as owner.
//
// Coordinates: x, y name the object's origin in its parent; the object's content box is placed
// so that the point (anchorX, anchorY) of the box (fractions, 0.5 = centre) sits on the origin.
// Rotation is in degrees, clockwise on screen. Negative scales mirror.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"

namespace eng {

class AssetsInUse;
class Engine;
class Group;
class Canvas;
class DrawRecord;
struct Bitmap;
struct TouchEvent;

enum class BlendMode { Normal, Add };
enum class Align { Left, Center, Right };
enum class Kind { Group, Image, Sprite, Rect, RoundedRect, Circle, Line, Text, Custom };

// Returns true when the handler claims the touch; otherwise it passes to the objects below.
using TouchHandler = std::function<bool(TouchEvent&)>;

// An image mask: white shows, black hides, anything outside the mask picture hides. The mask
// is centred on the masked object's local origin, moved by maskX/maskY, turned by
// maskRotation and scaled by maskScaleX/Y. A mask whose picture is missing is a fully white
// rectangle of its stated size.
struct Mask {
    std::string path;
    double width = 0, height = 0;           // in local units of the masked object
    std::shared_ptr<const Bitmap> picture;  // null: all white
    // Luminance 0..1 at a point of the mask picture's own space, origin at its centre, in mask
    // units (the picture stretched over width x height; a zero size means the picture's own).
    // 0 outside the box. Hit tests count a point as inside where coverage >= 0.5.
    double coverage(double mx, double my) const;
};

class DisplayObject {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    Engine& engine() const { return *engine_; }

    std::string name;
    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;
    double alpha = 1;  // values above 1 draw fully opaque
    double anchorX = 0.5, anchorY = 0.5;
    bool isVisible = true;
    bool isHitTestable = false;   // takes touches even at alpha 0
    bool isHitTestMasked = true;  // a mask also clips hit tests
    BlendMode blendMode = BlendMode::Normal;
    Color fill;  // fill of shapes; tint of images, sprites and text
    Color strokeColor{0, 0, 0, 1};
    double strokeWidth = 0;
    TouchHandler onTouch;

    void setMask(std::shared_ptr<const Mask> m) { mask_ = std::move(m); }
    const std::shared_ptr<const Mask>& mask() const { return mask_; }
    double maskX = 0, maskY = 0, maskRotation = 0, maskScaleX = 1, maskScaleY = 1;

    Group* parent() const { return parent_; }
    // Destroys this object (and its subtree). Safe to call from this object's own handlers.
    void removeSelf();

    // Size of the content box before scaling; a group's is the box of its children.
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    // Content box in local coordinates (anchors applied).
    virtual Rect localBounds() const;
    // Is the local point on this object's own shape (children aside)?
    virtual bool hitLocal(Vec2 p) const;
    // Custom objects draw themselves; m maps local coordinates to the canvas.
    virtual void drawCustom(Canvas&, const Affine& m, double alpha) const { (void)m, (void)alpha; }
    // Custom objects: adds what their drawing depends on beyond the properties above, so an
    // unchanged frame is not drawn again (core/redraw.h). The default cannot tell, which makes
    // every frame with this object on show count as changed.
    virtual void recordDrawing(DrawRecord& out) const;
    // Custom objects: local boxes their drawing stays inside, one per separate piece, so a frame
    // where they move is redrawn around the pieces alone. False (the default) when that is not
    // known: the object may then reach anywhere.
    virtual bool drawnBoxes(std::vector<Rect>& out) const {
        (void)out;
        return false;
    }
    // Custom objects: adds the pictures and text their drawing takes from the assets, so that
    // a scene change keeps them (Assets::reclaim).
    virtual void noteAssets(AssetsInUse&) const {}

    Affine localMatrix() const;  // parent <- local
    Affine worldMatrix() const;  // stage <- local; includes the stage's own transform, as drawing does
    // Far away (never inside anything) when the transform collapses, e.g. at scale 0.
    Vec2 contentToLocal(double stageX, double stageY) const;
    Vec2 localToContent(double localX, double localY) const;
    // Effective alpha and visibility down from the stage.
    bool visibleOnStage() const;

    // Expires when the object is destroyed.
    std::weak_ptr<void> lifeToken() const { return life_; }
    // True once a timer, listener or transition named this object as owner (engine bookkeeping).
    bool ownsEngineWork() const { return ownsWork_; }
    void markOwnsEngineWork() { ownsWork_ = true; }

protected:
    explicit DisplayObject(Kind k);

private:
    friend class Group;
    Kind kind_;
    Engine* engine_;
    Group* parent_ = nullptr;
    std::shared_ptr<const Mask> mask_;
    std::shared_ptr<int> life_;
    bool ownsWork_ = false;
};

class Group : public DisplayObject {
public:
    Group();
    ~Group() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    // 0-based, bottom first; nullptr when out of range.
    DisplayObject* child(int index) const;
    int indexOf(const DisplayObject* obj) const;  // -1 when not a child

    // Adopt a new object on top (or at index, clamped to 0..numChildren()).
    template <class T>
    T* add(std::unique_ptr<T> obj) {
        T* raw = obj.get();
        adopt(std::move(obj), numChildren());
        return raw;
    }
    template <class T>
    T* add(int index, std::unique_ptr<T> obj) {
        T* raw = obj.get();
        adopt(std::move(obj), index);
        return raw;
    }
    // Move an existing object (from any group) into this one, on top or at index. Refused for
    // this group itself, its ancestors and objects without a parent (nothing to take it from).
    void insert(DisplayObject* obj);
    void insert(int index, DisplayObject* obj);
    void toFront(DisplayObject* obj);
    void toBack(DisplayObject* obj);
    // Destroy one child / all children.
    void remove(DisplayObject* obj);
    void removeAt(int index);
    void clear();
    // Depth-first search of the subtree, topmost first.
    DisplayObject* find(const std::string& name) const;

    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }

    double width() const override;
    double height() const override;
    Rect localBounds() const override;      // union of children's boxes in group space
    bool hitLocal(Vec2) const override { return false; }

private:
    void adopt(std::unique_ptr<DisplayObject> obj, int index);
    std::unique_ptr<DisplayObject> detach(DisplayObject* obj);
    std::vector<std::unique_ptr<DisplayObject>> children_;
};

// A grid of frames with a border round each frame: frame (column c, row r), counted from 0,
// starts at (c*(fw+2b)+b, r*(fh+2b)+b). Frames are numbered from 1.
class ImageSheet {
public:
    ImageSheet(std::string path, int frameWidth, int frameHeight, int frameCount, int sheetWidth = 0,
               int sheetHeight = 0, int border = 1);
    // Explicit frame rectangles, numbered from 1.
    ImageSheet(std::string path, std::vector<Rect> frames, int sheetWidth, int sheetHeight);

    const std::string& path() const { return path_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    Rect frame(int index) const;  // 1-based; an empty rect when out of range
    int sheetWidth() const { return sheetW_; }
    int sheetHeight() const { return sheetH_; }

private:
    std::string path_;
    std::vector<Rect> frames_;
    int sheetW_ = 0, sheetH_ = 0;
};

class Image : public DisplayObject {
public:
    // Natural size of the picture, or the placeholder size when it is missing and no size is given.
    Image(std::string path, double w = 0, double h = 0);
    Image(std::shared_ptr<const ImageSheet> sheet, int frame, double w = 0, double h = 0);

    const std::string& path() const { return path_; }
    const std::shared_ptr<const ImageSheet>& sheet() const { return sheet_; }
    int sheetFrame() const { return frame_; }
    void setSize(double w, double h) { w_ = w, h_ = h; }
    double width() const override { return w_; }
    double height() const override { return h_; }

private:
    std::string path_;
    std::shared_ptr<const ImageSheet> sheet_;
    int frame_ = 0;
    double w_ = 0, h_ = 0;
};

struct SpriteSequence {
    std::string name;
    int start = 1, count = 1;  // a frame range of the sheet, or...
    std::vector<int> frames;   // ...an explicit frame list (wins when not empty)
    double time = 0;           // ms for the whole sequence; 0: one frame per engine frame
    int loopCount = 0;         // 0: for ever; n: play n times, then hold the last frame
    std::shared_ptr<const ImageSheet> sheet;  // null: the sprite's sheet
};

struct SpriteEvent {
    class Sprite* target;
    enum Phase { Began, Next, Loop, Ended } phase;
};

class Sprite : public DisplayObject {
public:
    Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences);
    ~Sprite() override;

    void setSequence(const std::string& name);  // unknown names keep the current one
    const std::string& sequence() const;
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    void setFrame(int index);  // 1-based within the sequence, clamped
    int frame() const { return index_; }
    int sheetFrame() const;    // the sheet frame shown
    int numFrames() const;     // frames in the current sequence
    const ImageSheet& currentSheet() const;
    std::function<void(SpriteEvent&)> onSprite;

    double width() const override;
    double height() const override;

    // Engine: move the animation on to the given virtual time.
    void advance(double nowMs);

private:
    const SpriteSequence& seq() const { return seqs_[cur_]; }
    void restartClock();
    // Calls onSprite; false when the handler destroyed this sprite.
    bool emit(SpriteEvent::Phase phase);
    std::shared_ptr<const ImageSheet> sheet_;
    std::vector<SpriteSequence> seqs_;
    size_t cur_ = 0;
    int index_ = 1;
    int loopsDone_ = 0;
    bool playing_ = false;
    double frameStart_ = 0;  // when frame 1 of the current loop showed (or the last step, at time 0)
    uint64_t gen_ = 0;       // bumped by play/pause/setFrame/setSequence
};

class RectShape : public DisplayObject {
public:
    RectShape(double w, double h) : DisplayObject(Kind::Rect), w_(w), h_(h) {}
    void setSize(double w, double h) { w_ = w, h_ = h; }
    double width() const override { return w_; }
    double height() const override { return h_; }

protected:
    RectShape(Kind k, double w, double h) : DisplayObject(k), w_(w), h_(h) {}

private:
    double w_, h_;
};

class RoundedRect : public RectShape {
public:
    RoundedRect(double w, double h, double radius) : RectShape(Kind::RoundedRect, w, h), radius(radius) {}
    double radius;
    bool hitLocal(Vec2 p) const override;
};

class Circle : public DisplayObject {
public:
    explicit Circle(double r) : DisplayObject(Kind::Circle), radius(r) {}
    double radius;
    double width() const override { return 2 * radius; }
    double height() const override { return 2 * radius; }
    bool hitLocal(Vec2 p) const override;
};

// A polyline through points given in local coordinates; drawn with strokeColor and strokeWidth.
// Its origin is (0, 0) of those points (anchors do not apply).
class Line : public DisplayObject {
public:
    explicit Line(std::vector<Vec2> pts) : DisplayObject(Kind::Line), points(std::move(pts)) { strokeWidth = 1; }
    std::vector<Vec2> points;
    void append(double px, double py) { points.push_back({px, py}); }
    Rect localBounds() const override;
    double width() const override { return localBounds().w; }
    double height() const override { return localBounds().h; }
};

struct TextStyle {
    std::string font;     // a face name the text renderer knows; "" for the default face
    double size = 16;     // in local units
    double wrapWidth = 0; // 0: one line per embedded line break, no wrapping
    Align align = Align::Left;
    std::string language; // BCP-47-ish code that picks script and direction ("ar" runs right to left)
    bool operator==(const TextStyle&) const = default;
};

// Whether a language's script runs right to left (ar, fa, ur, he; case and region ignored).
bool rightToLeft(const std::string& language);
// The alignment that sets each line flush where reading starts: right for right-to-left
// languages, left for the others.
Align startAlign(const std::string& language);

// Multi-line text. The box is wrapWidth wide when wrapping, else the measured width; the height
// is measured. Changing text or style bumps version() so caches re-render.
class Text : public DisplayObject {
public:
    Text(std::string text, TextStyle style);
    const std::string& text() const { return text_; }
    void setText(std::string t);
    const TextStyle& style() const { return style_; }
    void setStyle(TextStyle s);
    void setSize(double size);
    void setWrapWidth(double w);
    void setAlign(Align a);
    uint64_t version() const { return version_; }

    double measuredWidth() const;
    double measuredHeight() const;
    double width() const override;
    double height() const override { return measuredHeight(); }

private:
    void changed();
    void measure() const;
    std::string text_;
    TextStyle style_;
    uint64_t version_ = 1;
    mutable uint64_t measuredVersion_ = 0;
    mutable double mw_ = 0, mh_ = 0;
};

// Factories: create, insert into parent (on top), set position, return the new object.
Group* newGroup(Group& parent);
Image* newImage(Group& parent, const std::string& path, double x = 0, double y = 0);
Image* newImageRect(Group& parent, const std::string& path, double w, double h, double x = 0, double y = 0);
Image* newImageFromSheet(Group& parent, std::shared_ptr<const ImageSheet> sheet, int frame, double w = 0,
                         double h = 0, double x = 0, double y = 0);
Sprite* newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> seqs,
                  double x = 0, double y = 0);
RectShape* newRect(Group& parent, double x, double y, double w, double h);
RoundedRect* newRoundedRect(Group& parent, double x, double y, double w, double h, double radius);
Circle* newCircle(Group& parent, double x, double y, double radius);
Line* newLine(Group& parent, std::vector<Vec2> points);
Text* newText(Group& parent, const std::string& text, double x, double y, TextStyle style);
// A mask from a picture under the asset root; w, h default to the picture's natural size, or
// to Assets::kPlaceholderSize when the picture is missing (then it is a white square).
std::shared_ptr<const Mask> newMask(Engine& engine, const std::string& path, double w = 0, double h = 0);

}  // namespace eng
