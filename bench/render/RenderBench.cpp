// A frame with 100 and with 1000 lit spheres in 5 materials (plus ground, light with shadows and
// sky), through SDL's offscreen driver. Prints the draw calls of the big scene and the ratio of
// their frame times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

std::map<int, double> g_frameMs;
std::map<int, double> g_cpuMs;
std::map<int, int> g_drawCalls;

void BuildScene(int count) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 12, -22});
    cam->transform()->LookAt({0, 0, 8});
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles({50, -30, 0});
    GameObject* ground =
        CreatePrimitive(PrimitiveType::Plane, Material::Create("Lit", Color32(120, 200, 110)));
    ground->transform()->SetLocalScale({4, 1, 4});
    std::shared_ptr<Material> mats[5];
    const Color colors[5] = {Color32(235, 70, 60), Color32(60, 130, 240), Color32(250, 200, 40),
                             Color32(170, 90, 220), Color32(60, 200, 190)};
    for (int i = 0; i < 5; ++i) mats[i] = Material::Create("Lit", colors[i]);
    // The same area for both counts, denser for more spheres.
    const int side = count <= 100 ? 10 : 32;
    const float step = 30.0f / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        GameObject* s = CreatePrimitive(PrimitiveType::Sphere, mats[i % 5]);
        s->transform()->SetPosition({(static_cast<float>(i % side) - side / 2.0f) * step, 0.5f,
                                     static_cast<float>(i / side) * step - 5});
        s->transform()->SetLocalScale(Vec3(std::min(0.8f, step * 0.8f)));
    }
}

void BM_RenderFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine{EngineOptions{}};
    WindowOptions wo;
    wo.hidden = true;
    if (!engine.Service<Window>().Open(wo)) {
        state.SkipWithError("no GL context");
        return;
    }
    BuildScene(count);
    engine.Step(5);  // uploads and warm-up
    double cpu = 0;
    for (auto _ : state) {
        engine.RunFrame();
        cpu += Graphics::Current()->stats().renderCpuMs;
    }
    const RenderStats& s = Graphics::Current()->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["pass_ms"] = cpu / static_cast<double>(state.iterations());
    g_drawCalls[count] = s.drawCalls;
    const double pass = cpu / static_cast<double>(state.iterations());
    if (!g_cpuMs.count(count) || pass < g_cpuMs[count]) g_cpuMs[count] = pass;
}
BENCHMARK(BM_RenderFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(40)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the fastest of the repetitions of each scene (the one least disturbed by other work on
// the machine).
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0 && r.aggregate_name.empty()) {
                const int n = std::atoi(r.run_name.args.c_str());
                const double ms = r.GetAdjustedRealTime();  // in the run's unit
                if (!g_frameMs.count(n) || ms < g_frameMs[n]) g_frameMs[n] = ms;
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!g_frameMs.count(100) || !g_frameMs.count(1000) || g_frameMs[100] <= 0) {
        std::printf("render bench did not run both scenes\n");
        return 1;
    }
    std::printf("3D pass CPU per frame: N=100 %.3f ms, N=1000 %.3f ms (ratio %.2f)\n", g_cpuMs[100],
                g_cpuMs[1000], g_cpuMs[100] > 0 ? g_cpuMs[1000] / g_cpuMs[100] : 0.0);
    std::printf("frame (with GPU work, llvmpipe): N=100 %.3f ms, N=1000 %.3f ms\n", g_frameMs[100],
                g_frameMs[1000]);
    std::printf("render-draw-calls N=1000: %d\n", g_drawCalls[1000]);
    std::printf("render-frame-ratio 1000/100: %.2f\n", g_frameMs[1000] / g_frameMs[100]);
    return 0;
}
