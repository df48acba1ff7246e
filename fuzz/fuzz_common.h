#pragma once
// Shared by the fuzz targets: a fresh headless shell per input (so every crash replays from its
// input alone), the input written as the saved file a loader reads, and FUZZ_CHECK, which turns a
// broken loader promise into a trap that libFuzzer reports and keeps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/documents.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: loader promise broken: %s\n", file, line, what);
    std::fflush(stderr);
    __builtin_trap();
}

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::fail(#cond, __FILE__, __LINE__))

inline std::string bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A headless engine with in-memory documents and a shell on it, not started: the targets call
// the loaders themselves in the order start-up and game entry do.
struct World {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;  // declared after the engine, so destroyed before it

    World() {
        eng::HeadlessOptions o;
        o.device.language = "en";
        engine = eng::makeHeadlessEngine(o);
        sh = std::make_unique<shell::Shell>(*engine);
    }

    eng::Documents& docs() { return engine->documents(); }
    void put(const std::string& name, const std::string& content) { FUZZ_CHECK(docs().replace(name, content)); }
    std::string file(const std::string& name) { return docs().readText(name).value_or("<missing>"); }
    shell::GameState& game() { return sh->state.current(); }

    // Start-up's settings, then the collection menu's entry into `id` in language `code`.
    void enter(const std::string& id, const std::string& code) {
        sh->files.loadUserSettings();
        sh->state.userSettings[sh->state.settingsBase(id) + shell::slot::language] = shell::Value(code);
        sh->enterGame(id);
    }
};

// A game file's input: the first byte picks the game and the language it is entered in, the rest
// is the file.
struct GameInput {
    std::string game;
    std::string language;
    std::string file;
};

inline GameInput gameInput(const uint8_t* data, size_t size) {
    static const char* const kGames[] = {"wx", "qz", "vh"};
    const unsigned first = size ? data[0] : 0;
    GameInput in;
    in.game = kGames[first % 3];
    const auto& menu = shell::languageMenu(in.game);
    in.language = menu[(first / 3) % menu.size()];
    if (size) in.file = bytes(data + 1, size - 1);
    return in;
}

}  // namespace fuzz
