// Engine benchmarks: cloning a 300-object template and one frame of 1000 updating components,
// each against a plain loop of virtual calls over the same objects. The ratios are printed after
// the benchmark table.
#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double clone = 0, plainAlloc = 0, frame = 0, plainFrame = 0;
    {
        Engine engine;
        GameObject* t = MakeTemplate(300);
        clone = TimePerRun(
            [&] {
                GameObject* copy = Instantiate(t);
                DestroyImmediate(copy);
                engine.RunFrame();
            },
            200);
        const double emptyFrame = TimePerRun([&] { engine.RunFrame(); }, 200);
        clone -= emptyFrame;
        plainAlloc = TimePerRun(
            [] {
                std::vector<std::unique_ptr<PlainBase>> v;
                for (int i = 0; i < 300; ++i) v.push_back(std::make_unique<PlainSpinner>());
                benchmark::DoNotOptimize(v.data());
            },
            2000);
    }
    {
        Engine engine;
        for (int i = 0; i < 1000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
        frame = TimePerRun([&] { engine.RunFrame(); }, 2000);
        std::vector<std::unique_ptr<PlainBase>> v;
        for (int i = 0; i < 1000; ++i) v.push_back(std::make_unique<PlainSpinner>());
        plainFrame = TimePerRun(
            [&] {
                for (auto& p : v) p->Update(1.0f / 60);
                benchmark::ClobberMemory();
            },
            20000);
    }
    std::printf("engine-clone-ratio 300 objects vs plain allocation: %.2f (%.1f us vs %.1f us)\n",
                clone / plainAlloc, clone * 1e6, plainAlloc * 1e6);
    std::printf("engine-frame-ratio 1000 components vs plain virtual loop: %.2f (%.1f us vs %.1f us)\n",
                frame / plainFrame, frame * 1e6, plainFrame * 1e6);
    return 0;
}
