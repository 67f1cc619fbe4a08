/*
 * Applies each power-up to a board in a simulated world, lets game time pass, and checks what
 * appears on the board and what is left after the power-up ends. Addition::ChoiceAddition makes an
 * effect, OnTrigger starts it, and from then on its subscription to the global OnLevelTrigger
 * delegate keeps it alive; invoking that delegate ends it. Effects act on the fixture's picker, so
 * a test that starts one builds the board first. The remaining tests cover how an effect is
 * obtained: from a pickup on the track, from the reward screen's hook, or not at all for an
 * unknown kind.
 */
#include <cmath>
#include <set>

#include "KindsWorld.h"
#include "platform/render/Renderer.h"
#include "player/Addition.h"
#include "player/AdditionEfficacy.h"
#include "player/Magnetism.h"

using namespace kinds_test;

namespace {

struct AdditionTest : KindsWorld {
    // A standing board with its parts reachable.
    Picker* Board() { return DrivingBoard(-2, -100); }
    // Lists an edge's direct children in transform order. EachKind relies on that order: a part
    // added by an effect is expected at the back.
    static std::vector<GameObject*> Parts(const Ref<GameObject>& edge) {
        std::vector<GameObject*> out;
        for (Transform* child : edge->transform()->children()) out.push_back(child->gameObject());
        return out;
    }
    static float Yaw(GameObject* go) { return go->transform()->eulerAngles().y; }
    // Maps an angle difference into -180 up to but not including 180, for inputs from -540 up. A
    // yaw that goes from 10 to 316 differs by 306; 306 + 540 = 846, the remainder by 360 is 126,
    // and 126 - 180 gives -54, the short way round.
    static float Wrap(float degrees) {
        float a = std::fmod(degrees + 540.0f, 360.0f) - 180.0f;
        return a;
    }
};

// What a kind's effect puts on the board.
enum class Shows { SpinningParts, Wings, Growth, Field };

struct KindCase {
    AdditionType type;
    Shows shows;
    const char* part;  // the part's name on each edge, or nullptr
    // Find returns null for a value outside the registry, and the result is dereferenced here, so
    // a row may only use registered kinds.
    const char* Name() const { return AdditionKinds::Find(type)->name; }
    // GoogleTest finds this by its name and prints the kind in a failure message instead of the
    // raw bytes of the struct.
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Name(); }
};

// One row per kind of the registry (RegistryTest checks that none is missing).
const KindCase kKindCases[] = {
    {AdditionType::DoubleBoard, Shows::SpinningParts, "DoubleBoard"},
    {AdditionType::SingleBoard, Shows::SpinningParts, "SingleBoard"},
    {AdditionType::SizeUp, Shows::Growth, nullptr},
    {AdditionType::WideAngle, Shows::Wings, "WideAngle"},
    {AdditionType::Magnetism, Shows::Field, "Magnetism"},
};

class EachKind : public AdditionTest, public ::testing::WithParamInterface<KindCase> {};

// Runs one kind through its whole life: started, fully shown, ended, shrinking, gone. The number
// of edge children is taken before the effect starts, so that the last checks can tell whether a
// part was left behind.
TEST_P(EachKind, ThePowerUpShowsOnTheBoardAndTheSegmentEndTakesItAway) {
    const KindCase c = GetParam();
    Board();
    const std::size_t edgeChildren = Parts(picker->right).size();
    std::shared_ptr<AdditionEfficacy> effect = Addition::ChoiceAddition(c.type);
    ASSERT_NE(effect, nullptr);
    effect->OnTrigger();
    // The weak pointer watches the effect without owning it. After the reset below, the
    // subscription is the only owner this test expects, which is what makes the later expired
    // check meaningful.
    std::weak_ptr<AdditionEfficacy> alive = effect;
    effect.reset();  // the subscription holds it
    EXPECT_EQ(GlobalDelegate::OnLevelTrigger().Count(), 1u);
    RunSeconds(0.6f);

    std::vector<GameObject*> shown;
    switch (c.shows) {
        case Shows::SpinningParts:
        case Shows::Wings: {
            // The newest child of each edge is taken as the effect's part. If an edge got another
            // child after it, these checks would look at the wrong object.
            GameObject* right = Parts(picker->right).back();
            GameObject* left = Parts(picker->left).back();
            shown = {right, left};
            for (GameObject* part : shown) {
                // rfind with position 0 is a prefix test, so the instance's name may carry a
                // suffix after the part's name.
                EXPECT_EQ(part->name().rfind(c.part, 0), 0u) << part->name();
                EXPECT_NEAR(part->transform()->localScale().x, 1.0f, 1e-3f) << "grown in";
                auto* cube = part->transform()->Find("Cube")->gameObject()->GetComponent<Renderer>();
                EXPECT_EQ(cube->sharedMaterial(), picker->GetPlayerMaterial()) << "it wears the board's skin";
            }
            if (c.shows == Shows::Wings) {
                // The wings stand still at fixed angles, the right at -45 degrees and the left at
                // 225. Wrap makes 315 and -45 count as the same yaw: 315 + 45 = 360 becomes 0.
                EXPECT_NEAR(Wrap(Yaw(right) + 45.0f), 0.0f, 0.5f);
                EXPECT_NEAR(Wrap(Yaw(left) - 225.0f), 0.0f, 0.5f);
            } else {
                // At 270 degrees a second, 0.2 s turns a part by 54 degrees. The wait must stay
                // short: past half a turn Wrap would report the opposite direction.
                const float r0 = Yaw(right), l0 = Yaw(left);
                RunSeconds(0.2f);
                EXPECT_NEAR(Wrap(Yaw(right) - r0), -54.0f, 3.0f) << "270 degrees a second, one way";
                EXPECT_NEAR(Wrap(Yaw(left) - l0), 54.0f, 3.0f) << "and the other";
            }
            break;
        }
        case Shows::Growth:
            // Growth changes the board itself and adds no part, so the shown list stays empty and
            // the shrinking loop below has nothing to check for this kind.
            EXPECT_NEAR(picker->transform()->localScale().x, 1.2f, 0.02f);
            break;
        case Shows::Field: {
            auto* field = picker->gameObject()->GetComponentInChildren<Tarvel2::Compoment::Magnetism>();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->transform()->parent(), picker->transform()) << "at the board's centre";
            shown = {field->gameObject()};
            break;
        }
    }

    GlobalDelegate::OnLevelTrigger().Invoke();  // the board reaches the segment's end
    EXPECT_EQ(GlobalDelegate::OnLevelTrigger().Count(), 0u) << "unsubscribed";
    EXPECT_TRUE(alive.expired()) << "released once ended";
    // Looks in the middle of the shrinking: 0.3 s after the end the parts must still exist but be
    // smaller than full size. The further 0.4 s below lets them finish and disappear.
    RunSeconds(0.3f);
    for (GameObject* part : shown) {
        // A fatal assertion, because the next line dereferences the part.
        ASSERT_TRUE(Ref<GameObject>(part)) << "still shrinking";
        EXPECT_LT(part->transform()->localScale().x, 1.0f);
    }
    RunSeconds(0.4f);
    for (auto& edge : {picker->left, picker->right}) EXPECT_EQ(Parts(edge).size(), edgeChildren);
    EXPECT_FALSE(picker->gameObject()->GetComponentInChildren<Tarvel2::Compoment::Magnetism>(true));
    EXPECT_NEAR(picker->transform()->localScale().x, 1.0f, 1e-3f);
    GlobalDelegate::OnLevelTrigger().Invoke();  // a later segment end finds nothing to end
}

// Names each test after its kind. GoogleTest accepts only letters, digits and underscores here and
// needs the names to be unique, so registry names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.Name()); });

// Guards the table above: a kind added to the registry without a row would otherwise go untested
// without any failure.
TEST(AdditionKindCases, EveryKindOfTheRegistryHasACase) {
    std::set<AdditionType> cased;
    for (const KindCase& c : kKindCases) cased.insert(c.type);
    for (const AdditionKind& kind : AdditionKinds::All()) EXPECT_TRUE(cased.count(kind.type)) << kind.name;
}

TEST_F(AdditionTest, OverlappingSizeUpsEndAtTheBoardsOwnScale) {
    // The second starts while the first is still growing, or once it has grown: the board never
    // grows past 1.2 and comes back to its own size when they end.
    Board();
    for (const float gap : {0.2f, 0.6f}) {
        SCOPED_TRACE(gap);
        // The returned pointer is a temporary that dies at the end of this statement; the
        // subscription made in OnTrigger keeps the effect running.
        Addition::ChoiceAddition(AdditionType::SizeUp)->OnTrigger();
        RunSeconds(gap);
        Addition::ChoiceAddition(AdditionType::SizeUp)->OnTrigger();
        RunSeconds(0.6f);
        // Two effects that each multiplied the current scale would give 1.2 x 1.2 = 1.44 here.
        EXPECT_NEAR(picker->transform()->localScale().x, 1.2f, 0.02f);
        // One call ends both effects. If the second had taken the already grown size as the
        // board's own, the board would come back to something above 1.
        GlobalDelegate::OnLevelTrigger().Invoke();
        RunSeconds(0.6f);
        EXPECT_NEAR(picker->transform()->localScale().x, 1.0f, 1e-3f);
        // The next segment's size-up starts from the board's own size again.
        Addition::ChoiceAddition(AdditionType::SizeUp)->OnTrigger();
        RunSeconds(0.6f);
        EXPECT_NEAR(picker->transform()->localScale().x, 1.2f, 0.02f);
        GlobalDelegate::OnLevelTrigger().Invoke();
        RunSeconds(0.6f);
        EXPECT_NEAR(picker->transform()->localScale().x, 1.0f, 1e-3f);
    }
}

// Here the subscription is dropped without being invoked, so the effect's normal ending does not
// run. A reference from the effect to itself would keep it alive after the last outside owner is
// gone.
TEST_F(AdditionTest, APowerUpStillActiveWhenTheGameEndsIsFreed) {
    Board();
    std::shared_ptr<AdditionEfficacy> effect = Addition::ChoiceAddition(AdditionType::SizeUp);
    ASSERT_NE(effect, nullptr);
    effect->OnTrigger();
    std::weak_ptr<AdditionEfficacy> alive = effect;
    effect.reset();
    GlobalDelegate::OnLevelTrigger().Clear();  // the game's teardown drops every subscription
    EXPECT_TRUE(alive.expired()) << "the effect must not hold itself";
}

TEST_F(AdditionTest, TheMagnetPullsItemsButNotBlocks) {
    Floor();
    Board();
    // Puts the board at the origin in x and z, so that the item and the block lie 4 units to
    // either side and the far item 12 units ahead.
    picker->transform()->SetPosition({0, 0.4f, 0});
    // Builds a body whose tag is also its name. The block gets no gravity, so it would float in
    // place if the field left it alone, and any change of its x shows a pull.
    auto body = [](const char* tag, const Vec3& at, bool gravity) {
        GameObject* go = GameObject::Create(tag);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->SetRadius(0.3f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(3.0f);
        rb->SetUseGravity(gravity);
        return go;
    };
    GameObject* item = body("Item", {4, 0.3f, 1}, true);
    GameObject* block = body("Break", {-4, 2.5f, 1}, false);
    GameObject* far = body("Item", {0, 0.3f, 12}, true);
    Addition::ChoiceAddition(AdditionType::Magnetism)->OnTrigger();
    RunSeconds(0.6f);
    EXPECT_LT(item->transform()->position().x, 3.0f) << "pulled toward the board";
    EXPECT_NEAR(block->transform()->position().x, -4.0f, 1e-3f) << "blocks stay where they float";
    EXPECT_NEAR(far->transform()->position().z, 12.0f, 1e-3f) << "out of the field";
    GlobalDelegate::OnLevelTrigger().Invoke();
}

// Uses the field's template directly, with no board and no effect. OnTriggerStay is called by hand
// for a body 0.05 from the centre, where the direction of a pull is hardly defined, and the body
// must keep its place.
TEST_F(AdditionTest, AMagnetLeavesABodyAtItsCentreAlone) {
    GameObject* field = Instantiate(Resources::Load(AdditionKinds::Find(AdditionType::Magnetism)->part), nullptr);
    auto* magnet = field->GetComponent<Tarvel2::Compoment::Magnetism>();
    GameObject* go = GameObject::Create("Item");
    go->SetTag("Item");
    go->transform()->SetPosition({0.05f, 0, 0});
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    engine.RunFrame();
    magnet->OnTriggerStay(go->GetComponent<Collider>());
    RunSeconds(0.2f);
    EXPECT_NEAR(go->transform()->position().x, 0.05f, 1e-4f);
}

TEST_F(AdditionTest, APickupShowsAnOwnedKindAndIsTakenOnce) {
    Floor();
    GameObject* segment = GameObject::Create("Segment");
    // The flags are indexed by the kind's value. With only index 0 set, the random choice has one
    // candidate and the result is fixed.
    RoleData::Instance().Data.Item = {true, false, false, false, false};
    Addition* pickup = Addition::CreateAddition(segment->transform(), {0, 0, 6});
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->additionType, AdditionType::DoubleBoard) << "a new player owns kind 0 only";
    ASSERT_TRUE(pickup->image);
    ASSERT_TRUE(pickup->image->sprite);
    EXPECT_EQ(pickup->image->sprite->name, "Additions/DoubleBoard");
    const float turn0 = pickup->image->transform()->localEulerAngles().z;
    RunSeconds(0.5f);
    // 15 degrees in half a second: the picture turns at 30 degrees a second about z.
    EXPECT_NEAR(Wrap(pickup->image->transform()->localEulerAngles().z - turn0), 15.0f, 1.0f);

    // The Ref turns false once the object is destroyed, whereas the raw pickup pointer must not be
    // used after the board has collected it.
    Ref<GameObject> pickupObject(pickup->gameObject());
    Board();
    // Moves the stop of the standing board from behind it to z 12, so it now drives from -2
    // through the pickup at 6. The 14 units take 1.4 s at speed 10, within the 2 s below.
    picker->GetComponent<Drive>()->stopZ = 12;
    const std::size_t before = Parts(picker->right).size();
    RunSeconds(2);
    EXPECT_FALSE(pickupObject) << "collected and gone";
    EXPECT_EQ(Parts(picker->right).size(), before + 1) << "one effect, started once";
    EXPECT_EQ(GlobalDelegate::OnLevelTrigger().Count(), 1u);
    GlobalDelegate::OnLevelTrigger().Invoke();

    // With every kind owned the pickups show each of them.
    RoleData::Instance().Data.Item = {true, true, true, true, true};
    // If the five kinds are equally likely, one given kind is missed by all 60 draws with a chance
    // of 0.8 to the power 60, about 1.5 in a million.
    std::set<AdditionType> seen;
    for (int i = 0; i < 60; ++i)
        if (Addition* p = Addition::CreateAddition(segment->transform(), {0, 0, 40}))
            seen.insert(p->additionType);
    EXPECT_EQ(seen.size(), 5u);
}

// The registry has five kinds, values 0 to 4, so 7 names none. The call must return null and log
// the error exactly once.
TEST_F(AdditionTest, AnUnknownKindLogsAndMakesNoEffect) {
    EXPECT_EQ(Addition::ChoiceAddition(static_cast<AdditionType>(7)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no exist tag!"), 1);
}

TEST_F(AdditionTest, TheRewardScreenGrantStartsTheEffectAtOnce) {
    Board();
    ConnectAdditionLinks();  // the reward screen's hook, and the links of the game
    // Fatal, since the next line calls the hook.
    ASSERT_TRUE(RewardHooks::Current().startAddition);
    RewardHooks::Current().startAddition(AdditionType::SizeUp);
    RunSeconds(0.6f);
    EXPECT_NEAR(picker->transform()->localScale().x, 1.2f, 0.02f);
    GlobalDelegate::OnLevelTrigger().Invoke();
    RunSeconds(0.6f);
    EXPECT_NEAR(picker->transform()->localScale().x, 1.0f, 1e-3f);
}

}  // namespace
