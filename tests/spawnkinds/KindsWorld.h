#pragma once
// The board world of the spawn tests with the moving, scattered and breakable kinds and the
// power-ups registered, their entries in the catalogue, and the board they act on.
#include "BoardTestSupport.h"
#include "base/GlobalDelegate.h"
#include "catalogue/RewardHooks.h"
#include "content/additions/AdditionArt.h"
#include "content/additions/AdditionContent.h"
#include "content/spawn/SpawnContent.h"
#include "platform/engine/Random.h"
#include "player/AdditionEfficacy.h"
#include "player/PlayerHost.h"

namespace kinds_test {

using namespace board_test;

struct KindsWorld : BoardWorld {
    float width = 14.0f;
    Picker* picker = nullptr;

    // The board the power-ups act on is `picker`.
    struct Player final : PlayerHost {
        KindsWorld& world;
        Provider<PlayerHost>::Scope scope{this};
        explicit Player(KindsWorld& w) : world(w) {}
        Picker* Board() const override { return world.picker; }
    };
    Player player{*this};

    void SetUp() override {
        BoardWorld::SetUp();
        RegisterAdditionContent(engine);
        catalogue->breakCollider = Resources::Load(SpawnKindPaths::BreakCollider);
        catalogue->additionalPrefab = Resources::Load(AdditionPaths::Pickup);
        // Each kind as its registry row names it: its world picture and the part it puts on the board.
        for (const AdditionKind& kind : AdditionKinds::All()) {
            AdditionProperty p;
            p.type = kind.type;
            p.spriteInWorld = AdditionArt::WorldSprite(kind.picture);
            if (kind.part[0]) p.prefab = Resources::Load(kind.part);
            catalogue->properties.push_back(p);
        }
    }
    void Prepare(SpawnBase* spawner) override {
        BoardWorld::Prepare(spawner);
        spawner->segmentWidth = width;
    }

    // The board at world z `z`, driving forward until `stopZ`.
    Picker* DrivingBoard(float z, float stopZ, float speed = 10.0f) {
        // A stopZ behind z gives a standing board. The new board also replaces picker, which the
        // player link hands out.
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
        Prepare(spawner);
        spawner->BeginSpawn(index, -1, -1);
        return spawner;
    }
};

}  // namespace kinds_test
