#pragma once
// Graphics: the OpenGL 3.3 renderer. It exists only while a window with a GL context is open (the
// Window makes it); headless runs have none and Graphics::Current() is null.
//
// Each frame (a render hook at order 0) it renders every active camera with a target texture, then
// the screen cameras in order of depth. Renderers are drawn instanced: one draw call per (mesh,
// material, texture) among the opaque ones, and one per run of equal neighbours among the
// transparent ones (sorted far to near). Layers with their own GL code (the UI, at order 500) draw
// onto the screen after it and may count their draws in the stats with CountDraw. The shadow map
// is drawn again only when the light's view or a caster (its mesh or its placement) changed since
// it was last drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Texture.h"

namespace platform {

class Camera;
class Mesh;

struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int renderers = 0;       // drawn after culling
    int shadowPasses = 0;    // shadow maps drawn (the frame reuses the last one when none is)
    double frameTimeMs = 0;  // the whole frame, from one present to the next
    double renderCpuMs = 0;  // time spent in the 3D pass (submission), waits inside the driver included
    // The CPU time the rendering thread itself used in the 3D pass (0 where the platform cannot
    // tell): a software GPU's waits for its own worker threads are left out.
    double renderThreadCpuMs = 0;
};

class Graphics : public EngineService {
public:
    // Needs a current OpenGL 3.3 core context (the Window's).
    explicit Graphics(Engine& engine);
    ~Graphics() override;

    // The current engine's renderer, or null when there is no window.
    static Graphics* Current();

    // Renders all cameras of the frame (called by the render hook).
    void RenderFrame();
    // Renders one camera into its target texture or onto the screen.
    void RenderCamera(Camera& camera);

    // Reads RGBA8 pixels, rows bottom-up, from a render texture or (null) the screen. After the
    // frame was presented the screen reads return that presented frame, if it is kept (below);
    // otherwise they log a warning and return false.
    bool ReadPixels(const RenderTexture* source, RectInt rect, std::vector<std::uint8_t>& out);
    // Reads the whole screen into a texture.
    std::shared_ptr<Texture2D> CaptureScreen();

    // GL names for layers with their own drawing; textures upload when new or changed.
    unsigned TextureHandle(const std::shared_ptr<Texture2D>& texture);
    unsigned FramebufferHandle(const std::shared_ptr<RenderTexture>& target);

    void CountDraw(long long triangles) {
        ++current_.drawCalls;
        current_.triangles += triangles;
    }
    // Statistics of the last presented frame.
    const RenderStats& stats() const { return last_; }
    // Statistics of the frame being drawn so far.
    const RenderStats& currentStats() const { return current_; }

    // Dynamic resolution (on in the browser build, off elsewhere): the screen cameras draw into a
    // picture of at most `maxPixels` pixels, which is made smaller (down to half its width and
    // height) while frames take longer than `targetFrameMs` and larger again once they are well
    // within it, and then scaled onto the screen; layers drawn after the 3D pass (the UI) stay at
    // the screen's full resolution. `maxPixels` 0 turns it off.
    void SetDynamicResolution(long long maxPixels, double targetFrameMs);
    // The 3D picture's width and height as a part of the screen's (1 when it is drawn at full size).
    float resolutionScale() const;

    // Whether FinishFrame keeps a copy of the screen for reads after the swap (on by default; the
    // Window sets it from WindowOptions::keepPresentedFrame).
    void SetKeepPresentedFrame(bool keep);
    bool keepPresentedFrame() const;

    // The Window calls this just before it swaps: keeps a copy of the screen (when asked to) and
    // closes the stats.
    void FinishFrame(int screenWidth, int screenHeight);

private:
    bool PrepareSceneTarget();
    void KeepCopy(int screenWidth, int screenHeight);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    int hook_ = 0;
    RenderStats current_, last_;
    double lastPresent_ = -1;
};

}  // namespace platform
