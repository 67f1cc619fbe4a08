/*
 * Tests of transform arithmetic and hierarchy: world against local values, Euler angles and look
 * direction, and the order of siblings. Vectors are compared with a tolerance, since rotations
 * leave small rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldAndLocalValuesThroughAParent) {
    Engine engine;
    GameObject* p = GameObject::Create("p");
    p->transform()->SetPosition({0, 0, 10});
    p->transform()->SetEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then moved
    // by (0, 0, 10).
    ExpectNear(c->transform()->position(), {2, 0, 10});  // +z of the parent is world +x
    ExpectNear(c->transform()->forward(), {1, 0, 0});
    ExpectNear(c->transform()->lossyScale(), {2, 2, 2});
    c->transform()->SetPosition({0, 0, 0});
    // The inverse path: the offset from the parent is (0, 0, -10), which is the parent's +x
    // direction, and dividing by the scale of 2 gives 5.
    ExpectNear(c->transform()->localPosition(), {5, 0, 0});
    // Re-parenting keeps the world position unless told otherwise.
    c->transform()->SetParent(nullptr);
    ExpectNear(c->transform()->position(), {0, 0, 0});
    // The scale inherited from the parent moves into the local scale, so the object keeps its
    // world size.
    ExpectNear(c->transform()->localScale(), {2, 2, 2});
}

TEST(TransformTest, EulerRoundTripAndLookAt) {
    Engine engine;
    Transform* t = GameObject::Create("t")->transform();
    t->SetEulerAngles({30, 45, 10});
    ExpectNear(t->eulerAngles(), {30, 45, 10});
    t->SetEulerAngles({-90, 0, 0});
    // Angles are read back in the positive range, so -90 returns as 270.
    ExpectNear(t->eulerAngles(), {270, 0, 0});
    ExpectNear(t->forward(), {0, 1, 0});  // pitching by -90 looks up
    t->SetPosition({0, 0, 0});
    t->LookAt(Vec3(0, 0, -5));
    ExpectNear(t->forward(), {0, 0, -1});
    ExpectNear(t->up(), {0, 1, 0});
}

TEST(TransformTest, SiblingOrder) {
    Engine engine;
    Transform* p = GameObject::Create("p")->transform();
    Transform* a = GameObject::Create("a", p)->transform();
    Transform* b = GameObject::Create("b", p)->transform();
    Transform* c = GameObject::Create("c", p)->transform();
    EXPECT_EQ(a->GetSiblingIndex(), 0);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetChild(2), a);
    c->SetSiblingIndex(0);
    // From b, c, a, moving c to index 0 shifts b to the middle.
    EXPECT_EQ(p->children(), (std::vector<Transform*>{c, b, a}));
}

}  // namespace
