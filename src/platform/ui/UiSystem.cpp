/*
 * Turns the registered canvases into layout, pointer hits and draw lists. Raycasts and draws both
 * begin with UpdateLayout, which refills canvasScratch_ in draw order; CollectGraphics then walks
 * the canvases one at a time. Drawing goes through the results forwards and raycasts go backwards,
 * so what is drawn last is hit first. The scratch vectors are shared between these calls, so their
 * contents last only until the next one.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"

namespace platform {
namespace {

constexpr int kEventOrder = 100;
constexpr int kRenderOrder = 500;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Inside a convex quad given in order (either winding); degenerate quads hold nothing.
bool InsideQuad(const Vec2 q[4], Vec2 p) {
    // The cross product of the diagonals is twice the signed area, and its sign gives the winding:
    // corners (0,0), (0,2), (2,2), (2,0) give -8, so the edge tests below are flipped. A point
    // exactly on an edge counts as inside.
    const float area = Cross(q[2] - q[0], q[3] - q[1]);
    if (std::fabs(area) < 1e-6f) return false;
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i)
        if (Cross(q[(i + 1) % 4] - q[i], p - q[i]) * sign < 0) return false;
    return true;
}

}  // namespace

UiSystem::UiSystem() : events_(*this) {
    Engine& e = Engine::Current();
    inputHook_ = e.AddHook(
        Phase::Input, [this] { events_.Process(); }, kEventOrder);
    renderHook_ = e.AddHook(
        Phase::Render,
        [this] {
            if (!Engine::Current().headless() && UiRenderer::ContextCurrent()) Render();
        },
        kRenderOrder);
}

// The hooks capture a raw this, so they must go before the object does. The destructor is defined
// here because unique_ptr needs UiRenderer complete, and the header only declares it.
UiSystem::~UiSystem() {
    if (Engine::Exists()) {
        Engine::Current().RemoveHook(inputHook_);
        Engine::Current().RemoveHook(renderHook_);
    }
}

UiSystem& UiSystem::Get() {
    return Engine::Current().Service<UiSystem>();
}

// Registering a canvas twice keeps one entry at its first position, which later breaks ties in the
// draw order.
void UiSystem::Register(Canvas* canvas) {
    for (const auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::CollectCanvases(std::vector<Canvas*>& out) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    out.clear();
    for (const auto& c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
    // World canvases, then screen canvases; each by sorting order, then by creation. A stable
    // insertion sort: few canvases, and no scratch memory.
    const auto before = [](const Canvas* a, const Canvas* b) {
        // The kind of canvas outranks sortingOrder: a world canvas at 50 still comes before a
        // screen canvas at 0.
        if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
        return a->sortingOrder < b->sortingOrder;
    };
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

std::vector<Canvas*> UiSystem::Canvases() {
    std::vector<Canvas*> out;
    CollectCanvases(out);
    return out;
}

void UiSystem::UpdateLayout() {
    CollectCanvases(canvasScratch_);
    for (Canvas* c : canvasScratch_) c->UpdateLayout();
}

// Depth-first walk with an explicit stack, parents before children, so children draw over their
// parent. A nested canvas is no boundary: its graphics land in the same list.
void UiSystem::CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out, std::vector<Transform*>& stack) {
    out.clear();
    if (!canvas || !canvas->gameObject()->activeInHierarchy()) return;
    stack.clear();
    stack.push_back(canvas->transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;  // a hidden screen costs nothing below this
        for (const auto& c : go->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !c->IsDestroyed() && g->enabled())
                out.push_back(g);
        // Pushed in reverse so the first child is popped first: with children A and B, all of A's
        // subtree is collected before B.
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
}

std::vector<Graphic*> UiSystem::GraphicsOf(Canvas* canvas) {
    std::vector<Graphic*> out;
    std::vector<Transform*> stack;
    CollectGraphics(canvas, out, stack);
    return out;
}

std::optional<Mat4> UiSystem::ViewProjection() const {
    if (!viewProjection_) return std::nullopt;
    return viewProjection_();
}

std::optional<Vec2> UiSystem::WorldToScreen(const Canvas* canvas, const Vec3& world) const {
    if (!canvas || canvas->isScreenSpace()) return Vec2(world.x, world.y);
    const auto vp = ViewProjection();
    if (!vp) return std::nullopt;
    const Vec4 clip = *vp * Vec4(world, 1);
    // At or behind the camera plane the divide below would blow up or mirror the point.
    if (clip.w <= 1e-6f) return std::nullopt;
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Maps -1..1 to pixels: ndc.x 0.5 on a screen 1920 wide gives 0.75 * 1920 = 1440.
    return Vec2((ndc.x * 0.5f + 0.5f) * Screen::width(), (ndc.y * 0.5f + 0.5f) * Screen::height());
}

bool UiSystem::Hits(const Canvas* canvas, const Graphic* g, Vec2 point) const {
    const RectTransform* rt = g->rectTransform();
    if (!g->raycastTarget || !rt) return false;
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    Vec2 q[4];
    for (int i = 0; i < 4; ++i) {
        const auto s = WorldToScreen(canvas, corners[i]);
        // The quad test needs all four corners, so one without a screen position rejects the whole
        // graphic.
        if (!s) return false;
        q[i] = *s;
    }
    return InsideQuad(q, point);
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 point) {
    UpdateLayout();
    std::vector<Graphic*> hits;
    for (auto ci = canvasScratch_.rbegin(); ci != canvasScratch_.rend(); ++ci) {
        CollectGraphics(*ci, graphicScratch_, stackScratch_);
        for (auto gi = graphicScratch_.rbegin(); gi != graphicScratch_.rend(); ++gi)
            if (Hits(*ci, *gi, point)) hits.push_back(*gi);
    }
    return hits;
}

// The topmost hit only, through the kept scratch lists: a press allocates nothing.
Graphic* UiSystem::Raycast(Vec2 point) {
    UpdateLayout();
    for (auto ci = canvasScratch_.rbegin(); ci != canvasScratch_.rend(); ++ci) {
        CollectGraphics(*ci, graphicScratch_, stackScratch_);
        for (auto gi = graphicScratch_.rbegin(); gi != graphicScratch_.rend(); ++gi)
            if (Hits(*ci, *gi, point)) return *gi;
    }
    return nullptr;
}

// Returns a copy, which the caller may keep after lists_ is rebuilt.
std::vector<UiDrawList> UiSystem::BuildDrawLists() {
    return BuildDrawListsInPlace();
}

const std::vector<UiDrawList>& UiSystem::BuildDrawListsInPlace() {
    UpdateLayout();
    const auto vp = ViewProjection();
    // Counts filled lists, not canvases, so a world canvas skipped for want of a camera leaves no
    // gap.
    std::size_t used = 0;
    for (Canvas* c : canvasScratch_) {
        if (!c->isScreenSpace() && !vp) continue;
        if (used == lists_.size()) lists_.emplace_back();
        // Taken after emplace_back, which may move the lists and void earlier references.
        UiDrawList& list = lists_[used++];
        list.Clear();
        if (c->isScreenSpace()) {
            // World units are pixels here, with the origin bottom-left; the wide depth range keeps
            // graphics with a z offset from being clipped.
            list.viewProjection = glm::ortho(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                             static_cast<float>(Screen::height()), -100000.0f, 100000.0f);
            list.depthTest = false;
        } else {
            list.viewProjection = *vp;
            list.depthTest = true;
        }
        UiMeshBuilder builder(list);
        UiDrawContext context;
        context.rasterScale = c->rasterScale();
        context.pixelsPerUnit = c->referencePixelsPerUnit;
        CollectGraphics(c, graphicScratch_, stackScratch_);
        for (Graphic* g : graphicScratch_)
            g->AppendMesh(builder, g->transform()->localToWorldMatrix(), context);
    }
    // Drops lists left over from an earlier, longer build, so their old geometry is not drawn
    // again.
    lists_.resize(used);
    return lists_;
}

void UiSystem::Render() {
    // Made on the first draw, so a run that never draws creates no renderer.
    if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
    renderer_->Draw(BuildDrawListsInPlace(), Screen::width(), Screen::height());
}

}  // namespace platform
