// Engine benchmarks: cloning a 300-object template against a hand-written copy of the same tree, and
// one frame of 1000 updating components against a plain loop calling the same components' Update.
// The ratios are printed after the benchmark table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

using namespace platform;

namespace {

class Spinner : public ComponentT<Spinner> {
public:
    float angle = 0;
    Ref<GameObject> target;
    void Update() override { angle += Time::deltaTime(); }
};

// The baseline: the same work as plain virtual calls over heap objects.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update(float dt) = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0;
    void Update(float dt) override { angle += dt; }
};

GameObject* MakeTemplate(int objects) {
    GameObject* root = Resources::CreateTemplate("Bench/Tree", "Tree");
    std::vector<GameObject*> made{root};
    for (int i = 1; i < objects; ++i) {
        GameObject* parent = made[static_cast<std::size_t>(i - 1) / 4];
        GameObject* go = GameObject::Create("Node", parent->transform());
        auto* s = go->AddComponent<Spinner>();
        s->target = made[static_cast<std::size_t>(i) / 2];
        made.push_back(go);
    }
    return root;
}

void BM_CloneTemplate300(benchmark::State& state) {
    Engine engine;
    GameObject* t = MakeTemplate(300);
    for (auto _ : state) {
        GameObject* copy = Instantiate(t);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        DestroyImmediate(copy);
        engine.RunFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneTemplate300);

// Baseline for the clone: allocating the same number of plain objects with a copied field.
void BM_PlainAllocate300(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<PlainBase>> v;
        v.reserve(300);
        for (int i = 0; i < 300; ++i) v.push_back(std::make_unique<PlainSpinner>());
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_PlainAllocate300);

void BM_Frame1000Components(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_Frame1000Components);

void BM_Plain1000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> v;
    for (int i = 0; i < 1000; ++i) v.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& p : v) p->Update(1.0f / 60);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Plain1000VirtualCalls);

// Mean time per iteration of one benchmark function, measured directly for the ratio lines.
template <class F>
double TimePerRun(F&& f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// The hand-written copy of the template tree: the same objects, components, fields and references,
// made directly with the engine calls a clone saves the author from writing.
GameObject* HandCopy(const GameObject* original) {
    std::vector<std::pair<const Transform*, GameObject*>> made;
    std::vector<std::pair<const Spinner*, Spinner*>> spinners;
    GameObject* root = GameObject::Create(original->name());
    made.emplace_back(original->transform(), root);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Transform* from = made[i].first;
        GameObject* to = made[i].second;
        to->transform()->SetLocalPosition(from->localPosition());
        if (const auto* s = from->gameObject()->GetComponent<Spinner>()) {
            auto* c = to->AddComponent<Spinner>();
            c->angle = s->angle;
            spinners.emplace_back(s, c);
        }
        for (Transform* child : from->children())
            made.emplace_back(child, GameObject::Create(child->gameObject()->name(), to->transform()));
    }
    // References into the tree point at the copies.
    for (auto& [from, to] : spinners) {
        const GameObject* target = from->target.get();
        for (auto& [t, go] : made)
            if (t->gameObject() == target) {
                to->target = go;
                break;
            }
    }
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Each pair alternates in blocks so that load drifting on the machine hits both alike; the
    // fastest block of each counts.
    double clone = 1e9, hand = 1e9, frame = 1e9, loop = 1e9;
    {
        Engine engine;
        GameObject* t = MakeTemplate(300);
        GameObject* live = Instantiate(t);  // a tree in the scene, for the hand-written copy to read
        for (int rep = 0; rep < 7; ++rep) {
            clone = std::min(clone, TimePerRun(
                                        [&] {
                                            GameObject* copy = Instantiate(t);
                                            DestroyImmediate(copy);
                                            engine.RunFrame();
                                        },
                                        30));
            hand = std::min(hand, TimePerRun(
                                      [&] {
                                          GameObject* copy = HandCopy(live);
                                          DestroyImmediate(copy);
                                          engine.RunFrame();
                                      },
                                      30));
        }
    }
    {
        Engine engine;
        std::vector<Component*> hooks;
        for (int i = 0; i < 1000; ++i) hooks.push_back(GameObject::Create("s")->AddComponent<Spinner>());
        engine.Step(2);
        for (int rep = 0; rep < 7; ++rep) {
            frame = std::min(frame, TimePerRun([&] { engine.RunFrame(); }, 300));
            // The same Update hooks of the same components, called by a plain loop.
            loop = std::min(loop, TimePerRun(
                                      [&] {
                                          for (Component* c : hooks) c->Update();
                                          benchmark::ClobberMemory();
                                      },
                                      300));
        }
    }
    std::printf("engine-clone-ratio 300 objects vs hand-written copy: %.2f (%.1f us vs %.1f us)\n",
                clone / hand, clone * 1e6, hand * 1e6);
    std::printf(
        "engine-frame-ratio 1000 components vs plain loop over the same hooks: %.2f (%.1f us vs %.1f us)\n",
        frame / loop, frame * 1e6, loop * 1e6);
    return 0;
}
