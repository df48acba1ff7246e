/*
 * Flattens a display tree into a sequence of words and compares it with the record of the last
 * drawn frame. The walk goes depth first, parent before children, and each node writes its kind
 * and common fields before those of its kind. The check keeps two records: one is rebuilt on every
 * call, and it replaces the other only when a draw is needed. A field the renderer starts to read
 * must be added to the walk, or changing it alone would not cause a redraw.
 */
#include "core/redraw.h"

#include <cstring>

#include "core/assets.h"
#include "core/display.h"

namespace eng {

// The length goes first, so neighbouring strings cannot run together: "ab", "c" differs from "a",
// "bc". Ten bytes make one length word and two data words, the last padded with zeros.
void DrawRecord::add(const std::string& s) {
    add(static_cast<uint64_t>(s.size()));
    for (size_t i = 0; i < s.size(); i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, std::min<size_t>(8, s.size() - i));
        add(w);
    }
}

// A null mask still adds its word, so gaining or losing a mask changes the record.
void DrawRecord::add(const std::shared_ptr<const Mask>& mask) {
    add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mask.get())));
    if (mask) masks_.push_back(mask);
}

void DrawRecord::clear() {
    words_.clear();
    masks_.clear();
    unknown_ = false;
}

namespace {

void add(DrawRecord& r, const Color& c) {
    r.add(c.r);
    r.add(c.g);
    r.add(c.b);
    r.add(c.a);
}

void add(DrawRecord& r, const Rect& f) {
    r.add(f.x);
    r.add(f.y);
    r.add(f.w);
    r.add(f.h);
}

// A sheet frame draws by the sheet's path and the frame's rectangle (or, missing, as a
// placeholder labelled with the frame number).
void addSheetFrame(DrawRecord& r, const ImageSheet& sheet, int frame) {
    r.add(sheet.path());
    r.add(frame);
    add(r, sheet.frame(frame));
}

// Mirrors what the renderer reads of each node (core/render.cpp), and no more than that.
void node(DrawRecord& r, const DisplayObject& o) {
    r.add(static_cast<int>(o.kind()));
    r.add(o.isVisible);
    r.add(o.alpha);
    // The test is written this way round so that a NaN alpha counts as drawing nothing too.
    if (!o.isVisible || !(o.alpha > 0)) return;  // draws nothing, nor does anything inside it
    r.add(o.x);
    r.add(o.y);
    r.add(o.xScale);
    r.add(o.yScale);
    r.add(o.rotation);
    r.add(o.anchorX);
    r.add(o.anchorY);
    r.add(static_cast<int>(o.blendMode));
    add(r, o.fill);
    add(r, o.strokeColor);
    r.add(o.strokeWidth);
    r.add(o.mask());
    if (o.mask()) {
        r.add(o.maskX);
        r.add(o.maskY);
        r.add(o.maskRotation);
        r.add(o.maskScaleX);
        r.add(o.maskScaleY);
    }
    switch (o.kind()) {
        case Kind::Group:
            break;
        case Kind::Image: {
            const auto& img = static_cast<const Image&>(o);
            r.add(img.width());
            r.add(img.height());
            if (img.sheet())
                addSheetFrame(r, *img.sheet(), img.sheetFrame());
            else
                r.add(img.path());
            break;
        }
        case Kind::Sprite: {
            const auto& sp = static_cast<const Sprite&>(o);
            addSheetFrame(r, sp.currentSheet(), sp.sheetFrame());
            break;
        }
        case Kind::Rect:
            r.add(o.width());
            r.add(o.height());
            break;
        case Kind::RoundedRect:
            r.add(o.width());
            r.add(o.height());
            r.add(static_cast<const RoundedRect&>(o).radius);
            break;
        case Kind::Circle:
            r.add(static_cast<const Circle&>(o).radius);
            break;
        case Kind::Line: {
            const auto& line = static_cast<const Line&>(o);
            // The count keeps the points apart from the words of whatever node follows.
            r.add(static_cast<uint64_t>(line.points.size()));
            for (const Vec2& p : line.points) {
                r.add(p.x);
                r.add(p.y);
            }
            break;
        }
        case Kind::Text: {
            // The box follows from the text and its style, and so does every glyph.
            const auto& t = static_cast<const Text&>(o);
            const TextStyle& s = t.style();
            r.add(t.text());
            r.add(s.font);
            r.add(s.size);
            r.add(s.wrapWidth);
            r.add(static_cast<int>(s.align));
            r.add(s.language);
            break;
        }
        case Kind::Custom:
            o.recordDrawing(r);
            break;
    }
    // A custom object may also be a group, which only the cast can tell; its children follow its
    // own state.
    if (o.kind() == Kind::Group || o.kind() == Kind::Custom) {
        if (const auto* g = dynamic_cast<const Group*>(&o)) {
            // Without the count, a child and a following sibling could give the same words in
            // differently shaped trees.
            r.add(g->numChildren());
            for (const auto& c : g->children()) node(r, *c);
        }
    }
}

}  // namespace

void recordDrawing(DrawRecord& out, const DisplayObject& root, const Assets& assets) {
    out.add(assets.root());  // pictures are found under it
    node(out, root);
}

bool RedrawCheck::needsDraw(const DisplayObject& root, const Assets& assets) {
    next_.clear();
    recordDrawing(next_, root, assets);
    // Doubles are compared by their bits, so 0.0 against -0.0 costs a redraw. On false, last_
    // stays as it was, still describing the picture on show.
    if (drawn_ && !next_.unknown() && next_ == last_) return false;
    // Swapping avoids a copy; the older record, with the masks it holds, stays in next_ until the
    // next call clears it.
    std::swap(last_, next_);
    drawn_ = true;
    return true;
}

}  // namespace eng
