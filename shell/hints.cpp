/*
 * Runs the wait between hints as a chain of one-second timers and decides which hint a game may
 * show. Each step stores the remaining time in the shell state, saves it, moves the mask on the
 * lit magnifier and arms the next step. When the time is used up, the closing step resets the
 * flag, flashes the glow and moves the current hint to the first open one. The delayed starts and
 * clears feed the same chain, so their timer handles are kept for replacing or cancelling.
 */
#include "shell/hints.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "shell/value.h"

namespace shell {

namespace {
constexpr double kTickMs = 1000;
constexpr double kGlowInMs = 200, kGlowOutMs = 1000;
}  // namespace

// An entry of 1 marks an open hint. The list {0, 0, 1} gives 3.
int firstOpenHint(const GameState& g) {
    const auto open = std::find(g.removedHints.begin(), g.removedHints.end(), 1);
    return open == g.removedHints.end() ? 0 : static_cast<int>(open - g.removedHints.begin()) + 1;
}

std::optional<int> firstOpenHintInLines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto n = parseNumber(lines[i]);
        // A line that yields no number counts as open, just like a non-zero one.
        if (!n || *n != 0) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::string formatTimeLeft(double ms) {
    // Part seconds are cut off, so 65999 ms counts as 65 s and prints as 1:05. Negative times
    // count as 0.
    const long long s = static_cast<long long>(std::floor(std::max(0.0, ms) / 1000));
    const long long minutes = (s / 60) % 60;
    const long long seconds = s % 60;
    std::string out = std::to_string(minutes) + ":";
    if (seconds < 10) out += '0';
    return out + std::to_string(seconds);
}

std::string countdownText(const std::string& sentence, double ms) {
    static const std::string token = "0000";
    const std::string time = formatTimeLeft(ms);
    std::string out = "\n";
    size_t from = 0;
    // The search runs over `sentence`, not `out`, so an inserted time is never searched for the
    // token again.
    for (size_t at; (at = sentence.find(token, from)) != std::string::npos; from = at + token.size()) {
        out.append(sentence, from, at - from);
        out += time;
    }
    out.append(sentence, from, std::string::npos);
    return out;
}

Hints::Hints(Shell& shell, Hud& hud) : shell_(shell), hud_(hud) {}

Hints::~Hints() {
    // Only engine work: the HUD's pictures are gone by now.
    auto& timers = shell_.engine.timers();
    for (eng::TimerHandle h : {tick_, guideStart_, delayedClear_})
        if (h) timers.cancel(h);
}

double Hints::rm() const { return shell_.state.retinaMultiplier; }

bool Hints::tickerRunning() const { return tick_ != 0 && shell_.engine.timers().isActive(tick_); }

void Hints::startCooldown() {
    ShellState& st = shell_.state;
    if (tickerRunning()) return;
    if (st.hintTimeRemaining <= 0) {
        // Nothing to count: a raised flag without a chain would block every later start.
        st.hintIsDecrementing = false;
        return;
    }
    // Counted before the first tick, so a pending delayed clear sees that a new chain has begun.
    ++chains_;
    decrementHint();
}

void Hints::decrementHint() {
    ShellState& st = shell_.state;
    // The timer that led here is spent; from here until the next one is armed, tickerRunning() is
    // false.
    tick_ = 0;
    if (st.hintTimeRemaining > 0) {
        st.hintIsDecrementing = true;
        const double f = st.hintTimeRemaining / ShellState::hintDelay;
        // The fraction is taken before this tick's second is subtracted: a full cooldown puts the
        // mask at 20 * rm(), half of one at -1 * rm(), and the closing step at -22 * rm().
        if (hud_.magLit) hud_.magLit->maskY = -22 * rm() + 42 * rm() * f;
        // Never below 0 in the file: a cooldown not in whole seconds ends at 0 all the same.
        st.hintTimeRemaining = std::max(0.0, st.hintTimeRemaining - kTickMs);
        shell_.files.saveHintTimeRemaining();
        if (hud_.magOff) hud_.magOff->alpha = 1;
        // With 2500 ms left the ticks store 1500, 500 and 0; a fourth call then finds 0 and runs
        // the closing step.
        tick_ = shell_.engine.timers().after(kTickMs, [this] { decrementHint(); });
        return;
    }
    endStep();
}

void Hints::endStep() {
    ShellState& st = shell_.state;
    if (hud_.magLit) hud_.magLit->maskY = -22 * rm();
    st.hintIsDecrementing = false;
    st.hintTimeRemaining = 0;
    if (hud_.magOff) hud_.magOff->alpha = 1;
    flashGlow();
    moveCurrentHint(true);
}

void Hints::flashGlow() {
    eng::Image* glow = hud_.magGlow;
    if (!glow) return;
    auto& tr = shell_.engine.transitions();
    // Both old tweens go first, or a fade-out left from an earlier flash would pull against the
    // new fade-in.
    tr.cancel(glowIn_);
    tr.cancel(glowOut_);
    eng::Tween in;
    in.time = kGlowInMs;
    in.alpha = 1;
    glowIn_ = tr.to(glow, in);
    eng::Tween out;
    out.time = kGlowOutMs;
    // The fade-out waits exactly as long as the fade-in lasts, so the two follow each other on the
    // same alpha.
    out.delay = kGlowInMs;
    out.alpha = 0;
    glowOut_ = tr.to(glow, out);
}

void Hints::moveCurrentHint(bool alwaysWrite) {
    GameState& g = shell_.state.current();
    const int row = firstOpenHint(g);
    if (row == 0) return;
    const bool moved = row != g.currentHint;
    g.currentHint = row;
    if (moved || alwaysWrite) shell_.files.saveCurrentHint(g.id);
}

void Hints::currentHintChanged() {
    if (shell_.state.hintTimeRemaining != 0) return;
    moveCurrentHint(false);
}

void Hints::cancelCooldown() {
    ShellState& st = shell_.state;
    auto& timers = shell_.engine.timers();
    // Read before the handle is cleared, since tickerRunning() depends on it.
    const bool wasRunning = tickerRunning();
    if (tick_) timers.cancel(tick_);
    tick_ = 0;
    if (delayedClear_) timers.cancel(delayedClear_);
    delayedClear_ = 0;
    st.hintTimeRemaining = 0;
    st.hintIsDecrementing = false;
    shell_.files.saveHintTimeRemaining();
    if (wasRunning) endStep();
}

void Hints::startGuideCooldown() {
    ShellState& st = shell_.state;
    // While the flag is up, neither test passes and the time already running is kept.
    if (!st.hintIsDecrementing) {
        st.hintTimeRemaining = ShellState::hintDelay;
        shell_.files.saveHintTimeRemaining();
    }
    if (st.hintTimeRemaining > 0 && !st.hintIsDecrementing) startCooldown();
}

void Hints::startGuideCooldownAfter(double ms) {
    auto& timers = shell_.engine.timers();
    // A newer request replaces a waiting one, so one start at most is pending.
    if (guideStart_) timers.cancel(guideStart_);
    guideStart_ = timers.after(ms, [this] {
        guideStart_ = 0;
        startGuideCooldown();
    });
}

void Hints::clearCooldownAfter(double ms) {
    auto& timers = shell_.engine.timers();
    if (delayedClear_) timers.cancel(delayedClear_);
    const uint64_t chainsAtReset = chains_;
    delayedClear_ = timers.after(ms, [this, chainsAtReset] {
        delayedClear_ = 0;
        // A chain started since the reset is a new cooldown: it stays.
        if (chains_ != chainsAtReset) return;
        cancelCooldown();
    });
}

}  // namespace shell
