/*
 * Turns the argument list into an Options record and builds the texts that go with it: the help,
 * the refusals and the language warning. parseOptions walks the arguments once, hands device
 * values to parseDevice and language values to languageCode, and stops at the first bad one with a
 * message. The environment is no part of that walk: languageFromEnvironment reads it separately,
 * for a caller that finds languageGiven still false. Both routes to a language end in
 * languageCode, so an option and a locale variable are read by the same rules.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "shell/hud_room.h"
#include "shell/text.h"

namespace app {

namespace {

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char holding a UTF-8 byte can
    // be, hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool allAlpha(const std::string& s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    // The loop has nothing to object to in an empty string, so it is refused here.
    return !s.empty();
}

// "WxH" with digits on both sides, whatever their size.
bool looksLikeSize(const std::string& s) {
    const auto x = s.find_first_of("xX");
    // Only the first x is the separator; a second one fails the digit test below, so "640x480x2"
    // is no size.
    if (x == std::string::npos || x == 0 || x + 1 == s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

const std::string& sideRange() {
    static const std::string r = "each side " + std::to_string(eng::DeviceProfile::kMinSide) + " to " +
                                 std::to_string(eng::DeviceProfile::kMaxSide) + " pixels";
    return r;
}

// The HUD's room, a band a line under the help's column of descriptions.
std::string indentedRange() {
    std::string r = shell::hudRangeText();
    // The search resumes after the ";\n" just written. The padding that follows holds no
    // semicolon, so no replacement is found twice.
    for (size_t at = 0; (at = r.find("; ", at)) != std::string::npos; at += 2) r.replace(at, 2, ";\n                      ");
    return r;
}

// Why a WxH name that parsed is refused: the HUD would not be wholly on the screen; "" when it is.
std::string sizeRefusal(const eng::DeviceProfile& d, const std::string& name) {
    // The three named profiles skip the measurement; only a size typed by the user is held to the
    // HUD's room.
    if (name == "desktop" || name == "phone" || name == "tablet") return "";
    if (shell::hudFits(d.pixelWidth, d.pixelHeight)) return "";
    return ": too small for the HUD, which needs " + shell::hudRangeText();
}

// False with why when s is not a whole number from 0 that fits in 64 bits.
bool parseSeed(const std::string& s, uint64_t& out, std::string& why) {
    // Signs, blanks and decimal points are refused here too, which leaves c - '0' below between 0
    // and 9.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) {
        why = "not a whole number";
        return false;
    }
    constexpr uint64_t kMax = UINT64_MAX;
    uint64_t v = 0;
    for (char c : s) {
        const auto d = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With v at
        // 1844674407370955161 a last digit 5 passes, as (kMax - 5) / 10 is that same v, while a 6
        // gives a limit one lower and is refused.
        if (v > (kMax - d) / 10) {
            why = "too large (at most " + std::to_string(kMax) + ")";
            return false;
        }
        v = v * 10 + d;
    }
    out = v;
    return true;
}

}  // namespace

bool parseDevice(const std::string& v, eng::DeviceProfile& out, std::string& error) {
    // Filled apart from out, so that neither refusal below leaves a half-accepted device behind.
    eng::DeviceProfile d;
    if (!eng::DeviceProfile::byName(v, d)) {
        // The message depends on how far the value got: not shaped like a size, then shaped like
        // one but misspelt, then out of range. "800X600" gets the spelling message. Indexing after
        // the 'x' holds because looksLikeSize has passed and no capital X is present, so a
        // lowercase one exists with a digit after it.
        error = "--device " + shown(v) +
                (!looksLikeSize(v) ? ": unknown device (desktop, phone, tablet or WxH, " + sideRange() + ")"
                 : v.find('X') != std::string::npos || v[0] == '0' || v[v.find('x') + 1] == '0'
                     ? ": write the size as WxH with a lowercase x and no leading zeros"
                     : ": out of range, " + sideRange());
        return false;
    }
    if (const std::string why = sizeRefusal(d, v); !why.empty()) {
        error = "--device " + shown(v) + why;
        return false;
    }
    out = d;
    return true;
}

std::string shown(const std::string& value) {
    constexpr size_t kMax = 200;
    if (value.size() <= kMax) return "\"" + value + "\"";
    // The limit counts bytes, so it may fall inside a character. Stepping back over continuation
    // bytes (10xxxxxx) drops such a character whole: a two-byte one starting at index 199 moves
    // the cut from 200 to 199.
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return "\"" + value.substr(0, cut) + "\"... (" + std::to_string(value.size()) + " bytes)";
}

std::string gameOneLanguages() {
    std::string out;
    for (const std::string& code : shell::supportedLanguages("wx"))
        if (!code.empty()) out += (out.empty() ? "" : ", ") + code;
    return out;
}

std::string languageWarning(const std::string& code, const std::string& written) {
    // Empty entries never match, so an empty code gets the warning.
    for (const std::string& c : shell::supportedLanguages("wx"))
        if (!c.empty() && c == code) return "";
    return "--language " + shown(written) + ": game one does not offer it, so it starts in English; its codes are " +
           gameOneLanguages() + " (games two and three always start in English)";
}

std::optional<std::string> languageCode(const std::string& name) {
    // Cuts the encoding and modifier, so "fr_FR.UTF-8" becomes "fr_FR". Without either mark the
    // whole name stays.
    const std::string v = name.substr(0, name.find_first_of(".@"));
    // An empty string is an answer here, distinct from nullopt: parseOptions reads it as "en", and
    // languageFromLocale treats it as not offered. The test is case-sensitive, so "c" falls
    // through and names no language.
    if (v == "C" || v == "POSIX") return std::string();
    const auto sep = v.find_first_of("_-");
    const std::string lang = lower(v.substr(0, sep));
    if (lang.size() < 2 || lang.size() > 3 || !allAlpha(lang)) return std::nullopt;
    if (lang != "zh") return lang;
    // Chinese is told by its script; a region stands for the script it writes.
    const std::string rest = sep == std::string::npos ? "" : lower(v.substr(sep + 1));
    // The script is matched as a prefix, so "zh-Hant-HK", whose rest is "hant-hk", is still
    // zh_Hant. The regions must match in full, and whatever is not listed here ends up as zh_Hans.
    if (rest == "tw" || rest == "hk" || rest == "mo" || rest.rfind("hant", 0) == 0) return std::string("zh_Hant");
    return std::string("zh_Hans");
}

// Works by position: values[0] is a colon-separated list and the rest are single locale names in
// order of precedence.
std::string languageFromLocale(const std::vector<std::string>& values, const std::vector<std::string>& offered) {
    const auto isOffered = [&](const std::string& code) {
        return !code.empty() && std::find(offered.begin(), offered.end(), code) != offered.end();
    };
    // LANGUAGE's entries in order, each one that is offered winning...
    if (!values.empty()) {
        const std::string& list = values[0];
        // The bound is <= so that at can rest on the end once: "de:fr" gives entries at 0 and 3,
        // then at becomes 6 and the loop ends. An empty entry yields no code and is passed over.
        for (size_t at = 0; at <= list.size();) {
            const size_t end = std::min(list.find(':', at), list.size());
            const auto code = languageCode(list.substr(at, end - at));
            if (code && isOffered(*code)) return *code;
            at = end + 1;
        }
    }
    // ...then the locale, whose first variable set decides.
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i].empty()) continue;
        const auto code = languageCode(values[i]);
        // Returns on the first variable that is set, even when its language is not offered:
        // LC_ALL=C with LANG=fr_FR gives "en", not "fr".
        return code && isOffered(*code) ? *code : "en";
    }
    return "en";
}

std::string languageFromEnvironment() {
    std::vector<std::string> values;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // An unset variable still takes its place as "", because languageFromLocale tells the
        // variables apart by index.
        values.emplace_back(v ? v : "");
    }
    return languageFromLocale(values, shell::supportedLanguages("wx"));
}

// The limits and codes come from the same functions the refusals use, so the help and the error
// messages cannot disagree.
std::string usage() {
    return "Usage: triptych [options]\n"
           "  --headless          run without a window\n"
           "  --script FILE       run the steps in FILE headless (- reads them from standard\n"
           "                      input); exit 0 when all pass\n"
           "  --documents DIR     folder for saved files, made if missing; it must be writable\n"
           "                      (default: $XDG_DATA_HOME/triptych; headless: in memory)\n"
           "  --assets DIR        asset root (default: assets)\n"
           "  --device NAME       desktop, phone, tablet or WxH (a lowercase x, no leading zeros),\n"
           "                      " + sideRange() + ", with room for the HUD:\n"
           "                      " + indentedRange() + "\n"
           "                      (default: desktop)\n"
           "  --language CODE     game one's language at the first start: " + gameOneLanguages() + "\n"
           "                      (fr_FR, FR and fr-FR read as fr, zh_CN as zh_Hans; default: from\n"
           "                      the locale; a saved language is kept)\n"
           "  --seed N            random seed (default: 1)\n"
           "  --show-hotspots     outline every object that takes touches, with its name\n"
           "                      (H toggles it in the window; the script step: hotspots on|off)\n"
           "  --test-scene        show the engine's test scene instead of the games\n"
           "  --help              show this help\n"
           "  --version           show the version\n";
}

// Writes into out as it goes, so after a failure out holds the options read so far and is not to
// be used. A repeated option overwrites the earlier value, except --script, which is refused.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--documents=a=b" has the value "a=b". Single-dash
        // arguments are not split: "-h=1" is an unknown option.
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Takes the inline value or else the next argument, moving i past it whatever it looks
        // like: "--assets --headless" names a folder called "--headless". An empty value, as in
        // "--assets=", is refused.
        auto value = [&](std::string& v) {
            if (inlineValue) {
                v = *inlineValue;
            } else if (i + 1 < args.size()) {
                v = args[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            if (v.empty()) {
                error = arg + " needs a non-empty value";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            if (!flag(out.headless)) return false;
        } else if (arg == "--help" || arg == "-h") {
            if (!flag(out.help)) return false;
        } else if (arg == "--version") {
            if (!flag(out.version)) return false;
        } else if (arg == "--show-hotspots") {
            if (!flag(out.showHotspots)) return false;
        } else if (arg == "--test-scene") {
            if (!flag(out.testScene)) return false;
        } else if (arg == "--documents") {
            if (!value(out.documents)) return false;
        } else if (arg == "--assets") {
            if (!value(out.assets)) return false;
        } else if (arg == "--device") {
            if (!value(v)) return false;
            if (!parseDevice(v, out.device, error)) return false;
            out.deviceName = v;
        } else if (arg == "--language") {
            if (!value(v)) return false;
            if (v.size() > 16 || v.find_first_of(" \t/\\") != std::string::npos) {
                error = "--language " + shown(v) + ": not a language code";
                return false;
            }
            // Written as a locale or a tag, it is the same language: "fr_FR", "FR", "fr-FR".
            const auto code = languageCode(v);
            // Three outcomes: "fr-FR" becomes "fr", "C" becomes "en", and a word that names no
            // language, such as "english", stays as written for languageWarning to report later.
            out.language = code && !code->empty() ? *code : code ? "en" : v;
            out.languageWritten = v;
            out.languageGiven = true;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            std::string why;
            if (!parseSeed(v, out.seed, why)) {
                error = "--seed " + shown(v) + ": " + why;
                return false;
            }
        } else if (arg == "--script") {
            // A non-empty script can serve as the mark of an earlier --script because value()
            // refuses empty ones.
            if (!out.script.empty()) {
                error = "--script given twice: one run takes one script";
                return false;
            }
            if (!value(out.script)) return false;
            out.headless = true;
        } else {
            // Quotes args[i] rather than arg, which has lost its "=value" part by now.
            error = "unknown option " + shown(args[i]);
            return false;
        }
    }
    return true;
}

}  // namespace app
