// What a scene change frees: the pictures, placeholders and text only the old scene used, read
// from a small asset root of real PNG files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../png_read.h"
#include "core/render.h"
#include "wx_scene_fixture.h"

namespace {

// Decodes the PNG files under the root, counting each file's decodes.
struct PngFiles : eng::ImageDecoder {
    // Keys are bare file names without the folder, so a file reached through two spellings of the
    // root counts under one entry. Two files of the same name in different folders would share a
    // count.
    std::map<std::string, int> decodes;
    std::shared_ptr<eng::Bitmap> decode(const std::string& file) override {
        std::ifstream in(file, std::ios::binary);
        if (!in) return nullptr;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto pic = testpng::decode(bytes);
        if (!pic) return nullptr;
        // Reached only after a successful read and parse. A missing or broken file returns null
        // above and leaves no entry in the map.
        ++decodes[std::filesystem::path(file).filename().string()];
        auto out = std::make_shared<eng::Bitmap>(pic->width, pic->height);
        out->px = pic->px;
        return out;
    }
};

// The path is a borrowed pointer. The registered scene factory keeps copies of these structs until
// a scene is built, so paths must outlive the test's setup, as string literals do.
struct Picture {
    const char* path;
    double w, h;  // 0: a real file at its own size
};

// Puts each picture at the same point, 480, 320. A positive width gives the picture a fixed size,
// which lets a missing file have a placeholder of known dimensions; a width of 0 takes the size
// from the file.
class Room : public shell::Scene {
public:
    Room(shell::Shell& sh, std::vector<Picture> pictures) : Scene(sh) {
        for (const Picture& p : pictures) {
            if (p.w > 0)
                eng::newImageRect(*this, p.path, p.w, p.h, 480, 320);
            else
                eng::newImage(*this, p.path, 480, 320);
        }
    }
};

class SceneMemory : public wxtest::WxSceneTest {
protected:
    // Sets root, which writePicture needs, and puts the three pictures there before the engine is
    // given the folder. The process id in the folder name keeps test processes running side by
    // side out of each other's files.
    std::unique_ptr<eng::Engine> makeEngine() override {
        root = std::filesystem::temp_directory_path() / ("triptych-memory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        for (const char* f : {"shared.png", "old.png", "new.png"}) writePicture(f);
        eng::HeadlessOptions o;
        o.assetRoot = root.string();
        // The decoder is shared with the engine, so the test can still read its counts.
        o.images = files;
        return eng::makeHeadlessEngine(std::move(o));
    }
    void SetUp() override {
        WxSceneTest::SetUp();
        // The HUD's menu button is a real picture too (looked for again under a new spelling
        // of the root, since it was first looked for before the file was there).
        hudPicture = hud().menuButton->path();
        writePicture(hudPicture);
        engine->setAssetRoot(root.string() + "/");
        // Each room has the shared picture, one of its own and one missing file. The placeholder
        // sizes differ, so 123 x 45 can only mean the old room and 67 x 89 only the new one.
        add("memory_old", {{"shared.png", 0, 0}, {"old.png", 0, 0}, {"old_missing.png", 123, 45}});
        add("memory_new", {{"shared.png", 0, 0}, {"new.png", 0, 0}, {"new_missing.png", 67, 89}});
    }
    void TearDown() override {
        WxSceneTest::TearDown();
        // Comes after the base class's teardown, so the files are still there while the fixture
        // shuts down.
        std::filesystem::remove_all(root);
    }

    // Creates parent folders because the HUD picture's path may name a subfolder. A failed ASSERT
    // leaves this helper only: the test is marked failed, but the caller carries on.
    void writePicture(const std::string& rel) {
        const auto path = root / rel;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::writePng(eng::Bitmap(16, 16), path.string()));
    }
    void add(const std::string& name, std::vector<Picture> pictures) {
        // The list is captured by value, since the argument is gone by the time the factory runs.
        sh->registry.add(name, shell::SceneRole::Test, "wx",
                         [pictures](shell::Shell& s) { return std::make_unique<Room>(s, pictures); });
    }
    eng::Assets& assets() { return engine->assets(); }

    std::filesystem::path root;
    std::shared_ptr<PngFiles> files = std::make_shared<PngFiles>();
    std::string hudPicture;
};

TEST_F(SceneMemory, AChangeFreesWhatOnlyTheOldSceneUsedOnceBothHaveStoppedDrawing) {
    sh->changeScene("memory_old");
    settle();
    harness->render();
    ASSERT_TRUE(assets().holdsPicture(hudPicture));
    // A weak pointer watches the bitmap without owning it. A shared pointer here would itself keep
    // the pixels alive, and the expiry check after the change could not pass.
    std::weak_ptr<const eng::Bitmap> oldPicture = assets().image("old.png");
    ASSERT_FALSE(oldPicture.expired());
    ASSERT_TRUE(assets().holdsPlaceholder(123, 45));

    // During the slide both scenes draw, so both keep theirs.
    sh->changeScene("memory_new", "slideLeft");
    engine->step(10);
    // Guards the checks below: if the slide were already over, they would no longer describe two
    // scenes drawing together.
    ASSERT_GT(sh->state.busy, 0);
    harness->render();
    EXPECT_TRUE(assets().holdsPicture("old.png"));
    EXPECT_TRUE(assets().holdsPlaceholder(123, 45));
    EXPECT_TRUE(assets().holdsPicture("new.png"));
    EXPECT_TRUE(assets().holdsPlaceholder(67, 89));

    settle();
    EXPECT_FALSE(assets().holdsPicture("old.png"));
    EXPECT_TRUE(oldPicture.expired()) << "the decoded pixels are freed, not only forgotten";
    EXPECT_FALSE(assets().holdsPlaceholder(123, 45));
    EXPECT_FALSE(assets().holdsText("old_missing")) << "the placeholder's label";
    EXPECT_TRUE(assets().holdsPicture("shared.png"));
    EXPECT_TRUE(assets().holdsPicture("new.png"));
    EXPECT_TRUE(assets().holdsPlaceholder(67, 89));
    EXPECT_TRUE(assets().holdsPicture(hudPicture)) << "the HUD's";

    // One more frame gives a wrongly dropped picture the chance to be decoded again, which would
    // raise its count to 2.
    harness->render();
    EXPECT_EQ(files->decodes["shared.png"], 1) << "a picture both scenes use is decoded once";
    EXPECT_EQ(files->decodes["new.png"], 1);
}

}  // namespace
