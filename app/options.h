#pragma once
// The command line of the triptych program.
#include <cstdint>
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

// A value as messages echo it: quoted, and cut to its first 200 characters when longer.
std::string shown(const std::string& value);
// Empty when game one offers the code (the only game that takes its language from the command
// line, and only at the first start); otherwise the warning to show.
std::string languageWarning(const std::string& code);

// The interface language from locale variables, checked in the order given (LANGUAGE first,
// whose first entry counts, then LC_ALL, LC_MESSAGES, LANG); unset or empty ones are skipped.
// "fr_FR.UTF-8" -> "fr", "zh_CN" -> "zh-Hans", "zh_TW" -> "zh-Hant"; "C", "POSIX" or nothing
// usable -> "en".
std::string languageFromLocale(const std::vector<std::string>& values);
// The same from this process's environment.
std::string languageFromEnvironment();

}  // namespace app
