// A frame with 100 and with 1000 lit spheres in 5 materials (plus ground, light with shadows and
// sky), through SDL's offscreen driver. The camera creeps forward every frame, as it follows the
// board in play, so that every frame draws its shadow map again. Prints the draw calls of the big scene and the ratios of
// their 3D pass CPU times and frame times. The 3D pass time is the pass's wall time: with a software
// GPU it also holds the pass's waits for the rasterizer's worker threads, which the rendering
// thread's own CPU time (printed beside it) leaves out.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

// Reads the CPU clock of the calling thread, so time spent in other threads or asleep is not
// counted. Only the difference between two readings on the same thread means anything, which is
// how RawBlock uses it.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000 ns give 2000.5.
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Places the camera, sun, ground and spheres in the current engine, so an engine must exist first.
// BuildRaw and RawBlock repeat these positions, colours and sizes as plain numbers; a change here
// must be made there too, or the two programs no longer draw the same picture.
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
    // The spheres share these five material objects instead of owning one each, so the number of
    // materials stays the same for both counts.
    for (int i = 0; i < 5; ++i) mats[i] = Material::Create("Lit", colors[i]);
    // The same area for both counts, denser for more spheres.
    const int side = count <= 100 ? 10 : 32;
    // 100 spheres stand 30 / 10 = 3 units apart, 1000 stand 30 / 32 = 0.9375 apart.
    const float step = 30.0f / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        GameObject* s = CreatePrimitive(PrimitiveType::Sphere, mats[i % 5]);
        // The column is i % side and the row is i / side. With 100 spheres x runs from -15 to 12
        // and z from -5 to 22. With 1000 the last row, 999 / 32 = 31, is only partly filled.
        s->transform()->SetPosition({(static_cast<float>(i % side) - side / 2.0f) * step, 0.5f,
                                     static_cast<float>(i / side) * step - 5});
        // The size shrinks with the spacing so that neighbours keep a gap: 0.8 at a step of 3, but
        // 0.75 at a step of 0.9375.
        s->transform()->SetLocalScale(Vec3(std::min(0.8f, step * 0.8f)));
    }
}

// The zero defaults double as the failure sign: a block that could not open its window returns
// them untouched, and main takes a frameMs of 0 as having no GL context.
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
        // The step is small enough that 40 frames move the camera only 0.4 units, so the view and
        // the levels of detail hardly change during a block.
        cam->SetPosition(cam->position() + Vec3(0, 0, 0.01f));
        engine.RunFrame();
        // The statistics are read after every frame and summed here, because the averages below
        // need all timed frames and not just the last.
        shadowPasses += Graphics::Current()->stats().shadowPasses;
        cpu += Graphics::Current()->stats().renderCpuMs;
        threadCpu += Graphics::Current()->stats().renderThreadCpuMs;
    }
    out.frameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    out.cpuMs = cpu / frames;
    out.threadCpuMs = threadCpu / frames;
    // Draw calls and triangles are those of the last timed frame, not sums or means, unlike the
    // times and the shadow passes.
    out.drawCalls = Graphics::Current()->stats().drawCalls;
    out.shadowPasses = shadowPasses;
    out.triangles = static_cast<long long>(Graphics::Current()->stats().triangles);
    return out;
}

// ---- the same frame drawn by a plain GL program: the game's shaders, meshes, light, shadow map
// and sky, with none of the engine (no scene objects, no gathering from renderers, no materials).
// Each frame it does what any program drawing these instances must: pick each sphere's level of
// detail and cull it against the view and the shadow map's volume (the same rules as the game, so
// that the triangles are the same), upload the instances, draw the shadow map, the ground, the
// spheres by level of detail and the sky.

struct RawInstance {
    // The struct is uploaded to the GPU byte for byte. It is 33 packed floats, 132 bytes, and
    // BindInstances derives its offsets and stride from it, so a new or reordered field needs a
    // matching attribute there.
    float model[16];
    float normal[9];
    float color[4];
    float uvRect[4];
};

struct RawMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indices = 0;
};

// Copies a mesh into its own vertex array with 8 floats (32 bytes) per vertex: position, normal,
// uv at attributes 0 to 2. Attributes 3 to 11 are switched on for the instance data but get their
// pointers from BindInstances, which must run before each draw.
RawMesh Upload(const Mesh& mesh, GLuint instances) {
    RawMesh r;
    std::vector<float> data;
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        const Vec3 v = mesh.vertices()[i];
        // A mesh may carry fewer normals or uvs than vertices; the missing ones become straight up
        // and zero, so the 32-byte stride holds for every vertex.
        const Vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh.uv().size() ? mesh.uv()[i] : Vec2(0);
        data.insert(data.end(), {v.x, v.y, v.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &r.vao);
    glGenBuffers(1, &r.vbo);
    glGenBuffers(1, &r.ebo);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    // The element buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound. Draws then need only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * 4),
                 mesh.triangles().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    r.indices = static_cast<GLsizei>(mesh.triangles().size());
    return r;
}

// Points the bound vertex array at the instance data starting at entry `first`. GL 3.3 has no draw
// call with a base instance, so the offset goes into the pointers instead. For first = 10 the base
// is 1320 bytes, and the colour, 100 bytes into the struct, is read from 1420. The mesh's vertex
// array must be bound before the call.
void BindInstances(GLuint buffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = first * sizeof(RawInstance);
    auto at = [base](std::size_t off) { return reinterpret_cast<void*>(base + off); };
    const GLsizei stride = sizeof(RawInstance);
    // A 4x4 matrix attribute takes four consecutive locations, one per 16-byte column; the 3x3
    // normal matrix below takes three of 12 bytes.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(RawInstance, model) + i * 16));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(7 + i, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RawInstance, normal) + i * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(RawInstance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(RawInstance, uvRect)));
}

struct RawScene {
    // What the frame draws: one entry per thing, with its world sphere.
    struct Thing {
        RawInstance instance;
        Vec3 centre;
        float radius, across;  // bounding sphere; largest extent in the world
        bool sphere;           // else the ground
    };
    std::vector<Thing> things;
    GLuint lit = 0, depth = 0, sky = 0, instances = 0, shadowFbo = 0, shadowTex = 0, white = 0;
    std::vector<RawMesh> sphereLods;  // the mesh itself, then its coarser versions
    std::vector<RawMesh> shadowLods;
    RawMesh ground;
    // Refilled every frame and kept between frames, so its memory is reused instead of allocated
    // again.
    std::vector<RawInstance> upload;
    // Each has one list per mesh level plus a last one for the ground. DrawRaw relies on that
    // order when it picks lists and when it works out offsets.
    std::vector<std::vector<std::size_t>> drawLists, shadowLists;  // by mesh: indices into things
    long long triangles = 0;
    int drawCalls = 0;
};

void Fill(RawInstance& out, const Mat4& model, const Color& color) {
    std::memcpy(out.model, &model[0][0], sizeof out.model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, as
    // with the ground's (4, 1, 4). The model matrix must be invertible, so no axis may have zero
    // scale.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(out.normal, &n[0][0], sizeof out.normal);
    std::memcpy(out.color, &color[0], sizeof out.color);
    const Vec4 uv(0, 0, 1, 1);
    std::memcpy(out.uvRect, &uv[0], sizeof out.uvRect);
}

constexpr int kRawShadowMapSize = 2048;

// Makes all GL objects and the list of things once. It needs a current GL context, so the window
// must be open already, and the instance buffer has to exist before the meshes are uploaded with
// it.
void BuildRaw(RawScene& r, int count) {
    const std::string head = "#version 330 core\n";
    // GLSL wants the version line ahead of everything else, so the define goes after it and before
    // the shader text. Both stages get the same define.
    r.lit = BuildGlProgram((head + "#define LIT\n" + glsl::kSceneVertex).c_str(),
                           (head + "#define LIT\n" + glsl::kSceneFragment).c_str(), "raw Lit");
    r.depth = BuildGlProgram((head + glsl::kDepthVertex).c_str(), (head + glsl::kDepthFragment).c_str(), "raw depth");
    r.sky = BuildGlProgram((head + glsl::kSkyVertex).c_str(), (head + glsl::kSkyFragment).c_str(), "raw sky");
    glGenBuffers(1, &r.instances);
    const auto& sphere = Mesh::Builtin(PrimitiveType::Sphere);
    r.sphereLods.push_back(Upload(*sphere, r.instances));
    for (const auto& m : sphere->lods()) r.sphereLods.push_back(Upload(*m, r.instances));
    for (const auto& m : sphere->shadowLods()) r.shadowLods.push_back(Upload(*m, r.instances));
    r.ground = Upload(*Mesh::Builtin(PrimitiveType::Plane), r.instances);
    glGenTextures(1, &r.white);
    glBindTexture(GL_TEXTURE_2D, r.white);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With only this one level the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenTextures(1, &r.shadowTex);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kRawShadowMapSize, kRawShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of testing the reference depth against the
    // map rather than the depth itself. Together with the linear filters this can blend
    // neighbouring results at shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &r.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowTex, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has a depth attachment and no colour. The draw and read buffers belong to
    // the bound framebuffer, so they are turned off before it is unbound.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The scene of BuildScene, as numbers.
    const Color colors[5] = {Color32(235, 70, 60), Color32(60, 130, 240), Color32(250, 200, 40),
                             Color32(170, 90, 220), Color32(60, 200, 190)};
    const Bounds& sb = sphere->bounds();
    // Adds one thing with its world-space bounds. `scale` must be the largest axis scale, so that
    // the bounding sphere still encloses the mesh. For a box of half extents 0.5 at scale 0.8 the
    // radius is about 0.69 and the largest extent 0.8.
    auto add = [&r](const Mat4& model, const Color& c, const Bounds& b, float scale, bool isSphere) {
        RawScene::Thing t{};
        Fill(t.instance, model, c);
        t.centre = Vec3(model * Vec4(b.center, 1));
        t.radius = glm::length(b.extents) * scale;
        t.across = 2 * std::max({b.extents.x, b.extents.y, b.extents.z}) * scale;
        t.sphere = isSphere;
        r.things.push_back(t);
    };
    const Bounds& gb = Mesh::Builtin(PrimitiveType::Plane)->bounds();
    add(glm::scale(Mat4(1), Vec3(4, 1, 4)), Color32(120, 200, 110), gb, 4, false);
    const int side = count <= 100 ? 10 : 32;
    const float step = 30.0f / static_cast<float>(side);
    const float size = std::min(0.8f, step * 0.8f);
    for (int i = 0; i < count; ++i) {
        const Vec3 at((static_cast<float>(i % side) - side / 2.0f) * step, 0.5f,
                      static_cast<float>(i / side) * step - 5);
        add(glm::scale(glm::translate(Mat4(1), at), Vec3(size)), colors[i % 5], sb, size, true);
    }
    r.drawLists.resize(r.sphereLods.size() + 1);  // the last: the ground
    r.shadowLists.resize(r.shadowLods.size() + 1);
}

// One frame of the raw program through `cam` (read for its matrices only: it is disabled, so the
// engine's renderer does not draw it) and the light `sun`.
void DrawRaw(RawScene& r, const Camera& cam, const Light& sun) {
    // The counters start again each frame, so what RawBlock reads after its loop belongs to the
    // last frame alone.
    r.triangles = 0;
    r.drawCalls = 0;
    const Vec3 camPos = cam.transform()->position(), camFwd = cam.transform()->forward();
    const Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const int vh = cam.pixelHeight();
    const float tanHalfFov = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    // glm indexes a matrix by column first, so a row has to be gathered from the four columns.
    auto row = [&viewProj](int i) { return Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
    // A point is in view when each of its clip coordinates lies between -w and w. Each bound, such
    // as w + x >= 0, is a sum or difference of two matrix rows and gives a plane facing inwards:
    // left, right, bottom, top, near, far.
    std::array<Vec4, 6> planes{row(3) + row(0), row(3) - row(0), row(3) + row(1),
                               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Dividing by the length of the normal turns the plane value into a distance in world units,
    // which can then be compared with a bounding radius.
    for (auto& p : planes) p /= glm::length(Vec3(p));
    auto distance = [](const Vec4& p, const Vec3& x) { return glm::dot(Vec3(p), x) + p.w; };

    // The shadow map's volume, as the game places it.
    const Vec3 lightDir = glm::normalize(sun.transform()->forward());
    const float radius = RenderSettings::shadowDistance * 0.5f;
    // The volume is centred half the shadow distance ahead of the camera, so along the view
    // direction it reaches from the camera to the full shadow distance.
    const Vec3 centre = camPos + camFwd * radius;
    // The view sits at the world origin and only rotates, so light-space positions do not depend
    // on the camera. The up vector changes when the light is nearly vertical, as it would
    // otherwise be almost parallel to the direction.
    const Mat4 lightView = glm::lookAtLH(Vec3(0), lightDir, std::abs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    const float texel = 2 * radius / static_cast<float>(kRawShadowMapSize);
    Vec3 lc = Vec3(lightView * Vec4(centre, 1));
    // Moving the volume only in whole texels keeps shadow edges from shimmering as the camera
    // moves. With a radius of 32 a texel is 64 / 2048 = 0.03125, and x = 10.05 snaps down to 321
    // texels, 10.03125.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // In depth the box reaches four radii back towards the light and two beyond the centre, so
    // that casters standing between the light and the visible area are included.
    const Vec3 lo(lc.x - radius, lc.y - radius, lc.z - radius * 4), hi(lc.x + radius, lc.y + radius, lc.z + radius * 2);
    const Mat4 shadowViewProj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) * lightView;
    const float depthRange = hi.z - lo.z;

    for (auto& l : r.drawLists) l.clear();
    for (auto& l : r.shadowLists) l.clear();
    // The first entry is the mesh itself, so the number of coarser levels is one less. The shadow
    // list holds no such entry and is counted whole.
    const int levels = static_cast<int>(r.sphereLods.size()) - 1;
    const int shadowLevels = static_cast<int>(r.shadowLods.size());
    for (std::size_t i = 0; i < r.things.size(); ++i) {
        const RawScene::Thing& t = r.things[i];
        const float depth = glm::dot(t.centre - camPos, camFwd);
        // The height on screen in pixels. An extent of 0.8 at depth 20, with 720 rows and a 60
        // degree field of view, gives about 25. Clamping the depth to the near plane avoids a zero
        // or negative divisor for things beside or behind the camera.
        const float pixels = t.across * static_cast<float>(vh) / (2 * std::max(depth, cam.nearClipPlane) * tanHalfFov);
        const Vec3 p = Vec3(lightView * Vec4(t.centre, 1));
        // The bounding sphere must come within 1.5 shadow distances of the camera and overlap the
        // shadow box on all three light-space axes.
        bool casts = glm::distance(t.centre, camPos) - t.radius < RenderSettings::shadowDistance * 1.5f &&
                     p.x + t.radius >= lo.x && p.x - t.radius <= hi.x && p.y + t.radius >= lo.y &&
                     p.y - t.radius <= hi.y && p.z + t.radius >= lo.z && p.z - t.radius <= hi.z;
        if (casts) {
            // The shadow falls somewhere along the path from the thing to `end`. If both ends lie
            // outside the same plane by more than the radius, so does the whole path, and the
            // shadow cannot reach the view.
            const Vec3 end = t.centre + lightDir * depthRange;
            for (const Vec4& pl : planes)
                if (distance(pl, t.centre) < -t.radius && distance(pl, end) < -t.radius) casts = false;
        }
        if (casts)
            r.shadowLists[t.sphere ? static_cast<std::size_t>(Mesh::ShadowLodLevel(pixels, shadowLevels))
                                   : r.shadowLods.size()]
                .push_back(i);
        // Visibility is tested apart from casting: a thing outside the view may still throw a
        // shadow into it, and a visible one may be too far away to cast.
        bool seen = true;
        for (const Vec4& pl : planes) seen = seen && distance(pl, t.centre) >= -t.radius;
        if (seen)
            r.drawLists[t.sphere ? static_cast<std::size_t>(Mesh::LodLevel(pixels, levels)) : r.sphereLods.size()]
                .push_back(i);
    }

    // One upload: the drawn instances list by list, then the casters.
    r.upload.clear();
    // This order must match the offsets worked out below. A thing that is both seen and casting is
    // uploaded twice, since each draw needs its instances in one unbroken run.
    for (auto* lists : {&r.drawLists, &r.shadowLists})
        for (const auto& l : *lists)
            for (std::size_t i : l) r.upload.push_back(r.things[i].instance);
    glBindBuffer(GL_ARRAY_BUFFER, r.instances);
    // Giving the buffer a whole new store each frame lets the driver hand out fresh memory instead
    // of waiting for draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(r.upload.size(), 1) * sizeof(RawInstance)),
                 r.upload.data(), GL_STREAM_DRAW);
    std::size_t first = 0;
    std::vector<std::size_t> drawFirst, shadowFirst;
    // std::exchange returns the old value while moving `first` on. Draw lists of 30, 70 and 1
    // entries start at 0, 30 and 100, and the shadow lists follow from 101.
    for (const auto& l : r.drawLists) drawFirst.push_back(std::exchange(first, first + l.size()));
    for (const auto& l : r.shadowLists) shadowFirst.push_back(std::exchange(first, first + l.size()));
    // Empty lists issue no GL call and count as no draw call, so the count varies with the levels
    // of detail in use.
    auto draw = [&r](const RawMesh& m, std::size_t from, std::size_t n) {
        if (n == 0) return;
        glBindVertexArray(m.vao);
        BindInstances(r.instances, from);
        glDrawElementsInstanced(GL_TRIANGLES, m.indices, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
        r.triangles += static_cast<long long>(m.indices / 3) * static_cast<long long>(n);
        ++r.drawCalls;
    };

    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glViewport(0, 0, kRawShadowMapSize, kRawShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    // Clearing depth obeys the depth mask, so writing has to be on before the clear or the old
    // shadow map would remain.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces are clockwise for both the shadow and the main pass; GL's counter-clockwise
    // default returns at the end of the frame.
    glFrontFace(GL_CW);
    glUseProgram(r.depth);
    glUniformMatrix4fv(glGetUniformLocation(r.depth, "uViewProj"), 1, GL_FALSE, &shadowViewProj[0][0]);
    for (std::size_t k = 0; k < r.shadowLods.size(); ++k) draw(r.shadowLods[k], shadowFirst[k], r.shadowLists[k].size());
    draw(r.ground, shadowFirst.back(), r.shadowLists.back().size());
    glDisable(GL_POLYGON_OFFSET_FILL);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, cam.pixelWidth(), vh);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(r.lit);
    // A name the linked program does not use gives location -1, and glUniform calls ignore that
    // without an error.
    auto u = [&r](const char* name) { return glGetUniformLocation(r.lit, name); };
    const Vec3 lightColor = Vec3(sun.color) * sun.intensity, ambient = Vec3(RenderSettings::ambientLight);
    // Three settings travel in one vector: start distance, end distance, and 1 or 0 for fog on or
    // off.
    const Vec3 fog(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f);
    const Vec4 st(1, 1, 0, 0);
    glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(u("uShadowViewProj"), 1, GL_FALSE, &shadowViewProj[0][0]);
    glUniform3fv(u("uCameraPos"), 1, &camPos[0]);
    glUniform3fv(u("uLightDir"), 1, &lightDir[0]);
    glUniform3fv(u("uLightColor"), 1, &lightColor[0]);
    glUniform3fv(u("uAmbient"), 1, &ambient[0]);
    glUniform1f(u("uShadowStrength"), std::clamp(sun.shadowStrength, 0.0f, 1.0f));
    glUniform3fv(u("uFogColor"), 1, &RenderSettings::fogColor[0]);
    glUniform3fv(u("uFog"), 1, &fog[0]);
    glUniform4fv(u("uColor"), 1, &Colors::white[0]);
    glUniform4fv(u("uMainTexST"), 1, &st[0]);
    glUniform1f(u("uYOffset"), 0);
    glUniform1f(u("uFade"), 1);
    // Sampler uniforms hold texture unit numbers, not texture names, so they must agree with the
    // glActiveTexture calls below.
    glUniform1i(u("uMainTex"), 0);
    glUniform1i(u("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, r.white);
    // Less-or-equal lets a fragment exactly at the far depth pass where the buffer still holds its
    // cleared value of 1.
    glDepthFunc(GL_LEQUAL);
    // Upload enables no array for attribute 12, so every vertex reads this constant.
    glVertexAttrib4f(12, 1, 1, 1, 1);
    draw(r.ground, drawFirst.back(), r.drawLists.back().size());
    for (std::size_t k = 0; k < r.sphereLods.size(); ++k) draw(r.sphereLods[k], drawFirst[k], r.drawLists[k].size());
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(r.sky);
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(glGetUniformLocation(r.sky, "uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(glGetUniformLocation(r.sky, "uTop"), 1, &RenderSettings::skyTopColor[0]);
    glUniform3fv(glGetUniformLocation(r.sky, "uHorizon"), 1, &RenderSettings::skyHorizonColor[0]);
    glUniform3fv(glGetUniformLocation(r.sky, "uGround"), 1, &RenderSettings::skyGroundColor[0]);
    glBindVertexArray(r.ground.vao);  // any array: the sky's vertices come from their index
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++r.drawCalls;
    ++r.triangles;
    // Writing goes back on because a mask left off would also block later depth clears.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

// A block of the raw program: the same window and frames as Block, the same camera path.
BlockResult RawBlock(int count, int frames) {
    BlockResult out;
    Engine engine{EngineOptions{}};
    WindowOptions wo;
    wo.hidden = true;
    wo.keepPresentedFrame = false;
    if (!engine.Service<Window>().Open(wo)) return out;
    GameObject* camObject = GameObject::Create("Raw Camera");
    auto* cam = camObject->AddComponent<Camera>();
    // Disabled before the first frame, so the engine never draws through it; DrawRaw still reads
    // its matrices.
    cam->SetEnabled(false);
    camObject->transform()->SetPosition({0, 12, -22});
    camObject->transform()->LookAt({0, 0, 8});
    GameObject* sunObject = GameObject::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sunObject->transform()->SetEulerAngles({50, -30, 0});
    RawScene raw;
    BuildRaw(raw, count);
    double threadCpu = 0;
    // The hook draws inside the engine's own render phase and times only DrawRaw. It holds
    // references to locals of this function.
    const int hook = engine.AddHook(Phase::Render, [&] {
        const double before = ThreadCpuMs();
        DrawRaw(raw, *cam, *sun);
        threadCpu += ThreadCpuMs() - before;
    }, 1);
    for (int i = 0; i < 5; ++i) engine.RunFrame();  // warm-up, as Block's
    // Drops what the hook added during the warm-up, so the mean covers only the timed frames.
    threadCpu = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        camObject->transform()->SetPosition(camObject->transform()->position() + Vec3(0, 0, 0.01f));
        engine.RunFrame();
    }
    out.frameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    out.threadCpuMs = threadCpu / frames;
    // Only the rendering thread is measured here, so both CPU fields hold the same number and
    // shadowPasses stays 0.
    out.cpuMs = out.threadCpuMs;
    out.drawCalls = raw.drawCalls;
    out.triangles = raw.triangles;
    // `raw` was declared after the engine and is destroyed before it, so the hook has to go first
    // or the engine would keep a callback into dead locals.
    engine.RemoveHook(hook);
    return out;
}

}  // namespace

// The blocks alternate (100, 1000, raw 1000, 100, ...) so that load drifting on the machine hits
// all alike; the fastest block of each counts. The headline is the 3D pass's CPU
// time ratio: the wall time also holds fixed per-frame costs and the software GPU.
int main() {
    // The last argument of 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);
    std::map<int, BlockResult> best;
    // A negative key cannot clash with a real sphere count in the map.
    constexpr int kRaw = -1000;  // the raw program's blocks of the 1000 spheres
    for (int rep = 0; rep < 5; ++rep) {
        for (int count : {100, 1000, kRaw}) {
            const BlockResult r = count == kRaw ? RawBlock(1000, 40) : Block(count, 40);
            if (r.frameMs <= 0) {
                std::printf("render bench: no GL context\n");
                return 1;
            }
            auto it = best.find(count);
            if (it == best.end()) {
                best[count] = r;
            } else {
                // Each time takes its own minimum, so the three may come from different
                // repetitions. The counts are not timings and simply keep the latest block's
                // value.
                it->second.frameMs = std::min(it->second.frameMs, r.frameMs);
                it->second.cpuMs = std::min(it->second.cpuMs, r.cpuMs);
                it->second.threadCpuMs = std::min(it->second.threadCpuMs, r.threadCpuMs);
                it->second.drawCalls = r.drawCalls;
                it->second.shadowPasses = r.shadowPasses;
                it->second.triangles = r.triangles;
            }
        }
    }
    // References into a std::map stay valid when the raw entry is looked up later.
    const BlockResult& a = best[100];
    const BlockResult& b = best[1000];
    std::printf("3D pass CPU per frame: N=100 %.3f ms, N=1000 %.3f ms\n", a.cpuMs, b.cpuMs);
    if (a.threadCpuMs > 0)
        std::printf("3D pass rendering-thread CPU per frame: N=100 %.3f ms, N=1000 %.3f ms (ratio %.2f)\n",
                    a.threadCpuMs, b.threadCpuMs, b.threadCpuMs / a.threadCpuMs);
    std::printf("frame (with GPU work, llvmpipe): N=100 %.3f ms, N=1000 %.3f ms\n", a.frameMs, b.frameMs);
    std::printf("render-triangles N=100: %lld, N=1000: %lld\n", a.triangles, b.triangles);
    // The 40 in this text repeats the frame count passed to the blocks above; change them
    // together.
    std::printf("render-draw-calls N=1000: %d (the shadow map drawn in %d of 40 frames)\n", b.drawCalls,
                b.shadowPasses);
    std::printf("render-frame-ratio 1000/100: %.2f\n", b.frameMs / a.frameMs);
    std::printf("render-3d-ratio 1000/100: %.2f\n", b.cpuMs / a.cpuMs);
    const BlockResult& raw = best[kRaw];
    std::printf(
        "raw GL program, N=1000: rendering-thread CPU %.3f ms a frame, %d draw calls, %lld triangles (the "
        "game's 3D pass: %d draw calls, %lld triangles)\n",
        raw.threadCpuMs, raw.drawCalls, raw.triangles, b.drawCalls, b.triangles);
    if (raw.threadCpuMs > 0)
        std::printf("render-3d-vs-raw N=1000: %.2f\n", b.threadCpuMs / raw.threadCpuMs);
    return 0;
}
