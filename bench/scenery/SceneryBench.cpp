// The game's track with and without its heaviest scenery (the environment of the map played and
// of the map built ahead, as during the run into the next map), seen by the game's camera in a
// 720x1280 window through SDL's offscreen driver; and the render benchmark's 100 and 1000 lit
// spheres with that scenery standing around them. Prints the frame times and the 3D pass's CPU
// time ratio of the sphere scenes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "content/ContentRegistry.h"
#include "content/scenery/SceneryContent.h"
#include "content/track/TrackContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Text.h"
#include "world/MapSpawner.h"

using namespace platform;

namespace {

enum class Scene { Track, TrackWithScenery, Spheres100, Spheres1000 };

void Spheres(int count) {
    std::shared_ptr<Material> mats[5];
    const Color colors[5] = {Color32(235, 70, 60), Color32(60, 130, 240), Color32(250, 200, 40),
                             Color32(170, 90, 220), Color32(60, 200, 190)};
    for (int i = 0; i < 5; ++i) mats[i] = Material::Create("Lit", colors[i]);
    const int side = count <= 100 ? 10 : 32;
    const float step = 30.0f / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        GameObject* s = CreatePrimitive(PrimitiveType::Sphere, mats[i % 5]);
        s->transform()->SetPosition({(static_cast<float>(i % side) - side / 2.0f) * step, 0.5f,
                                     static_cast<float>(i / side) * step + 2});
        s->transform()->SetLocalScale(Vec3(std::min(0.8f, step * 0.8f)));
    }
}

// The two heaviest environments, one at the map's origin and one directly ahead of it.
void Scenery(float mapLength) {
    GameObject* here = Instantiate(Resources::Load(SceneryContent::kNormalPaths[2]));
    GameObject* ahead = Instantiate(Resources::Load(SceneryContent::kNormalPaths[0]));
    if (here) here->transform()->SetPosition({0, 0, 0});
    if (ahead) ahead->transform()->SetPosition({0, 0, mapLength});
}

void BuildScene(Scene scene) {
    Random::Seed(3);
    RegisterContent(Engine::Current());
    AddTrackToScene();
    AddSceneryToScene();
    GameObject* board = GameObject::Create("Player");
    board->transform()->SetPosition({0, 0.4f, -2});
    AddCameraToScene();
    switch (scene) {
        case Scene::Track:
        case Scene::TrackWithScenery: {
            GameObject* map = BuildTrackPreview(1);
            if (scene == Scene::TrackWithScenery && map) Scenery(map->GetComponent<MapSpawner>()->Length());
            break;
        }
        case Scene::Spheres100:
        case Scene::Spheres1000:
            Spheres(scene == Scene::Spheres100 ? 100 : 1000);
            Scenery(3 * TrackContent::kSegmentLength + TrackContent::kTunnelLength);
            break;
    }
}

struct BlockResult {
    double frameMs = 0;
    double cpuMs = 0;
    int drawCalls = 0;
    long long triangles = 0;
    int renderers = 0;
};

BlockResult Block(Scene scene, int frames) {
    BlockResult out;
    Engine engine{EngineOptions{}};
    WindowOptions wo;
    wo.hidden = true;
    wo.keepPresentedFrame = false;  // as the game plays
    wo.width = 720;
    wo.height = 1280;
    if (!engine.Service<Window>().Open(wo)) return out;
    BuildScene(scene);
    if (std::getenv("SCENERY_BENCH_NO_SHADOWS") && Light::main()) Light::main()->shadows = LightShadows::None;
    engine.Step(5);
    double cpu = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame();
        cpu += Graphics::Current()->stats().renderCpuMs;
    }
    out.frameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    out.cpuMs = cpu / frames;
    const RenderStats& s = Graphics::Current()->stats();
    out.drawCalls = s.drawCalls;
    out.triangles = s.triangles;
    out.renderers = s.renderers;
    return out;
}

}  // namespace

// The frame-rate readout of the UI library asks for Component::GetComponent<Text> without seeing
// its definition; in an optimised build nothing else in the link emits it, so it is emitted here.
template Text* Component::GetComponent<Text>() const;

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetConsoleLevel(LogLevel::Error);
    Resources::SetRoot(std::string(PUSHRUN_SOURCE_DIR) + "/resources");
    const Scene scenes[] = {Scene::Track, Scene::TrackWithScenery, Scene::Spheres100, Scene::Spheres1000};
    std::map<Scene, BlockResult> best;
    for (int rep = 0; rep < 3; ++rep) {
        for (Scene scene : scenes) {
            const BlockResult r = Block(scene, 30);
            if (r.frameMs <= 0) {
                std::printf("scenery bench: no GL context\n");
                return 1;
            }
            auto it = best.find(scene);
            if (it == best.end()) {
                best[scene] = r;
            } else {
                it->second.frameMs = std::min(it->second.frameMs, r.frameMs);
                it->second.cpuMs = std::min(it->second.cpuMs, r.cpuMs);
            }
        }
    }
    const BlockResult& t = best[Scene::Track];
    const BlockResult& ts = best[Scene::TrackWithScenery];
    const BlockResult& a = best[Scene::Spheres100];
    const BlockResult& b = best[Scene::Spheres1000];
    std::printf("track at 720x1280: frame %.2f ms without scenery, %.2f ms with it (llvmpipe)\n", t.frameMs,
                ts.frameMs);
    std::printf("track 3D pass CPU: %.3f ms without scenery, %.3f ms with it\n", t.cpuMs, ts.cpuMs);
    std::printf(
        "draw calls: %d without scenery, %d with it; renderers drawn %d / %d; triangles %lld / %lld\n",
        t.drawCalls, ts.drawCalls, t.renderers, ts.renderers, t.triangles, ts.triangles);
    std::printf("scenery-frame-ratio with/without: %.2f\n", ts.frameMs / t.frameMs);
    std::printf("spheres with scenery: 3D pass CPU N=100 %.3f ms, N=1000 %.3f ms; frame %.2f / %.2f ms\n",
                a.cpuMs, b.cpuMs, a.frameMs, b.frameMs);
    std::printf("render-3d-ratio 1000/100 (with scenery): %.2f\n", b.cpuMs / a.cpuMs);
    return 0;
}
