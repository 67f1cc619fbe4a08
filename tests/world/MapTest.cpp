// Maps and segments built from the game's own track, board and spawner templates: placement and
// lengths, material loops, layout types, pickups, the pass animation, the segment-end trigger and
// the restart copy.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "WorldFixture.h"
#include "audio/SoundManager.h"
#include "base/GlobalDelegate.h"
#include "base/RegisterApi.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
#include "content/ContentRegistry.h"
#include "content/GameSounds.h"
#include "content/track/TrackContent.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "player/Addition.h"
#include "spawn/Item.h"
#include "spawn/SpawnBase.h"
#include "spawn/SpawnHost.h"
#include "spawn/SpawnLayouts.h"
#include "world/LevelController.h"
#include "world/LevelsTrigger.h"
#include "world/MapSpawner.h"
#include "world/OptimizeMaterial.h"
#include "world/TunnelController.h"
#include "world/WorldHost.h"

using platform::GameObject;
using platform::LogLevel;
using platform::Vec3;

namespace {

// Loads maps through MapSpawner::LoadMap with the game's content registered, then reads the built
// segments, tunnel and spawners back and checks them. The fixture stands in for the main
// controller: its Flow answers the calls the world and spawn code make to their hosts and counts
// them in judged and scored. Tests about motion step the engine by hand and look at the state
// between steps, so the frame counts are part of what they check. Role data, loop colours and test
// settings are set before the LoadMap call that is meant to see them.
constexpr float kL = TrackContent::kSegmentLength;
constexpr float kT = TrackContent::kTunnelLength;

class MapTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        RegisterContent(*engine);
        CreateSoundManager();
        AddTrackToScene();
        // Nothing of the main controller: the map stands alone here, with a flow that counts.
        host.emplace(this);
    }
    // The host goes first, so its two provider scopes end while the base fixture's world still
    // stands; the base tear-down must stay last.
    void TearDown() override {
        host.reset();
        WorldFixture::TearDown();
    }
    static const Vec3& LocalPos(const LevelController* s) { return s->transform()->localPosition(); }

    struct Pickup {
        int segment;  // the segment's index in its map
        Vec3 local;   // the pickup's place in the segment
    };
    // The power-up pickups the segments of `map` carry.
    static std::vector<Pickup> PickupsOf(const MapSpawner* map) {
        std::vector<Pickup> out;
        for (const auto& segment : map->levels)
            for (Addition* pickup : segment->gameObject()->GetComponentsInChildren<Addition>(true))
                out.push_back({segment->index, pickup->transform()->localPosition()});
        return out;
    }

    // Serves as both hosts at once. The scopes are given this object's own address, so it must not
    // be copied or moved: the optional builds it in place with emplace and drops it with reset.
    // The test pointer is declared before the scopes so that it is set by the time they are
    // created.
    struct Flow : WorldHost, SpawnHost {
        MapTest* test;
        Provider<WorldHost>::Scope worldScope{this};
        Provider<SpawnHost>::Scope spawnScope{this};
        explicit Flow(MapTest* t) : test(t) {}
        void StartJudge() override { ++test->judged; }
        // Settings are read from the fixture at each call, so a test can change testSettings after
        // SetUp and the next query sees the new values.
        TestSettings Test() const override { return test->testSettings; }
        void AddScore() override { ++test->scored; }
    };
    std::optional<Flow> host;
    // GoogleTest builds a new fixture object for each test, so both counters start at zero without
    // a reset in SetUp.
    int judged = 0;
    int scored = 0;
    WorldHost::TestSettings testSettings;
};

TEST_F(MapTest, NormalMapLiesEndToEndWithItsTunnelAndStartPiece) {
    MapSpawner* map = MapSpawner::LoadMap(1);
    ASSERT_EQ(map->gameObject()->name(), "Map");
    ASSERT_TRUE(map->normalMap);
    ASSERT_EQ(map->levels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        LevelController* s = map->levels[static_cast<std::size_t>(i)].get();
        EXPECT_FLOAT_EQ(s->Length(), kL);
        EXPECT_FLOAT_EQ(s->Width(), TrackContent::kSegmentWidth);
        // The map's origin is the near edge of its first segment, while a segment's own origin is
        // its centre: the centres lie at 0.5, 1.5 and 2.5 segment lengths.
        EXPECT_FLOAT_EQ(LocalPos(s).z, (static_cast<float>(i) + 0.5f) * kL);
        EXPECT_EQ(s->index, i);
        EXPECT_EQ(s->map.get(), map);
        // The floors together are as deep as the segment.
        EXPECT_FLOAT_EQ(
            s->originalGround->transform()->localScale().z + s->scoreGround->transform()->localScale().z, kL);
        // The spawner stands at the segment's centre and knows its segment.
        ASSERT_TRUE(s->spawnBase);
        EXPECT_EQ(s->spawnBase->controller<LevelController>(), s);
        EXPECT_FLOAT_EQ(s->spawnBase->transform()->position().z, s->transform()->position().z);
        EXPECT_GT(s->spawnBase->itemCount, 0);
    }
    ASSERT_TRUE(map->tunnel);
    // The tunnel is placed by its centre too. It begins where the third segment ends, at 3 * kL,
    // and half its own length is added.
    EXPECT_FLOAT_EQ(map->tunnel->transform()->localPosition().z, 3 * kL + 0.5f * kT);
    EXPECT_FLOAT_EQ(map->Length(), 3 * kL + kT);
    EXPECT_LT(map->LeftPos(0), 0.0f);
    EXPECT_FLOAT_EQ(map->RightPos(1), -map->LeftPos(1));

    FirstPrepare* first = FirstPrepare::Create(map->transform(), 1);
    ASSERT_TRUE(first);
    // The start piece reaches from -kFirstLength to 0, so it ends where segment 0 begins. The
    // world position can be compared directly because the map has not been moved yet.
    EXPECT_FLOAT_EQ(first->transform()->position().z, -0.5f * TrackContent::kFirstLength);

    // A moved map keeps its shape: the next map goes one map length ahead.
    map->transform()->SetPosition({0, 0, 500});
    EXPECT_FLOAT_EQ(map->levels[2]->transform()->position().z, 500 + 2.5f * kL);
}

TEST_F(MapTest, LayoutTypesAndMusicFollowThePositionOfTheSegment) {
    // Each segment draws from the types the layout registry lets it draw (today: the first always
    // a shaped one, the second a scattered, shaped or breakable one, the third a flying one).
    // Three rounds of nine maps: with up to three candidates the chance that a fair draw misses one
    // is below one in 10^4, and the draws are seeded.
    std::set<int> drawn[3];
    // Levels 4 and 8 are left out because reward maps have one segment and would fail the size
    // check. That leaves 27 draws for each segment; with three equally likely types, the chance of
    // missing one is at most 3 * (2/3)^27, about 0.00005.
    for (int round = 0; round < 3; ++round)
        for (int level : {1, 2, 3, 5, 6, 7, 9, 10, 11}) {
            MapSpawner* map = MapSpawner::LoadMap(level);
            ASSERT_EQ(map->levels.size(), 3u) << level;
            for (std::size_t i = 0; i < 3; ++i) {
                const SpawnLayout* layout = SpawnLayouts::Find(map->levels[i]->levelwho);
                ASSERT_NE(layout, nullptr) << level << ", segment " << i;
                drawn[i].insert(layout->type);
                const std::string path = layout->templatePath;
                // Takes the part after the last slash: "Prefabs/Items/Ball" would give "Ball".
                // Without a slash, rfind returns npos, adding 1 wraps to 0 and the whole path is
                // compared.
                EXPECT_EQ(map->levels[i]->spawnBase->gameObject()->name(), path.substr(path.rfind('/') + 1))
                    << "the segment's spawner is its type's";
            }
            EXPECT_EQ(SoundManager::instance->currentBGM, SoundManager::instance->BGMNormal);
            platform::DestroyImmediate(map->gameObject());
        }
    for (int i = 0; i < 3; ++i) {
        const std::vector<int> candidates = SpawnLayouts::ForSegment(i);
        // Comparing whole sets fails in both directions: for a candidate that was not drawn in 27
        // maps, and for a drawn type the registry does not list for this segment.
        EXPECT_EQ(drawn[i], std::set<int>(candidates.begin(), candidates.end())) << "segment " << i;
    }

    // Test mode forces the second segment's layout type.
    testSettings = {true, 4, 0, 0};
    EXPECT_EQ(MapSpawner::LoadMap(1)->levels[1]->levelwho, 4);
}

// Each spawner lays out for its own map: the segment gives it the map's level and its width, and
// the target comes from that level's table entry (not the first level's).
TEST_F(MapTest, TheSegmentGivesItsSpawnerItsLevelWidthAndTarget) {
    constexpr int kLevel = 9;
    const LevelInfo& entry = LevelParams::Instance()->GetData(kLevel);
    ASSERT_EQ(entry.difficulty.size(), 3u);
    // Guards the test itself: if levels 1 and 9 had the same first target, a spawner that wrongly
    // used the first level's entry would still pass the check below.
    ASSERT_NE(entry.difficulty[0].score, LevelParams::Instance()->GetData(1).difficulty[0].score);
    MapSpawner* map = MapSpawner::LoadMap(kLevel);
    ASSERT_EQ(map->levels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SpawnBase* spawner = map->levels[i]->spawnBase.get();
        ASSERT_TRUE(spawner);
        EXPECT_EQ(spawner->mapLevel, kLevel);
        EXPECT_FLOAT_EQ(spawner->segmentWidth, map->levels[i]->Width());
        EXPECT_EQ(spawner->itemCount, entry.difficulty[i].score) << "segment " << i;
    }
}

TEST_F(MapTest, EveryFourthLevelIsARewardMapOfOneSegment) {
    RoleData& role = RoleData::Instance();
    for (int i = 0; i < 5; ++i) role.SetItemData(i, true);  // pickups would be allowed anywhere
    MapSpawner* map = MapSpawner::LoadMap(4);
    EXPECT_FALSE(map->normalMap);
    ASSERT_EQ(map->levels.size(), 1u);
    EXPECT_EQ(map->levels[0]->spawnBase->gameObject()->name(), "RewardSpawn");
    // The target is zero although items are laid out, as the last check of this test shows; an
    // itemCount of 0 must not be read as an empty segment.
    EXPECT_EQ(map->levels[0]->spawnBase->itemCount, 0);
    EXPECT_EQ(SoundManager::instance->currentBGM, SoundManager::instance->BGMReward);
    EXPECT_FLOAT_EQ(map->tunnel->transform()->localPosition().z, kL + 0.5f * kT);
    EXPECT_FLOAT_EQ(map->Length(), kL + kT);
    EXPECT_TRUE(PickupsOf(map).empty());
    EXPECT_FALSE(map->levels[0]->spawnBase->items.empty());
}

TEST_F(MapTest, PickupsNeverOnTheFirstSegmentUntilEveryPowerUpIsOwned) {
    int onFirst = 0;
    std::vector<Pickup> pickups;
    // Collects pickups over eight maps. A Pickup holds plain values and no pointer, so the list
    // stays valid after its map is destroyed.
    const auto loadMaps = [&pickups](int level) {
        for (int k = 0; k < 8; ++k) {
            MapSpawner* map = MapSpawner::LoadMap(level);
            for (const Pickup& p : PickupsOf(map)) pickups.push_back(p);
            platform::DestroyImmediate(map->gameObject());
        }
    };
    loadMaps(1);
    for (const Pickup& p : pickups) onFirst += p.segment == 0;
    EXPECT_EQ(onFirst, 0);
    // Eight maps with two eligible segments at 95 % give about 15 pickups, so the bound of 8
    // leaves wide room for the random draw.
    EXPECT_GT(pickups.size(), 8u);  // 95 % on each of the other two

    RoleData& role = RoleData::Instance();
    for (int i = 0; i < 5; ++i) role.SetItemData(i, true);
    pickups.clear();
    loadMaps(2);
    for (const Pickup& p : pickups) onFirst += p.segment == 0;
    EXPECT_GT(onFirst, 0);
    for (const Pickup& p : pickups) {
        // Local z is measured from the segment's centre, so this is 2 units past its near edge, on
        // the centre line.
        EXPECT_FLOAT_EQ(p.local.z, -0.5f * kL + 2.0f);
        EXPECT_FLOAT_EQ(p.local.x, 0.0f);
    }
}

TEST_F(MapTest, SetsByParityTunnelInTheNextLevelsColoursScorePieceAtEveryLoad) {
    OptimizeMaterial* loops = OptimizeMaterial::Instance();
    loops->SetLoopColor(6, ThemeColors({1, 0, 0, 1}, {0, 1, 0, 1}));
    loops->SetLoopColor(7, ThemeColors({0, 0, 1, 1}, {1, 1, 0, 1}));
    MapSpawner* map = MapSpawner::LoadMap(6);
    for (const auto& s : map->levels) {
        for (const auto& r : s->grounds) EXPECT_EQ(r->sharedMaterial(), loops->GetLoop(6).GroundMaterial());
        for (const auto& r : s->handrails)
            EXPECT_EQ(r->sharedMaterial(), loops->GetLoop(6).HandrailMaterial());
        // The floors must use the loop's material itself and not an instance of it. A floor with
        // its own copy would miss later colour changes, and the recolouring check at the end would
        // fail.
        for (const auto& r : s->grounds) EXPECT_FALSE(r->hasOwnMaterial());
    }
    EXPECT_EQ(map->tunnel->ground->sharedMaterial(), loops->GetLoop(7).GroundMaterial());
    EXPECT_EQ(map->tunnel->tunnel->sharedMaterial(), loops->GetLoop(7).HandrailMaterial());
    // There is a single score-piece material, and each load gives it the ground colour of the
    // level just loaded: red after level 6, blue after level 7, even though map 6 still stands.
    EXPECT_EQ(loops->optimizeScoreCellMaterial->color(), platform::Color(1, 0, 0, 1));

    MapSpawner::LoadMap(7);
    EXPECT_EQ(loops->optimizeScoreCellMaterial->color(), platform::Color(0, 0, 1, 1));
    // Recolouring a loop recolours the built map at once.
    loops->SetLoopColor(6, ThemeColors({0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}));
    EXPECT_EQ(map->levels[1]->grounds[0]->sharedMaterial()->color(), platform::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(MapTest, LevelStartCarriesTheSavedLevel) {
    // The saved level (7) differs from the loaded one (3) on purpose, so the test can tell which
    // of the two the event reports.
    RoleData::Instance().Data.SetCurrentLevel(7);
    platform::LogCapture log;
    MapSpawner::LoadMap(3);
    EXPECT_EQ(log.Count("trackEvent:LevelStart"), 1);
    EXPECT_EQ(log.Count("\"level\": \"7\""), 1);
}

TEST_F(MapTest, ResetPositionHidesTheSegmentsBehind) {
    MapSpawner* map = MapSpawner::LoadMap(1);
    EXPECT_FLOAT_EQ(map->ReSetPosition(0), 0.0f);
    EXPECT_TRUE(map->levels[0]->gameObject()->activeSelf());
    // The return value is the distance from the map's origin to the near edge of the given
    // segment: 0 for index 0, two segment lengths for index 2. The segments with a lower index are
    // switched off.
    EXPECT_FLOAT_EQ(map->ReSetPosition(2), 2 * kL);
    EXPECT_FALSE(map->levels[0]->gameObject()->activeSelf());
    EXPECT_FALSE(map->levels[1]->gameObject()->activeSelf());
    EXPECT_TRUE(map->levels[2]->gameObject()->activeSelf());
}

TEST_F(MapTest, PassRaisesTheGoalFloorThenOpensTheBars) {
    MapSpawner* map = MapSpawner::LoadMap(1);
    LevelController* s = map->levels[0].get();
    std::vector<std::string> calls;
    // The callbacks are passed in the opposite order to that in which they run: the first fires at
    // the very end, the second once the floor is level. The steps below bracket them: nothing by
    // 20 frames, the floor by 40, the bars by 80.
    map->GroundUp([&] { calls.push_back("complete"); }, [&] { calls.push_back("groundUp"); }, 0);
    engine->Step(20);  // 1/3 s
    EXPECT_TRUE(calls.empty());
    engine->Step(20);
    ASSERT_EQ(calls, std::vector<std::string>{"groundUp"});
    EXPECT_NEAR(s->scoreGround->transform()->position().y, s->originalGround->transform()->position().y,
                1e-4);
    engine->Step(40);
    ASSERT_EQ(calls, (std::vector<std::string>{"groundUp", "complete"}));
    // Euler angles may come back in the range 0 to 360, where -70 reads as 290. DeltaAngle from 0
    // turns that into the signed angle, so both bars can be compared with their sign.
    EXPECT_NEAR(platform::DeltaAngle(0, s->leftBar->transform()->eulerAngles().z), 70.0f, 0.01f);
    EXPECT_NEAR(platform::DeltaAngle(0, s->rightBar->transform()->eulerAngles().z), -70.0f, 0.01f);

    // Clearing destroys the segment's items.
    ASSERT_FALSE(s->spawnBase->items.empty());
    // The list is copied because clearing may change the spawner's own one. The references turn
    // false once their objects are destroyed, which is checked after one more frame so that
    // deferred destruction has run.
    std::vector<platform::Ref<GameObject>> items = s->spawnBase->items;
    map->ClearItem(0);
    engine->Step(1);
    for (const auto& item : items) EXPECT_FALSE(item);
}

// A kinematic box driven along the track's centre line with the physics.
GameObject* Probe(const char* tag, Vec3 start) {
    GameObject* probe = GameObject::Create("Probe");
    probe->SetTag(tag);
    probe->transform()->SetPosition(start);
    probe->AddComponent<platform::BoxCollider>()->SetSize({2, 1, 1});
    probe->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
    return probe;
}
// The sign of step gives the direction; a target that lies the other way, or a step of 0, moves
// nothing. The probe stops on the first step at or past toZ, so it can overshoot by almost one
// step: from 0 towards 1 it ends at 1.2. A step well below the probe's depth of 1 keeps it from
// jumping over a thin trigger.
void Drive(platform::Engine& engine, GameObject* probe, float toZ, float step = 0.4f) {
    auto* body = probe->GetComponent<platform::Rigidbody>();
    Vec3 p = probe->transform()->position();
    while ((step > 0 && p.z < toZ) || (step < 0 && p.z > toZ)) {
        p.z += step;
        body->MovePosition(p);
        engine.Step(1);
    }
}

TEST_F(MapTest, TheBoardReachingTheSegmentEndStartsJudgingOnce) {
    int raised = 0;
    GlobalDelegate::OnLevelTrigger().Add({this, [&raised] { ++raised; }});
    MapSpawner* map = MapSpawner::LoadMap(1);
    LevelController* s = map->levels[0].get();
    auto* end = s->gameObject()->GetComponentInChildren<LevelsTrigger>();
    auto* bars = s->gameObject()->GetComponentInChildren<ColorBarTrigger>();
    ASSERT_TRUE(end && bars);
    // Near edge of the goal in world space: from the segment's centre half a length forward to its
    // end, then back by the goal's depth.
    const float line = s->transform()->position().z + 0.5f * kL - TrackContent::kGoalDepth;

    // Something that is not the board passes without effect.
    GameObject* other = Probe("Item", {0, 0.6f, line - 10});
    Drive(*engine, other, line + 3);
    EXPECT_EQ(judged, 0);
    EXPECT_TRUE(end->gameObject()->activeSelf());
    platform::DestroyImmediate(other);

    GameObject* board = Probe("Player", {0, 0.6f, line - 10});
    // From line - 10 in steps of 0.4 the board stops at line - 0.8. Its box reaches 0.5 further,
    // to line - 0.3, so judging has to start before the board touches the goal line.
    Drive(*engine, board, line - 1.0f);
    EXPECT_EQ(judged, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(end->gameObject()->activeSelf());
    // The board stops with the counting line within reach of the push plate (local z 8).
    EXPECT_LT(line - board->transform()->position().z, 8.0f);

    // Back and forth again: nothing more; over the goal line the colour bars burst once.
    Drive(*engine, board, line - 8, -0.4f);
    Drive(*engine, board, line + 3);
    EXPECT_EQ(judged, 1);
    EXPECT_EQ(raised, 1);
    // Looked up again by name, because the object behind the bars pointer is expected to be gone
    // and the pointer must not be used any more.
    EXPECT_FALSE(RegisterApi::FindInAllChild(s->gameObject(), "ColorBarTrigger"));
    EXPECT_TRUE(RegisterApi::FindInAllChild(s->gameObject(), "ColorBar(Clone)"));
    // The handler refers to the local counter raised, so it must be taken off the global delegate
    // before the test returns.
    GlobalDelegate::OnLevelTrigger().Remove({this, [&raised] { ++raised; }});
}

TEST_F(MapTest, AnItemFallingIntoTheGoalIsCountedOnce) {
    MapSpawner* map = MapSpawner::LoadMap(1);
    SpawnBase* spawner = map->levels[0]->spawnBase.get();
    // Middle of the goal's depth. It is relative to the segment's centre because the items are
    // placed under the spawner, which stands there.
    const float pit = 0.5f * kL - 0.5f * TrackContent::kGoalDepth;  // centre-relative
    spawner->SpawnItem(platform::Resources::Load("Prefabs/Items/Ball"), spawner->transform(), {0, 1.0f, pit});
    spawner->SpawnItem(platform::Resources::Load("Prefabs/Items/Ball"), spawner->transform(),
                       {2, 1.0f, pit - 12});
    engine->Step(120);
    // The segments' own laid-out items are in play during these 120 frames as well, so the count
    // also shows that none of them drops into a goal by itself.
    EXPECT_EQ(scored, 1);  // the one on the driving floor stays out
    // Its burst's cells wear the material loops' score-piece material.
    int cells = 0;
    for (platform::Renderer* r : platform::FindObjectsOfType<platform::Renderer>())
        if (r->gameObject()->name().rfind("ScoreCell", 0) == 0 && r->gameObject()->activeInHierarchy()) {
            ++cells;
            EXPECT_EQ(r->sharedMaterial(), OptimizeMaterial::Instance()->optimizeScoreCellMaterial);
        }
    // The exact count shows that there was one burst and no second, and keeps the loop above from
    // passing without having looked at a single cell.
    EXPECT_EQ(cells, Item::kCellCount);
}

TEST_F(MapTest, RestartCopyPointsAtItsOwnPartsAndSurvivesPlayAndRevives) {
    MapSpawner* original = MapSpawner::LoadMap(1);
    original->gameObject()->SetActive(false);
    // An ASSERT inside this lambda leaves only the lambda, not the test, so the round goes on
    // after a failed check. GoogleTest also requires that the lambda returns void.
    auto check = [&](MapSpawner* copy) {
        ASSERT_EQ(copy->levels.size(), 3u);
        // Searching upwards from the part finds the map it really hangs under. A pointer still
        // aimed at the original's tunnel would lead to the original here and fail.
        EXPECT_EQ(copy->tunnel->gameObject()->GetComponentInParent<MapSpawner>(), copy);
        for (const auto& s : copy->levels) {
            EXPECT_EQ(s->gameObject()->GetComponentInParent<MapSpawner>(), copy);
            EXPECT_EQ(s->map.get(), copy);
            ASSERT_TRUE(s->spawnBase);
            EXPECT_EQ(s->spawnBase->gameObject()->GetComponentInParent<LevelController>(), s.get());
            EXPECT_EQ(s->spawnBase->controller<LevelController>(), s.get());
            EXPECT_FALSE(s->spawnBase->_haveTrigger);
            for (const auto& item : s->spawnBase->items) {
                ASSERT_TRUE(item);
                EXPECT_EQ(item->GetComponentInParent<LevelController>(), s.get());
            }
        }
        EXPECT_EQ(copy->levels[1]->levelwho, original->levels[1]->levelwho);
        EXPECT_EQ(copy->levels[2]->spawnBase->itemCount, original->levels[2]->spawnBase->itemCount);
        // Checked again in later rounds, after earlier copies were played and cleared: their play
        // must not have taken items out of the original's list.
        EXPECT_EQ(copy->levels[0]->spawnBase->items.size(), original->levels[0]->spawnBase->items.size());
    };
    MapSpawner* played = nullptr;
    for (int round = 0; round < 3; ++round) {  // the first play, then two revives
        // The previous copy goes before the next is made, so two maps never overlap in the board's
        // path.
        if (played) platform::DestroyImmediate(played->gameObject());
        GameObject* copy = platform::Instantiate(original->gameObject());
        // The original was switched off, and a copy takes over that state, so it has to be
        // switched on before it can be played.
        copy->SetActive(true);
        played = copy->GetComponent<MapSpawner>();
        check(played);
        // Play the copy: the board drives through the first segment, which is passed and cleared.
        GameObject* board = Probe("Player", {0, 0.6f, 2});
        Drive(*engine, board, 62, 0.8f);
        // Clearing runs from the completion callback, during the 90 frames that follow; the pass
        // finishes within 80. The lambda refers to the variable played, which must keep pointing
        // at this copy until then.
        played->GroundUp([&] { played->ClearItem(0); }, [] {}, 0);
        engine->Step(90);
        platform::DestroyImmediate(board);
    }
    // One judgement per round: each copy starts with an unused segment-end trigger, whatever
    // happened to the copy before it.
    EXPECT_EQ(judged, 3);
    platform::DestroyImmediate(played->gameObject());
    platform::DestroyImmediate(original->gameObject());
    engine->Step(2);
}

TEST_F(MapTest, SavesAtLevelsOneToTwelveBuildTheirMapsWithoutAnError) {
    for (int level = 1; level <= 12; ++level) {
        RoleData::Instance().Data.SetCurrentLevel(level);
        // A new capture for each level, so an error is reported under the level that caused it.
        platform::LogCapture log;
        MapSpawner* map = MapSpawner::LoadMap(level);
        FirstPrepare::Create(map->transform(), level);
        engine->Step(10);
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << "level " << level;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
        // Levels 4, 8 and 12 give one segment, the other nine give three.
        EXPECT_EQ(map->levels.size(), level % 4 == 0 ? 1u : 3u);
        platform::DestroyImmediate(map->gameObject());
    }
}

}  // namespace
