#pragma once
// A game's state and satchel files on disk, where the writer's second write of a step stops: it
// fails until the quit, or it is cut short half-way and nothing is written after, as by a kill.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "shell/files.h"
#include "shell/shell.h"

class StopAtTheSecondWrite : public eng::DiskDocuments {
public:
    StopAtTheSecondWrite(std::string folder, std::string game)
        : DiskDocuments(std::move(folder)), game_(std::move(game)) {}
    ~StopAtTheSecondWrite() override { stopWriter(); }
    void arm(bool kill) {
        ASSERT_TRUE(flush());
        setReporter([](const std::string&) {});
        kill_ = kill;
        writes_ = 0;
        armed_ = true;
    }

protected:
    int writeFile(const std::string& name, const std::string& content) override {
        if (dead_) return EIO;
        const bool ours = name == shell::Files::gameDataFile(game_) || name == shell::Files::inventoryFile(game_);
        if (armed_ && ours && ++writes_ == 2) {
            dead_ = true;
            if (kill_) {
                crashWriteAfter(name, content.size() / 2);
                DiskDocuments::writeFile(name, content);
            }
            return EIO;
        }
        return DiskDocuments::writeFile(name, content);
    }

private:
    const std::string game_;
    std::atomic<bool> armed_{false}, kill_{false}, dead_{false};
    std::atomic<int> writes_{0};
};

// The program started on a folder's files and in `game`; with `stopping`, its writer stops at a
// step's second write once disk->arm() was called.
struct ProgramOn {
    ProgramOn(const std::string& folder, const std::string& game, bool stopping) : game_(game) {
        eng::EngineConfig cfg;
        cfg.audio = std::make_unique<eng::RecordingAudioDevice>();
        if (stopping) {
            auto owned = std::make_unique<StopAtTheSecondWrite>(folder, game);
            disk = owned.get();
            cfg.documents = std::move(owned);
        } else {
            cfg.documents = std::make_unique<eng::DiskDocuments>(folder);
        }
        engine = std::make_unique<eng::Engine>(std::move(cfg));
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        engine->step();
        sh->enterGame(game);
        settle();
    }
    ~ProgramOn() {
        sh.reset();
        engine.reset();
    }
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    void go(const std::string& scene) {
        sh->changeScene(scene);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), scene);
    }
    // The satchel's file on the disk names the item.
    bool fileHolds(const std::string& itemName) {
        EXPECT_TRUE(engine->documents().flush());
        return engine->documents().readText(shell::Files::inventoryFile(game_)).value_or("").find(itemName) !=
               std::string::npos;
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    StopAtTheSecondWrite* disk = nullptr;

private:
    std::string game_;
};
