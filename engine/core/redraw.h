#pragma once
// Telling a frame that would draw the same picture as the last one drawn, so the window can
// skip drawing and showing it. Properties are plain fields that anything may write, so nothing
// is flagged on write: instead each frame makes a record of everything the renderer reads
// (transforms, alpha, visibility, colours, blend, sizes, picture paths and sheet frames, text
// and style, masks, the tree's shape, custom objects' own state) and compares it exactly with
// the record of the last drawn frame. Subtrees that draw nothing (invisible, alpha 0) add
// only that. The record costs a few microseconds a frame against milliseconds for a draw.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Assets;
class DisplayObject;
struct Mask;

// What a frame would draw, as plain words.
class DrawRecord {
public:
    void add(uint64_t v) { words_.push_back(v); }
    void add(double v) { words_.push_back(std::bit_cast<uint64_t>(v)); }
    void add(bool v) { words_.push_back(v ? 1 : 0); }
    void add(int v) { words_.push_back(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(const std::string& s);
    // A mask is told by its identity; the record keeps it alive so that no other mask can
    // take its address while the record is compared against.
    void add(const std::shared_ptr<const Mask>& mask);
    // Something whose drawing cannot be described: the frame always counts as changed.
    void addUnknown() { unknown_ = true; }

    void clear();
    bool unknown() const { return unknown_; }
    bool operator==(const DrawRecord& o) const { return words_ == o.words_; }

private:
    std::vector<uint64_t> words_;
    std::vector<std::shared_ptr<const Mask>> masks_;
    bool unknown_ = false;
};

// Adds what drawing root (its own transform included) depends on.
void recordDrawing(DrawRecord& out, const DisplayObject& root, const Assets& assets);

class RedrawCheck {
public:
    // True when drawing root now would give a different picture from the last frame this
    // check said true for (and on the first call); that frame then becomes the last drawn.
    bool needsDraw(const DisplayObject& root, const Assets& assets);
    // The drawn frame was lost (a new canvas, a lost texture): the next call says true.
    void forget() { drawn_ = false; }

private:
    DrawRecord last_, next_;
    bool drawn_ = false;
};

}  // namespace eng
