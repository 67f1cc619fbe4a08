#define GL_GLEXT_PROTOTYPES
#include "platform/render/Graphics.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

// A steady clock does not jump when the wall clock is set. Its origin is arbitrary, so only
// differences between two calls mean anything.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The CPU time this thread has used so far (0 where the platform cannot tell).
double ThreadCpuMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
    // Counts only the time in which this thread ran, so next to NowMs it separates work from
    // waiting. 2 s and 500,000 ns give 2000.5 ms.
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
#endif
    return 0;
}

// Per-instance data, laid out as the vertex shader's instance attributes.
struct Instance {
    // 33 floats without padding, 132 bytes: model at byte 0, normal at 64, colour at 100, uvRect
    // at 116. BindInstances and the shader's locations 3 to 11 depend on this layout.
    float model[16];
    float normal[9];
    float color[4];
    float uvRect[4];
};
#ifdef __EMSCRIPTEN__
// A browser's WebGL (often a software GPU) fills pixels far more slowly: the shadow map has a
// quarter of the native one's, and the 3D picture may go down to a third of the screen's width
// (about a ninth of its pixels) to hold the frame time.
constexpr int kShadowMapSize = 1024;
constexpr float kMinSceneScale = 0.35f;
#else
constexpr int kShadowMapSize = 2048;
constexpr float kMinSceneScale = 0.5f;
#endif
constexpr GLuint kColorAttribute = 12;  // the vertex colour (white for meshes without colours)

void FillInstance(Instance& out, const Mat4& model, const Color& color, const Vec4& uvRect) {
    // glm stores matrices column by column without gaps, the order in which the shader rebuilds
    // them from its attributes.
    std::memcpy(out.model, &model[0][0], sizeof out.model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // scale of (2, 1, 1) halves the normal's x. The fragment shader restores the length.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(out.normal, &n[0][0], sizeof out.normal);
    std::memcpy(out.color, &color[0], sizeof out.color);
    std::memcpy(out.uvRect, &uvRect[0], sizeof out.uvRect);
}

struct Program {
    GLuint id = 0;
    // -1 is GL's answer for a uniform that a program does not have, and setting location -1 is
    // silently ignored. That lets one struct serve the scene, depth and sky programs.
    GLint viewProj = -1, mainTexST = -1, yOffset = -1, shadowViewProj = -1, mainTex = -1, shadowMap = -1,
          color = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, shadowStrength = -1,
          fogColor = -1, fog = -1, fade = -1, invViewProj = -1, top = -1, horizon = -1, ground = -1;

    void Build(const char* vs, const char* fs, const std::string& defines, const char* what) {
        // GLSL wants the version line first, so the defines go between it and the source. On the
        // web CompileStage looks for this exact line in order to replace it.
        const std::string head = "#version 330 core\n" + defines;
        id = BuildGlProgram((head + vs).c_str(), (head + fs).c_str(), what);
        auto loc = [this](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = loc("uViewProj");
        mainTexST = loc("uMainTexST");
        yOffset = loc("uYOffset");
        shadowViewProj = loc("uShadowViewProj");
        mainTex = loc("uMainTex");
        shadowMap = loc("uShadowMap");
        color = loc("uColor");
        cameraPos = loc("uCameraPos");
        lightDir = loc("uLightDir");
        lightColor = loc("uLightColor");
        ambient = loc("uAmbient");
        shadowStrength = loc("uShadowStrength");
        fogColor = loc("uFogColor");
        fog = loc("uFog");
        fade = loc("uFade");
        invViewProj = loc("uInvViewProj");
        top = loc("uTop");
        horizon = loc("uHorizon");
        ground = loc("uGround");
        // glUniform1i acts on the program in use. Sampler units are remembered by the program, so
        // setting them once is enough: the main texture on unit 0, the shadow map on unit 1.
        glUseProgram(id);
        if (mainTex >= 0) glUniform1i(mainTex, 0);
        if (shadowMap >= 0) glUniform1i(shadowMap, 1);
    }
};

struct GpuMesh {
    // A weak pointer, so the cache does not keep the mesh alive; once it expires, Sweep frees the
    // GL objects.
    std::weak_ptr<Mesh> owner;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};
struct GpuTexture {
    std::weak_ptr<Texture2D> owner;
    std::uint64_t version = 0;
    GLuint tex = 0;
    // The sampling state last sent to GL. It is compared on its own, apart from version, so a
    // changed filter or wrap mode does not upload the pixels again.
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
};
// Colour and depth are renderbuffers, which can be drawn into and read back but not sampled by a
// shader.
struct GpuTarget {
    std::weak_ptr<RenderTexture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
};

struct Batch {
    // Shared pointers keep the assets alive until the list is cleared, so drawing does not depend
    // on the renderers still holding them.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> texture;
    bool mirrored = false;
    // Stage raises count while batching; first is known only after all batches have their final
    // counts.
    std::size_t count = 0;  // instances
    std::size_t first = 0;  // offset in the frame's instance buffer
};

// Materials that differ only in their colour draw together: the colour travels with each instance.
bool SameLook(const Material& a, const Material& b) {
    if (&a == &b) return true;
    static const int fadeId = Shader::PropertyToID("_Fade");
    static const int yOffsetId = Shader::PropertyToID("_YOffset");
    if (a.shader() != b.shader() || a.mainTextureScale != b.mainTextureScale ||
        a.mainTextureOffset != b.mainTextureOffset)
        return false;
    // Only light shafts read their floats.
    return a.shader()->kind() != Shader::Kind::LightShaft ||
           (a.GetFloat(fadeId) == b.GetFloat(fadeId) && a.GetFloat(yOffsetId) == b.GetFloat(yOffsetId));
}

// One thing to draw, before batching.
struct Item {
    // Not owned, and read only during the RenderCamera call that gathered it.
    Renderer* renderer;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> texture;
    Mat4 model;
    Color color;
    Vec4 uvRect;
    // Distance along the camera's forward axis, not in a straight line; negative behind the
    // camera.
    float distance;
    std::uint32_t seq = 0;  // gathering order: ties in the sorts keep it
};

struct Plane {
    // xyz is the normal, pointing into the view, and w the offset, so a positive distance is on
    // the inner side.
    Vec4 p;
    float Distance(const Vec3& x) const { return glm::dot(Vec3(p), x) + p.w; }
};

std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
    // glm indexes by column first, so a row has to be picked from four columns. Each plane comes
    // from a clip condition: x >= -w gives row 3 + row 0, x <= w gives row 3 - row 0. The near
    // plane uses row 3 + row 2 because clip depth runs from -w to w here.
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<Plane, 6> planes{Plane{row(3) + row(0)}, Plane{row(3) - row(0)}, Plane{row(3) + row(1)},
                                Plane{row(3) - row(1)}, Plane{row(3) + row(2)}, Plane{row(3) - row(2)}};
    // Scales each plane to a unit normal, so Distance is in world units and can be compared with a
    // sphere's radius.
    for (auto& pl : planes) pl.p /= glm::length(Vec3(pl.p));
    return planes;
}

bool SphereVisible(const std::array<Plane, 6>& planes, const Vec3& c, float r) {
    // Rejects a sphere only when it lies wholly behind one plane. One near a corner of the view
    // may pass although it is not visible, which costs a draw but loses nothing.
    for (const auto& pl : planes)
        if (pl.Distance(c) < -r) return false;
    return true;
}

}  // namespace

struct Graphics::Impl {
    Program scene[4];  // by Shader::Kind
    Program depthProgram, sky;
    GLuint emptyVao = 0, instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint copyFbo = 0, copyColor = 0;  // the last presented frame
    int copyW = 0, copyH = 0;
    // The screen's 3D picture at a lower resolution (dynamic resolution), scaled up onto the
    // screen before the layers above it (the UI) draw at full resolution.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    bool toScene = false;  // this frame's screen cameras draw into the scene target
    long long maxScenePixels = 0;  // 0: dynamic resolution off
    double targetFrameMs = 0;
    float scale = 1.0f;            // of the screen's width and height, below the cap
    double averageMs = 0;
    int framesSinceChange = 0;
    bool presented = false;
    bool keepPresented = true;  // FinishFrame copies the screen for reads after the swap
    bool toldNotKept = false;

    // References to elements of an unordered_map survive later insertions, so the entry that
    // MeshFor or TargetFor returns stays usable while others are added.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::unordered_map<std::uint64_t, GpuTarget> targets;

    // Reused from frame to frame.
    std::vector<Item> items, transparent;
    std::vector<Batch> batches;
    // Kept from frame to frame with their storage, so that a steady frame allocates nothing.
    std::vector<Item> casters;
    std::vector<Batch> shadowBatches;
    std::vector<Camera*> cams;
    // The camera's instances in the order they were batched, each with its batch (the scene's
    // batches first, then the shadow batches), and then grouped by batch for the one upload. Three
    // flat lists whose storage stays: however the batches change from frame to frame (levels of
    // detail switching as things come nearer), a frame allocates only when it has more instances
    // than any before.
    std::vector<Instance> staged;
    std::vector<std::uint32_t> stagedBatch;
    std::vector<std::size_t> fill;
    void Stage(std::vector<Batch>& list, std::size_t index, std::size_t listOffset, const Instance& inst) {
        staged.push_back(inst);
        stagedBatch.push_back(static_cast<std::uint32_t>(listOffset + index));
        ++list[index].count;
    }
    void AddBatch(std::vector<Batch>& list, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  std::shared_ptr<Texture2D> texture, bool mirrored) {
        list.push_back({std::move(mesh), std::move(material), std::move(texture), mirrored, 0, 0});
    }
    std::vector<Instance> upload;
    long long framesSinceSweep = 0;
    // What the shadow map holds: the light's view and every caster (mesh, version, placement) it
    // was drawn with. A frame that would draw the same skips the pass and samples the map as it is.
    std::vector<std::uint32_t> shadowKey, shadowScratch;

    GpuMesh& MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<Texture2D>& tex);
    GpuTarget& TargetFor(const std::shared_ptr<RenderTexture>& rt);
    void BindInstances(std::size_t first);
    void Sweep();
};

GpuMesh& Graphics::Impl::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes[mesh->id()];
    if (g.vao && g.version == mesh->version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        g.owner = mesh;
    }
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& colors = mesh->colors();
    // Position, normal, texture coordinates and colour, white where the mesh has no colours. One
    // vertex layout for every mesh: a software GPU compiles a program's vertex stage for each layout
    // it meets, at the first draw with it (a long pause on the first frame).
    constexpr std::size_t floats = 12;
    std::vector<float> data(v.size() * floats);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec3 nn = i < n.size() ? n[i] : Vec3(0, 1, 0);
        const Vec2 tc = i < uv.size() ? uv[i] : Vec2(0);
        const Vec4 c = i < colors.size() ? colors[i] : Vec4(1);
        const float row[12] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, tc.x, tc.y, c.r, c.g, c.b, c.a};
        std::memcpy(&data[i * floats], row, floats * sizeof(float));
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const auto& t = mesh->triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(std::uint32_t)), t.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(t.size());
    g.version = mesh->version();
    return g;
}

namespace {
// Uploads the texture with its whole mipmap chain, made here rather than by glGenerateMipmap: a
// software GPU makes the levels with its own drawing, compiling a shader for each kind of texture at
// its first one (tens of milliseconds each on the first frame).
// A one-texel picture (the white of untextured materials) goes up as 2x2 texels of its colour,
// which sample to the same colour: with a level below it, it is filtered as every other mipmapped
// picture is, and a software GPU compiles one fragment stage for both rather than a second one at
// the first draw that meets the other kind.
void UploadMipmapped(const Texture2D& tex) {
    int w = tex.width(), h = tex.height();
    std::vector<std::uint8_t> level;
    const std::uint8_t* pixels = tex.data().data();
    if (w == 1 && h == 1) {
        level.resize(16);
        for (int i = 0; i < 4; ++i) std::memcpy(&level[static_cast<std::size_t>(i) * 4], pixels, 4);
        w = h = 2;
        pixels = level.data();
    }
    for (GLint i = 0;; ++i) {
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        if (w == 1 && h == 1) break;
        level = HalveRgba8(pixels, w, h);
        pixels = level.data();
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}
}  // namespace

GLuint Graphics::Impl::TextureFor(const std::shared_ptr<Texture2D>& tex) {
    GpuTexture& g = textures[tex->id()];
    const bool fresh = !g.tex;
    if (fresh) {
        glGenTextures(1, &g.tex);
        g.owner = tex;
    }
    glBindTexture(GL_TEXTURE_2D, g.tex);
    if (fresh || g.version != tex->version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        UploadMipmapped(*tex);
        g.version = tex->version();
    }
    if (fresh || g.filter != tex->filterMode || g.wrap != tex->wrapMode) {
        const bool point = tex->filterMode == FilterMode::Point;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = tex->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.filter = tex->filterMode;
        g.wrap = tex->wrapMode;
    }
    return g.tex;
}

GpuTarget& Graphics::Impl::TargetFor(const std::shared_ptr<RenderTexture>& rt) {
    GpuTarget& g = targets[rt->id()];
    // Built once per id, with the size and depth the texture has at that first call.
    if (g.fbo) return g;
    g.owner = rt;
    glGenFramebuffers(1, &g.fbo);
    glGenRenderbuffers(1, &g.color);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, rt->width(), rt->height());
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    // 32 and more selects a float format, 24 to 31 selects 24 bits, anything lower 16 bits. With a
    // depth of 0 the buffer exists but is not attached below.
    const GLenum depthFormat = rt->depth() >= 32   ? GL_DEPTH_COMPONENT32F
                               : rt->depth() >= 24 ? GL_DEPTH_COMPONENT24
                                                   : GL_DEPTH_COMPONENT16;
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, rt->width(), rt->height());
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.color);
    if (rt->depth() > 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    // An unusable target is logged once: its fbo is set by now, so later calls return early.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture {}x{} (depth {}) is not usable on this GPU", rt->width(), rt->height(),
                   rt->depth());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return g;
}

// Points the instance attributes of the bound vertex array at one batch's part of the shared
// buffer, so the mesh's vertex array must be bound first. The start goes into the pointers because
// the instanced draw call used here takes no first instance. For first = 10 the base is byte 1320,
// and location 5, the third matrix column, starts at 1352.
void Graphics::Impl::BindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(Instance);
    const std::size_t base = first * sizeof(Instance);
    auto at = [base](std::size_t off) { return reinterpret_cast<void*>(base + off); };
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + i * 16));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(7 + i, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + i * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, uvRect)));
}

namespace {
// Erases the entries whose owner is gone, after handing each to `free`.
template <class Map, class Free>
void EraseExpired(Map& map, Free free) {
    // erase returns the next entry, so the iterator advances by hand only when nothing was
    // removed.
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.owner.expired()) {
            free(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

void Graphics::Impl::Sweep() {
    // Free the GPU copies of meshes, textures and targets that no longer exist.
    EraseExpired(meshes, [](auto& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    });
    EraseExpired(textures, [](auto& t) { glDeleteTextures(1, &t.tex); });
    EraseExpired(targets, [](auto& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    });
}

// ---- Graphics --------------------------------------------------------------------------------

Graphics::Graphics(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine) {
    Impl& d = *impl_;
    const char* kinds[4] = {"#define LIT\n", "", "#define BLEND\n", "#define BLEND\n#define SHAFT\n"};
    const char* names[4] = {"Lit", "Unlit", "Transparent", "LightShaft"};
    for (int i = 0; i < 4; ++i)
        d.scene[i].Build(glsl::kSceneVertex, glsl::kSceneFragment, kinds[i], names[i]);
    d.depthProgram.Build(glsl::kDepthVertex, glsl::kDepthFragment, "", "ShadowDepth");
    d.sky.Build(glsl::kSkyVertex, glsl::kSkyFragment, "", "Sky");
    glGenVertexArrays(1, &d.emptyVao);
    glGenBuffers(1, &d.instanceBuffer);

    glGenTextures(1, &d.shadowTex);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);  // the shadow pass writes depth only (GLES 3 has no glDrawBuffer)
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

#ifdef __EMSCRIPTEN__
    // A phone's screen has several times the pixels a browser's WebGL fills in a frame: the 3D
    // picture is capped at about 720x1280 and follows the frame time (the UI stays sharp).
    SetDynamicResolution(1'000'000, 1000.0 / 50.0);
#endif
    hook_ = engine_.AddHook(
        Phase::Render, [this] { RenderFrame(); }, 0);
}

Graphics::~Graphics() {
    engine_.RemoveHook(hook_);
    Impl& d = *impl_;
    for (auto& [id, m] : d.meshes) m.owner.reset();
    for (auto& [id, t] : d.textures) t.owner.reset();
    for (auto& [id, t] : d.targets) t.owner.reset();
    d.Sweep();
    for (auto& p : d.scene) glDeleteProgram(p.id);
    glDeleteProgram(d.depthProgram.id);
    glDeleteProgram(d.sky.id);
    glDeleteVertexArrays(1, &d.emptyVao);
    glDeleteBuffers(1, &d.instanceBuffer);
    glDeleteFramebuffers(1, &d.shadowFbo);
    glDeleteTextures(1, &d.shadowTex);
    if (d.sceneFbo) glDeleteFramebuffers(1, &d.sceneFbo);
    if (d.sceneColor) glDeleteRenderbuffers(1, &d.sceneColor);
    if (d.sceneDepth) glDeleteRenderbuffers(1, &d.sceneDepth);
    if (d.copyFbo) glDeleteFramebuffers(1, &d.copyFbo);
    if (d.copyColor) glDeleteRenderbuffers(1, &d.copyColor);
}

Graphics* Graphics::Current() {
    // Null without an engine or without this service, as in a headless run; callers have to check.
    return Engine::Exists() ? Engine::Current().FindService<Graphics>() : nullptr;
}

unsigned Graphics::TextureHandle(const std::shared_ptr<Texture2D>& texture) {
    // Null stands for the white texture. The call may upload, and it leaves the texture bound on
    // the active unit. The handle lives until the texture is gone and swept.
    return impl_->TextureFor(texture ? texture : Texture2D::White());
}

unsigned Graphics::FramebufferHandle(const std::shared_ptr<RenderTexture>& target) {
    // Null gives 0, which is GL's name for the window's own framebuffer.
    return target ? impl_->TargetFor(target).fbo : 0;
}

void Graphics::RenderFrame() {
    Impl& d = *impl_;
    d.presented = false;
    if (++d.framesSinceSweep >= 120) {
        d.framesSinceSweep = 0;
        d.Sweep();
    }
    // Cameras into textures first (the screen may show them), then the screen in depth order.
    std::vector<Camera*>& cams = d.cams;
    cams.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // A stable insertion sort: few cameras, and no scratch memory.
    const auto before = [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        return ta != tb ? ta : a->depth < b->depth;
    };
    for (std::size_t i = 1; i < cams.size(); ++i)
        for (std::size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j) std::swap(cams[j], cams[j - 1]);
    d.toScene = PrepareSceneTarget();
    bool drewScreen = false;
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled()) continue;
        RenderCamera(*c);
        drewScreen = drewScreen || !c->targetTexture;
    }
    if (d.toScene) {
        d.toScene = false;
        if (drewScreen) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, d.sceneW, d.sceneH, 0, 0, Screen::width(), Screen::height(),
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            CountDraw(0);
        }
    }
    if (!drewScreen) {
        // Nothing looks at the screen: show the background rather than stale pixels.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
}

void Graphics::RenderCamera(Camera& cam) {
    const double start = NowMs();
    const double startCpu = ThreadCpuMs();
    Impl& d = *impl_;
    if (!cam.targetTexture) d.presented = false;
    // A screen camera draws into the scene target while dynamic resolution has it below 100%.
    const bool scene = !cam.targetTexture && d.toScene;
    const int fullW = cam.targetTexture ? cam.targetTexture->width() : scene ? d.sceneW : Screen::width();
    const int fullH = cam.targetTexture ? cam.targetTexture->height() : scene ? d.sceneH : Screen::height();
    const GLuint fbo = cam.targetTexture ? d.TargetFor(cam.targetTexture).fbo : scene ? d.sceneFbo : 0;
    const int vx = static_cast<int>(cam.rect.x * static_cast<float>(fullW));
    const int vy = static_cast<int>(cam.rect.y * static_cast<float>(fullH));
    const int vw = scene ? std::max(1, static_cast<int>(static_cast<float>(fullW) * cam.rect.width + 0.5f))
                         : cam.pixelWidth();
    const int vh = scene ? std::max(1, static_cast<int>(static_cast<float>(fullH) * cam.rect.height + 0.5f))
                         : cam.pixelHeight();

    const Vec3 camPos = cam.transform()->position();
    const Vec3 camFwd = cam.transform()->forward();
    const Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const auto planes = FrustumPlanes(viewProj);
    const float tanHalfFov = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1e-2f, 179.0f)) * 0.5f);

    // The light and its shadow map's volume: a box in the light's view around the part of the
    // scene in front of the camera. Casters outside it cannot reach the map and are left out.
    Light* light = Light::main();
    Vec3 lightDir(0, -1, 0), lightColor(0);
    float shadowStrength = 0;
    Mat4 shadowViewProj(1), lightView(1);
    Vec3 shadowMin(0), shadowMax(0);  // the box in the light's view space
    const bool shadows = light && light->shadows != LightShadows::None;
    if (light) {
        lightDir = glm::normalize(light->transform()->forward());
        lightColor = Vec3(light->color) * light->intensity;
    }
    if (shadows) {
        const float radius = RenderSettings::shadowDistance * 0.5f;
        Vec3 centre = camPos + camFwd * radius;
        const Vec3 up = std::abs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        lightView = glm::lookAtLH(Vec3(0), lightDir, up);
        // Snap the centre to whole shadow-map texels so the shadows do not shimmer as the camera moves.
        const float texel = 2 * radius / kShadowMapSize;
        Vec3 lc = Vec3(lightView * Vec4(centre, 1));
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        const Mat4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                          lc.z - radius * 4, lc.z + radius * 2);
        shadowViewProj = proj * lightView;
        shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        shadowMin = Vec3(lc.x - radius, lc.y - radius, lc.z - radius * 4);
        shadowMax = Vec3(lc.x + radius, lc.y + radius, lc.z + radius * 2);
    }
    // A caster draws into the map only when it is inside the map's box, and matters only when the
    // shadow it throws can be seen: its sphere swept along the light, as far as the box is deep,
    // must reach into the camera's view.
    const float shadowDepth = shadowMax.z - shadowMin.z;
    auto castsVisibly = [&](const Vec3& centre, float r) {
        const Vec3 p = Vec3(lightView * Vec4(centre, 1));
        if (p.x + r < shadowMin.x || p.x - r > shadowMax.x || p.y + r < shadowMin.y ||
            p.y - r > shadowMax.y || p.z + r < shadowMin.z || p.z - r > shadowMax.z)
            return false;
        const Vec3 end = centre + lightDir * shadowDepth;
        for (const auto& pl : planes)
            if (pl.Distance(centre) < -r && pl.Distance(end) < -r) return false;
        return true;
    };

    // Gather what this camera sees.
    d.items.clear();
    d.transparent.clear();
    std::vector<Item>& casters = d.casters;
    casters.clear();
    std::uint32_t seq = 0;
    for (Renderer* r : Renderer::All()) {
        if (!r->isActiveAndEnabled() || !((cam.cullingMask >> (r->gameObject()->layer() & 31)) & 1u))
            continue;
        Item it{r, nullptr, r->sharedMaterial(), nullptr, Mat4(1), Colors::white, Vec4(0, 0, 1, 1), 0, seq++};
        const Mat4 world = r->transform()->localToWorldMatrix();
        if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
            if (!sr->sprite) continue;
            it.mesh = Mesh::Builtin(PrimitiveType::Quad);
            it.model = world * sr->localQuadMatrix();
            it.color = sr->color;
            it.uvRect = sr->sprite->uvRect();
            it.texture = sr->sprite->texture();
            if (!it.material) it.material = r->material();
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            it.mesh = mr->mesh();
            if (!it.mesh || it.mesh->triangles().empty()) continue;
            it.model = world;
            if (!it.material) it.material = r->material();
        } else {
            continue;
        }
        if (!it.texture)
            it.texture = it.material->mainTexture() ? it.material->mainTexture() : Texture2D::White();
        // Bounding sphere in the world.
        const Bounds& b = it.mesh->bounds();
        const Vec3 centre = Vec3(it.model * Vec4(b.center, 1));
        const float scale = std::max(
            {glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])), glm::length(Vec3(it.model[2]))});
        const float radius = glm::length(b.extents) * scale;
        const bool transparent = it.material->shader()->transparent();
        const float depth = glm::dot(centre - camPos, camFwd);
        // Size on screen in pixels: small things get coarser meshes, and cast coarser shadows.
        const float across = 2 * std::max({b.extents.x, b.extents.y, b.extents.z}) * scale;
        const float pixels =
            across * static_cast<float>(vh) / (2 * std::max(depth, cam.nearClipPlane) * tanHalfFov);
        const auto& lods = it.mesh->lods();
        if (!transparent && shadows &&
            glm::distance(centre, camPos) - radius < RenderSettings::shadowDistance * 1.5f &&
            castsVisibly(centre, radius)) {
            casters.push_back(it);
            const auto& shadowLods = it.mesh->shadowLods();
            const int levels = static_cast<int>(shadowLods.size());
            if (levels > 0)
                casters.back().mesh =
                    shadowLods[static_cast<std::size_t>(Mesh::ShadowLodLevel(pixels, levels))];
            else if (!lods.empty())
                casters.back().mesh = lods.back();
        }
        if (!SphereVisible(planes, centre, radius)) continue;
        it.distance = depth;
        if (const int level = Mesh::LodLevel(pixels, static_cast<int>(lods.size())); level > 0)
            it.mesh = lods[static_cast<std::size_t>(level - 1)];
        (transparent ? d.transparent : d.items).push_back(std::move(it));
    }

    // Batches: opaque by (mesh, material but for its colour, texture, mirrored); transparent in runs,
    // far to near.
    d.batches.clear();
    d.staged.clear();
    d.stagedBatch.clear();
    auto mirrored = [](const Mat4& m) { return glm::determinant(glm::mat3(m)) < 0; };
    auto joins = [](const Batch& b, const Item& it, bool mirror) {
        return b.mesh == it.mesh && b.texture == it.texture && b.mirrored == mirror &&
               SameLook(*b.material, *it.material);
    };
    auto add = [&d, &joins](const Item& it, bool mirror, bool merge) {
        std::size_t index;
        if (merge) {
            // Few batches: a scan beats a hash map that frees its nodes every frame.
            index = d.batches.size();
            for (std::size_t i = 0; i < d.batches.size(); ++i) {
                if (joins(d.batches[i], it, mirror)) {
                    index = i;
                    break;
                }
            }
            if (index == d.batches.size()) d.AddBatch(d.batches, it.mesh, it.material, it.texture, mirror);
        } else {
            const bool same = !d.batches.empty() && joins(d.batches.back(), it, mirror);
            if (!same) d.AddBatch(d.batches, it.mesh, it.material, it.texture, mirror);
            index = d.batches.size() - 1;
        }
        Instance inst;
        FillInstance(inst, it.model, it.color * it.material->color(), it.uvRect);
        d.Stage(d.batches, index, 0, inst);
    };
    // std::sort with the gathering order as the last key: the order of a stable sort, without the
    // scratch buffer a stable sort allocates.
    std::sort(d.items.begin(), d.items.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        const auto ka = a.material->shader()->kind(), kb = b.material->shader()->kind();
        if (ka != kb) return ka < kb;
        return a.seq < b.seq;
    });
    for (const Item& it : d.items) add(it, mirrored(it.model), true);
    const std::size_t opaqueBatches = d.batches.size();
    std::sort(d.transparent.begin(), d.transparent.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.seq < b.seq;
    });
    for (const Item& it : d.transparent) add(it, false, false);

    // Shadow casters batch by mesh alone.
    std::vector<Batch>& shadowBatches = d.shadowBatches;
    shadowBatches.clear();
    const std::size_t shadowOffset = d.batches.size();
    for (const Item& it : casters) {
        std::size_t index = shadowBatches.size();
        for (std::size_t i = 0; i < shadowBatches.size(); ++i)
            if (shadowBatches[i].mesh == it.mesh) {
                index = i;
                break;
            }
        if (index == shadowBatches.size()) d.AddBatch(shadowBatches, it.mesh, nullptr, nullptr, false);
        Instance inst;
        FillInstance(inst, it.model, it.color, it.uvRect);
        d.Stage(shadowBatches, index, shadowOffset, inst);
    }

    // One upload of every instance of this camera.
    // Each batch's instances together, in the order they came (a counting sort by batch).
    d.fill.clear();
    std::size_t total = 0;
    for (auto* list : {&d.batches, &shadowBatches})
        for (Batch& b : *list) {
            b.first = total;
            d.fill.push_back(total);
            total += b.count;
        }
    d.upload.resize(total);
    for (std::size_t i = 0; i < d.staged.size(); ++i) d.upload[d.fill[d.stagedBatch[i]]++] = d.staged[i];
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
    const std::size_t bytes = std::max<std::size_t>(d.upload.size(), 1) * sizeof(Instance);
    if (bytes > d.instanceCapacity) {
        d.instanceCapacity = std::max(bytes, d.instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (!d.upload.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(d.upload.size() * sizeof(Instance)),
                        d.upload.data());

    // The shadow map; with nothing casting into it this frame, no shadows.
    if (shadowBatches.empty()) {
        shadowStrength = 0;
        shadowViewProj = Mat4(1);
    }
    bool drawShadows = shadows && !shadowBatches.empty();
    if (drawShadows) {
        std::vector<std::uint32_t>& key = d.shadowScratch;
        key.clear();
        auto put = [&key](const void* bytes, std::size_t size) {
            const std::size_t at = key.size();
            key.resize(at + size / sizeof(std::uint32_t));
            std::memcpy(key.data() + at, bytes, size);
        };
        put(&shadowViewProj[0][0], sizeof(float) * 16);
        for (const Batch& b : shadowBatches) {
            const std::uint64_t head[3] = {b.mesh->id(), b.mesh->version(), b.count};
            put(head, sizeof head);
            for (std::size_t i = b.first; i < b.first + b.count; ++i) put(d.upload[i].model, sizeof(float) * 16);
        }
        if (key == d.shadowKey) {
            drawShadows = false;
        } else {
            d.shadowKey.swap(key);
        }
    } else {
        d.shadowKey.clear();  // the map is not drawn this frame: whatever comes next draws it anew
    }
    if (drawShadows) {
        ++current_.shadowPasses;
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        // Faces turned away from the light cast the same outline; skipping them halves the work.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glUseProgram(d.depthProgram.id);
        glUniformMatrix4fv(d.depthProgram.viewProj, 1, GL_FALSE, &shadowViewProj[0][0]);
        for (const Batch& b : shadowBatches) {
            GpuMesh& gm = d.MeshFor(b.mesh);
            glBindVertexArray(gm.vao);
            d.BindInstances(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            CountDraw(static_cast<long long>(gm.indexCount / 3) * static_cast<long long>(b.count));
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Clear.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    const Mat4 invViewProj = glm::inverse(viewProj);
    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:
            // The sky is drawn after the opaque batches (below), only where they left the far depth.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Per-camera uniforms of every scene program.
    const Vec3 ambient = Vec3(RenderSettings::ambientLight);
    const Vec3 fog(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                   RenderSettings::fog ? 1.0f : 0.0f);
    for (Program& p : d.scene) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniformMatrix4fv(p.shadowViewProj, 1, GL_FALSE, &shadowViewProj[0][0]);
        glUniform3fv(p.cameraPos, 1, &camPos[0]);
        glUniform3fv(p.lightDir, 1, &lightDir[0]);
        glUniform3fv(p.lightColor, 1, &lightColor[0]);
        glUniform3fv(p.ambient, 1, &ambient[0]);
        glUniform1f(p.shadowStrength, shadowStrength);
        glUniform3fv(p.fogColor, 1, &RenderSettings::fogColor[0]);
        glUniform3fv(p.fog, 1, &fog[0]);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glActiveTexture(GL_TEXTURE0);

    static const int fadeId = Shader::PropertyToID("_Fade");
    static const int yOffsetId = Shader::PropertyToID("_YOffset");
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    int drawn = 0;
    // State and uniforms are set only where they differ from the batch before (batches come
    // sorted by shader, and neighbours often share a material).
    const Program* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    int lastPipeline = -1;  // blend and face state, see below
    // The sky lies on the far plane: drawn between the opaque and the transparent batches with the
    // depth test, it shades only the pixels that no opaque surface covers, and what is transparent
    // still blends over it.
    bool skyDrawn = cam.clearFlags != CameraClearFlags::Skybox;
    auto drawSky = [&] {
        skyDrawn = true;
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(d.sky.id);
        glUniformMatrix4fv(d.sky.invViewProj, 1, GL_FALSE, &invViewProj[0][0]);
        glUniform3fv(d.sky.top, 1, &RenderSettings::skyTopColor[0]);
        glUniform3fv(d.sky.horizon, 1, &RenderSettings::skyHorizonColor[0]);
        glUniform3fv(d.sky.ground, 1, &RenderSettings::skyGroundColor[0]);
        glBindVertexArray(d.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        CountDraw(1);
        lastProgram = nullptr;
        lastPipeline = -1;
    };
    for (std::size_t i = 0; i < d.batches.size(); ++i) {
        if (i == opaqueBatches && !skyDrawn) drawSky();
        const Batch& b = d.batches[i];
        const Material& m = *b.material;
        const Shader::Kind kind = m.shader()->kind();
        const bool transparent = i >= opaqueBatches;
        Program& p = d.scene[static_cast<int>(kind)];
        if (&p != lastProgram) {
            glUseProgram(p.id);
            lastProgram = &p;
            lastMaterial = nullptr;
        }
        const int pipeline = transparent ? (kind == Shader::Kind::LightShaft ? 2 : 3) : (b.mirrored ? 1 : 0);
        if (pipeline != lastPipeline) {
            lastPipeline = pipeline;
            if (transparent) {
                glEnable(GL_BLEND);
                if (kind == Shader::Kind::LightShaft)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // Outward triangles wind clockwise on screen in this left-handed view; a mirrored
                // object turns them around.
                glFrontFace(b.mirrored ? GL_CCW : GL_CW);
            }
        }
        if (&m != lastMaterial) {
            lastMaterial = &m;
            // The material's colour is in each instance's (see SameLook).
            glUniform4fv(p.color, 1, &Colors::white[0]);
            const Vec4 st(m.mainTextureScale, m.mainTextureOffset);
            glUniform4fv(p.mainTexST, 1, &st[0]);
            glUniform1f(p.fade, m.GetFloat(fadeId));
            glUniform1f(p.yOffset, kind == Shader::Kind::LightShaft ? m.GetFloat(yOffsetId) : 0.0f);
        }
        d.TextureFor(b.texture);
        GpuMesh& gm = d.MeshFor(b.mesh);
        glBindVertexArray(gm.vao);
        d.BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        CountDraw(static_cast<long long>(gm.indexCount / 3) * static_cast<long long>(b.count));
        drawn += static_cast<int>(b.count);
    }
    if (!skyDrawn) drawSky();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (fbo) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    current_.renderers += drawn;
    current_.renderCpuMs += NowMs() - start;
    current_.renderThreadCpuMs += ThreadCpuMs() - startCpu;
}

bool Graphics::ReadPixels(const RenderTexture* source, RectInt rect, std::vector<std::uint8_t>& out) {
    Impl& d = *impl_;
    GLuint fbo = 0;
    if (source) {
        auto it = d.targets.find(source->id());
        if (it == d.targets.end()) {
            Log::Warning("ReadPixels: nothing was rendered into this render texture yet");
            return false;
        }
        fbo = it->second.fbo;
    } else if (d.presented) {
#ifndef __EMSCRIPTEN__  // a page reads its drawing buffer, which holds the frame until it hands back
        // The back buffer is gone after the swap: read the kept copy, if there is one.
        if (!d.keepPresented || !d.copyFbo) {
            if (!d.toldNotKept)
                Log::Warning("ReadPixels: the presented frame is not kept (keepPresentedFrame is off)");
            d.toldNotKept = true;
            return false;
        }
        fbo = d.copyFbo;
#endif
    }
    const int w = source ? source->width() : Screen::width(),
              h = source ? source->height() : Screen::height();
    rect.width = std::min(rect.width, w - rect.x);
    rect.height = std::min(rect.height, h - rect.y);
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0) {
        Log::Warning("ReadPixels: the rectangle lies outside the {}x{} source", w, h);
        return false;
    }
    out.resize(static_cast<std::size_t>(rect.width) * rect.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    if (fbo == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

std::shared_ptr<Texture2D> Graphics::CaptureScreen() {
    auto tex = Texture2D::Create(Screen::width(), Screen::height());
    std::vector<std::uint8_t> buf;
    // The screen's own picture: the kept copy after FinishFrame, else the back buffer. Returns
    // null if the read fails.
    if (!ReadPixels(nullptr, {0, 0, Screen::width(), Screen::height()}, buf)) return nullptr;
    tex->SetPixels32(std::move(buf));
    tex->SetName("Screen");
    return tex;
}

void Graphics::SetDynamicResolution(long long maxPixels, double targetFrameMs) {
    Impl& d = *impl_;
    d.maxScenePixels = std::max(0LL, maxPixels);
    d.targetFrameMs = targetFrameMs;
    d.scale = 1.0f;
    d.averageMs = 0;
    d.framesSinceChange = 0;
}

float Graphics::resolutionScale() const {
    const Impl& d = *impl_;
    if (d.maxScenePixels <= 0) return 1.0f;
    const double pixels = static_cast<double>(Screen::width()) * Screen::height();
    const float cap = pixels > static_cast<double>(d.maxScenePixels)
                          ? static_cast<float>(std::sqrt(static_cast<double>(d.maxScenePixels) / pixels))
                          : 1.0f;
    return cap * d.scale;
}

// Follows the frame time (from one present to the next) and sizes the scene target for this
// frame; false when the screen's cameras draw straight onto the screen.
bool Graphics::PrepareSceneTarget() {
    Impl& d = *impl_;
    if (d.maxScenePixels <= 0) return false;
    if (last_.frameTimeMs > 0) {
        d.averageMs = d.averageMs <= 0 ? last_.frameTimeMs : d.averageMs * 0.9 + last_.frameTimeMs * 0.1;
        ++d.framesSinceChange;
        // Down quickly (a slow frame shows), up slowly and only when clearly fast enough.
        const float before = d.scale;
        // The pixels (and the time to fill them) go with the square of the scale: far too slow
        // frames take a larger step at once, up to a 30 % smaller side.
        if (d.framesSinceChange >= 30 && d.averageMs > d.targetFrameMs)
            d.scale = std::max(kMinSceneScale,
                               d.scale * std::clamp(static_cast<float>(std::sqrt(d.targetFrameMs / d.averageMs)),
                                                    0.7f, 0.85f));
        else if (d.framesSinceChange >= 120 && d.averageMs < d.targetFrameMs * 0.9)
            d.scale = std::min(1.0f, d.scale / 0.92f);
        if (d.scale != before) {
            d.framesSinceChange = 0;
            const float s = resolutionScale();
            Log::Info("3D resolution {}x{} ({:.0f}% of the {}x{} screen; frames took {:.1f} ms)",
                      static_cast<int>(static_cast<float>(Screen::width()) * s + 0.5f),
                      static_cast<int>(static_cast<float>(Screen::height()) * s + 0.5f), s * 100.0f,
                      Screen::width(), Screen::height(), d.averageMs);
        }
    }
    const float s = resolutionScale();
    if (s >= 0.999f) return false;
    const int w = std::max(1, static_cast<int>(static_cast<float>(Screen::width()) * s + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(Screen::height()) * s + 0.5f));
    if (!d.sceneFbo || d.sceneW != w || d.sceneH != h) {
        if (!d.sceneFbo) glGenFramebuffers(1, &d.sceneFbo);
        if (!d.sceneColor) glGenRenderbuffers(1, &d.sceneColor);
        if (!d.sceneDepth) glGenRenderbuffers(1, &d.sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, d.sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, d.sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.sceneDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Warning("dynamic resolution off: a {}x{} scene target is not usable on this GPU", w, h);
            d.maxScenePixels = 0;
            return false;
        }
        d.sceneW = w;
        d.sceneH = h;
    }
    return true;
}

void Graphics::SetKeepPresentedFrame(bool keep) {
    Impl& d = *impl_;
    d.keepPresented = keep;
    if (keep) return;
    // Nothing reads the copy any more: give its memory back.
    if (d.copyFbo) glDeleteFramebuffers(1, &d.copyFbo);
    if (d.copyColor) glDeleteRenderbuffers(1, &d.copyColor);
    d.copyFbo = d.copyColor = 0;
    d.copyW = d.copyH = 0;
}

bool Graphics::keepPresentedFrame() const {
    return impl_->keepPresented;
}

void Graphics::FinishFrame(int screenWidth, int screenHeight) {
    Impl& d = *impl_;
    d.presented = true;
#ifdef __EMSCRIPTEN__
    // In a page the drawing buffer keeps the picture until the frame hands the page back to the
    // browser, after the end of the frame (and never after the last one): reads go to it, and a
    // software GPU is spared a copy of the whole screen each frame.
    (void)screenWidth;
    (void)screenHeight;
#else
    if (d.keepPresented) KeepCopy(screenWidth, screenHeight);
#endif
    const double now = NowMs();
    current_.frameTimeMs = lastPresent_ < 0 ? Time::unscaledDeltaTime() * 1000.0 : now - lastPresent_;
    lastPresent_ = now;
    last_ = current_;
    current_ = {};
}

// A copy of the finished picture: screen reads after the swap return it.
void Graphics::KeepCopy(int screenWidth, int screenHeight) {
    Impl& d = *impl_;
    if (!d.copyFbo || d.copyW != screenWidth || d.copyH != screenHeight) {
        if (!d.copyFbo) glGenFramebuffers(1, &d.copyFbo);
        if (!d.copyColor) glGenRenderbuffers(1, &d.copyColor);
        glBindRenderbuffer(GL_RENDERBUFFER, d.copyColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenWidth, screenHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, d.copyFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.copyColor);
        d.copyW = screenWidth;
        d.copyH = screenHeight;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.copyFbo);
    glBlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
