/*
 * Checks the spawner kinds that drop, scatter or release items: where the items end up, how many
 * there are, and how the target, level and run of passes change the counts. A test sets the level,
 * targets, templates and layout text first, because MakeKind calls BeginSpawn, which reads them
 * and may place items at once. For the moving kinds a driving board then enters the spawner's
 * trigger volume and sets things going. Other tests call the path, count and collision functions
 * directly, which keeps physics and timing out of the result.
 */
#include <algorithm>
#include <cmath>

#include "KindsWorld.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "spawn/BreakSpawn.h"
#include "spawn/DoubleSpawn.h"
#include "spawn/FlyingSpawn.h"
#include "spawn/Item.h"
#include "spawn/ScatterSpawn.h"
#include "spawn/SingleSpawn.h"
#include "spawn/SpawnLayouts.h"

using namespace kinds_test;

namespace {

constexpr float kSpawnerZ = 32.0f;  // the trigger volume lies at world z 2, the emitters start at 4

struct SpawnKindsTest : KindsWorld {
    // Leaves a single normal item template, so that the shape of the items does not depend on a
    // random choice. Tests call it before MakeKind, since a scatter grid is built there.
    void OnlyTemplate(const std::string& path) { catalogue->normalPrefabs = Templates({path}); }
};

// ---- flights ----

struct FlightCase {
    const char* name;
    int kind;  // 0 single on SinPath, 1 single on DixPath, 2 double
    friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }
};

// Runs the same flight test for both paths of the single spawner and for the double one.
class FlightTest : public SpawnKindsTest, public ::testing::WithParamInterface<FlightCase> {};

// The lateral offset of each emitter from its start, for the elapsed flight time t (width 14).
float LawX(int kind, int emitter, float t) {
    switch (kind) {
        case 0:
            // The swing is a fifth of the width to each side, here 2.8. At t = 0.1 the offset is
            // 2.8 x sin(0.5), about 1.34.
            return 14.0f * 0.2f * std::sin(5 * t);
        case 1:
            // The sine is far taller than its limit of 0.3 x 14 = 4.2, so the emitter hurries
            // across and then stays at one side. At t = 0.1 the sine gives about 5.9, which is cut
            // to 4.2.
            return std::clamp(20.0f * std::sin(3 * t), -4.2f, 4.2f);
        default:
            // The absolute value keeps the first emitter on the positive side of its start, up to
            // 11 units away, while the second swings 5 units to both sides.
            return emitter == 1 ? 11.0f * std::fabs(std::sin(3 * t)) : 5.0f * std::sin(3 * t);
    }
}

// Lets a whole flight pass and then works backwards from where the items lie: an item's z tells
// when its emitter was above it, and the path law tells what x it should have.
TEST_P(FlightTest, ItemsLandUnderTheEmitterAlongItsPathAndTheEmitterLeavesUpward) {
    const FlightCase c = GetParam();
    Floor();
    OnlyTemplate(BoardPaths::NormalItems[1]);  // cubes: they do not roll away from where they fell
    std::vector<GameObject*> flies;
    SpawnBase* spawner = nullptr;
    int drops = 24;
    if (c.kind < 2) {
        auto* single = MakeKind<SingleSpawn>(SpawnLayouts::Named("Single")->templatePath, {0, 0, kSpawnerZ});
        single->pathType = c.kind == 1;
        // Replaces the count drawn in BeginSpawn with a fixed one, so that the number of items can
        // be checked exactly. This has to happen before the board arrives.
        single->count = drops;
        flies = {single->fly.get()};
        spawner = single;
    } else {
        auto* twin = MakeKind<DoubleSpawn>(SpawnLayouts::Named("Double")->templatePath, {0, 0, kSpawnerZ});
        // The two emitters get different items on purpose: the loop below tells the streams apart
        // by the item's name.
        twin->prefab1 = Resources::Load(BoardPaths::NormalItems[1]);
        twin->prefab2 = Resources::Load(BoardPaths::RewardItems[1]);
        twin->count = drops;
        flies = {twin->fly1.get(), twin->fly2.get()};
        spawner = twin;
    }
    std::vector<Vec3> borns;
    // The start positions must be read now, as the emitters move once the board has entered the
    // trigger volume.
    for (GameObject* fly : flies) borns.push_back(fly->transform()->localPosition());
    const Vec3 born = borns[0];
    EXPECT_TRUE(spawner->items.empty()) << "nothing drops before the board arrives";
    // The board stops at 2.5, just past the trigger volume at 2 and short of the emitters' start
    // at 4, so that it does not push the fallen items off their places.
    DrivingBoard(-2, 2.5f);
    // The flight takes 50 / 15, about 3.3 s. The rest covers the board's approach, the emitters'
    // rise and the fall of the last items.
    RunSeconds(FlyingSpawn::PassTimes() + 2.5f);

    ASSERT_EQ(spawner->items.size(), static_cast<std::size_t>(c.kind < 2 ? drops : 2 * drops));
    for (std::size_t i = 0; i < flies.size(); ++i) {
        EXPECT_FALSE(flies[i]->activeSelf()) << "hidden after its rise";
        EXPECT_NEAR(flies[i]->transform()->localPosition().y, borns[i].y + 20.0f, 0.01f);
        EXPECT_GT(flies[i]->transform()->localPosition().z, borns[i].z + 49.0f)
            << "it flew the whole 50 units";
    }
    // A value far below any real z lets the first item of each stream pass the order check.
    float lastZ[2] = {-1e9f, -1e9f};
    for (auto& ref : spawner->items) {
        GameObject* item = ref.get();
        ASSERT_NE(item, nullptr);
        // Only the first emitter drops objects named Cube, so with a double spawner any other name
        // belongs to the second.
        const int emitter = c.kind == 2 && item->name() != "Cube" ? 2 : 1;
        const Vec3 p = item->transform()->localPosition();
        // Emitters advance at constant speed, so distance gives time. An item 7.5 units past the
        // start fell at 0.5 s, and the SinPath law then gives 2.8 x sin(2.5), about 1.68.
        const float t = (p.z - born.z) / FlyingSpawn::Speed();
        EXPECT_NEAR(p.y, 0.3f, 0.35f) << "on the floor";
        EXPECT_NEAR(p.x - borns[static_cast<std::size_t>(emitter - 1)].x, LawX(c.kind, emitter, t), 0.4f)
            << c.name << ": item at z " << p.z << " lies under the emitter's path";
        // Items are looked at in the order of the spawner's list. The 0.4 allows for a little
        // movement on landing.
        EXPECT_GE(p.z, lastZ[emitter - 1] - 0.4f) << "each stream drops forward";
        lastZ[emitter - 1] = p.z;
        // The last drop comes before 35 of the 50 units for a single spawner and before 40 for a
        // double one.
        EXPECT_LT(p.z, born.z + 50.0f * (c.kind < 2 ? 0.7f : 0.8f)) << "drops end before the flight does";
    }
    // A second entry into the trigger volume starts nothing.
    spawner->OnTriggerEnter(picker->GetComponent<Collider>());
    RunSeconds(1);
    EXPECT_EQ(spawner->items.size(), static_cast<std::size_t>(c.kind < 2 ? drops : 2 * drops));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlightTest,
                         ::testing::Values(FlightCase{"single, SinPath", 0}, FlightCase{"single, DixPath", 1},
                                           FlightCase{"double", 2}),
                         [](const auto& info) {
                             // The names in the cases contain spaces and commas, which GoogleTest
                             // does not allow in a test name, so each kind is mapped to a plain
                             // word.
                             return std::string(info.param.kind == 0   ? "SingleSin"
                                                : info.param.kind == 1 ? "SingleDix"
                                                                       : "Double");
                         });

// Evaluates the path functions at chosen times without any flight, so the results can be held to a
// far tighter tolerance than the landed items.
TEST_F(SpawnKindsTest, PathLawsFollowTheSegmentWidthOrStayFixed) {
    auto* single = MakeKind<SingleSpawn>(SpawnLayouts::Named("Single")->templatePath, {0, 0, 0});
    auto* twin = MakeKind<DoubleSpawn>(SpawnLayouts::Named("Double")->templatePath, {0, 0, 0});
    const Vec3 born(1, 4, -28);
    struct Row {
        float width, t;
    };
    for (const Row r : {Row{14, 0.1f}, Row{14, 0.5f}, Row{4, 0.3f}, Row{4, 1.2f}, Row{20, 2.0f}}) {
        single->segmentWidth = r.width;  // what the owning segment gives it
        const Vec3 sin = single->SinPath(born, r.t);
        const Vec3 dix = single->DixPath(born, r.t);
        EXPECT_NEAR(sin.x - born.x, r.width * 0.2f * std::sin(5 * r.t), 1e-4f);
        // With width 14 the limit is 4.2, with width 4 it is 1.2. At width 4 and t = 1.2 the sine
        // gives about -8.8, cut to -1.2, which covers the negative side.
        EXPECT_NEAR(dix.x - born.x, std::clamp(20 * std::sin(3 * r.t), -0.3f * r.width, 0.3f * r.width),
                    1e-4f);
        EXPECT_LE(std::fabs(dix.x - born.x), 0.3f * r.width + 1e-4f);
        EXPECT_NEAR(sin.z - born.z, 15 * r.t, 1e-4f);
        // An exact comparison: the paths must pass the height through untouched.
        EXPECT_EQ(sin.y, born.y);
        // The loop changes only the single spawner's width. The double spawner's laws use the
        // fixed reaches 11 and 5, so the row's width plays no part in them.
        const Vec3 f1 = DoubleSpawn::Fly1Path(*twin, born, r.t);
        const Vec3 f2 = DoubleSpawn::Fly2Path(*twin, born, r.t);
        EXPECT_GE(f1.x, born.x) << "fly1 never goes to the negative side of its start";
        EXPECT_NEAR(f1.x - born.x, 11 * std::fabs(std::sin(3 * r.t)), 1e-4f);
        EXPECT_NEAR(f2.x - born.x, 5 * std::sin(3 * r.t), 1e-4f);
        EXPECT_NEAR(f2.z - born.z, 15 * r.t, 1e-4f);
    }
    EXPECT_NEAR(single->PassTimes(), 50.0f / 15.0f, 1e-5f);
}

// ---- counts ----

// On the first maps the single emitter's count also grows with the level; from level 5 it follows
// the target alone, a little below the pair's 1.6 to 1.8 times it.
TEST_F(SpawnKindsTest, FlyingCountsFollowTheTargetAndHardModeMovesTheirBounds) {
    struct Row {
        int kind;  // 1 single, 2 double
        int level, amount, run;
        int min, max;  // the counts that can come out, both included
    };
    // The bounds are exact, not just limits. For the pair and a target of 180, a run of 6 still
    // gives 144 to 166 while 7 lowers the minimum to 116 and leaves the maximum; for the single
    // emitter on level 1 a run of 7 lowers both.
    const Row rows[] = {
        {1, 1, 12, 0, 22, 40},
        {1, 4, 12, 0, 22, 41},
        {1, 1, 12, 7, 18, 25},
        {1, 5, 12, 0, 19, 24},
        {1, 150, 12, 0, 19, 24},
        {1, 150, 12, 9, 17, 24},
        {1, 60, 100, 0, 147, 170},
        {1, 60, 100, 7, 132, 170},
        {1, 60, 1, 0, 3, 6},
        {2, 1, 10, 0, 8, 13},
        {2, 1, 180, 7, 116, 166},
        {2, 1, 180, 6, 144, 166},
        {2, 1, 0, 0, 1, 4},
        // Two emitters always drop more than the target between them, or the segment could not be
        // passed (or only by catching every item): the draw's 1 (and 0 for a target of 1) is raised.
        {2, 1, 3, 7, 2, 6},
        {2, 1, 2, 0, 2, 5},
        {2, 1, 1, 0, 1, 4},
    };
    auto* single = MakeKind<SingleSpawn>(SpawnLayouts::Named("Single")->templatePath, {0, 0, 0});
    auto* twin = MakeKind<DoubleSpawn>(SpawnLayouts::Named("Double")->templatePath, {0, 0, 0});
    for (const Row& r : rows) {
        level = r.level;
        targets[0] = r.amount;
        passRun = r.run;
        // Cleared for each row, so that the count of hard-mode lines below belongs to this row's
        // 300 draws alone.
        log.Clear();
        // Starts the minimum very high and the maximum very low, so that the first count replaces
        // both.
        int seen[2] = {1 << 30, -(1 << 30)};
        // Fixed seeds make the outcome repeatable. There must be enough of them for both ends of
        // each range to turn up, because the checks below ask for equality.
        for (int seed = 1; seed <= 300; ++seed) {
            Random::Seed(static_cast<std::uint64_t>(seed));
            // One cast is enough to give both branches a common type; the other pointer converts
            // by itself.
            SpawnBase* s = r.kind == 1 ? static_cast<SpawnBase*>(single) : twin;
            Prepare(s);
            s->BeginSpawn(0, -1, -1);
            const int count = r.kind == 1 ? single->count : twin->count;
            // itemCount holds the target, not the number of items that will be dropped; that is in
            // count.
            EXPECT_EQ(s->itemCount, r.amount);
            seen[0] = std::min(seen[0], count);
            seen[1] = std::max(seen[1], count);
        }
        SCOPED_TRACE(::testing::Message() << "kind " << r.kind << " level " << r.level << " amount "
                                          << r.amount << " run " << r.run);
        EXPECT_EQ(seen[0], r.min);
        EXPECT_EQ(seen[1], r.max);
        EXPECT_EQ(log.Count("难"), r.run >= 7 ? 300 : 0) << "one line per count computed in hard mode";
    }
    // 65 % in single precision is a little below 65 %: 180 gives 116, not 117.
    EXPECT_EQ(twin->ChangeMinCount(180, 7), 116);
    // Without hard mode the minimum is 80 % of the target: 0.8 x 180 = 144.
    EXPECT_EQ(twin->ChangeMinCount(180, 0), 144);
}

TEST_F(SpawnKindsTest, TheSingleUpperBoundDrawsItsFirstNumberInHardModeToo) {
    level = 1;
    for (std::uint64_t seed : {3u, 11u, 42u}) {
        Random::Seed(seed);
        (void)Random::Range(15, 30);  // r, drawn and unused in hard mode
        // Repeats by hand the two draws that ChangeMaxCount should make, in the same order from
        // the same seed. Were the first draw skipped in hard mode, the second would take its
        // random number and the results would part. The 12 added is the target passed below.
        const int expected = Random::Range(5, 15) + 12;
        auto* single = MakeKind<SingleSpawn>(SpawnLayouts::Named("Single")->templatePath, {0, 0, 0});
        // Seeds again because MakeKind runs BeginSpawn, which draws random numbers of its own.
        Random::Seed(seed);
        EXPECT_EQ(single->ChangeMaxCount(12, 7), expected);
    }
    // An upper bound at or below the lower one still yields a count between the two.
    EXPECT_EQ(SingleSpawn::DrawCount(22, 22), 22);
    for (int i = 0; i < 50; ++i) {
        // With the bounds reversed, the first one can come out and the second cannot: 22 and 17
        // give 18 to 22.
        const int n = SingleSpawn::DrawCount(22, 17);
        EXPECT_GE(n, 18);
        EXPECT_LE(n, 22);
    }
}

// ---- scatter ----

// On the first maps 2h + 2 rows (h from 15 % of the target); from level 5 about 2.1 items a target
// point, in whole rows, reaching one row further back than forward.
TEST_F(SpawnKindsTest, ScatterGridsHoldNineColumnsOfRowsSizedByTheTarget) {
    struct Row {
        int level, target, items;
        int back, front;  // the rear-most and front-most row, in rows from the spawner
    };
    // On level 1 a target of 7 gives h = 1, since 15 % of it is 1.05; 2 x 1 + 2 = 4 rows of nine
    // make 36 items, in rows -2 to 1. On level 60 a target of 30 gives 7 rows, 63 items, in rows
    // -4 to 2.
    for (const Row r : {Row{1, 0, 18, -1, 0}, Row{1, 7, 36, -2, 1}, Row{4, 82, 234, -13, 12},
                        Row{3, 100, 288, -16, 15}, Row{5, 3, 18, -1, 0}, Row{5, 7, 18, -1, 0},
                        Row{60, 30, 63, -4, 2}, Row{60, 82, 171, -10, 8}, Row{200, 100, 207, -12, 10}}) {
        level = r.level;
        targets[0] = r.target;
        auto* scatter = MakeKind<ScatterSpawn>(SpawnLayouts::Named("Scatter")->templatePath, {0, 0, 40});
        ASSERT_EQ(scatter->items.size(), static_cast<std::size_t>(r.items))
            << "level " << r.level << " target " << r.target;
        EXPECT_EQ(ScatterSpawn::Rows(r.target, r.level) * 9, r.items);
        EXPECT_EQ(scatter->itemCount, r.target);
        // The first item is a corner of the rear row and the last the opposite corner of the front
        // row, so these two positions fix the grid's extent. Nine columns from -6 to 6 are 1.5
        // apart, and rows are 2 apart.
        const Vec3 first = scatter->items.front()->transform()->localPosition();
        const Vec3 last = scatter->items.back()->transform()->localPosition();
        // Exact equality holds because no frame has run since the grid was built, so gravity has
        // not moved anything yet.
        EXPECT_EQ(first, Vec3(-6, ScatterSpawn::GRID_Y, 2.0f * static_cast<float>(r.back)));
        EXPECT_EQ(last, Vec3(6, ScatterSpawn::GRID_Y, 2.0f * static_cast<float>(r.front)));
        // Removes this grid and runs a frame before the next row builds its own, so the grids do
        // not pile up at the same place.
        Destroy(scatter->gameObject());
        engine.RunFrame();
    }
}

TEST_F(SpawnKindsTest, TheSpinnerRunsThroughTheGridShovingItemsThenSinksAndHides) {
    Floor();
    targets[0] = 30;  // h 4: rows from z -10 to 8
    OnlyTemplate(BoardPaths::NormalItems[0]);
    auto* scatter = MakeKind<ScatterSpawn>(SpawnLayouts::Named("Scatter")->templatePath, {0, 0, kSpawnerZ});
    GameObject* spinner = scatter->scatter.get();
    const Vec3 born = spinner->transform()->localPosition();
    RunSeconds(1.0f);  // the grid settles on the floor
    // Taken after the grid has settled. Otherwise the fall to the floor could count as a shove.
    std::vector<Vec3> before;
    for (auto& item : scatter->items) before.push_back(item->transform()->position());
    DrivingBoard(-2, 2.5f);
    RunSeconds(1.0f);
    EXPECT_NEAR(spinner->transform()->localPosition().z - born.z, 15.0f * (1.0f - 0.3f), 1.5f)
        << "about 0.7 s into its run";
    // Long enough for the 50-unit run to finish and for the spinner to sink 10 units and hide.
    RunSeconds(FlyingSpawn::PassTimes() + 1.0f);
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_NEAR(spinner->transform()->localPosition().y, born.y - 10.0f, 0.05f);
    EXPECT_NEAR(spinner->transform()->localPosition().z, born.z + 50.0f, 0.5f);
    int shoved = 0;
    // Compares item by item through the index, which needs the list to keep its order and length;
    // the check at the end confirms the length. A move under half a unit does not count as a
    // shove.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (glm::length(scatter->items[i]->transform()->position() - before[i]) > 0.5f) ++shoved;
    EXPECT_GT(shoved, 10) << "the spinner pushes the items it meets";
    EXPECT_EQ(scatter->items.size(), 90u) << "the spinner makes no items";
}

// ---- break ----

TEST_F(SpawnKindsTest, BreakCountsAreAQuarterOfTheTargetPlusOne) {
    struct Row {
        int score, breakCount;
    };
    // The quarter is rounded down before one is added: 3 gives 0 + 1 = 1, 4 gives 1 + 1 = 2, and
    // 82 gives 20 + 1 = 21. Even a target of 0 leaves one item per block.
    for (const Row r : {Row{0, 1}, Row{3, 1}, Row{4, 2}, Row{10, 3}, Row{82, 21}})
        EXPECT_EQ(BreakSpawn::BreakCountFor(r.score), r.breakCount) << r.score;
}

TEST_F(SpawnKindsTest, TheBoardReleasesFloatingBlocksThatBurstIntoItemsOnTheFloor) {
    Floor();
    targets[0] = 10;  // three items per block
    OnlyTemplate(BoardPaths::NormalItems[1]);
    const std::vector<Vec3> places{{-1.5f, 3, -12}, {1.5f, 3, -4}};
    // Supplies the layout as text in place of a file. It must be set before MakeKind, which places
    // the blocks from it.
    breakFiles = {PointText(places)};
    auto* spawner = MakeKind<BreakSpawn>(SpawnLayouts::Named("Break")->templatePath, {0, 0, kSpawnerZ});
    EXPECT_EQ(spawner->breakCount, 3);
    EXPECT_EQ(spawner->itemCount, 10);
    EXPECT_TRUE(spawner->items.empty()) << "blocks are not items";
    std::vector<GameObject*> blocks;
    // The spawner has other children too, so the blocks are picked out by their cell component.
    for (Transform* child : spawner->transform()->children())
        if (child->gameObject()->GetComponent<BreakSpawnCell>()) blocks.push_back(child->gameObject());
    ASSERT_EQ(blocks.size(), places.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->tag(), "Break");
        EXPECT_EQ(blocks[i]->transform()->localPosition(), places[i]);
        EXPECT_EQ(blocks[i]->transform()->localScale(), Vec3(5.0f));
        // Blocks are made from the same template as the items, so this checks that a block does
        // not count as one while it floats.
        EXPECT_FALSE(blocks[i]->GetComponent<Item>());
        EXPECT_FALSE(blocks[i]->GetComponent<Rigidbody>()->useGravity());
    }
    // Each block starts with one release trigger. The check after the drive, that none is left,
    // shows that the board has met them all.
    EXPECT_EQ(spawner->gameObject()->GetComponentsInChildren<BreakItem>().size(), places.size());

    RunSeconds(1);
    for (GameObject* block : blocks)
        EXPECT_NEAR(block->transform()->position().y, 3.0f, 0.01f) << "floating until released";
    // The blocks hang at world z 20 and 28. The drive from -2 to 30 takes 3.2 s at speed 10, so
    // the board has passed under both within the 4 s.
    DrivingBoard(-2, 30);
    RunSeconds(4);
    EXPECT_TRUE(spawner->gameObject()->GetComponentsInChildren<BreakItem>().empty()) << "release triggers go";
    ASSERT_EQ(spawner->items.size(), places.size() * 3);
    // A burst block is hidden rather than destroyed, so the pointers collected earlier can still
    // be read here.
    for (GameObject* block : blocks) EXPECT_FALSE(block->activeSelf()) << "hidden by its burst";
    for (auto& item : spawner->items) {
        EXPECT_EQ(item->tag(), "Item");
        EXPECT_EQ(item->transform()->localScale(), Vec3(1.0f)) << "ordinary items";
    }
}

// Hands made-up collisions to the cell and runs no frame in between, so each touch is judged alone
// and the positions stay exactly as the burst left them.
TEST_F(SpawnKindsTest, ABlockBurstsOnTheFloorOrBoardButNotOnBlocksOrItemsAndOnlyOnce) {
    targets[0] = 10;
    OnlyTemplate(BoardPaths::NormalItems[0]);
    breakFiles = {PointText({{0, 3, 0}})};
    auto* spawner = MakeKind<BreakSpawn>(SpawnLayouts::Named("Break")->templatePath, {0, 0, 10});
    auto* cell = spawner->gameObject()->GetComponentInChildren<BreakSpawnCell>(true);
    ASSERT_NE(cell, nullptr);
    GameObject* block = cell->gameObject();
    GameObject* item = GameObject::Create("Ball");
    item->SetTag("Item");
    GameObject* other = GameObject::Create("Block");
    other->SetTag("Break");
    Collision touch;
    // Neither touch may burst the block: an item lying below, or a neighbour falling alongside, is
    // not a landing.
    for (GameObject* go : {item, other}) {
        touch.gameObject = go;
        cell->OnCollisionEnter(touch);
        EXPECT_TRUE(block->activeSelf()) << go->tag();
    }
    touch.gameObject = Floor();
    cell->OnCollisionEnter(touch);
    EXPECT_FALSE(block->activeSelf());
    ASSERT_EQ(spawner->items.size(), 3u);
    // The items lie on the ball's surface: five times a vertex of its 0.7 sphere mesh, unrotated.
    for (auto& it : spawner->items)
        EXPECT_NEAR(glm::length(it->transform()->localPosition() - Vec3(0, 3, 0)), 0.35f * 5.0f, 0.01f);
    // The block is already hidden, but a second contact can still be reported to it, and that must
    // not add three more items.
    cell->OnCollisionEnter(touch);
    EXPECT_EQ(spawner->items.size(), 3u) << "a block bursts once";
}

// Items normally start at vertices of the block's mesh. This block's mesh has none, so there is
// nothing to pick from and the block's own position has to serve.
TEST_F(SpawnKindsTest, ABlockWithoutVerticesBurstsFromItsCentre) {
    GameObject* hollow = Resources::CreateTemplate("Tests/HollowBlock", "Hollow");
    hollow->AddComponent<Rigidbody>();
    hollow->AddComponent<BoxCollider>();
    GameObject* mesh = GameObject::Create("Mesh", hollow->transform());
    mesh->AddComponent<MeshFilter>(Mesh::Create("Empty"));
    mesh->AddComponent<MeshRenderer>();
    // The template is built in this test, so the list is set directly instead of through a path.
    catalogue->normalPrefabs = {GlobalParams::Template(hollow)};
    targets[0] = 4;
    breakFiles = {PointText({{1, 3, 2}})};
    auto* spawner = MakeKind<BreakSpawn>(SpawnLayouts::Named("Break")->templatePath, {0, 0, 10});
    auto* cell = spawner->gameObject()->GetComponentInChildren<BreakSpawnCell>(true);
    ASSERT_NE(cell, nullptr);
    cell->Burst();
    // A target of 4 gives two items per block, and with no vertices both start at the same point.
    ASSERT_EQ(spawner->items.size(), 2u);
    for (auto& it : spawner->items) EXPECT_EQ(it->transform()->localPosition(), Vec3(1, 3, 2));
}

}  // namespace
namespace {

// A real layout of twelve blocks: the board releases each block early enough that it lands and bursts
// ahead of the board, where the board can push its items on.
TEST_F(SpawnKindsTest, ReleasedBlocksBurstAheadOfTheBoard) {
    Floor();
    targets[0] = 5;
    OnlyTemplate(BoardPaths::NormalItems[3]);
    // Points the resources at the project's real folder, since the layout is read from a file
    // there. It has to come before LoadText, whose result is dereferenced on the next line.
    Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
    breakFiles = {*Resources::LoadText("Points/Break/gates_m")};
    auto* spawner = MakeKind<BreakSpawn>(SpawnLayouts::Named("Break")->templatePath, {0, 0, kSpawnerZ});
    const std::vector<BreakSpawnCell*> cells =
        spawner->gameObject()->GetComponentsInChildren<BreakSpawnCell>(true);
    ASSERT_EQ(cells.size(), 12u);
    // The heights and places change once the blocks fall, so their z is noted while they still
    // float.
    std::vector<float> blockZ;
    for (BreakSpawnCell* c : cells) blockZ.push_back(c->transform()->position().z);
    std::vector<bool> seen(cells.size(), false);
    DrivingBoard(-2, kSpawnerZ + 26);
    // Steps frame by frame, because the board's position matters at the moment of each burst and
    // could not be recovered afterwards.
    for (int frame = 0; frame < 400; ++frame) {
        engine.RunFrame();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Handles each block once, in the first frame that shows it burst; in later frames the
            // board has moved on and the comparison would fail.
            if (seen[i] || !cells[i]->burst()) continue;
            seen[i] = true;
            // For a block at z 40, the board's centre must still be short of 38.7 when the block
            // bursts.
            EXPECT_LT(picker->transform()->position().z + 0.3f, blockZ[i] - 1.0f) << "block " << i;
        }
    }
    // A block that never bursts would skip the check in the loop, so all twelve are counted here.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 12);
    EXPECT_EQ(spawner->items.size(), 24u) << "twelve blocks of two items";
}

}  // namespace
