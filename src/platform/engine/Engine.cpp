#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// Gives the page back to the browser until it is ready to paint the next frame: the canvas shows
// what the frame drew, and input, timers and downloads are handled meanwhile. A hidden page (a tab
// in the background) runs one more frame, in which the window hears of it and holds the game, and
// then no frames at all until it is shown again.
// clang-format off
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
    // The frames run, for the page test.
    Module.pushrunFrames = (Module.pushrunFrames || 0) + 1;
    await new Promise(function(resolve) {
        if (typeof document == 'undefined' || typeof requestAnimationFrame != 'function') {
            setTimeout(resolve, 16);
            return;
        }
        var held = document.hidden && Module.pushrunHiddenSeen;
        Module.pushrunHiddenSeen = document.hidden;
        var done = false;
        function go() {
            if (done) return;
            done = true;
            document.removeEventListener('visibilitychange', changed);
            resolve();
        }
        function changed() { if (!held || !document.hidden) go(); }
        document.addEventListener('visibilitychange', changed);
        if (held) return;
        if (document.hidden) setTimeout(go, 16);
        else requestAnimationFrame(go);
    });
});
// clang-format on
}  // namespace
#endif

namespace platform {
namespace {

// The engine that Current() returns. A new engine takes this place and puts the previous one back
// when it goes, so nested engines must be destroyed in reverse order of creation.
Engine* g_current = nullptr;

// Counts from the first call, so readings are never negative and RunFrame can take a negative
// lastClock_ to mean that no frame has been timed yet.
double SteadySeconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// Tolerance for comparing the fixed-step clock with the frame clock, so that six frames of 1/60 s
// make exactly five steps of 0.02 s despite rounding.
constexpr double kFixedEpsilon = 1e-9;

}  // namespace

int detail::NewQueryTypeId() {
    static int next = 0;
    return next++;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), previous_(g_current) {
    g_current = this;
    Time::Reset();
    clock_ = SteadySeconds;
}

Engine::~Engine() {
    // Tear the scene down with its hooks, as a scene unload does, then the services.
    for (auto& r : routines_) r->Destroy();
    routines_.clear();
    for (GameObject* root : RootObjects()) DestroyObjectImmediate(root);
    for (auto& a : std::vector<std::shared_ptr<GameObject>>(assets_))
        if (!a->IsDestroyed() && !a->transform()->parent()) DestroyObjectImmediate(a.get());
    for (auto& r : routines_) r->Destroy();
    routines_.clear();
    templates_.clear();
    templateFactories_.clear();
    graveyard_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    lateUpdaters_.clear();
    components_.clear();
    objects_.clear();
    assets_.clear();
    for (auto& slot : hooks_) slot.reset();
    typeLists_.clear();
    listOrder_.clear();
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    g_current = previous_;
}

// Dereferences without a check: an engine must exist when this is called, which Exists() can tell.
Engine& Engine::Current() {
    return *g_current;
}
bool Engine::Exists() {
    return g_current != nullptr;
}

// ---- loop ----------------------------------------------------------------------------------

void Engine::RunFrame() {
    double dt = options_.frameTime;
    if (!options_.headless) {
        const double now = clock_();
        if (Time::targetFrameRate_ > 0 && lastClock_ >= 0) {
            const double next = lastClock_ + 1.0 / Time::targetFrameRate_;
            if (now < next) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        }
        const double after = clock_();
        dt = lastClock_ < 0 ? options_.frameTime : after - lastClock_;
        lastClock_ = after;
    }

    Time::unscaledDeltaTime_ = static_cast<float>(dt);
    Time::unscaledTime_ += dt;
    // A paused application sees no game time pass (and so runs no fixed steps).
    const double capped =
        applicationPaused_ ? 0.0 : std::min(dt, static_cast<double>(Time::maximumDeltaTime_));
    const double timeBefore = Time::time_;
    Time::deltaTime_ = static_cast<float>(capped * Time::timeScale_);
    Time::time_ += capped * Time::timeScale_;
    ++Time::frameCount_;

    const bool pausedBefore = applicationPaused_;
    RunHooks(Phase::Input);
    // A pause raised by this frame's input (a minimised window, a tap that opens a full-screen ad)
    // holds the game from this frame on.
    if (applicationPaused_ && !pausedBefore) {
        Time::time_ = timeBefore;
        Time::deltaTime_ = 0;
    }
    RunStarts();

    while (Time::fixedTime_ + Time::fixedDeltaTime_ <= Time::time_ + kFixedEpsilon) {
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::inFixedStep_ = true;
        RunComponentHook<&Component::FixedUpdate>(fixedUpdaters_);
        RunHooks(Phase::Physics);
        Time::inFixedStep_ = false;
    }

    RunStarts();
    RunComponentHook<&Component::Update>(updaters_);
    RunHooks(Phase::Update);
    TickRoutines(false);
    RunHooks(Phase::Tweens);
    RunComponentHook<&Component::LateUpdate>(lateUpdaters_);
    RunHooks(Phase::LateUpdate);
    if (!drawOnRequest_ || std::exchange(drawRequested_, false)) RunHooks(Phase::Render);

    TickRoutines(true);
    RunHooks(Phase::EndOfFrame);
    ProcessDeferredDestroys();
    Compact();
}

template <void (Component::*Hook)()>
void Engine::RunComponentHook(const std::vector<Component*>& list) {
    // Components added during the pass wait for the next one; destroyed ones stay in the list
    // (kept alive by components_) until the end of the frame, flagged.
    const std::size_t n = list.size();
    // Only the outermost pass may sort in the late components: a nested one would shift a list
    // that the outer loop is still indexing.
    const bool outer = !hookPassRunning_;
    hookPassRunning_ = true;
    // Goes by index and not by iterator, because Register may append to this very list during a
    // hook and move its storage.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->started_ && c->isActiveAndEnabled()) (c->*Hook)();
    }
    if (!outer) return;
    hookPassRunning_ = false;
    for (auto& [target, c] : lateOrdered_) {
        const int order = c->ExecutionOrder();
        auto pos = std::upper_bound(target->begin(), target->end(), order,
                                    [](int o, const Component* x) { return o < x->ExecutionOrder(); });
        target->insert(pos, c);
    }
    lateOrdered_.clear();
}

long long Engine::Run(long long maxFrames) {
    long long frames = 0;
    quit_ = false;
    while (!quit_ && (maxFrames <= 0 || frames < maxFrames)) {
        RunFrame();
        ++frames;
#ifdef __EMSCRIPTEN__
        // Not after the last frame: what runs after the loop (a screenshot of that frame) still
        // finds the page's drawing buffer as the frame left it.
        if (!quit_ && (maxFrames <= 0 || frames < maxFrames)) WaitForAnimationFrame();
#endif
    }
    return frames;
}

// Builds a new list instead of changing the current one, so a RunHooks in progress keeps its own
// and a hook added to the running phase is first called the next time. Lower orders go first, and
// equal orders keep the order of adding.
int Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
    const int id = nextHookId_++;
    auto h = std::make_shared<Hook>(Hook{phase, order, id, std::move(fn)});
    auto& slot = hooks_[static_cast<int>(phase)];
    auto next = std::make_shared<HookList>(slot ? *slot : HookList{});
    auto pos = std::upper_bound(next->begin(), next->end(), order,
                                [](int o, const std::shared_ptr<Hook>& x) { return o < x->order; });
    next->insert(pos, std::move(h));
    slot = std::move(next);
    return id;
}

// Both flags the hook and replaces the list: a RunHooks that still holds the old list skips
// flagged entries, so a hook may remove itself or a later one in the middle of a phase. An unknown
// id does nothing.
void Engine::RemoveHook(int id) {
    for (auto& slot : hooks_) {
        if (!slot) continue;
        auto it = std::find_if(slot->begin(), slot->end(), [id](const auto& h) { return h->id == id; });
        if (it == slot->end()) continue;
        (*it)->removed = true;
        auto next = std::make_shared<HookList>(*slot);
        next->erase(next->begin() + (it - slot->begin()));
        slot = std::move(next);
        return;
    }
}

void Engine::RunHooks(Phase phase) {
    const std::shared_ptr<const HookList> list = hooks_[static_cast<int>(phase)];
    if (!list) return;
    for (const auto& h : *list)
        if (!h->removed) h->fn();
}

// The flag is set before any handler runs, and RunFrame reads it to hold game time. A copy of
// components_ is walked because a handler may create components. Disabled or inactive components
// are not told.
void Engine::SendApplicationPause(bool paused) {
    applicationPaused_ = paused;
    const auto comps = components_;
    for (const auto& c : comps)
        if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    onApplicationPause.Invoke(paused);
}

// Unlike a pause this changes no engine state, so losing focus alone does not stop game time.
void Engine::SendApplicationFocus(bool focused) {
    const auto comps = components_;
    for (const auto& c : comps)
        if (c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
    onApplicationFocus.Invoke(focused);
}

// ---- objects and components ------------------------------------------------------------------

GameObject* Engine::NewObject(std::string name, bool inScene) {
    std::shared_ptr<GameObject> go(new GameObject());
    go->SetName(std::move(name));
    go->inScene_ = inScene;
    go->activeInHierarchy_ = inScene;
    (inScene ? objects_ : assets_).push_back(go);
    // The transform has to come first in components_, because CloneTree takes the first component
    // it copies as the transform.
    go->Attach(std::make_shared<Transform>());
    return go.get();
}

void Engine::Register(const std::shared_ptr<Component>& c) {
    if (detail::CastTo<Transform>(c.get())) return;
    components_.push_back(c);
    c->registered_ = true;
    c->serial_ = nextSerial_++;
    UpdateTypeLists(c.get());
    const unsigned hooks = c->FrameHooks();
    const int order = c->ExecutionOrder();
    Component* raw = c.get();
    // After every component of the same or a lower order: creation order within an order.
    const auto insert = [this, raw, order](std::vector<Component*>& list) {
        if (list.empty() || list.back()->ExecutionOrder() <= order) {
            list.push_back(raw);
            return;
        }
        if (hookPassRunning_) {
            // Inserting would shift the list under the running pass: sorted in after it.
            lateOrdered_.emplace_back(&list, raw);
            return;
        }
        auto pos = std::upper_bound(list.begin(), list.end(), order,
                                    [](int o, const Component* x) { return o < x->ExecutionOrder(); });
        list.insert(pos, raw);
    };
    if (hooks & Component::kUpdate) insert(updaters_);
    if (hooks & Component::kFixedUpdate) insert(fixedUpdaters_);
    if (hooks & Component::kLateUpdate) insert(lateUpdaters_);
}

void Engine::UpdateTypeLists(Component* c) {
    const bool wanted =
        c->registered_ && !c->destroyed_ && c->gameObject_ && c->gameObject_->activeInHierarchy_;
    if (wanted == c->indexed_) return;
    c->indexed_ = wanted;
    const auto bySerial = [](const TypeMember& m, std::uint64_t s) { return m.serial < s; };
    for (int id : listOrder_) {
        TypeList& list = *typeLists_[id];
        void* typed = list.cast(c);
        if (!typed) continue;
        auto pos = std::lower_bound(list.members.begin(), list.members.end(), c->serial_, bySerial);
        if (wanted) {
            list.members.insert(pos, TypeMember{c->serial_, c, typed});
        } else if (pos != list.members.end() && pos->component == c) {
            list.members.erase(pos);
        }
    }
}

const std::vector<TypeMember>& Engine::AddTypeList(int id, void* (*cast)(Component*)) {
    if (id >= static_cast<int>(typeLists_.size())) typeLists_.resize(id + 1);
    typeLists_[id] = std::make_unique<TypeList>();
    TypeList& list = *typeLists_[id];
    list.cast = cast;
    listOrder_.push_back(id);
    // Once per type asked for: the members already in the scene (components_ is in serial order).
    for (const auto& c : components_)
        if (c->indexed_)
            if (void* typed = cast(c.get())) list.members.push_back(TypeMember{c->serial_, c.get(), typed});
    return list.members;
}

// The two flags keep a component from being queued twice or started twice. The queue refers to it
// weakly, so waiting for Start does not keep it alive.
void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(std::static_pointer_cast<Component>(c->shared_from_this()));
}

// Can be called repeatedly: the flags let Awake run once, and OnEnable once until the next
// Disable. awoken_ is set before the call, so an Awake that toggles its own enabled state does not
// re-enter Awake. A disabled component still gets its Awake here.
void Engine::AwakeAndEnable(Component* c) {
    if (c->IsDestroyed()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Tested after Awake, which may have disabled or destroyed the component or deactivated its
    // object; OnEnable is then left out.
    if (c->enabled_ && !c->enabledCalled_ && !c->IsDestroyed() && c->gameObject_->activeInHierarchy_) {
        c->enabledCalled_ = true;
        // Queued before OnEnable, so that a component that disables itself there still starts when
        // it is next enabled (the queue keeps it only while it is active and enabled).
        if (c->registered_) QueueStart(c);
        c->OnEnable();
    }
}

// Pairs each OnDisable with an earlier OnEnable and does nothing otherwise. enabled_ is left
// alone, so a component disabled through its object's deactivation keeps its own setting.
void Engine::Disable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    // Start may make new components; those wait for the next pass. The two queues keep their
    // storage, so a steady frame allocates nothing here.
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (auto& w : startBatch_) {
        auto c = w.lock();
        if (!c) continue;
        // Cleared before the checks below, so that a component passed over now can be queued again
        // later.
        c->startQueued_ = false;
        if (c->IsDestroyed() || c->started_) continue;
        // Disabled or deactivated since it was queued: queued again when it is next enabled.
        if (!c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that disables and re-enables its component does not
        // queue a second Start.
        c->started_ = true;
        c->Start();
    }
    startBatch_.clear();
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && !o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

void Engine::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (!object->pendingDestroy_) {
        // From now on the object (with its subtree) hears no hooks or events; it goes at the end of
        // the frame.
        object->pendingDestroy_ = true;
        if (auto* go = dynamic_cast<GameObject*>(object)) {
            std::vector<Transform*> stack{go->transform()};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->gameObject()->pendingDestroy_ = true;
                stack.insert(stack.end(), t->children().begin(), t->children().end());
            }
        }
    }
    // The same object may be queued more than once, or be destroyed at once before the frame ends;
    // such entries are passed over, since the weak pointer is empty or DestroyImmediate finds the
    // object already destroyed.
    deferredDestroy_.push_back(object->weak_from_this());
}

void Engine::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectImmediate(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentImmediate(c);
    }
}

void Engine::DestroyComponentImmediate(Component* c) {
    if (c->IsDestroyed()) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Warning("a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    auto keep = c->shared_from_this();
    Disable(c);
    if (c->awoken_ && !c->destroyHookRun_) {
        c->destroyHookRun_ = true;
        c->OnDestroy();
    }
    StopRoutinesOf(c);
    c->destroyed_ = true;
    UpdateTypeLists(c);
    if (GameObject* go = c->gameObject_) {
        auto& list = go->components_;
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
    }
    graveyard_.push_back(std::move(keep));
    needsCompact_ = true;
}

void Engine::DestroyObjectImmediate(GameObject* go) {
    if (go->IsDestroyed()) return;
    auto keep = go->shared_from_this();
    // The subtree, parents before children.
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{go->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(t->gameObject());
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
    std::vector<std::shared_ptr<Object>> keepAll;
    for (GameObject* o : tree) keepAll.push_back(o->shared_from_this());

    for (GameObject* o : tree)
        for (const auto& c : std::vector<std::shared_ptr<Component>>(o->components_)) Disable(c.get());
    for (GameObject* o : tree) {
        for (const auto& c : std::vector<std::shared_ptr<Component>>(o->components_)) {
            if (c->awoken_ && !c->destroyHookRun_ && !c->IsDestroyed()) {
                c->destroyHookRun_ = true;
                c->OnDestroy();
            }
        }
    }
    go->transform()->DetachFromParent();
    for (GameObject* o : tree) {
        for (const auto& c : o->components_) {
            StopRoutinesOf(c.get());
            c->destroyed_ = true;
            UpdateTypeLists(c.get());
        }
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
    }
    for (auto& k : keepAll) graveyard_.push_back(std::move(k));
    needsCompact_ = true;
}

void Engine::ProcessDeferredDestroys() {
    // Destroy hooks may queue more destroys; run until none is left.
    while (!deferredDestroy_.empty()) {
        // Swapped out first, so that destroys queued by the hooks go into a fresh list and not
        // into the one being walked; the outer loop then picks them up in the same frame.
        std::vector<std::weak_ptr<Object>> batch;
        batch.swap(deferredDestroy_);
        for (auto& w : batch)
            if (auto o = w.lock()) DestroyImmediate(o.get());
    }
}

void Engine::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(objects_, [](const auto& o) { return o->IsDestroyed(); });
    std::erase_if(assets_, [](const auto& o) { return o->IsDestroyed(); });
    const auto gone = [](const Component* c) { return c->IsDestroyed(); };
    // The raw-pointer lists are filtered before the owners below let go, because the test reads
    // the component itself.
    std::erase_if(updaters_, gone);
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(lateUpdaters_, gone);
    std::erase_if(components_, [](const auto& c) { return c->IsDestroyed(); });
    std::erase_if(pendingStart_, [](const auto& w) { return w.expired() || w.lock()->IsDestroyed(); });
    // Break the parent links among destroyed objects so that they free each other.
    for (auto& g : graveyard_)
        if (auto* go = dynamic_cast<GameObject*>(g.get())) go->components_.clear();
    graveyard_.clear();
}

// Persistence is looked at on roots only: a persistent root keeps its whole subtree, while a
// persistent child goes with its root.
void Engine::ClearScene() {
    for (GameObject* root : RootObjects())
        if (!root->isPersistent()) DestroyObjectImmediate(root);
}

// ---- cloning -------------------------------------------------------------------------------

GameObject* Engine::CloneTree(const GameObject* original, Transform* parent, bool inScene, CloneContext& ctx,
                              std::vector<std::pair<const Component*, Component*>>& made) {
    std::shared_ptr<GameObject> go(new GameObject());
    go->SetName(original->name());
    go->tag_ = original->tag_;
    go->layer_ = original->layer_;
    go->activeSelf_ = original->activeSelf_;
    // Persistence is not inherited, so a copy of a persistent object is removed by ClearScene like
    // any other unless it is marked again.
    go->persistent_ = false;
    go->inScene_ = inScene;
    go->activeInHierarchy_ = false;  // set once the whole copy exists
    (inScene ? objects_ : assets_).push_back(go);
    ctx.map[original] = go.get();

    for (const auto& c : original->components_) {
        if (c->IsDestroyed()) continue;
        std::shared_ptr<Component> copy = c->CloneComponent();
        copy->gameObject_ = go.get();
        ctx.map[c.get()] = copy.get();
        if (!go->transform_) go->transform_ = static_cast<Transform*>(copy.get());
        go->components_.push_back(copy);
        made.emplace_back(c.get(), copy.get());
    }
    // Links copies within the tree directly, without SetParent, so their local values stay as
    // copied. The top call passes null, and Instantiate links the root itself.
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    }
    for (Transform* child : original->transform_->children_)
        if (!child->gameObject()->IsDestroyed())
            CloneTree(child->gameObject(), go->transform_, inScene, ctx, made);
    return go.get();
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate: the object to clone is missing or destroyed");
        return nullptr;
    }
    // A clone belongs where its parent does: under an asset it becomes an asset too and is neither
    // registered nor woken, and with no parent it goes into the scene.
    const bool inScene = parent ? parent->gameObject()->inScene_ : true;
    CloneContext ctx;
    CloneContext* outer = CloneContext::Current();
    CloneContext::Current() = &ctx;
    std::vector<std::pair<const Component*, Component*>> made;
    // Copied with no parent, so that cloning an object under itself does not add the copy to the
    // children being walked.
    GameObject* root = CloneTree(original, nullptr, inScene, ctx, made);
    root->SetName(original->name() + "(Clone)");
    CloneContext::Current() = outer;
    // Waits for the whole tree, since a reference may point at an object copied after the one that
    // holds it. The outer context is already back, so clones made in OnCloned do not mix with this
    // one.
    for (RefBase* r : ctx.pending) r->Remap(ctx.map);

    if (parent) {
        if (worldPositionStays) {
            root->transform_->SetParent(parent, true);
        } else {
            root->transform_->parent_ = parent;
            parent->children_.push_back(root->transform_);
        }
    }
    for (auto& [src, copy] : made) copy->OnCloned();

    if (inScene) {
        // Register every copied component, then wake the tree up if it is active.
        std::vector<GameObject*> tree;
        std::vector<Transform*> stack{root->transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            tree.push_back(t->gameObject());
            stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
        }
        // Registered in tree order, parents before children; among equal execution orders this is
        // the order in which their frame hooks will run.
        for (GameObject* o : tree)
            for (const auto& c : o->components_) Register(c);
        root->RefreshActive(parent ? parent->gameObject()->activeInHierarchy_ : true);
    }
    return root;
}

// ---- routines ------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!owner || owner->IsDestroyed() || !routine) return {};
    if (!owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
        Log::Warning("routine not started: its object '{}' is inactive",
                     owner->gameObject_ ? owner->gameObject_->name() : std::string("?"));
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->owner = owner->weak_from_this();
    s->stack.push_back(routine.Release());
    // Runs the routine up to its first wait before returning, so its opening part is done when the
    // caller gets the handle. One that finishes at once never enters routines_.
    Resume(s);
    if (!s->finished) routines_.push_back(s);
    return RoutineHandle(s);
}

// The stack holds nested routines, and only the top one runs. When A awaits B the stack goes from
// A to A, B; once B is done it is destroyed and popped, and A continues within the same call, with
// no frame lost.
void Engine::Resume(const std::shared_ptr<RoutineState>& s) {
    s->running = true;
    while (!s->stack.empty() && !s->stopRequested) {
        Routine::Handle h = s->stack.back();
        h.resume();
        if (s->stopRequested) break;
        if (h.done()) {
            h.destroy();
            s->stack.pop_back();
            continue;  // the awaiting routine goes on at once
        }
        auto& p = h.promise();
        if (p.wait.kind == RoutineWait::Kind::Child && p.child) {
            s->stack.push_back(p.child);
            p.child = {};
            continue;  // a sub-routine starts at once
        }
        break;
    }
    s->running = false;
    if (s->stopRequested || s->stack.empty()) s->Destroy();
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    auto s = handle.State();
    if (!s || s->finished) return;
    // A coroutine cannot be destroyed while it is executing, so a routine that stops itself is
    // only marked here; Resume ends it as soon as control comes back.
    if (s->running) {
        s->stopRequested = true;
    } else {
        s->Destroy();
    }
}

// Leaves the stopped entries in routines_, because this may be called from a routine while
// TickRoutines is indexing the list; that function erases them after its loop.
void Engine::StopRoutinesOf(const Component* owner) {
    for (auto& s : routines_) {
        if (s->finished) continue;
        auto o = s->owner.lock();
        if (o.get() != owner) continue;
        if (s->running) {
            s->stopRequested = true;
        } else {
            s->Destroy();
        }
    }
}

void Engine::TickRoutines(bool endOfFrame) {
    // Routines started during the tick lie beyond this count and wait for a later one. Each state
    // is held by a shared pointer of its own below, since starting a routine may move the list's
    // storage.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->finished || s->stack.empty()) continue;
        auto owner = s->owner.lock();
        if (!owner || owner->IsDestroyed()) {
            s->Destroy();
            continue;
        }
        const RoutineWait& w = s->stack.back().promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::EndOfFrame:
                ready = endOfFrame;
                break;
            case RoutineWait::Kind::Frame:
                // A wait with an until of 10 is ready from frame 11 on.
                ready = !endOfFrame && static_cast<double>(Time::frameCount_) > w.until;
                break;
            case RoutineWait::Kind::Seconds:
                // Compared with game time, so this wait stretches with the time scale and stands
                // still during a pause, while the realtime wait below goes on.
                ready = !endOfFrame && Time::time_ >= w.until;
                break;
            case RoutineWait::Kind::SecondsRealtime:
                ready = !endOfFrame && Time::unscaledTime_ >= w.until;
                break;
            case RoutineWait::Kind::Until:
                ready = !endOfFrame && (!w.predicate || w.predicate());
                break;
            case RoutineWait::Kind::Child:
                ready = false;
                break;
        }
        if (ready) Resume(s);
    }
    std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

// ---- templates -----------------------------------------------------------------------------

void Engine::RegisterTemplate(const std::string& path, GameObject* root) {
    if (auto it = templates_.find(path); it != templates_.end() && it->second && it->second.get() != root)
        Log::Warning("template '{}' registered twice; the later one replaces the first", path);
    templates_[path] = root;
}

void Engine::RegisterTemplateFactory(const std::string& path, std::function<GameObject*()> factory) {
    if (templateFactories_.count(path))
        Log::Warning("template '{}' registered twice; the later one replaces the first", path);
    templateFactories_[path] = std::move(factory);
    templates_.erase(path);  // built again from the new factory on its next load
}

// Lists templates already built and those a factory can still build, without running any factory.
// A path whose template has gone is listed only if it has a factory.
std::vector<std::string> Engine::TemplatePaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, root] : templates_)
        if (root) paths.push_back(path);
    for (const auto& [path, f] : templateFactories_)
        if (!templates_.count(path) || !templates_.at(path)) paths.push_back(path);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// Returns the template itself, not a copy. A factory runs on the first lookup and its root is
// kept; if that root is later gone the factory runs again. A null result is not kept, so the next
// lookup tries once more.
GameObject* Engine::FindTemplate(const std::string& path) {
    auto it = templates_.find(path);
    if (it != templates_.end() && it->second) return it->second.get();
    auto f = templateFactories_.find(path);
    if (f == templateFactories_.end()) return nullptr;
    GameObject* root = f->second();
    if (root) templates_[path] = root;
    return root;
}

GameObject* Engine::CreateTemplateRoot(std::string name) {
    return NewObject(std::move(name), false);
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return Engine::Current().Instantiate(original, parent, worldPositionStays);
}
void Destroy(Object* object) {
    Engine::Current().Destroy(object);
}
void DestroyImmediate(Object* object) {
    Engine::Current().DestroyImmediate(object);
}

}  // namespace platform
