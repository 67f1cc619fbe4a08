/*
 * Runs tweens against a simulated engine and checks the values they write, when their completion
 * callbacks fire, and what ends them early. Time moves only through engine.Step(n), which advances
 * n frames of 0.02 s, so the expected values follow from frame counts: 25 frames are half of a
 * one-second tween. A test starts tweens through the static Tween functions, steps the engine,
 * then reads the transform, graphic or callback counter that the tween should have changed.
 * Completion lambdas capture test locals by reference, so those locals have to outlive the tweens
 * that may still call them.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Google Test builds a new fixture for each test, so a test starts with its own engine and target.
// The members are initialised in declaration order: the engine comes first, then the object, then
// the transform taken from it.
class TweenTest : public ::testing::Test {
protected:
    // 1/50 s frames add up to whole seconds without float drift mattering for these checks.
    Engine engine{EngineOptions{true, 0.02}};
    GameObject* go = GameObject::Create("Target");
    Transform* t = go->transform();
};

// Compares component by component within a tolerance, for values reached by interpolation. Where a
// value must be hit exactly, such as an untouched position, the tests use EXPECT_EQ instead.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(TweenTest, MoveFollowsTheEaseAndCompletesOnce) {
    t->SetPosition({0, 0, 0});
    int completed = 0;
    Tweener tw = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // 25 frames are 0.5 s, half the duration, so the linear ease gives x = 5.
    engine.Step(25);
    ExpectVec(t->position(), {5, 0, 0});
    EXPECT_TRUE(tw.IsActive());
    engine.Step(25);
    ExpectVec(t->position(), {10, 0, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsActive());
    // Runs 0.6 s past the end to show that the callback does not fire a second time.
    engine.Step(30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// No ease is set here. Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, so y is 3, where a
// linear ease would give 2.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tween::LocalMove(t, {0, 4, 0}, 1.0f);
    engine.Step(25);
    EXPECT_NEAR(t->localPosition().y, 4 * 0.75f, 1e-3f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
    t->SetLocalPosition({0, 0, 0});
    Tween::LocalMove(t, {0, 20, 0}, 1.0f).SetRelative().SetEase(Ease::Linear).SetDelay(0.5f);
    // 0.2 s, still inside the 0.5 s delay.
    engine.Step(10);
    EXPECT_EQ(t->localPosition(), Vec3(0, 0, 0));
    t->SetLocalPosition({3, 1, 0});  // moved while waiting: the tween goes 20 up from here
    engine.Step(25);                 // 0.5 s of delay in all, then 0.2 s of motion
    ExpectVec(t->localPosition(), {3, 1 + 20 * 0.2f, 0});
    // 75 frames in all are 1.5 s, the delay plus the full duration. The end is y = 1 + 20 = 21; a
    // start value read at creation would have given 20.
    engine.Step(40);
    ExpectVec(t->localPosition(), {3, 21, 0});
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    int completed = 0;
    // The single number is a uniform scale for the three axes. From 1 to 2, half the duration
    // gives 1.5.
    Tween::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    engine.Step(25);
    ExpectVec(t->localScale(), {1.5f, 1.5f, 1.5f});
    Time::SetTimeScale(0);
    GameObject* other = GameObject::Create("Other");
    // Started while time is frozen, so this covers the delay as well as the motion.
    Tween::Move(other->transform(), {1, 0, 0}, 0.1f).SetDelay(0.2f);
    // 200 frames would be 4 s at normal speed, more than enough to finish both tweens if they
    // still advanced.
    engine.Step(200);
    ExpectVec(t->localScale(), {1.5f, 1.5f, 1.5f});
    EXPECT_EQ(other->transform()->position(), Vec3(0, 0, 0));
    EXPECT_EQ(completed, 0);
    Time::SetTimeScale(1);
    // 0.5 s completes the remaining half of the scale tween and also covers the other tween's 0.2
    // s delay plus 0.1 s of motion.
    engine.Step(25);
    ExpectVec(t->localScale(), {2, 2, 2});
    EXPECT_EQ(completed, 1);
    ExpectVec(other->transform()->position(), {1, 0, 0});
}

TEST_F(TweenTest, DestroyedTargetEndsWithoutCallingBack) {
    int completed = 0;
    Tween::Move(t, {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    Tween::Scale(t, 3.0f, 0.5f).SetDelay(0.3f).OnComplete([&] { ++completed; });
    // At 0.2 s the move is running and the scale tween is still waiting out its 0.3 s delay, so
    // the destroy hits one tween in each state.
    engine.Step(10);
    Destroy(go);
    engine.Step(100);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, NullTargetIsIgnoredWithAWarning) {
    // Has to exist before the tweens are made, because the warnings are counted from what it
    // captures.
    LogCapture log;
    int completed = 0;
    auto done = [&] { ++completed; };
    // OnComplete is chained on each result, so a tweener made without a target must still accept
    // further settings. Five calls are expected to log five warnings.
    const Tweener made[] = {Tween::Move(nullptr, {1, 0, 0}, 0.1f).OnComplete(done),
                            Tween::Scale(nullptr, 2.0f, 0.1f).OnComplete(done),
                            Tween::Rotate(nullptr, {0, 90, 0}, 0.1f).OnComplete(done),
                            Tween::RigidRotate(nullptr, {0, 90, 0}, 0.1f).OnComplete(done),
                            Tween::Fade(nullptr, 0, 0.1f).OnComplete(done)};
    for (const Tweener& tw : made) EXPECT_FALSE(tw.IsActive());
    engine.Step(20);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a target"), 5);
}

TEST_F(TweenTest, KillStopsQuietlyOrFinishesWithItsCallback) {
    int completed = 0;
    Tweener quiet = Tween::Move(t, {5, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    engine.Step(10);
    quiet.Kill();
    const Vec3 stopped = t->position();
    // 1.2 s is longer than the tween's whole duration, so any motion left after the kill would
    // show.
    engine.Step(60);
    EXPECT_EQ(t->position(), stopped);
    EXPECT_EQ(completed, 0);

    Tweener finished = Tween::LocalMove(t, {0, 7, 0}, 1.0f).OnComplete([&] { ++completed; });
    // Kill(true) comes before any frame has run, so the jump to the end value and the callback
    // must both happen inside the call itself.
    finished.Kill(true);
    EXPECT_EQ(t->localPosition().y, 7.0f);
    EXPECT_EQ(completed, 1);
    // A second kill of a finished tween does nothing: the count stays at 1, here and through the
    // frames that follow.
    finished.Kill(true);
    engine.Step(60);
    EXPECT_EQ(completed, 1);

    Tween::Scale(t, 2.0f, 1.0f);
    Tween::Rotate(t, {0, 90, 0}, 1.0f);
    // Killing by target returns how many tweens it ended. The two tweens finished or killed
    // earlier on the same transform are not counted.
    EXPECT_EQ(Tween::Kill(t), 2);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Checks the halfway angle as well as the end, since both directions round end at the same
// rotation. From 350 to 10 the short way is 20 degrees through 0, and -35 reads back as 325.
TEST_F(TweenTest, RotateToWorldEulerTakesTheShortWay) {
    struct Case {
        Vec3 from, to, half;  // Euler angles at the start, the end and halfway (linear ease)
    };
    const Case cases[] = {
        {{0, 0, 350}, {0, 0, 10}, {0, 0, 0}},  // through 0, not back through 180
        {{0, 0, 0}, {0, 0, 70}, {0, 0, 35}},
        {{0, 0, 0}, {0, 0, -70}, {0, 0, 325}},
        {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.z << "->" << c.to.z);
        t->SetEulerAngles(c.from);
        Tween::Rotate(t, c.to, 1.0f).SetEase(Ease::Linear);
        engine.Step(25);
        ExpectVec(t->eulerAngles(), c.half, 0.05f);
        engine.Step(25);
        // The angle of the turn left between the actual and the wanted rotation. A quaternion and
        // its negative are the same rotation, so a match can come out near 0 or near 360 degrees;
        // taking the smaller of the two accepts both.
        const float angle = glm::degrees(glm::angle(glm::inverse(t->rotation()) * QuatFromEuler(c.to)));
        EXPECT_LT(std::min(angle, 360 - angle), 0.05f);
    }
}

TEST_F(TweenTest, LocalRotateAndRelativeRotateTurnInLocalSpace) {
    GameObject* parent = GameObject::Create("Parent");
    // With the parent turned by 90 degrees, local and world angles differ, so a tween working in
    // world space would fail the check below.
    parent->transform()->SetEulerAngles({0, 90, 0});
    t->SetParent(parent->transform(), false);
    Tween::LocalRotate(t, {0, 0, 30}, 0.5f);
    engine.Step(30);
    ExpectVec(t->localEulerAngles(), {0, 0, 30}, 0.05f);

    // Relative turns add angles, so they may go past a full turn.
    t->SetLocalEulerAngles({0, 0, 0});
    // As plain orientations, 720 degrees and 0 are the same, so this would not move at all if it
    // took the short way.
    Tween::LocalRotate(t, {0, 720, 0}, 1.0f).SetRelative().SetEase(Ease::Linear);
    engine.Step(20);  // 0.4 s: 288 degrees
    ExpectVec(t->localEulerAngles(), {0, 288, 0}, 0.05f);
}

// The rotator receives the tween's component and the new rotation, and has to apply it itself.
// Over 1 s it is called once per frame, 50 times, the last call carrying the end rotation.
TEST_F(TweenTest, RigidRotateGoesThroughTheInstalledRotator) {
    int calls = 0;
    Quat last{1, 0, 0, 0};
    Tween::SetRigidBodyRotator([&](Component& body, const Quat& q) {
        ++calls;
        last = q;
        body.transform()->SetRotation(q);
    });
    Tween::RigidRotate(t, {0, 0, 90}, 1.0f);
    engine.Step(50);
    // The rotator is set through a static function and holds references to this test's locals, so
    // it is removed before they go out of scope.
    Tween::SetRigidBodyRotator(nullptr);
    EXPECT_EQ(calls, 50);
    ExpectVec(EulerFromQuat(last), {0, 0, 90}, 0.05f);
}

TEST_F(TweenTest, FadeChangesOnlyTheAlphaOfImagesAndTexts) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* image = GameObject::Create("Image", canvas->transform())->AddComponent<Image>();
    auto* text = GameObject::Create("Text", canvas->transform())->AddComponent<Text>("hi");
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    text->SetColor({1, 0, 0, 0});
    Tween::Fade(image, 0.8f, 0.3f).SetEase(Ease::Linear);
    Tween::Fade(text, 1.0f, 0.5f);
    engine.Step(5);  // 0.1 s
    // A third of the 0.3 s duration covers a third of the way from 1.0 to 0.8.
    EXPECT_NEAR(image->alpha(), 1.0f - 0.2f / 3.0f, 1e-4f);
    engine.Step(30);
    EXPECT_EQ(image->color(), Vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(text->color(), Vec4(1, 0, 0, 1));
}

// A frozen clock holds back tweens that have a duration, but one of zero length has no time to
// wait for and completes in the next frame.
TEST_F(TweenTest, ZeroDurationJumpsAtTheNextUpdateEvenWhenFrozen) {
    int completed = 0;
    Tween::Scale(t, 0.0f, 0.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(t->localScale(), Vec3(1));  // nothing happens before the tween phase
    Time::SetTimeScale(0);
    engine.Step(1);
    EXPECT_EQ(t->localScale(), Vec3(0));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweenStartedInACallbackRunsFromTheNextFrame) {
    // Scale up, then down, as a chain of callbacks (the slogan pop).
    std::vector<float> ends;
    Tween::Scale(t, 1.0f, 0.1f).OnComplete([&] {
        ends.push_back(t->localScale().x);
        Tween::Scale(t, 0.0f, 0.1f).SetEase(Ease::InBack).OnComplete([&] {
            ends.push_back(t->localScale().x);
        });
    });
    // Set after the tween is made, yet still its start value, because the start is read when the
    // motion begins.
    t->SetLocalScale(Vec3(0));
    engine.Step(5);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], 1.0f);
    engine.Step(1);
    // One frame is 20% of the second tween. InBack is about -0.046 there, so the scale is about
    // 1.046.
    EXPECT_GT(t->localScale().x, 0.9f);  // InBack first swells a little: still near 1
    engine.Step(5);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], 0.0f);
}

TEST_F(TweenTest, ValueTweenEndsWithItsOwner) {
    struct Owner : ComponentT<Owner> {};
    std::vector<float> seen;
    auto* owner = go->AddComponent<Owner>();
    Tween::Value(owner, 10, 20, 0.1f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // Five frames cover the 0.1 s. The setter runs once per frame and not at the start, so the
    // first value is 12, a fifth of the way, rather than 10.
    engine.Step(5);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 12, 1e-4f);
    EXPECT_EQ(seen.back(), 20.0f);

    seen.clear();
    Tween::Value(owner, 0, 1, 1, [&](float v) { seen.push_back(v); });
    engine.Step(2);
    // Two values have been written by now; the five frames after the owner is gone must add none.
    DestroyImmediate(owner);
    engine.Step(5);
    EXPECT_EQ(seen.size(), 2u);
}

namespace {
// Counts completions through a member function, so that a Callback can be bound to a component.
class Listener : public ComponentT<Listener> {
public:
    int done = 0;
    void Done() { ++done; }
};
}  // namespace

// A completion bound to a component (as Callback) is dropped with it; the tween itself still ends.
TEST_F(TweenTest, CompletionOfADestroyedListenerIsNotCalled) {
    auto* kept = GameObject::Create("Kept")->AddComponent<Listener>();
    auto* gone = GameObject::Create("Gone")->AddComponent<Listener>();
    Tweener a = Tween::Move(t, {1, 0, 0}, 0.2f).OnComplete(Callback<>(gone, &Listener::Done));
    Tween::Scale(t, 2.0f, 0.2f).OnComplete(Callback<>(kept, &Listener::Done));
    engine.Step(2);
    // Destroyed 0.04 s into the 0.2 s tween. Its counter must not be read afterwards, so the
    // checks look at the tween and its target instead.
    DestroyImmediate(gone->gameObject());
    engine.Step(20);
    EXPECT_EQ(kept->done, 1);
    EXPECT_FALSE(a.IsActive());
    ExpectVec(t->position(), {1, 0, 0});
}
