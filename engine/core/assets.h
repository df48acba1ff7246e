#pragma once
// Assets are found by relative path under an asset root. None are shipped: a missing picture
// draws as a labelled placeholder, and lookups of a missing file are cached like hits. Paths
// that are absolute or climb out of the root are refused. Text is measured and rendered by a
// TextRasterizer; rendered text is cached by text, style and scale.
//
// What the caches hold (decoded pictures, placeholders by size, rendered text) is freed in
// this order:
//   1. reclaim(root), which the scene manager calls at every scene change (when the change is
//      asked, with both scenes on the stage, and at the swap, with only the new one): every
//      entry that no object under root uses goes. An object uses its picture's path (a missing
//      one too, so a missing file is not looked for again every frame) and the placeholder of
//      its size, a mask its picture, a text object its string, a placeholder its label,
//      particles their types' pictures. The HUD, the weather, the effects and an open pop-up
//      are on the stage, so what they use stays.
//   2. Between changes, a bound in bytes (kDefaultBudget) over the three together: once past
//      it, the entries used longest ago go first, down to three quarters of the bound; the
//      entry just made stays. Each entry counts its pixels and its key.
// A picture that an object still holds (a mask) lives on after its entry goes.
//
// Pictures may be decoded ahead (prefetch), on one thread Assets owns: what is done joins the
// caches on the drawing thread, through the same door as a picture image() decodes, so the
// bound and the order of freeing above hold for it; what a reclaim, a new root or a new pixel
// order leaves out is dropped, finished or not.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/display.h"
#include "core/render.h"

namespace eng {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Null when the file is missing or unreadable. Once Assets::prefetch is used, two calls may
    // run at once (the drawing thread's and the decoding thread's, never for the same file), so
    // a decoder must keep no unguarded state between calls. Ours are safe: SdlImageDecoder
    // (SDL_image keeps a load's state in the call, its loaders are set up once, in the decoder's
    // constructor, and SDL guards the pixel formats surfaces share) and StandInArt
    // (only reads its sizes, which are all set before the stage is drawn). The fakes of the
    // tests and of the drawn play-through (which record calls or survey the stage as they
    // decode) are not, and run with prefetching off, as every headless engine does.
    virtual std::shared_ptr<Bitmap> decode(const std::string& file) = 0;
};

struct TextMetrics {
    double width = 0, height = 0;  // in the style's units (size is in the same units)
    int lines = 0;
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    virtual TextMetrics measure(const std::string& text, const TextStyle& style) = 0;
    // White text on transparent, at style size times scale; the bitmap is the text's box
    // (wrapWidth wide when wrapping) times scale.
    virtual std::shared_ptr<Bitmap> render(const std::string& text, const TextStyle& style, double scale) = 0;
};

// A font-free stand-in: fixed advance of 0.5 em per character, 1.25 em lines, boxes for glyphs.
class BuiltinTextRasterizer : public TextRasterizer {
public:
    TextMetrics measure(const std::string& text, const TextStyle& style) override;
    std::shared_ptr<Bitmap> render(const std::string& text, const TextStyle& style, double scale) override;
};

// What the objects of a display tree draw with, as Assets::reclaim gathers it.
class AssetsInUse {
public:
    void picture(const std::string& path) { pictures_.insert(path); }
    // A placeholder of w x h pixels, which stands in for a missing picture.
    void placeholder(int w, int h);
    void text(const std::string& s) {
        if (!picturesOnly_) texts_.insert(s);
    }
    // Only the pictures are asked for (placeholder() and text() do nothing).
    bool picturesOnly() const { return picturesOnly_; }

private:
    friend class Assets;
    std::set<std::string> pictures_, texts_;
    std::set<std::pair<int, int>> placeholders_;
    bool picturesOnly_ = false;  // what a prefetch needs: the rest is left ungathered
};

class Assets {
public:
    static constexpr double kPlaceholderSize = 64;
    static constexpr size_t kDefaultBudget = size_t{64} << 20;

    Assets(std::string root, std::shared_ptr<ImageDecoder> images, std::shared_ptr<TextRasterizer> text);
    // Stops the decoding thread: what is queued is never decoded; a decode under way finishes.
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::string& root() const { return root_; }
    void setRoot(std::string root);
    // The byte order of every picture handed out (decoded, placeholder, text): that of the
    // canvas they are drawn into. Pictures already handed out keep theirs.
    void setPixelOrder(PixelOrder order);
    PixelOrder pixelOrder() const { return order_; }
    // Full path of a relative asset path, or nothing when the path is refused.
    std::optional<std::string> resolve(const std::string& rel) const;

    // A picture being decoded ahead is waited for, or decoded here if its turn has not come.
    std::shared_ptr<const Bitmap> image(const std::string& rel);
    // Queues for decoding ahead every picture an object under root names (hidden ones too, as
    // reclaim gathers them) that is neither held nor queued, and takes in what is done. The
    // decoding thread starts at the first call; without calls everything stays on the caller's.
    void prefetch(const DisplayObject& root);
    // Waits until nothing is queued or being decoded ahead, for tests and benchmarks (what is
    // done is taken in at the next image() or prefetch()).
    void finishPrefetch();
    // A grey box with a border and a cross, w x h pixels. Its label is drawn apart, at the
    // size it has on the screen (drawPlaceholderLabel), so that it stays legible however the
    // box is scaled.
    std::shared_ptr<const Bitmap> placeholder(int w, int h);
    std::shared_ptr<const Bitmap> imageOrPlaceholder(const std::string& rel, int w, int h);
    // What a placeholder of a picture path says: the file name without its folder and type.
    static std::string placeholderLabel(const std::string& path);
    // Draws label over a placeholder's local box mapped to the canvas by m: at least
    // kMinLabelPixels high on the canvas, cut off at the box's sides; nothing when the box is
    // too small on the canvas to hold one such line.
    static constexpr double kMinLabelPixels = 12, kMaxLabelPixels = 18;
    void drawPlaceholderLabel(Canvas& canvas, const std::string& label, const Affine& m, Rect box, double alpha);
    bool exists(const std::string& rel);

    TextMetrics measure(const std::string& text, const TextStyle& style);
    std::shared_ptr<const Bitmap> text(const std::string& text, const TextStyle& style, double scale);
    TextRasterizer& rasterizer() { return *text_; }

    // Frees what no object under root uses (the order of freeing is at the top of this file).
    void reclaim(const DisplayObject& root);
    void setBudget(size_t bytes);
    size_t budget() const { return budget_; }

    // Cache statistics, for tests and benchmarks: renders made for text() and decoder calls,
    // and what the caches hold.
    int textRenders() const { return textRenders_; }
    int imageDecodes() const { return imageDecodes_.load(); }
    size_t heldBytes() const { return heldBytes_; }
    bool holdsPicture(const std::string& rel) const { return imageCache_.count(rel) > 0; }
    bool holdsPlaceholder(int w, int h) const { return placeholderCache_.count(placeholderKey(w, h)) > 0; }
    bool holdsText(const std::string& text) const;

private:
    struct Held {
        std::shared_ptr<const Bitmap> pic;
        size_t bytes = 0;
        uint64_t used = 0;
    };
    friend class AssetsInUse;
    static std::pair<int, int> placeholderKey(int w, int h);
    // Marks a hit as just used and hands out its picture.
    std::shared_ptr<const Bitmap> use(Held& h) {
        h.used = ++useClock_;
        return h.pic;
    }
    // A picture's decode and what every picture needs after it; on either thread.
    std::shared_ptr<Bitmap> decodePicture(const std::string& full, PixelOrder order);
    struct Ahead;
    struct Decode;
    void decodeAhead();  // the decoding thread
    void adoptFinished();
    std::shared_ptr<const Bitmap> awaitDecode(const std::string& rel);
    // Forgets the decodes ahead of the pictures drop(rel) names: a queued one is never made, a
    // finished one (or one under way, once it finishes) is thrown away.
    template <class Pred>
    void dropPending(Pred drop);
    // Stores a new entry, then keeps the caches inside the budget.
    template <class Map, class Key>
    void keep(Map& cache, Key key, std::shared_ptr<const Bitmap> pic, size_t keyBytes);
    void trim();
    void clearAll();

    std::string root_;
    std::shared_ptr<ImageDecoder> images_;
    std::shared_ptr<TextRasterizer> text_;
    PixelOrder order_ = PixelOrder::RGBA;
    std::map<std::string, Held> imageCache_;
    std::map<std::pair<int, int>, Held> placeholderCache_;
    struct TextKey {
        std::string text;
        std::string font;
        double size, wrap;
        int align;
        std::string language;
        int scaleMilli;
        auto operator<=>(const TextKey&) const = default;
    };
    std::map<TextKey, Held> textCache_;
    std::map<TextKey, TextMetrics> metricsCache_;
    std::map<std::string, bool> existsCache_;
    size_t heldBytes_ = 0, budget_ = kDefaultBudget;
    uint64_t useClock_ = 0;
    static constexpr size_t kMaxCachedMetrics = 16384;
    int textRenders_ = 0;
    std::atomic<int> imageDecodes_{0};
    // The drawing thread's own: each picture being decoded ahead, queued, under way or done but
    // not yet taken in.
    std::map<std::string, std::shared_ptr<Decode>> pending_;
    // What was queued since the last reclaim: a picture the bound then frees is left to image(),
    // not decoded again and again while the stage names more than the bound holds.
    std::set<std::string> aheadSinceReclaim_;
    std::unique_ptr<Ahead> ahead_;  // made by the first prefetch
};

}  // namespace eng
