/*
 * Reads a test script, one step to a line, and plays it against a running engine. runScriptFile
 * loads the text, parseScript turns all of it into steps, and only then does ScriptRunner::runAll
 * play them, so a misspelt last line stops the script before its first step. Touches, time and
 * screenshots go to the harness; questions about the scene and the game shell go to the
 * ScriptHost. A failure travels back as a text in why or error and ends as one line carrying the
 * script's line number.
 */
#include "app/script.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string_view>

#include "core/display.h"
#include "core/hotspots.h"

namespace app {

namespace {

// '\r' counts as a blank so that scripts with Windows line ends parse the same. '\n' is absent
// because lines arrive already split.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A word and its half-open range [begin, end) in the line. The offsets let parseStep go back to
// the line for arguments whose inner spacing matters.
struct Token {
    std::string text;
    size_t begin, end;
};

std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        // Blanks at the end of the line would otherwise add an empty token, which would count as
        // an argument.
        if (i >= line.size()) break;
        const size_t b = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        out.push_back({line.substr(b, i - b), b, i});
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// TEXT / VALUE arguments: surrounding quotes are dropped, "\n" is a line break.
std::string textArgument(std::string s) {
    // The size test keeps a lone quote from serving as both ends. As trimming comes first, quotes
    // are the way to give a text outer blanks.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // This is the only escape; a backslash before another character is kept as written.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Accepts s only when strtod consumed all of it, so "12px" fails. The finite test refuses "inf",
// "nan" and overflowing values such as "1e999". out may be changed even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Judges the value, not the spelling: "3.0" and "1e2" are whole numbers too.
bool parseWhole(const std::string& s, double& out) { return parseNumber(s, out) && out == std::floor(out); }

struct Grammar {
    StepKind kind;
    const char* usage;  // the arguments, as shown in messages
};

// The keys are complete verbs, with one space in the two-word ones, as parseStep joins them. A new
// step needs a row here, a case in parseStep's switch and one in ScriptRunner::run.
const std::map<std::string, Grammar>& grammar() {
    static const std::map<std::string, Grammar> g = {
        {"wait", {StepKind::Wait, "MS"}},
        {"settle", {StepKind::Settle, "[MS]"}},
        {"tap", {StepKind::Tap, "X Y"}},
        {"tapname", {StepKind::TapName, "NAME"}},
        {"drag", {StepKind::Drag, "X1 Y1 X2 Y2 [MS]"}},
        {"hud", {StepKind::Hud, "BUTTON"}},
        {"select", {StepKind::Select, "ROW"}},
        {"shot", {StepKind::Shot, "FILE"}},
        {"print", {StepKind::Print, "scene|busy|state|satchel|banner|hotspots"}},
        {"expect scene", {StepKind::ExpectScene, "NAME"}},
        {"expect busy", {StepKind::ExpectBusy, "N"}},
        {"expect slot", {StepKind::ExpectSlot, "N VALUE"}},
        {"expect setting", {StepKind::ExpectSetting, "N VALUE"}},
        {"expect has", {StepKind::ExpectHas, "ROW"}},
        {"expect lacks", {StepKind::ExpectLacks, "ROW"}},
        {"expect hint", {StepKind::ExpectHint, "ROW open|retired"}},
        {"expect banner", {StepKind::ExpectBanner, "TEXT"}},
        {"expect name", {StepKind::ExpectName, "NAME"}},
        {"expect text", {StepKind::ExpectText, "NAME TEXT"}},
        {"hotspots", {StepKind::Hotspots, "on|off"}},
    };
    return g;
}

}  // namespace

// Has three results: true with a step, true with out empty for a blank line or a comment, and
// false with a message.
bool parseStep(const std::string& line, int lineNo, std::optional<ScriptStep>& out, std::string& error) {
    out.reset();
    const std::vector<Token> tok = tokenize(line);
    // '#' starts a comment only at the start of the line's first word; further on it is part of an
    // argument.
    if (tok.empty() || tok[0].text[0] == '#') return true;

    size_t first = 1;  // index of the first argument token
    std::string verb = tok[0].text;
    if (verb == "expect") {
        if (tok.size() < 2) {
            error = "expect: what? (scene, busy, slot, setting, has, lacks, hint, banner, name, text)";
            return false;
        }
        // Joined with a single space whatever the line has between the two words, to match the
        // grammar's keys.
        verb += " " + tok[1].text;
        first = 2;
    }
    const auto it = grammar().find(verb);
    if (it == grammar().end()) {
        error = "unknown step \"" + verb + "\"";
        return false;
    }
    ScriptStep step;
    step.line = lineNo;
    step.kind = it->second.kind;
    step.verb = verb;
    const std::vector<Token> args(tok.begin() + static_cast<long>(first), tok.end());
    // Returns false so that a check can report and leave in one statement. The usage text is added
    // to each complaint.
    const auto bad = [&](const std::string& why) {
        error = verb + ": " + why + " (usage: " + verb + " " + it->second.usage + ")";
        return false;
    };
    // Everything after the first n arguments, as written.
    const auto restAfter = [&](size_t n) {
        // With no such argument the slice starts at the line's end and is empty, which substr
        // allows. So "expect banner" alone expects an empty banner.
        const size_t from = n < args.size() ? args[n].begin : line.size();
        return textArgument(trim(line.substr(from)));
    };
    const auto count = [&](size_t lo, size_t hi) {
        if (args.size() < lo) return bad("missing argument");
        // Names the first surplus argument, which is the one at index hi.
        if (args.size() > hi) return bad("unexpected \"" + args[hi].text + "\"");
        return true;
    };
    // Appends to step.numbers, so the order of the calls fixes the indices that run reads. args[i]
    // is not checked here: the caller must have tested the number of arguments first.
    const auto number = [&](size_t i, const char* what, bool whole, double min, double max = HUGE_VAL) {
        double v = 0;
        if (!(whole ? parseWhole(args[i].text, v) : parseNumber(args[i].text, v)))
            return bad(std::string(what) + " must be a " + (whole ? "whole " : "") + "number, not \"" +
                       args[i].text + "\"");
        // The casts to int are reached only with finite bounds. A finite v is never below
        // -HUGE_VAL nor above HUGE_VAL, so an infinity is never converted.
        if (v < min) return bad(std::string(what) + " must be at least " + std::to_string(static_cast<int>(min)));
        if (v > max) return bad(std::string(what) + " must be at most " + std::to_string(static_cast<int>(max)));
        step.numbers.push_back(v);
        return true;
    };
    // Virtual time, which a run spends at full speed.
    const auto duration = [&](size_t i, double min) { return number(i, "MS", false, min, kMaxStepMs); };
    constexpr double kAny = -HUGE_VAL;

    switch (step.kind) {
        case StepKind::Wait:
            if (!count(1, 1) || !duration(0, 0)) return false;
            break;
        case StepKind::Settle:
            // The time may be left out, but when given it must be at least 1, while "wait 0" is
            // accepted.
            if (!count(0, 1)) return false;
            if (args.empty())
                step.numbers.push_back(kDefaultSettleMs);
            else if (!duration(0, 1))
                return false;
            break;
        case StepKind::Tap:
            if (!count(2, 2) || !number(0, "X", false, kAny) || !number(1, "Y", false, kAny)) return false;
            break;
        case StepKind::Drag:
            if (!count(4, 5)) return false;
            for (size_t i = 0; i < 4; ++i)
                if (!number(i, i % 2 ? "Y" : "X", false, kAny)) return false;
            if (args.size() == 5) {
                if (!duration(4, 1)) return false;
            } else {
                // With or without the optional time, numbers ends up with five entries; run reads
                // n[4] without looking.
                step.numbers.push_back(kDefaultDragMs);
            }
            break;
        case StepKind::TapName:
        case StepKind::Hud:
        case StepKind::Select:
        case StepKind::ExpectScene:
        case StepKind::ExpectHas:
        case StepKind::ExpectLacks:
        case StepKind::ExpectName:
            if (!count(1, 1)) return false;
            step.name = args[0].text;
            break;
        case StepKind::Shot:
            // Takes the rest of the line, so a file name may contain spaces, with or without
            // quotes around it.
            step.name = restAfter(0);
            if (step.name.empty()) return bad("missing argument");
            break;
        case StepKind::Print:
            if (!count(1, 1)) return false;
            step.name = args[0].text;
            // Checked here so that a wrong word is found before anything runs. The list must match
            // the branches of the Print case in run, where an unlisted word would be reported as a
            // missing shell.
            if (step.name != "scene" && step.name != "busy" && step.name != "state" && step.name != "satchel" &&
                step.name != "banner" && step.name != "hotspots")
                return bad("cannot print \"" + step.name + "\"");
            break;
        case StepKind::ExpectBusy:
            if (!count(1, 1) || !number(0, "N", true, 0)) return false;
            break;
        case StepKind::ExpectSlot:
        case StepKind::ExpectSetting:
            // Has no upper limit, since the value may be several words. To expect an empty value,
            // write it as "": the quotes count as an argument and are then dropped.
            if (args.size() < 2) return bad("missing argument");
            if (!number(0, "N", true, 1)) return false;
            step.text = restAfter(1);
            break;
        case StepKind::ExpectHint:
            if (!count(2, 2)) return false;
            step.name = args[0].text;
            step.text = args[1].text;
            if (step.text != "open" && step.text != "retired")
                return bad("state must be open or retired, not \"" + step.text + "\"");
            break;
        case StepKind::ExpectBanner:
            step.text = restAfter(0);
            break;
        case StepKind::ExpectText:
            // Only the object's name is required; with nothing after it, the step expects the
            // object to show an empty text.
            if (args.empty()) return bad("missing argument");
            step.name = args[0].text;
            step.text = restAfter(1);
            break;
        case StepKind::Hotspots:
            if (!count(1, 1)) return false;
            step.name = args[0].text;
            if (step.name != "on" && step.name != "off") return bad("on or off, not \"" + step.name + "\"");
            break;
    }
    // Handed over only once each check has passed, so out is still empty after a failure.
    out = std::move(step);
    return true;
}

bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, ScriptError& error) {
    steps.clear();
    // Editors may start a UTF-8 file with a byte-order mark; it is no part of the first step.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // compare stops at the text's end, so a script shorter than the mark simply differs from it
    // and is read whole.
    std::istringstream in(text.compare(0, kBom.size(), kBom) == 0 ? text.substr(kBom.size()) : text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so that the number in a message is the one an editor
        // shows.
        ++lineNo;
        std::optional<ScriptStep> step;
        std::string why;
        if (!parseStep(line, lineNo, step, why)) {
            error = {lineNo, why};
            return false;
        }
        if (step) steps.push_back(std::move(*step));
    }
    return true;
}

// ---- host defaults: no shell ----------------------------------------------------------------

bool ScriptHost::dropsTouches(std::string&) { return false; }
// False with an empty reason is the sign for "there is no shell", which shellAnswer puts into
// words. An override that fails for another cause has to fill why, or its failure will be reported
// as a missing shell.
bool ScriptHost::slot(int, std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::setting(int, std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::hasItem(const std::string&, bool&, std::string& why) { return why.clear(), false; }
bool ScriptHost::hintState(const std::string&, std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::banner(std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::pressHud(const std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::selectItem(const std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::describeState(std::string&, std::string& why) { return why.clear(), false; }
bool ScriptHost::describeSatchel(std::string&, std::string& why) { return why.clear(), false; }

// ---- runner ---------------------------------------------------------------------------------

namespace {

// Shown in messages with its line breaks visible.
std::string quoted(const std::string& s) {
    // Only line breaks are made visible; quotes inside the text are left as they are.
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

// Passes ok through and completes the reason of a failed shell call. An empty why becomes, for
// example, "no shell: expect slot needs the game shell", and the bare kNoHud text gains the step
// that needed the HUD. Any other reason stays as the host gave it.
bool ScriptRunner::shellAnswer(bool ok, const ScriptStep& step, std::string& why) const {
    if (!ok && why.empty()) why = "no shell: " + step.verb + " needs the game shell";
    if (!ok && why == kNoHud) why = std::string(kNoHud) + ": " + step.verb + " needs the HUD";
    return ok;
}

bool ScriptRunner::run(const ScriptStep& step, std::string& why) {
    // A reason left from an earlier step would hide the empty one that shellAnswer looks for.
    why.clear();
    // Indexed below without checks: parseStep has stored as many numbers as each kind reads, and a
    // step made by other means must do the same.
    const auto& n = step.numbers;
    // A touch the game would drop fails its step rather than pass with nothing done.
    if ((step.kind == StepKind::Tap || step.kind == StepKind::TapName || step.kind == StepKind::Drag ||
         step.kind == StepKind::Hud || step.kind == StepKind::Select) &&
        host_.dropsTouches(why))
        return false;
    switch (step.kind) {
        case StepKind::Wait:
            harness_.wait(n[0]);
            return true;
        case StepKind::Settle: {
            // Measured on the engine's own clock, which the steps below move forward, not on real
            // time.
            const double until = harness_.engine().now() + n[0];
            // The frame after a touch may still act on it (a handler's next-frame retry).
            harness_.step();
            for (;;) {
                const int b = host_.busy();
                // An idle busy count is not enough: the effect and any movement must be over in
                // the same frame too.
                const bool sheet = host_.effectShowing();
                std::string what;
                const bool moves = host_.moving(what);
                // Asked before the deadline, so a game that comes to rest on the last permitted
                // frame passes. Even "settle 1" gets one frame and one look.
                if (b == 0 && !sheet && !moves) return true;
                if (harness_.engine().now() >= until) {
                    std::ostringstream msg;
                    // Several causes may hold at once; the message names one, with the busy count
                    // first, then the effect, then the moving object.
                    if (b != 0)
                        msg << "still busy (" << b << ") after " << n[0] << " ms";
                    else if (sheet)
                        msg << "the scene change's effect still shows after " << n[0] << " ms";
                    else
                        msg << what << " still moves after " << n[0] << " ms";
                    why = msg.str();
                    return false;
                }
                harness_.step();
            }
        }
        case StepKind::Tap:
            if (harness_.tapDesign(n[0], n[1])) return true;
            why = harness_.error();
            return false;
        case StepKind::TapName:
            if (harness_.tapName(step.name, eng::Harness::MustTake::Yes)) return true;
            why = harness_.error();
            return false;
        case StepKind::Drag:
            if (harness_.dragDesign(n[0], n[1], n[2], n[3], n[4])) return true;
            why = harness_.error();
            return false;
        case StepKind::Hud:
            return shellAnswer(host_.pressHud(step.name, why), step, why);
        case StepKind::Select:
            return shellAnswer(host_.selectItem(step.name, why), step, why);
        case StepKind::Shot:
            if (harness_.screenshot(step.name)) return true;
            why = harness_.error();
            return false;
        case StepKind::ExpectScene: {
            const std::string scene = host_.sceneName();
            if (scene == step.name) return true;
            why = "scene is \"" + scene + "\", expected \"" + step.name + "\"";
            return false;
        }
        case StepKind::ExpectBusy: {
            const int b = host_.busy();
            if (b == static_cast<int>(n[0])) return true;
            why = "busy is " + std::to_string(b) + ", expected " + std::to_string(static_cast<int>(n[0]));
            return false;
        }
        case StepKind::ExpectSlot:
        case StepKind::ExpectSetting: {
            const bool isSlot = step.kind == StepKind::ExpectSlot;
            const int index = static_cast<int>(n[0]);
            std::string value;
            const bool ok = isSlot ? host_.slot(index, value, why) : host_.setting(index, value, why);
            // An unanswered question fails with the host's reason before any comparison; otherwise
            // the empty value would be reported as the slot's content, or even match an expected
            // empty text.
            if (!shellAnswer(ok, step, why)) return false;
            if (value == step.text) return true;
            why = std::string(isSlot ? "slot " : "setting ") + std::to_string(index) + " is " + quoted(value) +
                  ", expected " + quoted(step.text);
            return false;
        }
        case StepKind::ExpectHas:
        case StepKind::ExpectLacks: {
            bool has = false;
            // A failed question fails both kinds, so "expect lacks" cannot pass merely because
            // there is no satchel to ask about.
            if (!shellAnswer(host_.hasItem(step.name, has, why), step, why)) return false;
            const bool want = step.kind == StepKind::ExpectHas;
            if (has == want) return true;
            why = "the satchel " + std::string(has ? "holds " : "lacks ") + step.name;
            return false;
        }
        case StepKind::ExpectHint: {
            std::string state;
            if (!shellAnswer(host_.hintState(step.name, state, why), step, why)) return false;
            if (state == step.text) return true;
            why = "hint " + step.name + " is " + state + ", expected " + step.text;
            return false;
        }
        case StepKind::ExpectBanner: {
            std::string text;
            if (!shellAnswer(host_.banner(text, why), step, why)) return false;
            if (text == step.text) return true;
            why = "banner shows " + quoted(text) + ", expected " + quoted(step.text);
            return false;
        }
        case StepKind::ExpectName: {
            eng::Vec2 c;
            // The centre itself is not used; the step only asks whether the harness can give one
            // for that name.
            if (harness_.centreOf(step.name, c)) return true;
            why = harness_.error();
            return false;
        }
        case StepKind::ExpectText: {
            // Looks on the stage directly instead of asking the host, so this step also works
            // without the game shell.
            eng::DisplayObject* obj = harness_.engine().stage().find(step.name);
            if (!obj) {
                why = "no object named \"" + step.name + "\" on stage";
                return false;
            }
            // Must come before the static_cast below, which checks nothing itself.
            if (obj->kind() != eng::Kind::Text) {
                why = "\"" + step.name + "\" is not a text object";
                return false;
            }
            const std::string& shown = static_cast<eng::Text*>(obj)->text();
            if (shown == step.text) return true;
            why = "\"" + step.name + "\" shows " + quoted(shown) + ", expected " + quoted(step.text);
            return false;
        }
        case StepKind::Print: {
            std::string text;
            if (step.name == "scene") {
                text = host_.sceneName();
            } else if (step.name == "hotspots") {
                text = describeHotspots();
            } else if (step.name == "busy") {
                text = std::to_string(host_.busy());
            } else {
                // The other three words need the shell and can fail, unlike the scene, the busy
                // count and the hotspots above.
                bool ok = false;
                if (step.name == "state") ok = host_.describeState(text, why);
                if (step.name == "satchel") ok = host_.describeSatchel(text, why);
                if (step.name == "banner") ok = host_.banner(text, why);
                if (!ok) {
                    // shellAnswer does not serve here: the verb is just "print", and the message
                    // should say which thing was asked for.
                    if (why.empty()) why = "no shell: print " + step.name + " needs the game shell";
                    if (why == kNoHud) why = std::string(kNoHud) + ": print " + step.name + " needs the HUD";
                    return false;
                }
            }
            out_ << step.name << ": " << text << '\n';
            return true;
        }
        case StepKind::Hotspots:
            harness_.setShowHotspots(step.name == "on");
            return true;
    }
    // Each case above returns, so this is reached only by a kind that has no case.
    why = "step not handled";
    return false;
}

// One line a hotspot: its name ("-" when it has none) and its box on the screen in device
// pixels, the count first.
std::string ScriptRunner::describeHotspots() {
    const std::vector<eng::Hotspot> spots = eng::findHotspots(harness_.engine().stage());
    std::ostringstream s;
    // Each hotspot starts its own line and none ends one, because Print adds the final line break.
    // One door gives "1", then "  door 10 20 30 40" for x, y, width and height.
    s << spots.size();
    for (const eng::Hotspot& h : spots) {
        const eng::Rect b = h.bounds();
        s << "\n  " << (h.object->name.empty() ? "-" : h.object->name) << ' ' << std::lround(b.x) << ' '
          << std::lround(b.y) << ' ' << std::lround(b.w) << ' ' << std::lround(b.h);
    }
    return s.str();
}

// Stops at the first failed step and reports the line that parseScript stored in it. An empty list
// passes, so a script of nothing but comments succeeds.
bool ScriptRunner::runAll(const std::vector<ScriptStep>& steps, ScriptError& error) {
    for (const ScriptStep& step : steps) {
        std::string why;
        if (!run(step, why)) {
            error = {step.line, why};
            return false;
        }
    }
    return true;
}

namespace {

// The whole file, or "-" for standard input; false with the reason.
bool readScript(const std::string& file, std::string& text, std::string& why) {
    if (file == "-") {
        std::ostringstream s;
        // Inserting an empty buffer sets the fail state of s, not of std::cin, and s is not
        // tested: empty input is an empty script. Only a real read error on std::cin counts as
        // failure.
        s << std::cin.rdbuf();
        text = s.str();
        if (!std::cin.bad()) return true;
        why = "cannot read standard input";
        return false;
    }
    struct stat st {};
    // On Linux fopen can open a folder for reading and the error comes only at the first read, so
    // folders are told apart beforehand. When stat itself fails, fopen is left to fail and supply
    // the reason.
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        return false;
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    text.clear();
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells which. The reason is taken
    // before fclose, which may change errno.
    const bool failed = std::ferror(f) != 0;
    if (failed) why = std::strerror(errno);
    std::fclose(f);
    return !failed;
}

}  // namespace

// Returns 0 when all steps pass and 1 otherwise, whether the script could not be read, parsed or
// played to its end.
int runScriptFile(const std::string& file, ScriptRunner& runner, std::ostream& err) {
    const std::string shownName = file == "-" ? "(standard input)" : file;
    std::string text, why;
    if (!readScript(file, text, why)) {
        err << shownName << ": cannot read the script: " << why << "\n";
        return 1;
    }
    std::vector<ScriptStep> steps;
    ScriptError error;
    // The steps run only when parsing succeeded, and both calls fill the same error, so a spelling
    // mistake and a failed step are reported in the same file:line: form.
    if (!parseScript(text, steps, error) || !runner.runAll(steps, error)) {
        err << shownName << ":" << error.line << ": " << error.message << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
