#pragma once
// A small game scene for the screens: the UI content registered, the scene's overlay, a catalogue
// with the shipped skins, a sound manager, and helpers to tap and drag on the screens through the
// scripted pointer.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SampleConfig.h"
#include "catalogue/GlobalParams.h"
#include "content/ContentRegistry.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiContent.h"
#include "data/RoleData.h"
#include "services/config/GameConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/text/Culture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/text/Json.h"
#include "platform/ui/UiSystem.h"
#include "ui/Lang.h"
#include "ui/LangText.h"
#include "ui/UiHost.h"
#include "ui/UiManager.h"
#include "ui/UiResources.h"

// The game's flow as the screens see it, scripted by a test: a request runs the function given
// (none: what a screen does without a flow), a reading returns what its function gives (none: 0,
// no anchor).
struct ScriptedFlow final : UiHost {
    std::function<void()> startPlay, jumpToNextLevel;
    std::function<int()> levelScore, levelIndex, segmentTarget;
    std::function<std::optional<platform::Vec3>()> scoreAnchor;

    void StartPlay() override {
        if (startPlay) startPlay();
    }
    void JumpToNextLevel() override {
        if (jumpToNextLevel) jumpToNextLevel();
    }
    int LevelScore() const override { return levelScore ? levelScore() : 0; }
    int LevelIndex() const override { return levelIndex ? levelIndex() : 0; }
    int SegmentTarget() const override { return segmentTarget ? segmentTarget() : 0; }
    std::optional<platform::Vec3> ScoreAnchor() const override {
        return scoreAnchor ? scoreAnchor() : std::nullopt;
    }

    Provider<UiHost>::Scope scope{this};
};

class ScreenFixture : public ::testing::Test {
protected:
    // Only stores the choices; SetUp acts on them. Pass false for headless when a test needs a
    // real window.
    explicit ScreenFixture(std::string culture = "en-US", bool headless = true)
        : culture_(std::move(culture)) {
        headless_ = headless;
    }

    void SetUp() override {
        // A parameterised test's name holds a '/': kept, it would make a nested folder whose parent
        // stays behind when the folder is removed.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("pushrun-ui-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        // The ad SDK stand-in: ads load in half a second, a rewarded video lasts one.
        std::ofstream(dataDir_ / "ad-sdk.json") << R"({"loadDelay": 0.5, "rewardedSeconds": 1.0})";
        platform::Resources::SetRoot(std::filesystem::path(PUSHRUN_SOURCE_DIR) / "resources");
        platform::Culture::SetCurrent(culture_);
        VantoGames::i18n::Lang::Reset();
        VantoGames::i18n::LangText::defaultFont = nullptr;
        platform::Time::Reset();
        platform::Input::Reset();
        platform::Screen::SetSize(720, 1280);
        platform::EngineOptions options;
        options.headless = headless_;
        options.dataDir = dataDir_.string();
        engine_ = std::make_unique<platform::Engine>(options);
        if (!headless_)
            engine_->SetClock([] { return static_cast<double>(platform::Time::frameCount()) / 60.0; });
        input_ = &engine_->Service<platform::ScriptedInput>();
        RegisterContent(*engine_);
        BuildUiOverlay();
        MakeCatalogue();
    }

    void TearDown() override {
        flow_.reset();
        engine_.reset();
        platform::Culture::SetCurrent("");
        VantoGames::i18n::Lang::Reset();
        std::filesystem::remove_all(dataDir_);
    }

    // Entries are added in id order from 0, so a skin's index in skinParams equals its id.
    void MakeCatalogue() {
        platform::GameObject* go = platform::GameObject::Create("GlobalParams");
        auto* params = go->AddComponent<GlobalParams>();
        for (int id = 0; id < UiArt::kSkinCount; ++id) {
            SkinParams s;
            s.id = id;
            s.price = UiArt::SkinPrice(id);
            s.sprite = UiResources::LoadSprite("Skins/Shop/" + std::to_string(id));
            s.rewardSprite = UiResources::LoadSprite("Skins/Reward/" + std::to_string(id));
            s.texture2D = UiResources::LoadTexture("Skins/Texture/" + std::to_string(id));
            params->skinParams.push_back(s);
        }
    }

    void Frames(int n) { engine_->Step(n); }
    // Rounds to the nearest frame: 0.35 s gives 21. Plain truncation could lose a frame when the
    // float product lands just under a whole number.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // The centre of an object's rectangle on the screen, in pixels.
    platform::Vec2 ScreenPoint(platform::GameObject* go) {
        // Brings the layout up to date, so the corners are right even for objects changed since
        // the last frame.
        platform::UiSystem::Get().UpdateLayout();
        platform::Vec3 c[4];
        platform::RectTransform::Of(go)->GetWorldCorners(c);
        // Corners 0 and 2 are diagonal, so their average is the centre: (100, 200) and (300, 260)
        // give (200, 230).
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // Taps the middle of `go` and lets the press and release run.
    void Tap(platform::GameObject* go) {
        // A failure here returns from Tap only; the calling test carries on.
        ASSERT_NE(go, nullptr);
        input_->Tap(ScreenPoint(go));
        Frames(3);
    }
    void Drag(platform::Vec2 from, platform::Vec2 to) {
        input_->Drag(from, to, 8);
        Frames(12);
    }

    // Searches depth first, the root included, inactive objects too. Where names repeat, the first
    // in child order wins; a null root or no match gives null.
    platform::GameObject* Find(platform::GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name) return root;
        for (platform::Transform* c : root->transform()->children())
            if (auto* f = Find(c->gameObject(), name)) return f;
        return nullptr;
    }
    platform::GameObject* Screen(Tarvel2::Ui::UiTag tag) {
        return Tarvel2::Ui::UiManager::Instance()->GetUi(tag);
    }

    RoleDataContainer& Data() { return RoleData::Instance().Data; }
    // The flow the screens talk to, made on first use: until then the screens run without one.
    ScriptedFlow& Flow() {
        if (!flow_) flow_ = std::make_unique<ScriptedFlow>();
        return *flow_;
    }
    // The player owns `total` gold, set through the wallet as the game changes it.
    static void SetGold(int total) {
        Wallet& wallet = RoleData::Instance().wallet();
        wallet.Spend(wallet.Total());
        wallet.Earn(total);
    }

    std::string culture_;
    bool headless_ = true;
    std::filesystem::path dataDir_;
    std::unique_ptr<platform::Engine> engine_;
    platform::ScriptedInput* input_ = nullptr;
    std::unique_ptr<ScriptedFlow> flow_;
};
