#pragma once
// Assets are found by relative path under an asset root. None are shipped: a missing picture
// draws as a labelled placeholder, and lookups of a missing file are cached like hits. Paths
// that are absolute or climb out of the root are refused. Text is measured and rendered by a
// TextRasterizer; rendered text is cached by text, style and scale.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/display.h"
#include "core/render.h"

namespace eng {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Null when the file is missing or unreadable.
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

class Assets {
public:
    static constexpr double kPlaceholderSize = 64;

    Assets(std::string root, std::shared_ptr<ImageDecoder> images, std::shared_ptr<TextRasterizer> text);

    const std::string& root() const { return root_; }
    void setRoot(std::string root);
    // The byte order of every picture handed out (decoded, placeholder, text): that of the
    // canvas they are drawn into. Pictures already handed out keep theirs.
    void setPixelOrder(PixelOrder order);
    PixelOrder pixelOrder() const { return order_; }
    // Full path of a relative asset path, or nothing when the path is refused.
    std::optional<std::string> resolve(const std::string& rel) const;

    std::shared_ptr<const Bitmap> image(const std::string& rel);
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

    // Cache statistics, for tests and benchmarks: renders made for text() and decoder calls.
    int textRenders() const { return textRenders_; }
    int imageDecodes() const { return imageDecodes_; }

private:
    std::string root_;
    std::shared_ptr<ImageDecoder> images_;
    std::shared_ptr<TextRasterizer> text_;
    PixelOrder order_ = PixelOrder::RGBA;
    std::map<std::string, std::shared_ptr<const Bitmap>> imageCache_;
    std::map<std::pair<int, int>, std::shared_ptr<const Bitmap>> placeholderCache_;
    struct TextKey {
        std::string text;
        std::string font;
        double size, wrap;
        int align;
        std::string language;
        int scaleMilli;
        auto operator<=>(const TextKey&) const = default;
    };
    std::map<TextKey, std::shared_ptr<const Bitmap>> textCache_;
    std::map<TextKey, TextMetrics> metricsCache_;
    std::map<std::string, bool> existsCache_;
    size_t textCacheBytes_ = 0;
    static constexpr size_t kMaxTextCacheBytes = size_t{256} << 20;
    static constexpr size_t kMaxCachedTexts = 8192, kMaxCachedMetrics = 16384;
    int textRenders_ = 0, imageDecodes_ = 0;
};

}  // namespace eng
