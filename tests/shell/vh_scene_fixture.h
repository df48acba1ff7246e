#pragma once
// A started shell inside game three, for tests that play its locations and close-ups through the
// real hit test: besides what every game's scene tests share (scene_fixture.h), small scenes
// built on game three's frame, the music, the HUD's mode, and stops: every file write of the
// run is kept, so a test can start a fresh program from the files as they stood after any write.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/documents.h"
#include "games/vh/frame.h"
#include "games/vh/state.h"
#include "scene_fixture.h"

namespace vhtest {

namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;
using scenetest::Slots;

struct VhGame {
    static constexpr const char* kCode = "vh";
    static constexpr int kSlotCount = vh::kSlotCount;
    static shell::Value resetValue(int s) { return vh::resetValue(s); }
    static std::vector<int> newSatchel() { return {item::blankJournal}; }
    static std::vector<const char*> sounds() {
        return {"sfx_takeitem", "sfx_button", "sfx_journalentry", "sfx_vh_travel_portal", "sfx_vh_frog"};
    }
};

// Documents that keep the folder as it stood after each write.
class KeptDocuments : public eng::MemoryDocuments {
public:
    bool replace(const std::string& name, const std::string& content) override {
        const bool ok = MemoryDocuments::replace(name, content);
        history.push_back(files);
        names.push_back(name);
        return ok;
    }
    std::vector<std::map<std::string, std::string>> history;  // history[k]: after write k + 1
    std::vector<std::string> names;                           // the file of each write
};

using BuildScene = std::function<void(vh::VhFrame&)>;

class VhSceneTest : public scenetest::SceneTest<VhGame> {
protected:
    using Slots = scenetest::Slots;

    // The device the shell runs on; a fixture may pick another before SetUp.
    eng::DeviceProfile device = eng::DeviceProfile::desktop();

    std::unique_ptr<eng::Engine> makeEngine() override {
        eng::EngineConfig cfg;
        cfg.device = device;
        cfg.audio = std::make_unique<eng::RecordingAudioDevice>();
        auto docs = std::make_unique<KeptDocuments>();
        kept_ = docs.get();
        cfg.documents = std::move(docs);
        return std::make_unique<eng::Engine>(std::move(cfg));
    }

    KeptDocuments& kept() { return *kept_; }
    int writes() const { return static_cast<int>(kept_->history.size()); }
    // The first write at or after `from` that saved the state file with `slotNumber` at `value`.
    int writeSaving(int slotNumber, int from = 0, const std::string& value = "true") {
        const std::string f = shell::Files::gameDataFile("vh");
        for (size_t k = static_cast<size_t>(from); k < kept().history.size(); ++k) {
            if (kept().names[k] != f) continue;
            const auto l = eng::splitLines(kept().history[k].at(f));
            if (static_cast<int>(l.size()) >= slotNumber && l[static_cast<size_t>(slotNumber - 1)] == value)
                return static_cast<int>(k) + 1;
        }
        return -1;
    }

    // A fresh game: reset slots, hints and satchel, no banner, nothing selected.
    void restart() {
        goElsewhere();
        fresh();
        clearBanner();
    }
    // A fresh game but for the given slots, then the scene.
    eng::Group* enterWith(const std::string& scene, const Slots& slots = {}, bool settleAfter = true) {
        restart();
        return enter(scene, slots, settleAfter);
    }

    // Small scenes on the frame, built by `build` after their background.
    void location(const std::string& name, BuildScene build) {
        sh->registry.add(name, shell::SceneRole::Location, "vh", [=](shell::Shell& s) {
            auto scene = std::make_unique<vh::VhLocation>(s, name);
            scene->addBackground();
            if (build) build(*scene);
            return scene;
        });
    }
    void closeUp(const std::string& name, BuildScene build) {
        sh->registry.add(name, shell::SceneRole::CloseUp, "vh", [=](shell::Shell& s) {
            auto scene = std::make_unique<vh::VhCloseUp>(s, name);
            scene->addBackground();
            if (build) build(*scene);
            return scene;
        });
    }
    vh::VhFrame* current() { return dynamic_cast<vh::VhFrame*>(sh->scenarch.currentScene()); }

    // The centre of a named object of the shown scene, in design points.
    eng::Vec2 centreOf(const std::string& name) {
        eng::Vec2 p;
        EXPECT_TRUE(harness->centreOf(name, p)) << name << ": " << harness->error();
        return sh->scenarch.currentScene()->contentToLocal(p.x, p.y);
    }
    void tapName(const std::string& name) {
        const eng::Vec2 c = centreOf(name);
        tapAt(c.x, c.y);
    }

    // The colour sheet of a "fadetocolor" change under way is white.
    bool whiteSheetUnderWay() {
        auto* sheet = dynamic_cast<eng::RectShape*>(engine->stage().find("fadeSheet"));
        return sheet && sheet->fill.r == 1 && sheet->fill.g == 1 && sheet->fill.b == 1;
    }
    std::vector<int> playlist() { return sh->state.currentSongList; }
    double stage() { return settingNumber(shell::slot::musicStage); }
    double mapCell() { return settingNumber(shell::slot::vhCurrentMapLocation); }
    bool inCell(int cell) {
        const auto& cells = gs().unlockedMapLocations;
        return std::find(cells.begin(), cells.end(), cell) != cells.end();
    }
    // The HUD's game buttons stand shown (game mode) once its slides have run.
    bool hudInGameMode() {
        stepMs(800);
        return hud().menuButton->y == hud().menuShownY();
    }

    // A second program started on the files as they stood after write `k` (0: before any), the
    // run having stopped there: started up, game three entered.
    struct NextRun {
        std::unique_ptr<eng::Engine> engine;
        std::unique_ptr<shell::Shell> sh;
        std::unique_ptr<eng::Harness> harness;
        shell::GameState& vh() { return sh->state.vh; }
        void settle() {
            for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
        }
    };
    using Files = std::map<std::string, std::string>;
    std::unique_ptr<NextRun> nextRunAfterWrite(int k, const std::function<void(Files&)>& edit = {}) {
        auto run = std::make_unique<NextRun>();
        eng::EngineConfig cfg;
        cfg.audio = std::make_unique<eng::RecordingAudioDevice>();
        auto docs = std::make_unique<eng::MemoryDocuments>();
        if (k > 0) docs->files = kept_->history.at(static_cast<size_t>(k - 1));
        if (edit) edit(docs->files);
        cfg.documents = std::move(docs);
        run->engine = std::make_unique<eng::Engine>(std::move(cfg));
        run->sh = std::make_unique<shell::Shell>(*run->engine);
        run->harness = std::make_unique<eng::Harness>(*run->engine);
        run->sh->startUp();
        run->settle();
        run->sh->enterGame("vh");
        run->settle();
        return run;
    }

    // Game three saved as it stands, started and continued into `scene` at music stage `stage`:
    // a fresh program on those files, at the collection menu.
    std::unique_ptr<NextRun> continuedAt(const std::string& scene, double stage) {
        sh->state.userSettings[shell::slot::vhGameStarted] = shell::Value(true);
        sh->state.userSettings[shell::slot::vhResumeScene] = shell::Value(scene);
        sh->state.userSettings[shell::slot::musicStage] = shell::Value(stage);
        sh->saveGameData();
        sh->saveRemovedHints();
        sh->files.saveInventory();
        sh->saveUserSettings();
        auto run = nextRunAfterWrite(writes());
        run->sh->changeScene("mainmenu");
        run->settle();
        return run;
    }

private:
    KeptDocuments* kept_ = nullptr;
};

}  // namespace vhtest
