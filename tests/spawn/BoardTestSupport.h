#pragma once
// A small board world for the spawn and player tests: an engine on a fresh data folder with the
// board content registered, a floor, the board, and SpawnLinks connected to counters here.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/board/BoardContent.h"
#include "content/spawn/SpawnContent.h"
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Rigidbody.h"
#include "player/Picker.h"
#include "player/PickerVibrate.h"
#include "spawn/BufferPool.h"
#include "spawn/ScoreCounter.h"
#include "spawn/SpawnLinks.h"

namespace board_test {

using namespace platform;

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-board-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline EngineOptions InFolder(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path;
    o.frameTime = 0.02;  // one physics step per frame
    return o;
}

// Point-file text from local positions (hundredths of a unit).
inline std::string PointText(const std::vector<Vec3>& points) {
    nlohmann::json a = nlohmann::json::array();
    for (const Vec3& p : points)
        a.push_back({{"x", static_cast<int>(p.x * 100)},
                     {"y", static_cast<int>(p.y * 100)},
                     {"z", static_cast<int>(p.z * 100)}});
    return a.dump();
}

inline std::vector<Vec3> ReadPoints(const std::string& text) {
    std::vector<Vec3> out;
    for (const auto& e : nlohmann::json::parse(text))
        out.emplace_back(e["x"].get<int>() * 0.01f, e["y"].get<int>() * 0.01f, e["z"].get<int>() * 0.01f);
    return out;
}

// Moves the board forward at `speed` each physics step, as the Play handler does.
class Drive : public ComponentT<Drive> {
public:
    float speed = 10.0f;
    float stopZ = 1e9f;
    void FixedUpdate() override {
        auto* picker = GetComponent<Picker>();
        if (transform()->position().z < stopZ) picker->AddDelta(Vec3(0, 0, speed * Time::deltaTime()));
        picker->RigidMove();
    }
};

struct BoardWorld : ::testing::Test {
    TempDir dir;
    LogCapture log;
    Engine engine{InFolder(dir)};
    int scored = 0;
    GameState state = GameState::Play;
    bool testMode = false;
    int level = 1;
    std::vector<int> targets{12, 20, 30};
    std::vector<std::string> graphFiles;
    std::vector<SpawnLinks::RewardPair> rewardPairs;

    void SetUp() override {
        SpawnLinks::Reset();
        PickerVibrate::Reset();
        BufferPool::pools().clear();
        RegisterBoardContent();
        RegisterSpawnContent(engine);
        SpawnLinks::addScore = [this] {
            ++scored;
            RoleData::Instance().wallet().EarnOnMap(1);
        };
        SpawnLinks::currentState = [this] { return state; };
        SpawnLinks::isTest = [this] { return testMode; };
        SpawnLinks::normalPrefabs = [] { return Templates(BoardPaths::NormalItems); };
        SpawnLinks::rewardPrefabs = [] { return Templates(BoardPaths::RewardItems); };
        SpawnLinks::scorePrefabs = [] { return Templates(BoardPaths::ScoreCells); };
        SpawnLinks::mapLevel = [this](const SpawnBase&) { return level; };
        SpawnLinks::segmentScore = [this](int, int index) { return targets.at(index); };
        SpawnLinks::graphPoints = [this](int, int) { return graphFiles; };
        SpawnLinks::rewardPoints = [this](int) { return rewardPairs; };
        SpawnLinks::translate = ReadPoints;
    }
    void TearDown() override {
        SpawnLinks::Reset();
        BufferPool::pools().clear();
    }

    static std::vector<GameObject*> Templates(const std::vector<std::string>& paths) {
        std::vector<GameObject*> out;
        for (const auto& p : paths) out.push_back(Resources::Load(p));
        return out;
    }

    GameObject* Floor() {
        GameObject* g = GameObject::Create("Ground");
        g->transform()->SetPosition(Vec3(0, -0.5f, 0));
        g->AddComponent<BoxCollider>()->SetSize(Vec3(40, 1, 200));
        return g;
    }
    // The counting line: a trigger volume across the track at world z `z`.
    GameObject* Goal(float z) {
        GameObject* g = GameObject::Create("Goal");
        g->transform()->SetPosition(Vec3(0, 1.5f, z));
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(Vec3(30, 3, 1));
        c->SetIsTrigger(true);
        g->AddComponent<ScoreCounter>();
        return g;
    }
    void RunSeconds(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        engine.Step(frames);
    }
};

}  // namespace board_test
