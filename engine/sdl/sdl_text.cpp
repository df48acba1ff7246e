/*
 * Turns text and a style into wrapped lines, measurements and white premultiplied bitmaps, with
 * fontconfig finding the font files and SDL_ttf shaping and drawing. The language and characters
 * of a text give a chain of faces; layout() breaks the text into lines in style units, and runs()
 * splits a line into pieces of one face and direction, in visual order. Measuring reports that
 * layout, and rendering draws the same lines at the scaled pixel size. A warm-up thread fills
 * faces_ without a lock, so measuring, rendering and the queries first join it through ready().
 * When layout() fails, fallback_ answers instead.
 */
#include "sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace eng {

namespace {

// ---- UTF-8 and character classes -------------------------------------------------------

struct Cp {
    // The code point, then the bytes it came from, so that slices of the original string can be
    // cut at character boundaries.
    uint32_t c;
    size_t off, len;
};

// Does not reject malformed input: a stray byte, or a sequence cut off by the end of the string,
// becomes one entry holding the byte's own value. The entries therefore cover every byte in order,
// and offsets computed from them stay inside the string.
std::vector<Cp> decode(const std::string& s) {
    std::vector<Cp> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 110 means two bytes, 1110 three, 11110 four.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // Each following byte adds six bits. E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
        for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({c, i, len});
        i += len;
    }
    return out;
}

bool isArabic(uint32_t c) {
    // The two runs of Arabic digits are left out because numbers read left to right even inside
    // Arabic text; isStrongLtrOrNumber() claims them.
    return (c >= 0x0600 && c <= 0x06FF && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9)) ||
           (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}
bool isHebrew(uint32_t c) { return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F); }
bool isStrongRtl(uint32_t c) { return isArabic(c) || isHebrew(c); }
bool isHangul(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF);
}
bool isKana(uint32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool isHan(uint32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}
// Characters that may be broken around like words: ideographs, kana, CJK punctuation, full-width forms.
bool isCjkBreakable(uint32_t c) {
    // Hangul is not in this set, so Korean text wraps at its spaces, like Latin text.
    return isHan(c) || isKana(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}
// No line may start with these, nor end with the openers.
bool isCloser(uint32_t c) {
    // Besides closing punctuation this holds the small kana and the long vowel mark, which belong
    // to the syllable before them. The ASCII entries matter where they touch a CJK character,
    // since layout() asks about closers only there.
    static const uint32_t k[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF09, 0x300D, 0x300F, 0x3011,
                                 0x3009, 0x300B, 0x30FC, 0x2026, 0x30FB, 0xFF1A, 0xFF1B, 0x3063, 0x30C3, 0x3083,
                                 0x3085, 0x3087, 0x30E3, 0x30E5, 0x30E7, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049,
                                 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, '.', ',', '!', '?', ')', ':', ';'};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}
bool isOpener(uint32_t c) {
    return c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x3010 || c == 0x3008 || c == 0x300A || c == '(';
}
// No-break spaces are absent on purpose: whatever counts as a space here may end a line and is
// dropped at the break.
bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// The texts' no-break marks: no line ends on either side of the no-break spaces or the word joiner.
bool isGlue(uint32_t c) { return c == 0x00A0 || c == 0x202F || c == 0x2060; }
bool isCombining(uint32_t c) {
    // Includes the zero-width joiner and the variation selectors, which have to stay in the same
    // run as the character before them.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06ED) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}
// Left-to-right inside right-to-left text: letters of other scripts and all digits.
bool isStrongLtrOrNumber(uint32_t c) {
    // isalnum() is only asked about ASCII; larger code points would be outside the range it
    // accepts.
    if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
    if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) return true;
    if (isStrongRtl(c) || isCombining(c)) return false;
    // The multiplication and division signs sit among these letters but have no direction of their
    // own, so they stay neutral.
    if (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) return true;
    if (c >= 0x0370 && c <= 0x052F) return true;  // Greek, Cyrillic
    return isHan(c) || isKana(c) || isHangul(c);
}

// Makes language codes and family names comparable: "zh_TW" and "zh-tw" both give "zh-tw". It
// works byte by byte, so it is meant for ASCII names.
std::string lower(std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::replace(s.begin(), s.end(), '_', '-');
    return s;
}

std::vector<std::string> splitLines(const std::string& text) {
    // Starting with one line means empty text still gives one empty line, and "a\n" gives "a" and
    // an empty line. Carriage returns are dropped, so CRLF text splits the same way.
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == '\n')
            out.emplace_back();
        else if (ch != '\r')
            out.back() += ch;
    }
    return out;
}

// ---- fontconfig -------------------------------------------------------------------------

bool fontconfigUp() {
    // The static runs the start-up once, even with several threads asking, and a failure is
    // remembered as well as a success.
    static const bool up = [] {
        if (FcInit() != FcTrue) return false;
        // Frees the parsed configuration, which would otherwise count as leaked.
        std::atexit(FcFini);
        return true;
    }();
    return up;
}

bool familyMatches(FcPattern* font, const std::string& want) {
    FcChar8* fam = nullptr;
    // A font may list several family names, for instance one per language, so each is tried until
    // fontconfig has no more.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        if (lower(reinterpret_cast<const char*>(fam)) == lower(want)) return true;
    return false;
}

// The file and face of the best match for family covering lang. strictFamily: refuse a
// match of another family (fontconfig always answers something).
bool matchFont(const std::string& family, const std::string& lang, bool strictFamily, std::string& file,
               int& index) {
    FcPattern* pat = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch: they add the configuration's aliases and
    // fill in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!font) return false;
    bool ok = !strictFamily || familyMatches(font, family);
    FcLangSet* langs = nullptr;
    // A font for the same language in another territory is accepted; only a different language is
    // refused. A font with no language set passes this test.
    if (ok && FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch)
        ok = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.c_str())) != FcLangDifferentLang;
    FcChar8* path = nullptr;
    if (ok && FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) {
        // The path points into the pattern's own memory, so it is copied before the pattern is
        // destroyed below.
        file = reinterpret_cast<const char*>(path);
        // Stays 0 when the pattern carries no face index.
        index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
    } else {
        ok = false;
    }
    FcPatternDestroy(font);
    return ok;
}

constexpr SDL_Color kWhite{255, 255, 255, 255};

// Composite a white glyph surface onto a premultiplied white-on-transparent bitmap.
void blitWhite(SDL_Surface* surf, Bitmap& bmp, int x0, int y0) {
    // RGBA32 means the bytes lie as R, G, B, A in memory on either endianness, which is why alpha
    // is read at offset 3 below.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const int by = y0 + y;
        // Pixels outside the bitmap are skipped, so callers may place a glyph surface partly, or
        // wholly, off any edge.
        if (by < 0 || by >= bmp.height) continue;
        const auto* src = static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch;
        for (int x = 0; x < argb->w; ++x) {
            const int bx = x0 + x;
            if (bx < 0 || bx >= bmp.width) continue;
            const unsigned sa = src[x * 4 + 3];
            if (!sa) continue;
            uint8_t* d = bmp.at(bx, by);
            // Source-over on alpha, rounded: 128 over 128 gives 128 + (128 * 127 + 127) / 255 =
            // 192. Overlapping neighbours therefore blend instead of cutting each other off.
            const unsigned a = sa + (d[3] * (255 - sa) + 127) / 255;
            // Premultiplied white has all four channels equal to alpha, so this holds for any
            // channel order.
            d[0] = d[1] = d[2] = d[3] = static_cast<uint8_t>(std::min(255u, a));
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

}  // namespace

// ---- the rasterizer ---------------------------------------------------------------------

SdlTextRasterizer::SdlTextRasterizer() {
    // TTF_Init is reference counted; each rasterizer holds one reference.
    ttfUp_ = TTF_Init() == 0;
    // Loading fontconfig's configuration and caches and matching the first faces takes tens
    // of milliseconds: do it while the program makes its window, not in its first frame.
    warm_ = std::thread([this] {
        // ttfUp_ is set before the thread starts, so reading it here needs no lock.
        if (!ttfUp_) return;
        const TextStyle plain;
        facesFor("a", plain);
    });
}

// Must run before anything else touches faces_, which the warm-up thread writes. After the first
// join the thread is no longer joinable and the call costs almost nothing.
void SdlTextRasterizer::ready() {
    if (warm_.joinable()) warm_.join();
}

SdlTextRasterizer::~SdlTextRasterizer() {
    // Destroying a std::thread that is still joinable ends the program, and the thread uses
    // members that are about to go.
    ready();
    // Fonts must be closed before TTF_Quit. Entries can be null, because failed opens are cached
    // too.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
    fonts_.clear();
    if (ttfUp_) TTF_Quit();
}

// Picks the script that leads the face chain. Arabic-script languages, Hebrew, Japanese, Korean
// and Chinese are decided by the language alone; for others the text can override it.
SdlTextRasterizer::Script SdlTextRasterizer::scriptFor(const std::string& text, const TextStyle& style) const {
    const std::string lang = lower(style.language);
    const std::string primary = lang.substr(0, lang.find('-'));
    if (primary == "ar" || primary == "fa" || primary == "ur") return {"Arab", true, primary};
    if (primary == "he") return {"Hebr", true, "he"};
    if (primary == "ja") return {"Hira", false, "ja"};
    if (primary == "ko") return {"Hang", false, "ko"};
    if (primary == "zh") {
        // "zh_TW" arrives here as "zh-tw" and "zh-Hant" as "zh-hant", both traditional; plain "zh"
        // is simplified.
        const bool traditional = lang.find("hant") != std::string::npos || lang.find("-tw") != std::string::npos ||
                                 lang.find("-hk") != std::string::npos || lang.find("-mo") != std::string::npos;
        return {"Hani", false, traditional ? "zh-tw" : "zh-cn"};
    }
    // A Latin, Greek or Cyrillic face, unless the text itself is in another script (a
    // language menu lists each language in its own script).
    for (const Cp& cp : decode(text)) {
        // The first character in one of these scripts decides, and Latin letters before it do not
        // end the search: "Menu" followed by a Hebrew word still gives Hebrew.
        if (isStrongRtl(cp.c)) return isHebrew(cp.c) ? Script{"Hebr", true, "he"} : Script{"Arab", true, "ar"};
        if (isKana(cp.c) || isHan(cp.c)) return {"Hira", false, "ja"};
        if (isHangul(cp.c)) return {"Hang", false, "ko"};
    }
    if (primary == "el") return {"Grek", false, "el"};
    if (primary == "ru" || primary == "uk" || primary == "bg" || primary == "sr" || primary == "be")
        return {"Cyrl", false, primary};
    return {"Latn", false, "en"};
}

// Tries candidate families in order and caches the answer by lower-case name and language,
// including a null for "nothing found". The map owns each Face through a pointer and no entry is
// removed here, so the returned pointer stays valid as the map grows.
const SdlTextRasterizer::Face* SdlTextRasterizer::faceFor(const std::string& fontName, const Script& script) {
    const std::string key = lower(fontName);
    auto it = faces_.find({key, script.lang});
    if (it != faces_.end()) return it->second.get();

    const bool sans = key == "sans" || key == "system" || key == "sans-serif";
    // An empty font name means serif.
    const bool serif = key.empty() || key == "serif";
    // Real family names are strict, so that a substitute from fontconfig moves on to the next
    // candidate. Generic names cannot be strict: "serif" is answered with a font whose own family
    // name is different.
    std::vector<std::pair<std::string, bool>> candidates;  // family, strict
    if (!sans && !serif) candidates.push_back({fontName, true});
    const std::string& l = script.lang;
    if (l == "ja") {
        candidates.push_back({"Noto Sans CJK JP", true});
    } else if (l == "zh-cn") {
        candidates.push_back({"Noto Sans CJK SC", true});
    } else if (l == "zh-tw") {
        candidates.push_back({"Noto Sans CJK TC", true});
    } else if (l == "ko") {
        candidates.push_back({"Noto Sans CJK KR", true});
    } else if (std::strcmp(script.tag, "Arab") == 0) {
        candidates.push_back({sans ? "Noto Sans Arabic" : "Noto Naskh Arabic", true});
        candidates.push_back({sans ? "Noto Naskh Arabic" : "Noto Sans Arabic", true});
    } else if (sans) {
        candidates.push_back({"sans-serif", false});
    } else {
        candidates.push_back({"DejaVu Serif", true});
        candidates.push_back({"serif", false});
    }
    candidates.push_back({sans ? "sans-serif" : "serif", false});
    candidates.push_back({"", false});  // anything that covers the language

    std::unique_ptr<Face> face;
    if (fontconfigUp()) {
        for (const auto& [family, strict] : candidates) {
            std::string file;
            int index = 0;
            if (matchFont(family, l, strict, file, index)) {
                face = std::make_unique<Face>(Face{file, index});
                break;
            }
        }
    }
    auto& slot = faces_[{key, script.lang}];
    slot = std::move(face);
    return slot.get();
}

// Returns the shared font object for a face and pixel size, opened on first use. Direction and
// script are state on that object, so use it before the next call, which may hand out the same
// object set up differently.
void* SdlTextRasterizer::font(const Face& face, int px, const Script& script, bool rtl) {
    px = std::clamp(px, 1, 2048);
    auto key = std::make_tuple(face.file, face.index, px);
    auto it = fonts_.find(key);
    TTF_Font* f = nullptr;
    if (it != fonts_.end()) {
        f = static_cast<TTF_Font*>(it->second);
    } else {
        f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        // A failed open is stored as null and is not tried again for this size.
        fonts_[key] = f;
    }
    if (!f) return nullptr;
    // One font object serves runs of both directions and several scripts: set both per use.
    // Left-to-right pieces of right-to-left text (digits, Latin words) shape as Latin.
    TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, rtl || !script.rtl ? script.tag : "Latn");
    return f;
}

// Builds the fallback chain: the text's own script first, then the other scripts in fixed order.
// The chain is empty when no face was found, and runFont() must not be used then.
SdlTextRasterizer::Faces SdlTextRasterizer::facesFor(const std::string& text, const TextStyle& style) {
    Faces out;
    const Script primary = scriptFor(text, style);
    auto add = [&](const Script& sc) {
        const Face* f = faceFor(style.font, sc);
        if (!f) return;
        // Compares cached Face objects, not files: French text leads with the Latin face, so the
        // second add changes nothing, while two languages matched to one file stay as two entries.
        for (const Choice& c : out.chain)
            if (c.face == f) return;
        out.chain.push_back({f, sc});
    };
    add(primary);
    add({"Latn", false, "en"});
    add({"Hira", false, "ja"});
    add({"Hang", false, "ko"});
    add({"Arab", true, "ar"});
    add({"Hebr", true, "he"});
    // The language's direction, or for a language that does not set one, the direction of
    // the text's first letter.
    if (rightToLeft(style.language)) {
        out.rtl = true;
    } else {
        for (const Cp& cp : decode(text)) {
            if (isStrongRtl(cp.c)) {
                out.rtl = true;
                break;
            }
            // ASCII digits do not settle the direction: "12" before a Hebrew word gives right to
            // left, but "abc" before it gives left to right.
            if (isStrongLtrOrNumber(cp.c) && !(cp.c >= '0' && cp.c <= '9')) break;
        }
    }
    return out;
}

void* SdlTextRasterizer::runFont(const Faces& faces, const Run& run, int px) {
    const Choice& c = faces.chain[run.choice];
    return font(*c.face, px, c.script, run.rtl);
}

// Splits one line into runs of a single direction and face, in the order they stand on screen from
// left to right. Both measuring and drawing go through it, so they agree on the pieces.
std::vector<SdlTextRasterizer::Run> SdlTextRasterizer::runs(const Faces& faces, const std::string& line, int px) {
    const auto cps = decode(line);
    // Direction per character: strong letters keep theirs, digits read left to right, and
    // neutrals take their neighbours' direction when both agree, else the paragraph's.
    std::vector<int> dir(cps.size(), -1);  // 1 rtl, 0 ltr, -1 neutral
    for (size_t i = 0; i < cps.size(); ++i) {
        if (isStrongLtrOrNumber(cps[i].c)) dir[i] = 0;
        else if (isStrongRtl(cps[i].c)) dir[i] = 1;
        else if (isCombining(cps[i].c) && i > 0) dir[i] = dir[i - 1];
    }
    const int para = faces.rtl ? 1 : 0;
    // Neutrals are resolved into a copy, so the searches below see only real letters and digits,
    // not neighbours that were themselves just resolved.
    std::vector<int> resolved(dir);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (dir[i] != -1) continue;
        // The ends of the line count as the paragraph's direction. A space between two Latin words
        // is left to right even in a Hebrew paragraph; one between a Hebrew and a Latin word
        // follows the paragraph.
        int prev = para, next = para;
        for (size_t k = i; k-- > 0;)
            if (dir[k] != -1) {
                prev = dir[k];
                break;
            }
        for (size_t k = i + 1; k < cps.size(); ++k)
            if (dir[k] != -1) {
                next = dir[k];
                break;
            }
        resolved[i] = prev == next ? prev : para;
    }
    // A closing bracket goes the way its opening one went, so a pair stays a pair.
    std::vector<size_t> open;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t c = cps[i].c;
        if (c == '(' || c == '[' || c == '{') {
            open.push_back(i);
        } else if ((c == ')' || c == ']' || c == '}') && !open.empty()) {
            const uint32_t o = cps[open.back()].c;
            if ((o == '(' && c == ')') || (o == '[' && c == ']') || (o == '{' && c == '}')) {
                // In a left-to-right line, a bracketed Hebrew word between Hebrew and Latin text
                // would open right to left and close left to right; the closing one is turned to
                // match. A closer that does not fit the latest opener is left alone.
                resolved[i] = resolved[open.back()];
                open.pop_back();
            }
        }
    }
    // Face per character: the first in the chain that has the glyph; marks and spaces stay
    // with what precedes them.
    std::vector<size_t> choice(cps.size(), 0);
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t c = cps[i].c;
        if (i > 0 && (isCombining(c) || isSpace(c) || c < 0x20)) {
            choice[i] = choice[i - 1];
            continue;
        }
        for (size_t k = 0; k < faces.chain.size(); ++k) {
            // The direction passed here does not matter for the glyph test; runFont() sets the
            // right one before the font is used for text.
            auto* f = static_cast<TTF_Font*>(font(*faces.chain[k].face, px, faces.chain[k].script, false));
            if (f && TTF_GlyphIsProvided32(f, c)) {
                choice[i] = k;
                break;
            }
        }
    }
    std::vector<Run> out;
    for (size_t i = 0; i < cps.size(); ++i) {
        const bool rtl = resolved[i] == 1;
        // Neighbours that agree in direction and face share a run, so that ligatures, kerning and
        // joined Arabic letters are shaped together.
        if (out.empty() || out.back().rtl != rtl || out.back().choice != choice[i]) out.push_back({"", rtl, choice[i]});
        out.back().text.append(line, cps[i].off, cps[i].len);
    }
    // Visual order: a right-to-left paragraph reverses the whole line; then every stretch of
    // runs against the paragraph's direction is reversed, so that it reads in its own order
    // (a run of one needs nothing: each run is shaped in its own direction).
    if (faces.rtl) std::reverse(out.begin(), out.end());
    for (size_t i = 0; i < out.size();) {
        if (out[i].rtl == faces.rtl) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < out.size() && out[j].rtl != faces.rtl) ++j;
        // In a right-to-left line, logical runs R1 La Lb R2 became R2 Lb La R1 above; turning this
        // stretch back gives R2 La Lb R1, so the Latin part reads in order.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return out;
}

// Lists each character once, in text order, that no face in the chain can draw. Control characters
// and spaces are not reported, and without SDL_ttf the list is empty, which says nothing about
// coverage.
std::vector<uint32_t> SdlTextRasterizer::missingGlyphs(const std::string& text, const TextStyle& style) {
    std::vector<uint32_t> out;
    ready();
    if (!ttfUp_) return out;
    const Faces faces = facesFor(text, style);
    const int px = std::max(1, static_cast<int>(std::lround(std::max(style.size, 1.0))));
    for (const Cp& cp : decode(text)) {
        const uint32_t c = cp.c;
        if (c < 0x20 || isSpace(c) || std::find(out.begin(), out.end(), c) != out.end()) continue;
        bool found = false;
        for (const Choice& ch : faces.chain) {
            auto* f = static_cast<TTF_Font*>(font(*ch.face, px, ch.script, false));
            if (f && TTF_GlyphIsProvided32(f, c)) {
                found = true;
                break;
            }
        }
        if (!found) out.push_back(c);
    }
    return out;
}

// Text laid out with one measuring font: line breaks are decided in style units so measure
// and render always agree on them, whatever the scale.
bool SdlTextRasterizer::layout(const std::string& text, const TextStyle& style, Layout& out) {
    if (!ttfUp_) return false;
    out.faces = facesFor(text, style);
    if (out.faces.chain.empty()) return false;
    const double size = std::max(style.size, 0.0);
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    // Size 12.4 is measured at 12 pixels, so a unit is 12.4 / 12 and a width of 120 pixels counts
    // as 124. Size 0 makes all widths and heights 0.
    const double unit = size > 0 ? size / px : 0;  // style units per measuring pixel
    const Choice& first = out.faces.chain.front();
    auto* mf = static_cast<TTF_Font*>(font(*first.face, px, first.script, first.script.rtl));
    if (!mf) return false;
    // The first face sets the line spacing for all lines, even those drawn partly with other
    // faces.
    out.lineSkip = TTF_FontLineSkip(mf) * unit;

    // Measures whole strings, because kerning and joined letter shapes make a width differ from
    // the sum of its characters. A run that cannot be measured counts as nothing, just as render()
    // skips one it cannot draw.
    auto widthOf = [&](const std::string& s) -> double {
        if (s.empty()) return 0;
        int total = 0;
        for (const Run& r : runs(out.faces, s, px)) {
            int w = 0, h = 0;
            auto* f = static_cast<TTF_Font*>(runFont(out.faces, r, px));
            if (f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
        }
        return total * unit;
    };
    auto trimEnd = [](const std::string& s) {
        size_t e = s.size();
        for (;;) {
            if (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
            else if (e >= 3 && s.compare(e - 3, 3, "\xE3\x80\x80") == 0) e -= 3;  // ideographic space
            else break;
        }
        return s.substr(0, e);
    };
    // Keeps lines and widths the same length, index for index.
    auto push = [&](const std::string& s) {
        out.lines.push_back(s);
        out.widths.push_back(widthOf(s));
    };

    const bool wrap = style.wrapWidth > 0;
    for (const std::string& para : splitLines(text)) {
        if (!wrap) {
            // Unwrapped lines keep their leading and trailing spaces, and these count in the
            // width.
            push(para);
            continue;
        }
        const auto cps = decode(para);
        // Break opportunities: before a space, and around CJK characters.
        std::vector<size_t> breaks;  // index into cps where a line may end
        for (size_t k = 1; k < cps.size(); ++k) {
            const uint32_t a = cps[k - 1].c, b = cps[k].c;
            // Comes before the other tests so that a no-break mark also holds CJK characters
            // together.
            if (isGlue(a) || isGlue(b)) continue;
            // Only the first of several spaces is a break; the rest are skipped when the next line
            // starts.
            if (isSpace(b) && !isSpace(a)) breaks.push_back(k);
            else if (!isSpace(a) && !isSpace(b) && (isCjkBreakable(a) || isCjkBreakable(b)) && !isCloser(b) &&
                     !isOpener(a) && !isCombining(b))
                breaks.push_back(k);
        }
        // The end of the paragraph is the last break, so the list is ascending and there is always
        // one beyond a valid start.
        breaks.push_back(cps.size());
        auto offAt = [&](size_t k) { return k < cps.size() ? cps[k].off : para.size(); };
        auto piece = [&](size_t from, size_t to) { return para.substr(cps[from].off, offAt(to) - cps[from].off); };
        auto skipSpaces = [&](size_t k) {
            while (k < cps.size() && isSpace(cps[k].c)) ++k;
            return k;
        };

        // bi moves only forward over the whole paragraph. With characters 10 wide and a box of 50,
        // "ab cd ef" has breaks 2, 5 and 8: the one at 5 fits exactly, 8 is too wide, and the next
        // line starts at 6 and tries 8 again.
        size_t start = skipSpaces(0), bi = 0;
        bool any = false;
        while (start < cps.size()) {
            size_t best = 0;
            bool haveBest = false;
            for (; bi < breaks.size(); ++bi) {
                const size_t k = breaks[bi];
                if (k <= start) continue;
                // The small allowance keeps floating-point rounding from wrapping text in a box
                // exactly as wide as its measured width.
                if (widthOf(trimEnd(piece(start, k))) > style.wrapWidth + 1e-9) break;
                best = k;
                haveBest = true;
            }
            if (!haveBest) {
                // One word wider than the box: cut it between characters, at least one a line.
                const size_t end = bi < breaks.size() ? breaks[bi] : cps.size();
                // Taking at least one character guarantees progress even when the box is narrower
                // than any glyph.
                size_t fit = start + 1;
                while (fit < end && isCombining(cps[fit].c)) ++fit;
                for (size_t j = fit + 1; j <= end; ++j) {
                    // Skips cuts that would part a mark from its base.
                    if (j < end && isCombining(cps[j].c)) continue;
                    if (widthOf(piece(start, j)) > style.wrapWidth + 1e-9) break;
                    fit = j;
                }
                // With characters 10 wide and a box of 35, "abcdefg" gives "abc", "def" and "g":
                // the unused break stays current, so the remainder is tried as a whole first.
                best = fit;
            }
            push(trimEnd(piece(start, best)));
            any = true;
            start = skipSpaces(best);
        }
        // An empty or all-space paragraph still takes up one line of height.
        if (!any) push("");
    }
    out.width = 0;
    for (double w : out.widths) out.width = std::max(out.width, w);
    return true;
}

bool SdlTextRasterizer::hasFonts() {
    ready();
    // Asks for the default serif Latin face; its last candidate accepts any family that covers
    // English.
    return ttfUp_ && faceFor("", Script{"Latn", false, "en"}) != nullptr;
}

// Reports only the leading face, not the fallbacks single characters may use. A face other than
// the first in its file is written with its index, as in "name.ttc#2"; with no face the result is
// empty.
std::string SdlTextRasterizer::fontFileFor(const std::string& text, const TextStyle& style) {
    ready();
    const Face* f = faceFor(style.font, scriptFor(text, style));
    if (!f) return {};
    return f->index ? f->file + "#" + std::to_string(f->index) : f->file;
}

TextMetrics SdlTextRasterizer::measure(const std::string& text, const TextStyle& style) {
    ready();
    Layout lay;
    if (!layout(text, style, lay)) return fallback_.measure(text, style);
    TextMetrics m;
    m.lines = static_cast<int>(lay.lines.size());
    // The widest line, which can be less than wrapWidth; render() makes its bitmap the full
    // wrapWidth.
    m.width = lay.width;
    m.height = lay.lineSkip * m.lines;
    return m;
}

std::shared_ptr<Bitmap> SdlTextRasterizer::render(const std::string& text, const TextStyle& style, double scale) {
    ready();
    Layout lay;
    // Written as a negation so that a NaN scale is turned away along with zero and negative ones.
    if (!(scale > 0) || !layout(text, style, lay)) return fallback_.render(text, style, scale);
    const double boxW = style.wrapWidth > 0 ? style.wrapWidth : lay.width;
    const double boxH = lay.lineSkip * static_cast<double>(lay.lines.size());
    // The subtraction stops rounding noise from adding a pixel: 25.0000000004 gives 25, not 26.
    // Each side is at least one pixel, even for empty text.
    auto bmp = std::make_shared<Bitmap>(std::max(1, static_cast<int>(std::ceil(boxW * scale - 1e-6))),
                                        std::max(1, static_cast<int>(std::ceil(boxH * scale - 1e-6))));
    // Glyphs are drawn at their own rounded size, not stretched: size 12.4 at scale 2 is drawn at
    // 25 pixels. Line widths can therefore differ slightly from the layout's, so alignment below
    // uses the real surface widths.
    const int px = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    const Choice& first = lay.faces.chain.front();
    auto* pf = static_cast<TTF_Font*>(font(*first.face, px, first.script, first.script.rtl));
    const int ascent = pf ? TTF_FontAscent(pf) : 0;

    for (size_t i = 0; i < lay.lines.size(); ++i) {
        // Nothing to draw, but the line keeps its place because y is worked out from the index.
        if (lay.lines[i].empty()) continue;
        struct Piece {
            SDL_Surface* surf;
            int ascent;
        };
        // Surfaces are collected first because centring and right alignment need the total width
        // before the first one is placed. They are owned here until freed after drawing.
        std::vector<Piece> pieces;
        int lineW = 0;
        for (const Run& r : runs(lay.faces, lay.lines[i], px)) {
            auto* f = static_cast<TTF_Font*>(runFont(lay.faces, r, px));
            SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, r.text.c_str(), kWhite) : nullptr;
            if (!s) continue;
            pieces.push_back({s, TTF_FontAscent(f)});
            lineW += s->w;
        }
        // Negative when the drawn line is wider than the bitmap; centred and right-aligned text
        // then starts left of the edge and is clipped.
        const double slack = bmp->width - lineW;
        int x = style.align == Align::Center ? static_cast<int>(std::lround(slack / 2))
              : style.align == Align::Right  ? static_cast<int>(std::lround(slack))
                                             : 0;
        // Rounded from the index each time, so errors do not add up: a spacing of 14.4 puts lines
        // at 0, 14, 29 and 43.
        const int y = static_cast<int>(std::lround(static_cast<double>(i) * lay.lineSkip * scale));
        for (const Piece& p : pieces) {
            // Faces differ in ascent: sit every run on the first face's baseline.
            blitWhite(p.surf, *bmp, x, y + ascent - p.ascent);
            // runs() returns visual order, so pieces are set from left to right whatever their
            // direction.
            x += p.surf->w;
            SDL_FreeSurface(p.surf);
        }
    }
    return bmp;
}

}  // namespace eng
