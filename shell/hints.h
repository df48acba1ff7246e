#pragma once
// The hint cooldown ticker (a chain of one-shot 1 s timers, one chain at most), the current-hint
// rules and the hint guide scene `hints`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "core/transition.h"

namespace shell {

class Shell;
class Hud;
class Scene;
struct GameState;

class Hints {
public:
    Hints(Shell& shell, Hud& hud);
    ~Hints();
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;

    // Start the ticker if it isn't running (hintIsDecrementing guards the chain).
    // The first tick runs at once: a saved cooldown resumes, a new one loses its first second.
    // The guard is the chain's own timer, so start-up (which raises hintIsDecrementing before
    // asking) still starts it, and a second request while it runs is ignored.
    void startCooldown();
    // The cooldown ended or hints were retired: move the current game's current hint to its
    // first open hint and save it. Only while no cooldown is left; never calls back into the HUD.
    void currentHintChanged();
    // Cancel the ticker and clear the cooldown (resets): the cooldown becomes 0 and is saved, so
    // it cannot come back on the next launch. A ticker that was running ends as it would have
    // at its next tick (the magnifier shows the end, the glow flashes).
    void cancelCooldown();

    // The guide's start: when no ticker runs, a new full cooldown (saved), then the ticker.
    void startGuideCooldown();
    // The same, ms from now, whatever is shown by then (the guide may have been left).
    void startGuideCooldownAfter(double ms);
    // Game one's reset clears the cooldown after a delay; a cooldown started in between is kept.
    void clearCooldownAfter(double ms);

    bool tickerRunning() const;
    // Counts the chains started, so a delayed clear can tell a new cooldown from the old one.
    uint64_t chainsStarted() const { return chains_; }

private:
    void decrementHint();
    void endStep();
    void flashGlow();
    // Moves the current game's current hint to its first open hint; writes it when asked or moved.
    void moveCurrentHint(bool alwaysWrite);
    double rm() const;

    Shell& shell_;
    Hud& hud_;
    eng::TimerHandle tick_ = 0;
    eng::TimerHandle guideStart_ = 0;
    eng::TimerHandle delayedClear_ = 0;
    eng::TransitionHandle glowIn_ = 0, glowOut_ = 0;
    uint64_t chains_ = 0;
};

// The first open hint of a game (1-based), 0 when no entry is open.
int firstOpenHint(const GameState& g);
// The same from a retired-hint file's lines as the loader reads them (any entry but a 0 is
// open); nothing when no line is open.
std::optional<int> firstOpenHintInLines(const std::vector<std::string>& lines);

// Whole seconds left as "m:ss" (9:59, 0:05, 10:00).
std::string formatTimeLeft(double ms);
// The countdown line: a line break, then `sentence` with every "0000" replaced by the time left.
std::string countdownText(const std::string& sentence, double ms);

// The hint guide scene.
std::unique_ptr<Scene> makeHintGuide(Shell& shell);

// The three resets: each runs only while its game is the current game.
void wx_resetGame(Shell& shell);
void qz_resetGame(Shell& shell);
void vh_resetGame(Shell& shell);
// A game begun from Start while the game's files still hold play: a reset stopped after its first
// write (the flag that offers Start) left them so. The reset is finished, so a new game begins
// as one.
void finishStoppedReset(Shell& shell, const std::string& game);

}  // namespace shell
