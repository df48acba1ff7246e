#pragma once
// The command line of the triptych program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/device.h"

namespace app {

struct Options {
    bool headless = false;
    std::string documents;        // empty: the default folder (window) or in memory (headless)
    std::string assets = "assets";
    std::string deviceName = "desktop";
    eng::DeviceProfile device = eng::DeviceProfile::desktop();
    std::string language;         // filled from the environment unless given
    bool languageGiven = false;   // by --language
    std::string languageWritten;  // --language's value as written
    uint64_t seed = 1;
    std::string script;           // implies headless
    bool testScene = false;       // the engine's test scene instead of the game shell
    bool showHotspots = false;    // outline what takes touches (a tester's aid)
    bool help = false;
    bool version = false;
};

// args excludes the program name. False with a message when an option is unknown, lacks its
// value or has a bad one. The language is left empty when not given.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

std::string usage();

// A --device value: a profile's name, or a WxH size the HUD fits on. False with the message when
// refused (out is then left as it was).
bool parseDevice(const std::string& value, eng::DeviceProfile& out, std::string& error);

// A value as messages echo it: quoted, and cut to its first 200 characters when longer.
std::string shown(const std::string& value);
// Empty when game one offers the code (the only game that takes its language from the command
// line, and only at the first start); otherwise the warning to show, quoting it as written.
std::string languageWarning(const std::string& code, const std::string& written);

// One locale or language name ("fr_FR.UTF-8", "fr-FR", "FR", "zh_CN", "zh-Hans") as the games'
// code ("fr", "zh_Hans"): zh with CN, SG, Hans or nothing is "zh_Hans", with TW, HK, MO or Hant
// "zh_Hant". "" for the C locale; nothing when it names no language.
std::optional<std::string> languageCode(const std::string& name);
// Game one's language from the locale variables LANGUAGE, LC_ALL, LC_MESSAGES, LANG (in that
// order; unset ones empty): the first entry of the LANGUAGE list that is offered, else the
// language of the first locale variable set when offered, else "en".
std::string languageFromLocale(const std::vector<std::string>& values, const std::vector<std::string>& offered);
// The same from this process's environment.
std::string languageFromEnvironment();

}  // namespace app
