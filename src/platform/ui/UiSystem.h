#pragma once
// UiSystem: the engine service behind the UI. It knows the canvases, lays them out, finds what is
// under the pointer, runs the pointer event system in the engine's input phase (after the input
// source, order 100) and draws the canvases in the render phase (order 500: after the 3D scene at
// 0, before the window swaps at 1000). Drawing happens only in a windowed run with a GL context
// current; headless runs keep every canvas, layout and event working and draw nothing.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiMesh.h"

namespace platform {

class Canvas;
class Graphic;
class UiRenderer;

class UiSystem final : public EngineService {
public:
    UiSystem();
    ~UiSystem() override;

    // The UI system of the current engine (made on first use).
    static UiSystem& Get();

    void Register(Canvas* canvas);
    // Active root canvases in draw order (world canvases, then screen canvases; each by sorting
    // order, then by creation).
    std::vector<Canvas*> Canvases();
    void UpdateLayout();

    // Active, enabled graphics of a canvas in draw order.
    static std::vector<Graphic*> GraphicsOf(Canvas* canvas);
    // Raycast targets under a screen point (pixels, origin bottom-left), topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
    Graphic* Raycast(Vec2 screenPoint);

    // The scene camera's view-projection, for world canvases (set by the render layer). Without a
    // provider, or while it has none to give (no camera), world canvases are neither drawn nor hit.
    void SetViewProjectionProvider(std::function<std::optional<Mat4>()> provider) {
        viewProjection_ = std::move(provider);
    }
    std::optional<Mat4> ViewProjection() const;
    // Where a point of a canvas's world space shows on the screen, if it is in front of the camera.
    std::optional<Vec2> WorldToScreen(const Canvas* canvas, const Vec3& world) const;

    // The geometry of every canvas, in draw order (also works headless).
    std::vector<UiDrawList> BuildDrawLists();
    // The same into lists the system keeps (valid until the next call): a steady frame allocates
    // nothing.
    const std::vector<UiDrawList>& BuildDrawListsInPlace();
    // Allocation-free forms of Canvases() and GraphicsOf(): they fill `out`. Inactive subtrees are
    // not visited.
    void CollectCanvases(std::vector<Canvas*>& out);
    static void CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out, std::vector<Transform*>& stack);
    // Draws into the current GL context (the render hook calls this).
    void Render();

    EventSystem& eventSystem() { return events_; }

private:
    // Whether a raycast target of `canvas` covers the screen point.
    bool Hits(const Canvas* canvas, const Graphic* g, Vec2 point) const;

    std::vector<Ref<Canvas>> canvases_;
    // Scratch lists kept with their storage from frame to frame.
    std::vector<Canvas*> canvasScratch_;
    std::vector<Graphic*> graphicScratch_;
    std::vector<Transform*> stackScratch_;
    std::vector<UiDrawList> lists_;
    std::function<std::optional<Mat4>()> viewProjection_;
    EventSystem events_;
    std::unique_ptr<UiRenderer> renderer_;
    int inputHook_ = 0;
    int renderHook_ = 0;
};

}  // namespace platform
