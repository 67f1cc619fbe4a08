// A frame with 100 and with 1000 lit spheres in 5 materials (plus ground, light with shadows and
// sky), through SDL's offscreen driver. The camera creeps forward every frame, as it follows the
// board in play, so that every frame draws its shadow map again. Prints the draw calls of the big scene and the ratios of
// their 3D pass CPU times and frame times. The 3D pass time is the pass's wall time: with a software
// GPU it also holds the pass's waits for the rasterizer's worker threads, which the rendering
// thread's own CPU time (printed beside it) leaves out.
#include <algorithm>
#include <chrono>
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

struct BlockResult {
    double frameMs = 0;      // wall time per frame, GPU work (llvmpipe) included
    double cpuMs = 0;        // the 3D pass's CPU time per frame
    double threadCpuMs = 0;  // of that, the CPU time the rendering thread itself used
    int drawCalls = 0;
    long long triangles = 0;
    int shadowPasses = 0;  // over the timed frames
};

// One block: a fresh engine and window with the scene of `count` spheres, warmed up, then `frames`
// frames timed.
BlockResult Block(int count, int frames) {
    BlockResult out;
    Engine engine{EngineOptions{}};
    WindowOptions wo;
    wo.hidden = true;
    wo.keepPresentedFrame = false;  // as the game plays
    if (!engine.Service<Window>().Open(wo)) return out;
    BuildScene(count);
    engine.Step(5);  // uploads and warm-up
    double cpu = 0, threadCpu = 0;
    int shadowPasses = 0;
    Transform* cam = Camera::main()->transform();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        cam->SetPosition(cam->position() + Vec3(0, 0, 0.01f));
        engine.RunFrame();
        shadowPasses += Graphics::Current()->stats().shadowPasses;
        cpu += Graphics::Current()->stats().renderCpuMs;
        threadCpu += Graphics::Current()->stats().renderThreadCpuMs;
    }
    out.frameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    out.cpuMs = cpu / frames;
    out.threadCpuMs = threadCpu / frames;
    out.drawCalls = Graphics::Current()->stats().drawCalls;
    out.shadowPasses = shadowPasses;
    out.triangles = static_cast<long long>(Graphics::Current()->stats().triangles);
    return out;
}

}  // namespace

// The two scenes' blocks alternate (100, 1000, 100, 1000, ...) so that load drifting on the
// machine hits both alike; the fastest block of each counts. The headline is the 3D pass's CPU
// time ratio: the wall time also holds fixed per-frame costs and the software GPU.
int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);
    std::map<int, BlockResult> best;
    for (int rep = 0; rep < 5; ++rep) {
        for (int count : {100, 1000}) {
            const BlockResult r = Block(count, 40);
            if (r.frameMs <= 0) {
                std::printf("render bench: no GL context\n");
                return 1;
            }
            auto it = best.find(count);
            if (it == best.end()) {
                best[count] = r;
            } else {
                it->second.frameMs = std::min(it->second.frameMs, r.frameMs);
                it->second.cpuMs = std::min(it->second.cpuMs, r.cpuMs);
                it->second.threadCpuMs = std::min(it->second.threadCpuMs, r.threadCpuMs);
                it->second.drawCalls = r.drawCalls;
                it->second.shadowPasses = r.shadowPasses;
                it->second.triangles = r.triangles;
            }
        }
    }
    const BlockResult& a = best[100];
    const BlockResult& b = best[1000];
    std::printf("3D pass CPU per frame: N=100 %.3f ms, N=1000 %.3f ms\n", a.cpuMs, b.cpuMs);
    if (a.threadCpuMs > 0)
        std::printf("3D pass rendering-thread CPU per frame: N=100 %.3f ms, N=1000 %.3f ms (ratio %.2f)\n",
                    a.threadCpuMs, b.threadCpuMs, b.threadCpuMs / a.threadCpuMs);
    std::printf("frame (with GPU work, llvmpipe): N=100 %.3f ms, N=1000 %.3f ms\n", a.frameMs, b.frameMs);
    std::printf("render-triangles N=100: %lld, N=1000: %lld\n", a.triangles, b.triangles);
    std::printf("render-draw-calls N=1000: %d (the shadow map drawn in %d of 40 frames)\n", b.drawCalls,
                b.shadowPasses);
    std::printf("render-frame-ratio 1000/100: %.2f\n", b.frameMs / a.frameMs);
    std::printf("render-3d-ratio 1000/100: %.2f\n", b.cpuMs / a.cpuMs);
    return 0;
}
