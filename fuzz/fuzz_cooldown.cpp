// The shared hint cooldown (hinttimeremaining.txt) as start-up reads it: clamped to 0..600000
// ms, the ticker running exactly when time is left; a save of what was loaded loads back the
// same.
#include <cmath>
#include <string>

#include "fuzz_common.h"

namespace {

struct CountingHud : shell::HudApi {
    int starts = 0;
    void startHintCooldown() override { ++starts; }
};

void check(const shell::ShellState& st, const CountingHud& hud) {
    const double t = st.hintTimeRemaining;
    FUZZ_CHECK(std::isfinite(t) && t >= 0 && t <= shell::ShellState::hintDelay);
    FUZZ_CHECK(st.hintIsDecrementing == (t > 0));
    FUZZ_CHECK(hud.starts == (t > 0 ? 1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::World w;
    CountingHud hud;
    w.sh->setHud(&hud);
    w.put(shell::Files::cooldownFile, fuzz::bytes(data, size));
    w.sh->files.loadHintTimeRemaining();
    shell::ShellState& st = w.sh->state;
    check(st, hud);
    const double loaded = st.hintTimeRemaining;

    w.sh->files.saveHintTimeRemaining();
    const std::string saved = w.file(shell::Files::cooldownFile);
    st.hintTimeRemaining = 0;
    w.sh->files.loadHintTimeRemaining();
    check(st, hud);
    FUZZ_CHECK(shell::formatNumber(st.hintTimeRemaining) == shell::formatNumber(loaded));
    w.sh->files.saveHintTimeRemaining();
    FUZZ_CHECK(w.file(shell::Files::cooldownFile) == saved);
    w.sh->setHud(nullptr);
    return 0;
}
