#pragma once
// Text measured and rendered with SDL2_ttf (HarfBuzz shaping), faces found through fontconfig.
// Hand an instance to EngineConfig::text:
//   cfg.text = std::make_shared<eng::SdlTextRasterizer>();
// Faces: TextStyle::font "" or "serif" is a serif face, "sans" or "system" the system sans
// face, any other value is tried as a fontconfig family name. When the language (or, for
// Latin languages, the text itself) needs another script, a face covering it is chosen
// instead: ja/zh-Hans/zh-Hant/ko pick the matching CJK face, ar an Arabic face shaped right
// to left; Greek and Cyrillic are covered by the Latin faces. Characters a face lacks are
// drawn with the first face of another script (Latin, CJK, Korean, Arabic, Hebrew) that has
// them. Right-to-left text (language ar/fa/ur/he, or text whose first letter is) is ordered
// run by run: digits and Latin words inside it read left to right, bracket pairs stay pairs.
// Layout: lines split at "\n"; with wrapWidth > 0 lines wrap at spaces, and between
// characters in CJK text. measure() is in style units: width of the widest line, height
// lines x line skip. render() draws white on transparent at size x scale into a bitmap of
// the box x scale, each line aligned within the box; the caller's alignment is kept for
// right-to-left text too. Fonts are opened at whole pixel sizes and cached per file, face
// and size. When no font file is found at all, or SDL2_ttf does not start, both calls fall
// back to BuiltinTextRasterizer. Needs no video subsystem; safe in headless runs. The fonts
// are looked up on a thread of its own from construction on; the first call waits for it.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/assets.h"

namespace eng {

class SdlTextRasterizer : public TextRasterizer {
public:
    SdlTextRasterizer();
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    TextMetrics measure(const std::string& text, const TextStyle& style) override;
    std::shared_ptr<Bitmap> render(const std::string& text, const TextStyle& style, double scale) override;

    // False when no font could be opened and the built-in stand-in is used.
    bool hasFonts();
    // The font file (and face index in a collection) chosen for a style and text; empty when
    // none. For tests and diagnostics.
    std::string fontFileFor(const std::string& text, const TextStyle& style);
    // The characters of the text that no face of the style's chain provides (line breaks,
    // spaces and other controls aside), in text order without repeats.
    std::vector<uint32_t> missingGlyphs(const std::string& text, const TextStyle& style);
    // Fonts opened so far (one per file, face and pixel size).
    int openFonts() const { return static_cast<int>(fonts_.size()); }

private:
    struct Face {
        std::string file;
        int index = 0;
        bool operator<(const Face& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
    };
    struct Script {
        const char* tag;  // ISO 15924, as HarfBuzz takes it
        bool rtl;
        std::string lang;  // the language the face must cover
    };
    // A face for a script, as one entry of a style's fallback chain.
    struct Choice {
        const Face* face;
        Script script;
    };
    // What a style's text is drawn with: the face for its language first, then faces for
    // other scripts, tried per character the first one lacks.
    struct Faces {
        std::vector<Choice> chain;
        bool rtl = false;  // paragraph direction
    };
    // A piece of a line drawn with one face in one direction.
    struct Run {
        std::string text;
        bool rtl;
        size_t choice;  // index into Faces::chain
    };
    struct Layout {
        Faces faces;
        std::vector<std::string> lines;
        std::vector<double> widths;  // style units
        double width = 0, lineSkip = 0;
    };

    Script scriptFor(const std::string& text, const TextStyle& style) const;
    const Face* faceFor(const std::string& font, const Script& script);
    Faces facesFor(const std::string& text, const TextStyle& style);
    void* font(const Face& face, int px, const Script& script, bool rtl);  // TTF_Font*, configured
    void* runFont(const Faces& faces, const Run& run, int px);
    // Runs in visual order, left to right.
    std::vector<Run> runs(const Faces& faces, const std::string& line, int px);
    bool layout(const std::string& text, const TextStyle& style, Layout& out);
    // Waits for the first lookups (see the constructor); every public call starts with it.
    void ready();

    bool ttfUp_ = false;
    std::map<std::tuple<std::string, std::string>, std::unique_ptr<Face>> faces_;  // (font, lang) -> face or null
    std::map<std::tuple<std::string, int, int>, void*> fonts_;                    // (file, index, px)
    BuiltinTextRasterizer fallback_;
    std::thread warm_;  // last: it uses the members above
};

}  // namespace eng
