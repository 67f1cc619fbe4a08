#pragma once
// The board world of the spawn tests with the moving, scattered and breakable kinds and the
// power-ups registered, and their links connected to values here.
#include "BoardTestSupport.h"
#include "base/GlobalDelegate.h"
#include "catalogue/RewardHooks.h"
#include "content/additions/AdditionArt.h"
#include "content/additions/AdditionContent.h"
#include "content/spawn/SpawnContent.h"
#include "platform/engine/Random.h"
#include "player/AdditionLinks.h"
#include "spawn/SpawnKindLinks.h"
#include "world/detail/WorldLinks.h"

namespace kinds_test {

using namespace board_test;

struct KindsWorld : BoardWorld {
    float width = 14.0f;
    int passRun = 0;
    std::vector<std::string> breakFiles;
    Picker* picker = nullptr;

    void SetUp() override {
        BoardWorld::SetUp();
        RegisterAdditionContent(engine);
        SpawnKindLinks::Reset();
        AdditionLinks::Reset();
        SpawnKindLinks::continuePassCount = [this] { return passRun; };
        SpawnKindLinks::segmentWidth = [this](const SpawnBase&) { return width; };
        SpawnKindLinks::breakPoints = [this](int, int) { return breakFiles; };
        SpawnKindLinks::breakCollider = [] { return Resources::Load(SpawnKindPaths::BreakCollider); };
        AdditionLinks::additionalPrefab = [] { return Resources::Load(AdditionPaths::Pickup); };
        AdditionLinks::property = [](AdditionType type) {
            static const char* parts[] = {AdditionPaths::DoubleBoard, AdditionPaths::SingleBoard, nullptr,
                                          AdditionPaths::WideAngle, AdditionPaths::Magnetism};
            static const char* names[] = {"DoubleBoard", "SingleBoard", "SizeUp", "WideAngle", "Magnetism"};
            AdditionLinks::Entry e;
            const int i = static_cast<int>(type);
            if (i < 0 || i > 4) return e;
            e.spriteInWorld = AdditionArt::WorldSprite(std::string("Additions/") + names[i]);
            e.prefab = parts[i] ? Resources::Load(parts[i]) : nullptr;
            return e;
        };
        AdditionLinks::player = [this] { return picker; };
    }
    void TearDown() override {
        SpawnKindLinks::Reset();
        AdditionLinks::Reset();
        WorldLinks::Reset();
        BoardWorld::TearDown();
    }

    // The board at world z `z`, driving forward until `stopZ`.
    Picker* DrivingBoard(float z, float stopZ, float speed = 10.0f) {
        GameObject* board = CreateBoard();
        board->transform()->SetPosition({0, 0.4f, z});
        auto* drive = board->AddComponent<Drive>();
        drive->stopZ = stopZ;
        drive->speed = speed;
        picker = board->GetComponent<Picker>();
        return picker;
    }

    template <class Kind>
    Kind* MakeKind(const char* path, const Vec3& position, int index = 0) {
        GameObject* go = Instantiate(Resources::Load(path), nullptr);
        go->transform()->SetPosition(position);
        auto* spawner = go->GetComponent<Kind>();
        spawner->BeginSpawn(index, -1, -1);
        return spawner;
    }
};

}  // namespace kinds_test
