// The developer aids in the game scene, switched by the screens' settings file: with them on, a tap
// anywhere writes a picture of the game's view into the data folder and the D key puts the next
// skin on the board; with them off the scene holds neither aid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TempDir.h"
#include "catalogue/GlobalParams.h"
#include "content/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/storage/Files.h"
#include "player/Picker.h"
#include "ui/FpsDisplay.h"
#include "ui/shootCamera.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

template <class T>
int SceneCount() {
    int n = 0;
    for (const auto& c : Engine::Current().SceneComponents())
        if (!c->IsDestroyed() && dynamic_cast<T*>(c.get())) ++n;
    return n;
}

class DeveloperAidsTest : public ::testing::Test {
protected:
    TempDir data;
    TempDir resources;
    fs::path previousRoot = Resources::Root();
    std::unique_ptr<Engine> engine;
    ScriptedInput* input = nullptr;
    Window* window = nullptr;

    void TearDown() override {
        engine.reset();
        Resources::SetRoot(previousRoot);
    }

    // The game's resources with a settings file of our own: every other entry is a link into the
    // shipped folder.
    void UseSettings(bool aids) {
        const fs::path shipped = fs::path(PUSHRUN_SOURCE_DIR) / "resources";
        const fs::path root = resources.path();
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Ui")
                fs::create_symlink(entry.path(), root / entry.path().filename());
        fs::create_directories(root / "Ui");
        for (const auto& entry : fs::directory_iterator(shipped / "Ui"))
            if (entry.path().filename() != "Settings.json")
                fs::create_symlink(entry.path(), root / "Ui" / entry.path().filename());
        std::ofstream(root / "Ui" / "Settings.json")
            << R"({"storePageUrl": "https://example.invalid/app", "developerAids": )"
            << (aids ? "true" : "false") << "}";
        Resources::SetRoot(root);
    }

    // The game scene on its first frames, in a hidden window of `width` x `height` when `windowed`.
    void Start(bool aids, bool windowed, int width = 360, int height = 640) {
        UseSettings(aids);
        Time::Reset();
        Input::Reset();
        EngineOptions o;
        o.headless = !windowed;
        o.dataDir = data.path();
        engine = std::make_unique<Engine>(o);
        input = &engine->Service<ScriptedInput>();
        if (windowed) {
            engine->SetClock([] { return static_cast<double>(Time::frameCount()) / 60.0; });
            window = &engine->Service<Window>();
            WindowOptions wo;
            wo.width = width;
            wo.height = height;
            wo.hidden = true;
            ASSERT_TRUE(window->Open(wo));
        }
        BuildGameScene();
        engine->Step(30);
    }

    std::string Shot(int n) const {
        return data / ("ScreenShot_ReadPixelsWithCamera" + std::to_string(n) + ".png");
    }
};

// The share of pixels that are the board's own red (its colour without a skin), and of dark ones.
struct Reading {
    double red = 0, dark = 0;
};
Reading Read(const Texture2D& picture) {
    Reading r;
    const auto& px = picture.data();
    const std::size_t n = px.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        const int R = px[i * 4], G = px[i * 4 + 1], B = px[i * 4 + 2];
        if (R > 120 && G < 70 && B < 70) r.red += 1;
        if (R + G + B < 30) r.dark += 1;
    }
    r.red /= static_cast<double>(n);
    r.dark /= static_cast<double>(n);
    return r;
}

TEST_F(DeveloperAidsTest, WithTheAidsOnATapWritesThePictureOfTheViewAndDStepsTheBoardsSkins) {
    Start(true, true);
    ASSERT_EQ(SceneCount<FpsDisplay>(), 1);
    ASSERT_EQ(SceneCount<shootCamera>(), 1);
    shootCamera* tool = nullptr;
    for (const auto& c : engine->SceneComponents())
        if (auto* t = dynamic_cast<shootCamera*>(c.get())) tool = t;
    ASSERT_TRUE(tool->targetCamera);
    EXPECT_FALSE(tool->targetCamera->gameObject()->activeInHierarchy())
        << "kept off the screen between shots";
    Picker* board = GameObject::Find("Player")->GetComponent<Picker>();
    ASSERT_EQ(tool->cPreFabs.get(), board->mesh.get());
    ASSERT_EQ(tool->CarPreFabs.size(), GlobalParams::instance()->skinParams.size());
    ASSERT_GE(tool->CarPreFabs.size(), 2u);

    // A tap high on the screen, where no button is.
    input->Tap({180, 560});
    engine->Step(2);
    ASSERT_TRUE(Files::Exists(Shot(0)));
    auto first = Texture2D::LoadFile(Shot(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), window->drawableWidth());
    EXPECT_EQ(first->height(), window->drawableHeight());
    const Reading plain = Read(*first);
    EXPECT_LT(plain.dark, 0.5) << "a black picture: the camera drew nothing";
    EXPECT_GT(plain.red, 0.002) << "the board is not in the picture";
    EXPECT_FALSE(tool->targetCamera->gameObject()->activeInHierarchy());

    // D: the first skin (the plain board), then the second (a textured one); each shot after a D
    // is a new file.
    input->PressKey("D");
    engine->Step(1);
    EXPECT_EQ(tool->count, 1);
    EXPECT_EQ(board->mesh->sharedMaterial(), tool->CarPreFabs[0]);
    input->PressKey("D");
    engine->Step(1);
    EXPECT_EQ(tool->count, 2);
    EXPECT_EQ(board->mesh->sharedMaterial(), tool->CarPreFabs[1]);
    ASSERT_NE(tool->CarPreFabs[1]->mainTexture(), nullptr);
    input->Tap({180, 560});
    engine->Step(2);
    ASSERT_TRUE(Files::Exists(Shot(2)));
    auto second = Texture2D::LoadFile(Shot(2));
    ASSERT_NE(second, nullptr);
    EXPECT_LT(Read(*second).red, plain.red) << "the skin did not change the board in the picture";
}

TEST_F(DeveloperAidsTest, WithTheAidsOffNeitherIsPlacedAndATapWritesNothing) {
    Start(false, false);
    EXPECT_EQ(SceneCount<FpsDisplay>(), 0);
    EXPECT_EQ(SceneCount<shootCamera>(), 0);
    EXPECT_EQ(SceneCount<Camera>(), 1);  // the game's own
    input->Tap({180, 560});
    input->PressKey("D");
    engine->Step(3);
    EXPECT_FALSE(Files::Exists(Shot(0)));
    EXPECT_FALSE(Files::Exists(Shot(1)));
}

}  // namespace
