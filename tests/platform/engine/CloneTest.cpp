/*
 * Checks that Instantiate copies a whole object tree and redirects references inside it to the
 * copied parts, while references to outside objects stay as they are. Linker holds single,
 * component and list references, and counts its Awake calls to show when a copy comes to life.
 * Templates made through Resources stay outside the scene and never wake, so the tests also look
 * back at the template after cloning. An engine must exist before any object is created.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

using namespace platform;

namespace {

// A component that points at other objects and components, as spawners point at their items.
class Linker : public ComponentT<Linker> {
public:
    int value = 0;
    Ref<GameObject> target;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> items;
    // Stays 0 on a template, so on its copy it counts only the copy's own awakenings.
    int awakeCalls = 0;
    bool cloned = false;
    void Awake() override { ++awakeCalls; }
    void OnCloned() override { cloned = true; }
};

TEST(CloneTest, ReferencesIntoTheTreePointAtTheCopyAndOutsideStay) {
    Engine engine;
    GameObject* outside = GameObject::Create("outside");

    GameObject* root = Resources::CreateTemplate("Prefabs/Map", "Map");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject* ball = GameObject::Create("Ball", b->transform());
    ball->transform()->SetLocalPosition({1, 2, 3});
    auto* la = a->AddComponent<Linker>();
    auto* lb = b->AddComponent<Linker>();
    la->value = 7;
    la->target = ball;
    la->peer = lb;
    la->items = {Ref<GameObject>(ball), Ref<GameObject>(outside)};
    // The two components point at each other, so whichever is copied first refers to one that is
    // copied later.
    lb->peer = la;
    lb->target = outside;
    EXPECT_EQ(la->awakeCalls, 0);  // templates are outside the scene

    // The template is found by its resource path, while the copy takes the object name "Map" with
    // "(Clone)" added.
    GameObject* copy = Instantiate(Resources::Load("Prefabs/Map"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Map(Clone)");
    EXPECT_TRUE(copy->activeInHierarchy());
    auto* ca = copy->transform()->Find("A")->gameObject()->GetComponent<Linker>();
    auto* cb = copy->transform()->Find("B")->gameObject()->GetComponent<Linker>();
    GameObject* cball = copy->transform()->Find("B/Ball")->gameObject();
    ASSERT_TRUE(ca && cb && cball);
    EXPECT_NE(ca, la);
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->target.get(), cball);
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(cb->peer.get(), ca);
    EXPECT_EQ(ca->items[0].get(), cball);
    EXPECT_EQ(ca->items[1].get(), outside);  // outside the tree: kept
    EXPECT_EQ(cb->target.get(), outside);
    EXPECT_EQ(cball->transform()->localPosition(), Vec3(1, 2, 3));
    EXPECT_TRUE(ca->cloned);
    EXPECT_EQ(ca->awakeCalls, 1);  // awake at creation
    // The template is untouched.
    EXPECT_EQ(la->target.get(), ball);
    EXPECT_EQ(la->awakeCalls, 0);

    // Cloning the copy (a scene object) works the same way.
    GameObject* again = Instantiate(copy);
    auto* aa = again->transform()->Find("A")->gameObject()->GetComponent<Linker>();
    EXPECT_EQ(aa->target.get(), again->transform()->Find("B/Ball")->gameObject());

    // Destroying the copy's ball empties the copy's references only.
    DestroyImmediate(cball);
    // The references in the first copy empty themselves, and the second copy is unharmed because
    // its target is its own ball.
    EXPECT_FALSE(ca->target);
    EXPECT_TRUE(aa->target);
}

TEST(CloneTest, InactiveRootStaysInactiveAndParentIsSet) {
    Engine engine;
    GameObject* t = Resources::CreateTemplate("T", "T");
    auto* l = t->AddComponent<Linker>();
    // The copy takes over the inactive state, so its Awake waits until it is activated below.
    t->SetActive(false);
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(t, holder->transform());
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    // The template sits at the origin, so under the holder the copy's world position is the
    // holder's.
    EXPECT_EQ(copy->transform()->position(), Vec3(10, 0, 0));
    auto* cl = copy->GetComponent<Linker>();
    EXPECT_EQ(cl->awakeCalls, 0);
    copy->SetActive(true);
    EXPECT_EQ(cl->awakeCalls, 1);
    EXPECT_EQ(l->awakeCalls, 0);
}

TEST(CloneTest, ComponentInstantiateReturnsTheMatchingCopy) {
    Engine engine;
    GameObject* t = Resources::CreateTemplate("T", "T");
    t->AddComponent<Linker>();
    // Two components of one type share the object, so the returned copy has to match by place as
    // well as type. The value 2 shows that it is not the first.
    auto* second = t->AddComponent<Linker>();
    second->value = 2;
    Linker* copy = Instantiate(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 2);
    EXPECT_NE(copy, second);
}

}  // namespace
