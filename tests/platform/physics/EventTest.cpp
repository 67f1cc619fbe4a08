#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"

using namespace platform;
using namespace physics_test;

namespace {

struct EventTest : ::testing::Test {
    Engine engine;
    void SetUp() override { engine.SetFrameTime(0.02); }  // one fixed step per frame
};

GameObject* Drifter(const std::string& name, const Vec3& pos, const Vec3& velocity) {
    GameObject* ball = MakeBall(name, pos);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(velocity);
    return ball;
}

TEST_F(EventTest, ABallThroughATriggerEntersOnceStaysAndExitsOnce) {
    GameObject* trigger = MakeBox("Trigger", Vec3(0, 0, 5), Vec3(2, 2, 2), true);
    auto* triggerLog = trigger->AddComponent<EventLog>();
    GameObject* ball = Drifter("Ball", Vec3(0, 0, 0), Vec3(0, 0, 5));
    auto* ballLog = ball->AddComponent<EventLog>();
    engine.Step(80);

    // Inside from z = 3.5 to 6.5: three units at five units a second, about 30 steps.
    for (auto [log, other] : {std::pair{triggerLog, "Ball"}, std::pair{ballLog, "Trigger"}}) {
        const auto& e = log->events;
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e.front(), std::string("enter ") + other);
        EXPECT_EQ(e.back(), std::string("exit ") + other);
        EXPECT_EQ(log->Count("enter"), 1);
        EXPECT_EQ(log->Count("exit"), 1);
        EXPECT_EQ(log->Count("stay " + std::string(other)), static_cast<int>(e.size()) - 2);
        EXPECT_NEAR(log->Count("stay"), 29, 2);
    }
    EXPECT_FLOAT_EQ(ball->GetComponent<Rigidbody>()->velocity().z, 5.0f) << "a trigger stops nothing";
}

TEST_F(EventTest, TriggersFireOnlyWithARigidBodyOnOneSide) {
    struct Case {
        const char* name;
        std::function<GameObject*(const Vec3& start)> make;  // something that crosses a trigger
        int enters;
    };
    auto moving = [](GameObject* g) {
        g->AddComponent<Mover>()->velocity = Vec3(0, 0, 5);
        return g;
    };
    const Case cases[] = {
        {"dynamic ball", [](const Vec3& p) { return Drifter("Dynamic", p, Vec3(0, 0, 5)); }, 1},
        {"kinematic box",
         [&](const Vec3& p) {
             GameObject* g = MakeBox("Kinematic", p, Vec3(1));
             g->AddComponent<Rigidbody>()->SetIsKinematic(true);
             return moving(g);
         },
         1},
        {"static box moved by its transform",
         [&](const Vec3& p) { return moving(MakeBox("Static", p, Vec3(1))); }, 0},
    };
    float x = 0;
    std::vector<EventLog*> logs;
    for (const Case& c : cases) {
        GameObject* trigger = MakeBox(std::string("Trigger for ") + c.name, Vec3(x, 0, 5), Vec3(2), true);
        logs.push_back(trigger->AddComponent<EventLog>());
        c.make(Vec3(x, 0, 0));
        x += 10;
    }
    engine.Step(80);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(logs[i]->Count("enter"), cases[i].enters) << cases[i].name;
        EXPECT_EQ(logs[i]->Count("exit"), cases[i].enters) << cases[i].name;
    }
}

TEST_F(EventTest, ATriggerRidingOnABodyReportsToBothObjectsButNotItsOwnBody) {
    GameObject* carrier = MakeBox("Carrier", Vec3(0, 0, 0), Vec3(1));
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    carrier->AddComponent<Mover>()->velocity = Vec3(0, 0, 5);
    auto* carrierLog = carrier->AddComponent<EventLog>();
    GameObject* field = GameObject::Create("Field", carrier->transform());
    auto* fieldCollider = field->AddComponent<SphereCollider>();
    fieldCollider->SetRadius(2);
    fieldCollider->SetIsTrigger(true);
    auto* fieldLog = field->AddComponent<EventLog>();
    GameObject* post = GameObject::Create("Post");  // static, no body
    post->transform()->SetPosition(Vec3(2, 0, 6));
    post->AddComponent<SphereCollider>();
    auto* postLog = post->AddComponent<EventLog>();
    engine.Step(100);

    EXPECT_EQ(fieldLog->Count("enter Post"), 1);
    EXPECT_EQ(fieldLog->Count("exit Post"), 1);
    EXPECT_EQ(carrierLog->Count("enter Post"), 1) << "the body's object hears its trigger";
    EXPECT_EQ(postLog->Count("enter Field"), 1);
    EXPECT_EQ(fieldLog->Count("enter Carrier"), 0) << "a trigger does not see its own body";
    EXPECT_EQ(carrierLog->Count("hit"), 0) << "kinematic against static makes no contact";
}

TEST_F(EventTest, AFlippedTriggerStopsFiringAndStartsColliding) {
    MakeGround(-10);
    GameObject* plate = MakeBox("Plate", Vec3(0, 0, 0), Vec3(4, 0.2f, 4), true);
    auto* plateLog = plate->AddComponent<EventLog>();
    GameObject* first = MakeBall("First", Vec3(0, 2, 0));
    engine.Step(60);
    EXPECT_LT(first->transform()->position().y, -1.0f) << "fell through the trigger";
    EXPECT_EQ(plateLog->Count("enter First"), 1);
    EXPECT_EQ(plateLog->Count("exit First"), 1);

    plate->GetComponent<BoxCollider>()->SetIsTrigger(false);
    plateLog->events.clear();
    GameObject* second = MakeBall("Second", Vec3(0, 2, 0));
    auto* secondLog = second->AddComponent<EventLog>();
    engine.Step(60);
    EXPECT_NEAR(second->transform()->position().y, 0.6f, 0.02f) << "rests on the plate";
    EXPECT_EQ(plateLog->events, (std::vector<std::string>{"hit Second"}));
    EXPECT_EQ(secondLog->events, (std::vector<std::string>{"hit Plate"}));

    // And back: the resting ball drops through, with a fresh enter.
    plate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    second->GetComponent<Rigidbody>()->WakeUp();
    engine.Step(60);
    EXPECT_LT(second->transform()->position().y, -1.0f);
    EXPECT_EQ(secondLog->Count("enter Plate"), 1);
}

TEST_F(EventTest, CollisionEnterComesOnceWithTheContact) {
    GameObject* ground = MakeGround();
    auto* groundLog = ground->AddComponent<EventLog>();
    GameObject* ball = MakeBall("Ball", Vec3(0, 3, 0));
    auto* ballLog = ball->AddComponent<EventLog>();
    engine.Step(150);  // falls, lands, rests, sleeps

    ASSERT_EQ(ballLog->events, (std::vector<std::string>{"hit Ground"}));
    ASSERT_EQ(groundLog->events, (std::vector<std::string>{"hit Ball"}));
    const Collision& onBall = ballLog->hits[0];
    EXPECT_EQ(onBall.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(onBall.rigidbody, nullptr);
    EXPECT_NEAR(onBall.point.y, 0.0f, 0.1f);  // the ball sank in a little during the step
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f);
    EXPECT_GE(onBall.contactCount, 1);
    // Falling 2.5 units: about 7 units a second at the impact, the ground seen rising toward it.
    EXPECT_NEAR(onBall.relativeVelocity.y, 7.0f, 0.5f);
    const Collision& onGround = groundLog->hits[0];
    EXPECT_EQ(onGround.gameObject, ball);
    EXPECT_EQ(onGround.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(onGround.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onGround.relativeVelocity.y, -7.0f, 0.5f);
}

// Appends "<self> enter|stay <other>" to one list shared by every object that carries it, to see
// the order of a step's events across objects.
class SharedLog : public ComponentT<SharedLog> {
public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider* other) override { Add("enter", other); }
    void OnTriggerStay(Collider* other) override { Add("stay", other); }

private:
    void Add(const char* what, Collider* other) {
        out->push_back(gameObject()->name() + " " + what + " " + other->gameObject()->name());
    }
};

// Uses up `n` registration numbers: a collider takes a new one each time it joins the simulation.
void UseRegistrations(int n) {
    GameObject* filler = MakeBox("Filler", Vec3(100, 0, 0), Vec3(1));
    for (int i = 0; i < n; ++i) {
        filler->SetActive(false);
        filler->SetActive(true);
    }
    DestroyImmediate(filler);
}

TEST_F(EventTest, EventsComeInRegistrationOrderEvenWhenRegistrationsLieFarApart) {
    // Two triggers over three balls, registered T1 A ... B ... T2 C with thousands of registrations
    // in between, so that the pairs' keys differ in high and low bits alike (C's low bits are
    // smaller than B's).
    std::vector<std::string> log;
    auto logged = [&log](GameObject* g) {
        g->AddComponent<SharedLog>()->out = &log;
        return g;
    };
    logged(MakeBox("T1", Vec3(0), Vec3(5), true));
    logged(Drifter("A", Vec3(-1.5f, 0, 0), Vec3(0)));
    UseRegistrations(3000);
    logged(Drifter("B", Vec3(0), Vec3(0)));
    UseRegistrations(3000);
    logged(MakeBox("T2", Vec3(0), Vec3(5), true));
    logged(Drifter("C", Vec3(1.5f, 0, 0), Vec3(0)));

    // Pairs by their lower registration, then their higher; the lower side hears it first.
    auto expected = [](const std::string& what) {
        std::vector<std::string> out;
        for (auto [lo, hi] :
             {std::pair{"T1", "A"}, {"T1", "B"}, {"T1", "C"}, {"A", "T2"}, {"B", "T2"}, {"T2", "C"}}) {
            out.push_back(std::string(lo) + " " + what + " " + hi);
            out.push_back(std::string(hi) + " " + what + " " + lo);
        }
        return out;
    };
    engine.Step(1);
    EXPECT_EQ(log, expected("enter"));
    log.clear();
    engine.Step(1);
    EXPECT_EQ(log, expected("stay"));
}

TEST_F(EventTest, ContactsNameTheBodysPartAsPartsComeAndGo) {
    // A body of one part, then two, then one again (the other one), each part in a trigger of its
    // own.
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto part = [carrier](const char* name, float x) {
        GameObject* g = GameObject::Create(name, carrier->transform());
        g->transform()->SetLocalPosition(Vec3(x, 0, 0));
        g->AddComponent<SphereCollider>();
        return g;
    };
    auto* leftGate = MakeBox("LeftGate", Vec3(-3, 0, 0), Vec3(2), true)->AddComponent<EventLog>();
    auto* rightGate = MakeBox("RightGate", Vec3(3, 0, 0), Vec3(2), true)->AddComponent<EventLog>();
    GameObject* left = part("Left", -3);
    engine.Step(1);
    EXPECT_EQ(leftGate->events, (std::vector<std::string>{"enter Left"}));

    part("Right", 3);
    engine.Step(1);
    EXPECT_EQ(leftGate->events, (std::vector<std::string>{"enter Left", "stay Left"}));
    EXPECT_EQ(rightGate->events, (std::vector<std::string>{"enter Right"}));

    DestroyImmediate(left);
    engine.Step(1);
    EXPECT_EQ(leftGate->events.size(), 2u) << "a collider that left gets no exit";
    EXPECT_EQ(rightGate->events, (std::vector<std::string>{"enter Right", "stay Right"}));
}

TEST_F(EventTest, ATriggerThatLosesItsBodyTurnsStaticAndRidesAgainWhenItComesBack) {
    // A field riding on a carrier that has a small collider of its own, over a static post; a ball
    // rests in the field.
    GameObject* carrier = MakeBox("Carrier", Vec3(0), Vec3(0.2f));
    auto* body = carrier->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* field = GameObject::Create("Field", carrier->transform());
    auto* sphere = field->AddComponent<SphereCollider>();
    sphere->SetRadius(2);
    sphere->SetIsTrigger(true);
    auto* log = field->AddComponent<EventLog>();
    GameObject* post = GameObject::Create("Post");
    post->transform()->SetPosition(Vec3(1.5f, 0, 0));
    post->AddComponent<SphereCollider>()->SetRadius(0.2f);
    engine.Step(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Post", "stay Post"}));

    // Without its body the field is static: the static post leaves it, a body still counts.
    body->SetEnabled(false);
    log->events.clear();
    Drifter("Ball", Vec3(0, 0, -1.5f), Vec3(0));
    engine.Step(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"exit Post", "enter Ball", "stay Ball"}));

    // With the body back (a new one), it rides again: it meets the post again, and never its own
    // body.
    body->SetEnabled(true);
    log->events.clear();
    engine.Step(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Post", "stay Ball", "stay Post", "stay Ball"}));
}

// Destroys whatever enters its trigger at once, from inside the event.
class Eater : public ComponentT<Eater> {
public:
    void OnTriggerEnter(Collider* other) override { DestroyImmediate(other->gameObject()); }
};

TEST_F(EventTest, ObjectsLeavingDuringOrBetweenEventsAreSafe) {
    GameObject* trigger = MakeBox("Trigger", Vec3(0, 0, 0), Vec3(4), true);
    auto* log = trigger->AddComponent<EventLog>();

    // Registered B first, then A: events of one step come in registration order.
    Drifter("B", Vec3(1, 0, 0), Vec3(0));
    GameObject* a = Drifter("A", Vec3(-1, 0, 0), Vec3(0));
    engine.Step(3);
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"enter B", "enter A", "stay B", "stay A", "stay B", "stay A"}));

    // Leaving the simulation ends the pair without an exit; coming back enters again.
    log->events.clear();
    a->SetActive(false);
    engine.Step(1);
    a->SetActive(true);
    engine.Step(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"stay B", "stay B", "enter A"}));

    // A handler that destroys objects while the step's events are being sent.
    trigger->AddComponent<Eater>();
    log->events.clear();
    for (int i = 0; i < 4; ++i) Drifter("Late" + std::to_string(i), Vec3(0.3f * i, 0, 0), Vec3(0));
    engine.Step(2);
    EXPECT_EQ(GameObject::Find("Late0"), nullptr);
    EXPECT_EQ(GameObject::Find("Late3"), nullptr);
    EXPECT_NE(GameObject::Find("A"), nullptr) << "only entering objects are eaten";

    DestroyImmediate(trigger);
    engine.Step(2);
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 2u);  // A and B
}

}  // namespace
