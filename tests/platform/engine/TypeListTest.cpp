// The engine's per-type lists against a plain scan of the scene, through random sequences of the
// changes that move components in and out of them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

class Tagged {
public:
    virtual ~Tagged() = default;
    int tag = 0;
};

class Base : public ComponentT<Base> {};
class Derived : public ComponentT<Derived, Base> {};
// The interface comes second, so the list must hold the adjusted pointer, not the component's.
class WithInterface : public ComponentT<WithInterface>, public Tagged {};
class Other : public ComponentT<Other> {
public:
    // Deactivating an object from a hook: the lists follow within the hook's own change.
    void OnEnable() override {
        if (deactivateOnEnable) gameObject()->SetActive(false);
    }
    bool deactivateOnEnable = false;
};

// What the lists replace: every registered component, in creation order, on an active object.
template <class T>
std::vector<T*> Scan() {
    std::vector<T*> out;
    for (const auto& c : Engine::Current().SceneComponents()) {
        if (c->IsDestroyed() || !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

// GetComponent reads the type test from the concrete type's record: the same answers as a cast.
template <class T>
void ExpectGetComponentAsCast(GameObject* go, const char* what, int step) {
    T* expected = nullptr;
    for (const auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) {
            expected = t;
            break;
        }
    ASSERT_EQ(go->GetComponent<T>(), expected) << what << " on an object after step " << step;
}

template <class T>
void ExpectSameAsScan(const char* what, int step) {
    const std::vector<T*> kept = FindObjectsOfType<T>();
    ASSERT_EQ(kept, Scan<T>()) << what << " after step " << step;
    EXPECT_EQ(FindObjectOfType<T>(), kept.empty() ? nullptr : kept.front()) << what << " after step " << step;
}

TEST(TypeListTest, ListsMatchAScanThroughRandomChanges) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Engine engine;
        std::mt19937 rng(seed);
        std::vector<Ref<GameObject>> objects;
        const auto pick = [&]() -> GameObject* {
            for (int tries = 0; tries < 8 && !objects.empty(); ++tries)
                if (GameObject* go = objects[rng() % objects.size()].get()) return go;
            return nullptr;
        };
        bool asked = seed % 2 == 0;  // odd seeds ask for the lists only once the scene is built
        for (int step = 0; step < 400; ++step) {
            GameObject* target = pick();
            switch (rng() % 9) {
                case 0:
                case 1: {
                    GameObject* parent = rng() % 2 ? target : nullptr;
                    GameObject* go = GameObject::Create("o", parent ? parent->transform() : nullptr);
                    switch (rng() % 4) {
                        case 0:
                            go->AddComponent<Base>();
                            break;
                        case 1:
                            go->AddComponent<Derived>();
                            break;
                        case 2:
                            go->AddComponent<WithInterface>();
                            break;
                        default:
                            go->AddComponent<Other>()->deactivateOnEnable = rng() % 4 == 0;
                            break;
                    }
                    objects.emplace_back(go);
                    break;
                }
                case 2:
                case 3:
                    if (target) target->SetActive(!target->activeSelf());
                    break;
                case 4:
                    if (target) Destroy(target);
                    break;
                case 5:
                    if (target) DestroyImmediate(target);
                    break;
                case 6:
                    if (target) objects.emplace_back(Instantiate(target));
                    break;
                case 7:
                    if (target && target->components().size() > 1)  // never the transform alone
                        DestroyImmediate(target->components().back().get());
                    break;
                default:
                    engine.RunFrame();
                    break;
            }
            if (step == 200) asked = true;
            if (!asked) continue;
            ExpectSameAsScan<Base>("Base", step);
            ExpectSameAsScan<Derived>("Derived", step);
            ExpectSameAsScan<Tagged>("Tagged", step);
            ExpectSameAsScan<Other>("Other", step);
            ExpectSameAsScan<Component>("Component", step);
            if (GameObject* go = pick()) {
                ExpectGetComponentAsCast<Base>(go, "Base", step);
                ExpectGetComponentAsCast<Derived>(go, "Derived", step);
                ExpectGetComponentAsCast<Tagged>(go, "Tagged", step);
                ExpectGetComponentAsCast<Transform>(go, "Transform", step);
            }
            if (HasFatalFailure()) return;
        }
    }
}

TEST(TypeListTest, InterfacePointerIsTheInterfacePart) {
    Engine engine;
    auto* c = GameObject::Create("a")->AddComponent<WithInterface>();
    c->tag = 7;
    Tagged* found = FindObjectOfType<Tagged>();
    ASSERT_EQ(found, static_cast<Tagged*>(c));
    EXPECT_EQ(found->tag, 7);
}

}  // namespace
