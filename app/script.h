#pragma once
// Script mode: a text file of steps, one a line, run against a headless engine. Blank lines
// and lines starting with '#' are skipped, and so is a byte-order mark at the start. Steps (X, Y are points of the 960 x 640 design
// stage; TEXT and VALUE are the rest of the line, optionally in double quotes, where \n is a
// line break):
//   wait MS                  settle [MS]             shot FILE
// settle runs at least one frame, then on until busy is 0, the scene change's effect has ended
// and no one-shot motion of the scene or the HUD runs (see ScriptHost); a touch step fails when
// the game would drop the touch, or (tapname, select) when something else took it.
//   tap X Y                  tapname NAME            drag X1 Y1 X2 Y2 [MS]
//   hud BUTTON               select ROW
//   expect scene NAME        expect busy N           expect slot N VALUE
//   expect setting N VALUE   expect has ROW          expect lacks ROW
//   expect hint ROW open|retired                     expect banner TEXT
//   expect name NAME         expect text NAME TEXT
//   print scene|busy|state|satchel|banner|hotspots
//   hotspots on|off          (outline what takes touches in later shots)
// The game's state is read through a ScriptHost, so the shell plugs in without the runner
// knowing it.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "headless/harness.h"

namespace app {

enum class StepKind {
    Wait,
    Settle,
    Tap,
    TapName,
    Drag,
    Hud,
    Select,
    ExpectScene,
    ExpectBusy,
    ExpectSlot,
    ExpectSetting,
    ExpectHas,
    ExpectLacks,
    ExpectHint,
    ExpectBanner,
    ExpectName,
    ExpectText,
    Print,
    Shot,
    Hotspots,
};

struct ScriptStep {
    int line = 0;
    StepKind kind = StepKind::Wait;
    std::string verb;             // "wait", "expect slot", ...
    std::vector<double> numbers;  // MS, X Y, N: in the order written
    std::string name;             // NAME, ROW, BUTTON, FILE, or what to print
    std::string text;             // TEXT, VALUE, or the hint state
};

struct ScriptError {
    int line = 0;
    std::string message;
};

inline constexpr double kDefaultSettleMs = 60000;
inline constexpr double kDefaultDragMs = 300;
// The most virtual time one wait, settle or drag may take (ten minutes); more is refused.
inline constexpr double kMaxStepMs = 600000;

// One line: nothing for blank and comment lines; false with a message when it is not a step.
bool parseStep(const std::string& line, int lineNo, std::optional<ScriptStep>& out, std::string& error);
// A whole script; false at the first bad line.
bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, ScriptError& error);

// What a script reads of the game and does through it. The shell-facing calls return false
// when they cannot answer, with why set; false with why left empty means there is no shell,
// and why set to kNoHud that the shell runs without its HUD.
inline constexpr const char* kNoHud = "no HUD";

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual std::string sceneName() = 0;
    virtual int busy() = 0;
    // A scene change's effect still showing after busy has dropped (a colour sheet fading off).
    virtual bool effectShowing() { return false; }
    // A one-shot motion of the scene or the HUD still running (an entry, a slide, a scroll, a
    // fade; not an endless ambient loop): true with what moves named.
    virtual bool moving(std::string& what) { return what.clear(), false; }
    // Would a touch sent now be dropped unhandled? Then why says so.
    virtual bool dropsTouches(std::string& why);

    virtual bool slot(int n, std::string& value, std::string& why);
    virtual bool setting(int n, std::string& value, std::string& why);
    virtual bool hasItem(const std::string& row, bool& has, std::string& why);
    virtual bool hintState(const std::string& row, std::string& state, std::string& why);  // "open", "retired"
    virtual bool banner(std::string& text, std::string& why);
    virtual bool pressHud(const std::string& button, std::string& why);
    virtual bool selectItem(const std::string& row, std::string& why);
    virtual bool describeState(std::string& text, std::string& why);
    virtual bool describeSatchel(std::string& text, std::string& why);
};

// A host with no shell: a fixed scene name and a busy hook.
class BasicHost : public ScriptHost {
public:
    BasicHost(std::string scene, std::function<int()> busy) : scene_(std::move(scene)), busy_(std::move(busy)) {}
    std::string sceneName() override { return scene_; }
    int busy() override { return busy_ ? busy_() : 0; }

private:
    std::string scene_;
    std::function<int()> busy_;
};

class ScriptRunner {
public:
    // print steps write to out.
    ScriptRunner(eng::Harness& harness, ScriptHost& host, std::ostream& out)
        : harness_(harness), host_(host), out_(out) {}

    // False with why when the step fails.
    bool run(const ScriptStep& step, std::string& why);
    // Stops at the first failing step.
    bool runAll(const std::vector<ScriptStep>& steps, ScriptError& error);

private:
    bool shellAnswer(bool ok, const ScriptStep& step, std::string& why) const;
    std::string describeHotspots();
    eng::Harness& harness_;
    ScriptHost& host_;
    std::ostream& out_;
};

// Reads ("-": standard input), parses and runs a script file; reports "FILE:LINE: why" on err.
// Returns the exit status: 0 when every step passed, 1 otherwise.
int runScriptFile(const std::string& file, ScriptRunner& runner, std::ostream& err);

}  // namespace app
