#pragma once
// The script host over the running shell: scene, busy, state slots, settings, satchel and hints
// are read from the shell's state; the HUD steps tap the HUD's buttons and the satchel's icons
// through the real hit test and read the message banner (they fail while there is no HUD).
#include <string>

#include "app/script.h"
#include "core/geometry.h"

namespace shell {
class Shell;
}

namespace app {

class ShellHost : public ScriptHost {
public:
    explicit ShellHost(shell::Shell& sh) : shell_(sh) {}
    std::string sceneName() override;
    int busy() override;
    bool effectShowing() override;
    bool dropsTouches(std::string& why) override;
    bool moving(std::string& what) override;
    bool slot(int n, std::string& value, std::string& why) override;
    bool setting(int n, std::string& value, std::string& why) override;
    bool hasItem(const std::string& row, bool& has, std::string& why) override;
    bool hintState(const std::string& row, std::string& state, std::string& why) override;
    bool banner(std::string& text, std::string& why) override;
    bool pressHud(const std::string& button, std::string& why) override;
    bool selectItem(const std::string& row, std::string& why) override;
    bool describeState(std::string& text, std::string& why) override;
    bool describeSatchel(std::string& text, std::string& why) override;

private:
    shell::Shell& shell_;
};

// Design points to device pixels as the shell's fitted stage maps them.
eng::Affine designToDevice(const shell::Shell& sh);

}  // namespace app
