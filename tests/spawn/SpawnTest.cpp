/*
 * Checks the spawners, their items and the score-cell pool by running a real engine on a small
 * board scene. A test first fills the fixture's point files and targets, because MakeSpawner
 * writes them into the level table and lays the items out at once; later changes reach only later
 * spawners. The board then pushes items through the goal volume, or a test calls Item::AddScore
 * itself, and the score arrives in the fixture's counters through its flow. Bursts take cells from
 * BufferPool and return them after a delay, so time is advanced with RunSeconds before looking.
 * The pool's stacks are static, which is why the fixture empties them around each test.
 */
#include <algorithm>
#include <set>

#include "BoardTestSupport.h"
#include "spawn/FixationSpawn.h"
#include "spawn/Item.h"
#include "spawn/RewardSpawn.h"
#include "spawn/SpawnLayouts.h"

using namespace board_test;

namespace {

// Adds up the stacks of every pool name, so it counts parked cells whichever template they came
// from.
int Parked() {
    int n = 0;
    for (const auto& [name, stack] : BufferPool::pools()) n += static_cast<int>(stack.size());
    return n;
}

// Counts cells in flight by object name, since pooled clones carry their template's name. Parked
// cells are inactive and do not show up in the search, so this and Parked() count separate groups.
int ActiveCells() {
    int n = 0;
    for (const std::string& path : BoardPaths::ScoreCells) {
        // Keeps what follows the last slash. A path without a slash stays whole, because npos + 1
        // wraps round to 0.
        const std::string name = path.substr(path.rfind('/') + 1);
        for (auto* body : FindObjectsOfType<Rigidbody>())
            if (body->gameObject()->name() == name) ++n;
    }
    return n;
}

struct SpawnTest : BoardWorld {
    GameObject* board = nullptr;
    // Drive adds movement only while the board is short of stopZ, so it halts on the first step at
    // or past that point; at 10 units a second and 0.02 s a step it overshoots by at most about
    // 0.2.
    void Board(float stopZ) {
        board = CreateBoard();
        board->AddComponent<Drive>()->stopZ = stopZ;
    }
};

TEST_F(SpawnTest, TheBoardPushesItemsOverTheLineAndEachScoresOnceWithItsGold) {
    Floor();
    // The goal volume is one unit deep, so it spans z 9.5 to 10.5. Items start at z 3 and 4, and
    // the board's stop at 12 lies beyond the far face, so it carries them right through.
    Goal(10);
    graphFiles = {PointText({{-1.5f, 0.4f, 0},
                             {-0.5f, 0.4f, 0},
                             {0.5f, 0.4f, 0},
                             {1.5f, 0.4f, 0},
                             {-1.0f, 0.4f, 1.0f},
                             {1.0f, 0.4f, 1.0f}})};
    auto* spawner = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, 3});
    ASSERT_EQ(spawner->items.size(), 6u);
    Board(12);
    RunSeconds(3);

    EXPECT_EQ(scored, 6);
    // The fixture's flow earns one gold for each score, so the wallet must match the count.
    EXPECT_EQ(RoleData::Instance().wallet().Total(), 6);
    for (auto& item : spawner->items) {
        // A scored item is switched off, not destroyed, so the reference in the spawner's list
        // still holds.
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->GetComponent<Item>()->scored());
        EXPECT_FALSE(item->activeSelf()) << "hidden by its burst";
    }
    // Scoring the same item again (it bounced back over the line) changes nothing.
    spawner->items[0]->GetComponent<Item>()->AddScore();
    EXPECT_EQ(scored, 6);

    RunSeconds(2);  // every cell has flown its 1.5 s and is parked
    EXPECT_EQ(ActiveCells(), 0);
    // The six items cross well within one cell's flight time, so no burst can reuse another's
    // cells and each adds its own full set to the pool.
    EXPECT_EQ(Parked(), 6 * Item::kCellCount);
}

TEST_F(SpawnTest, AnItemCrossingWhileTheSegmentWaitsToMoveOnIsNotCounted) {
    Floor();
    Goal(10);
    graphFiles = {PointText({{0, 0.4f, 0}})};
    auto* spawner = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, 3});
    // Set after the layout but before the board moves, so the items are in this state when they
    // enter the goal.
    state = GameState::JudgeWaitToGame;
    Board(12);
    RunSeconds(3);
    GameObject* item = spawner->items.at(0).get();
    ASSERT_NE(item, nullptr);
    // 10.5 is the far face of the goal volume, which proves the item really passed through and was
    // refused, not that it never arrived.
    EXPECT_GT(item->transform()->position().z, 10.5f) << "it went over the line";
    EXPECT_EQ(scored, 0);
    EXPECT_FALSE(item->GetComponent<Item>()->scored());
    EXPECT_TRUE(item->activeSelf()) << "no burst";
    EXPECT_EQ(ActiveCells(), 0);

    // The refusal must not mark the item as scored, or this later entry would be ignored as a
    // repeat.
    state = GameState::Judge;  // entering again in another state counts
    item->GetComponent<Item>()->AddScore();
    EXPECT_EQ(scored, 1);
}

TEST_F(SpawnTest, AnItemClearedBeforeItsBurstThrowsNoCellsButKeepsItsPoint) {
    graphFiles = {PointText({{0, 0.4f, 0}, {1, 0.4f, 0}})};
    auto* spawner = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, 3});
    // The point is given at once while the burst follows later; clearing between the two is the
    // case under test.
    spawner->items[0]->GetComponent<Item>()->AddScore();
    Destroy(spawner->items[1].get());  // destroyed elsewhere before the clear
    // Lets the Destroy take effect, so Clear meets a list entry whose object is already gone.
    engine.RunFrame();
    spawner->Clear();
    EXPECT_TRUE(spawner->items.empty());
    // The same wait after AddScore shows a full burst in the pool test below, so finding no cells
    // here means the burst was dropped, not merely late.
    RunSeconds(1);
    EXPECT_EQ(scored, 1);
    EXPECT_EQ(ActiveCells(), 0);
    EXPECT_EQ(Parked(), 0);
}

TEST_F(SpawnTest, LayoutsLandWhereTheirPointFilesSayWithTheTargetOfTheLevelTable) {
    const std::vector<Vec3> shape{{-2, 0.4f, -1.5f}, {0, 0.4f, 0}, {2.5f, 0.4f, 3}};
    graphFiles = {PointText(shape)};
    const Vec3 centre(3, 0, 40);
    auto* fixation = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, centre, 1);
    // itemCount is the score to reach, not the number of items laid out: segment 1 has a target of
    // 20 while its point file holds three points.
    EXPECT_EQ(fixation->itemCount, targets[1]);
    ASSERT_EQ(fixation->items.size(), shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
        GameObject* item = fixation->items[i].get();
        // Points are offsets from the spawner, stored as whole hundredths: (2.5, 0.4, 3) is
        // written as 250, 40, 300 and lands at (5.5, 0.4, 43). The tolerance covers float
        // rounding, whose step near 40 is about 4e-6.
        EXPECT_LT(glm::distance(item->transform()->position(), centre + shape[i]), 1e-5f);
        EXPECT_EQ(item->name(), fixation->prefabObj->name());
        EXPECT_EQ(item->tag(), "Item");
        EXPECT_NE(item->GetComponent<Item>(), nullptr);
        EXPECT_EQ(item->transform()->parent(), fixation->transform());
    }

    const std::vector<Vec3> giant{{-2, 1, 0}, {2, 1, 0}};
    const std::vector<Vec3> tiny{{0, 0.5f, 2}, {0, 0.5f, 4}, {1, 0.5f, 4}};
    rewardPairs = {{PointText(tiny), PointText(giant)}};
    auto* reward = MakeSpawner<RewardSpawn>(SpawnKindPaths::Reward, centre);
    // The spawner was laid out for index 0, whose table target is 12, so zero shows that a reward
    // segment does not take its target from there.
    EXPECT_EQ(reward->itemCount, 0);
    ASSERT_EQ(reward->items.size(), giant.size() + tiny.size());
    const Vec3 templateScale = reward->prefabObj->transform()->localScale();
    for (std::size_t i = 0; i < reward->items.size(); ++i) {
        GameObject* item = reward->items[i].get();
        // Giants come first in the list, then the tiny ones: with two giants, item 2 is tiny[0].
        // Giants are the same template at twice its scale.
        const bool isGiant = i < giant.size();
        EXPECT_LT(glm::distance(item->transform()->position(),
                                centre + (isGiant ? giant[i] : tiny[i - giant.size()])),
                  1e-5f);
        EXPECT_EQ(item->transform()->localScale(), templateScale * (isGiant ? 2.0f : 1.0f));
        EXPECT_EQ(item->name(), reward->prefabObj->name()) << "one template for the whole segment";
    }
    // The object's name lacks the folder, so it is put back before looking the path up; any
    // non-zero count passes.
    EXPECT_TRUE(std::count(BoardPaths::RewardItems.begin(), BoardPaths::RewardItems.end(),
                           "Prefabs/Items/" + reward->prefabObj->name()));
}

TEST_F(SpawnTest, ACopiedSpawnerKeepsItsLayoutWithReferencesIntoTheCopy) {
    graphFiles = {PointText({{0, 0.4f, 0}, {1, 0.4f, 0}})};
    GameObject* map = GameObject::Create("Map");
    auto* original = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, 0});
    // The spawner and its controller must both sit under the map before it is copied, since
    // references are redirected to the copy only for objects inside the copied tree. The item
    // template lies outside it and stays shared.
    original->transform()->SetParent(map->transform());
    original->SetController(map->AddComponent<Picker>());  // any component stands for the segment
    // Set on the original so that the false expected below proves a copy starts untriggered, not
    // that the flag was never set.
    original->_haveTrigger = true;

    GameObject* copyMap = Instantiate(map, nullptr);
    auto* copy = copyMap->GetComponentInChildren<FixationSpawn>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->itemCount, original->itemCount);
    EXPECT_EQ(copy->prefabObj.get(), original->prefabObj.get()) << "the template stays the template";
    EXPECT_FALSE(copy->_haveTrigger);
    EXPECT_EQ(copy->controller<Picker>(), copyMap->GetComponent<Picker>());
    ASSERT_EQ(copy->items.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->items[i].get(), original->items[i].get());
        EXPECT_EQ(copy->items[i]->transform()->parent(), copy->transform());
    }
    // Had the copy kept references to the original's items, this would destroy those instead.
    copy->Clear();
    engine.RunFrame();
    EXPECT_TRUE(original->items[0] && original->items[1]) << "clearing the copy leaves the original";
}

TEST_F(SpawnTest, TestModeForcesThePointFileOfTheFirstTwoSegments) {
    // File i holds i + 1 points, so the number of items names the file used.
    graphFiles = {PointText({{0, 0.4f, 0}}), PointText({{0, 0.4f, 0}, {1, 0.4f, 0}}),
                  PointText({{0, 0.4f, 0}, {1, 0.4f, 0}, {2, 0.4f, 0}})};
    struct Case {
        bool test;
        int index, ease, normal;
        int items;  // 0: any file (the random choice)
        bool warned;
    };
    // In test mode segment 0 takes its file from ease and segment 1 from normal; later segments
    // ignore both. So {true, 1, 2, 0} uses file 0 and gives one item. A value of -1 means no
    // choice and falls back to the random pick silently, while 7 or -5 is outside the list and
    // falls back with a warning.
    const Case cases[] = {
        {true, 0, 2, -1, 3, false}, {true, 1, 2, 0, 1, false},  {true, 0, -1, 1, 0, false},
        {true, 2, 1, 1, 0, false},  {false, 0, 2, 2, 0, false}, {true, 0, 7, -1, 0, true},
        {true, 1, 0, -5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "test " << c.test << " index " << c.index << " ease " << c.ease
                                        << " normal " << c.normal);
        testMode = c.test;
        // The warning is counted per case, so lines from earlier cases must go.
        log.Clear();
        auto* spawner = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, 0},
                                                   c.index, c.ease, c.normal);
        if (c.items)
            EXPECT_EQ(static_cast<int>(spawner->items.size()), c.items);
        else
            EXPECT_TRUE(spawner->items.size() >= 1 && spawner->items.size() <= 3);
        EXPECT_EQ(log.Count(LogLevel::Warning, "is not in the list"), c.warned ? 1 : 0);
        // The target follows the segment index whichever point file was used.
        EXPECT_EQ(spawner->itemCount, targets[c.index]);
    }
}

TEST_F(SpawnTest, ScoreCellsComeBackFromThePoolLastParkedFirst) {
    GameObject* cell = Resources::Load(BoardPaths::ScoreCells[0]);
    GameObject* a = BufferPool::Instantiate(cell);
    GameObject* b = BufferPool::Instantiate(cell);
    ASSERT_NE(a, b) << "all earlier instances are out: a new one";
    EXPECT_EQ(a->name(), cell->name());
    EXPECT_EQ(a->transform()->parent(), nullptr);

    BufferPool::Destroy(a, 0);
    EXPECT_FALSE(a->activeSelf()) << "parked in the same frame";
    // A negative delay parks at once, just like zero.
    BufferPool::Destroy(b, -1);
    EXPECT_EQ(BufferPool::Instantiate(cell), b);
    EXPECT_EQ(BufferPool::Instantiate(cell), a);
    EXPECT_TRUE(a->activeSelf());

    BufferPool::Destroy(a, 0.5f);
    // 20 frames, or 0.4 s, is short of the 0.5 s delay; the next ten bring it to 0.6 s.
    RunSeconds(0.4f);
    EXPECT_TRUE(a->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(a->activeSelf());
    DestroyImmediate(a);  // destroyed while parked: skipped
    GameObject* c = BufferPool::Instantiate(cell);
    EXPECT_NE(c, nullptr);
    EXPECT_NE(c, b);
    // A batch parks together after its delay, in its order, skipping what was destroyed meanwhile.
    GameObject* d = BufferPool::Instantiate(cell);
    // b parks before d and c is destroyed in between, so the last-in, first-out order hands back d
    // and then b.
    BufferPool::Destroy(std::vector<GameObject*>{b, c, d}, 0.5f);
    RunSeconds(0.4f);
    EXPECT_TRUE(b->activeSelf() && c->activeSelf() && d->activeSelf());
    DestroyImmediate(c);
    RunSeconds(0.2f);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(d->activeSelf());
    EXPECT_EQ(BufferPool::Instantiate(cell), d) << "parked last";
    EXPECT_EQ(BufferPool::Instantiate(cell), b);
    // Both were just taken out and are active, so they would be counted among the burst's cells in
    // the searches by name below.
    DestroyImmediate(b);
    DestroyImmediate(d);

    // Two bursts, the second after the first's cells are parked: the same cells fly again.
    graphFiles = {PointText({{0, 0.4f, 0}, {2, 0.4f, 0}})};
    BufferPool::pools().clear();
    // With one template both bursts draw on the same pool name, so the second can find the first's
    // cells.
    catalogue->scorePrefabs = {GlobalParams::Template(cell)};
    auto* spawner = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, 3});
    spawner->items[0]->GetComponent<Item>()->AddScore();
    RunSeconds(1);
    std::set<GameObject*> first;
    for (auto* body : FindObjectsOfType<Rigidbody>())
        if (body->gameObject()->name().rfind("ScoreCell", 0) == 0) first.insert(body->gameObject());
    EXPECT_EQ(first.size(), static_cast<std::size_t>(Item::kCellCount));
    for (GameObject* go : first) EXPECT_GT(go->GetComponent<Rigidbody>()->velocity().y, 0.0f) << "thrown up";
    // Together with the second already run this is 2.5 s, enough for the burst's delay and the 1.5
    // s flight.
    RunSeconds(1.5f);
    EXPECT_EQ(Parked(), Item::kCellCount);
    spawner->items[1]->GetComponent<Item>()->AddScore();
    RunSeconds(1);
    std::set<GameObject*> second;
    for (auto* body : FindObjectsOfType<Rigidbody>())
        if (body->gameObject()->name().rfind("ScoreCell", 0) == 0) second.insert(body->gameObject());
    // Equal sets of pointers mean the second burst used every parked cell and created none.
    EXPECT_EQ(second, first);
}

// A spawner kind that counts its triggers.
class CountingSpawn : public ComponentT<CountingSpawn, SpawnBase> {
public:
    int triggers = 0;
    // Lays nothing out: the test adds this component directly and needs only the trigger handling
    // of the base class.
    void BeginSpawn(int, int, int) override {}
    void Trigger() override { ++triggers; }
};

TEST_F(SpawnTest, OnlyTheBoardStartsASpawnerAndOnlyOnce) {
    Floor();
    GameObject* go = GameObject::Create("Spawner");
    go->transform()->SetPosition({0, 1, 5});
    auto* trigger = go->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({10, 2, 1});
    auto* spawner = go->AddComponent<CountingSpawn>();

    GameObject* ball = Instantiate(Resources::Load(BoardPaths::NormalItems[0]), nullptr);
    // The volume spans y 0 to 2 and z 4.5 to 5.5, so the ball drops through it onto the floor
    // without being the board.
    ball->transform()->SetPosition({3, 3, 5});  // falls through the volume
    RunSeconds(1);
    EXPECT_EQ(spawner->triggers, 0);

    GameObject* board = CreateBoard();
    auto* drive = board->AddComponent<Drive>();
    RunSeconds(1.2f);
    EXPECT_EQ(spawner->triggers, 1);
    // Each leg of 1.2 s covers 12 units, so the board goes through the volume three times, yet the
    // count must stay at one.
    drive->speed = -10;  // back through it and forward again
    RunSeconds(1.2f);
    drive->speed = 10;
    RunSeconds(1.2f);
    EXPECT_EQ(spawner->triggers, 1);
    EXPECT_TRUE(spawner->_haveTrigger);
}

TEST_F(SpawnTest, SettledItemsSleepSoonWhileRollingOnesKeepRolling) {
    Floor();
    graphFiles = {
        PointText({{-2, 0.6f, 0}, {-1, 0.6f, 0}, {0, 0.6f, 0}, {1, 0.6f, 0}, {2, 0.6f, 0}, {0, 1.4f, 0}})};
    // The four kinds are laid out 10 units apart in z so that their items cannot disturb each
    // other. The sixth point, at height 1.4, drops an item onto the middle one, so a small pile
    // has to settle too.
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(BoardPaths::NormalItems[kind]);
        catalogue->normalPrefabs = {GlobalParams::Template(Resources::Load(BoardPaths::NormalItems[kind]))};
        auto* spawner =
            MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {0, 0, kind * 10.0f});
        // Dropped from a little height: all of them are asleep 1.5 s later (landing included), where
        // Bullet alone would need more than two seconds of stillness.
        RunSeconds(1.5f);
        for (auto& item : spawner->items)
            EXPECT_TRUE(item->GetComponent<Rigidbody>()->IsSleeping())
                << item->transform()->position().x << " " << item->transform()->position().y << " v "
                << glm::length(item->GetComponent<Rigidbody>()->velocity()) << " w "
                << glm::length(item->GetComponent<Rigidbody>()->angularVelocity());
    }

    // A ball sent rolling at 2 units a second keeps going instead of freezing where it is.
    catalogue->normalPrefabs = {GlobalParams::Template(Resources::Load(BoardPaths::NormalItems[0]))};
    graphFiles = {PointText({{0, 0.35f, 0}})};
    // Placed at x 10, clear of the settled rows, which reach only to about x 2.
    auto* spawner = MakeSpawner<FixationSpawn>(SpawnLayouts::Named("Fixation")->templatePath, {10, 0, 0});
    Rigidbody* ball = spawner->items[0]->GetComponent<Rigidbody>();
    RunSeconds(0.1f);
    ball->SetVelocity({0, 0, 2});
    RunSeconds(1.0f);
    // Without losses the ball would cover 2 units in this second; 1.2 leaves room for friction but
    // not for a ball put to sleep early on.
    EXPECT_GT(ball->position().z, 1.2f);
}

}  // namespace
