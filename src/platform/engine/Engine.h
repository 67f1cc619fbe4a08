#pragma once
// Engine: owns the scene, runs the frame loop and the routines, and holds the engine services.
//
// Writing components: read the house rules at the top of Component.h (ComponentT, what a clone
// copies and OnCloned, Ref<T>, owned callbacks, templates, no allocations per frame). Templates:
// Templates.h (Instantiate<T>(path), FindChild<T>(path), Template<T>); they are registered by the
// content registry, RegisterContent(engine) in src/content/ContentRegistry.h.
//
// One frame, in order:
//   input hooks; Start of new components; fixed steps for the scaled time that passed (each:
//   FixedUpdate, then physics hooks); Start of components made meanwhile; Update, then update
//   hooks; routines; tween hooks; LateUpdate, then late hooks; render hooks; end of frame
//   (routines waiting for it, end-of-frame hooks, deferred destroys).
// Windowed runs use real time capped by the target frame rate; headless runs use a virtual clock
// that advances a fixed frame time per frame, as fast as the CPU allows.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace platform {

// One entry of a per-type list: the component and the same object seen as the queried type.
struct TypeMember {
    std::uint64_t serial;
    Component* component;
    void* typed;
};

struct EngineOptions {
    bool headless = true;
    double frameTime = 1.0 / 60.0;  // virtual frame time of a headless run
    std::string dataDir = ".";      // the persistent data folder
};

enum class Phase { Input, Physics, Update, Tweens, LateUpdate, Render, EndOfFrame };

// Something the engine owns for its lifetime (physics world, renderer, audio, ...). Services are
// destroyed after the scene, in the reverse order of their creation.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the last one made that still exists).
    static Engine& Current();
    static bool Exists();

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    const std::string& dataDir() const { return options_.dataDir; }
    void SetFrameTime(double seconds) { options_.frameTime = seconds; }

    // The loop.
    void RunFrame();
    // Frames until RequestQuit() or `maxFrames` (when > 0) frames ran. Returns the frames run.
    long long Run(long long maxFrames = 0);
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) RunFrame();
    }
    void RequestQuit() { quit_ = true; }
    // Drawing on request: the frame's render phase runs only in frames after RequestDraw (a
    // screenshot asked for), the others play exactly as drawn ones do. Makes screenshot runs of
    // long play cheap; a window shown to a person never uses it.
    void SetDrawOnRequest(bool on) { drawOnRequest_ = on; }
    void RequestDraw() { drawRequested_ = true; }
    bool quitRequested() const { return quit_; }
    // Only for real-time runs: a clock that returns seconds since some start.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // Hooks for the layers that live beside the scene (physics, tweens, rendering, ...).
    int AddHook(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);

    // Application events, from the window layer (and from a full-screen ad): components hear them
    // through their hooks, other listeners through these lists.
    void SendApplicationPause(bool paused);
    // True from SendApplicationPause(true) to SendApplicationPause(false). While it holds, the game
    // is held as a phone holds a paused app: scaled time stands still (deltaTime is 0, time and
    // fixedTime do not advance), so no fixed steps and no physics run, and routines and timers on
    // game time wait. Unscaled time, Update, the hooks (input, user interface, an ad's overlay)
    // and real-time waits keep running.
    bool applicationPaused() const { return applicationPaused_; }
    void SendApplicationFocus(bool focused);
    CallbackList<bool> onApplicationPause;
    CallbackList<bool> onApplicationFocus;

    // Scene.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    // Destroys every root object that is not persistent (a scene load).
    void ClearScene();
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::shared_ptr<Component>>& SceneComponents() const { return components_; }
    // Scene objects in creation order, destroyed ones (until the end of their frame) included.
    const std::vector<std::shared_ptr<GameObject>>& SceneObjects() const { return objects_; }
    std::size_t ObjectCount() const { return objects_.size(); }
    // Components waiting for their Start (only active, enabled ones wait).
    std::size_t PendingStartCount() const { return pendingStart_.size(); }

    // The components of type T (or deriving from it) on active scene objects, in creation order.
    // The engine keeps one list per type that was ever asked for, updated as components join and
    // leave the scene and as objects are activated or deactivated: a lookup costs nothing beyond
    // the members it returns, and inactive (pooled) objects cost nothing per frame. The list is
    // only valid until the scene next changes.
    template <class T>
    const std::vector<TypeMember>& ComponentsOfType() {
        const int id = detail::QueryTypeId<T>();
        if (id < static_cast<int>(typeLists_.size()) && typeLists_[id]) return typeLists_[id]->members;
        return AddTypeList(id, [](Component* c) -> void* { return detail::CastTo<T>(c); });
    }

    // Routines.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Component* owner);

    // Templates by resource path (see Resources).
    void RegisterTemplate(const std::string& path, GameObject* root);
    void RegisterTemplateFactory(const std::string& path, std::function<GameObject*()> factory);
    GameObject* FindTemplate(const std::string& path);
    // Every registered template path (built or still a factory), sorted.
    std::vector<std::string> TemplatePaths() const;
    // A new root object outside the scene, to build a template from.
    GameObject* CreateTemplateRoot(std::string name);

    template <class T, class... A>
    T& Service(A&&... args) {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        services_.emplace(std::type_index(typeid(T)), s.get());
        serviceOrder_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* FindService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    friend class GameObject;
    friend class Component;

    struct Hook {
        Phase phase;
        int order;
        int id;
        std::function<void()> fn;
        bool removed = false;
    };
    using HookList = std::vector<std::shared_ptr<Hook>>;
    static constexpr int kPhaseCount = static_cast<int>(Phase::EndOfFrame) + 1;

    GameObject* NewObject(std::string name, bool inScene);
    void Register(const std::shared_ptr<Component>& c);
    // Puts a component into, or takes it out of, its type's lists as its state now asks.
    void UpdateTypeLists(Component* c);
    const std::vector<TypeMember>& AddTypeList(int id, void* (*cast)(Component*));
    void AwakeAndEnable(Component* c);
    void Disable(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunHooks(Phase phase);
    void TickRoutines(bool endOfFrame);
    template <void (Component::*Hook)()>
    void RunComponentHook(const std::vector<Component*>& list);
    void Resume(const std::shared_ptr<RoutineState>& s);
    void DestroyObjectImmediate(GameObject* go);
    void DestroyComponentImmediate(Component* c);
    void ProcessDeferredDestroys();
    void Compact();
    GameObject* CloneTree(const GameObject* original, Transform* parent, bool inScene, CloneContext& ctx,
                          std::vector<std::pair<const Component*, Component*>>& made);

    EngineOptions options_;
    Engine* previous_ = nullptr;
    bool quit_ = false;
    bool drawOnRequest_ = false;
    bool drawRequested_ = false;
    bool applicationPaused_ = false;
    std::function<double()> clock_;
    double lastClock_ = -1;

    std::vector<std::shared_ptr<GameObject>> objects_;    // scene objects in creation order
    std::vector<std::shared_ptr<GameObject>> assets_;     // template objects
    std::vector<std::shared_ptr<Component>> components_;  // scene components except transforms
    // The components whose type has the hook, in creation order.
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    // Components with a lower order than the last of a list, registered while a pass over the lists
    // runs: they are sorted in once it ends.
    bool hookPassRunning_ = false;
    std::vector<std::pair<std::vector<Component*>*, Component*>> lateOrdered_;
    std::vector<std::weak_ptr<Component>> pendingStart_, startBatch_;
    std::vector<std::weak_ptr<Object>> deferredDestroy_;
    std::vector<std::shared_ptr<Object>> graveyard_;  // destroyed, freed at the end of the frame
    bool needsCompact_ = false;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    // Per phase, sorted by order. A list is replaced on every change, so a run works on the list as
    // it was when it began; a hook removed meanwhile is skipped.
    std::shared_ptr<const HookList> hooks_[kPhaseCount];
    int nextHookId_ = 1;

    std::map<std::string, Ref<GameObject>> templates_;
    std::map<std::string, std::function<GameObject*()>> templateFactories_;

    struct TypeList {
        void* (*cast)(Component*);  // the component as the list's type, or nullptr
        std::vector<TypeMember> members;
    };
    std::vector<std::unique_ptr<TypeList>> typeLists_;  // by detail::QueryTypeId
    std::vector<int> listOrder_;                        // the ids of typeLists_ in the order they were made
    std::uint64_t nextSerial_ = 1;

    std::unordered_map<std::type_index, EngineService*> services_;
    std::vector<std::unique_ptr<EngineService>> serviceOrder_;
};

// Shorthands on the current engine, named like the engine functions they replace.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// Clones the object that `component` sits on and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
    if (!component) return nullptr;
    const GameObject* source = component->gameObject();
    std::size_t index = 0;
    const auto& list = source->components();
    for (; index < list.size(); ++index)
        if (list[index].get() == component) break;
    GameObject* copy = Instantiate(source, parent);
    if (!copy || index >= copy->components().size()) return nullptr;
    return dynamic_cast<T*>(copy->components()[index].get());
}
void Destroy(Object* object);
void DestroyImmediate(Object* object);

// The first component of type T on an active scene object, in creation order.
template <class T>
T* FindObjectOfType() {
    const auto& list = Engine::Current().ComponentsOfType<T>();
    return list.empty() ? nullptr : static_cast<T*>(list.front().typed);
}
// The same into `out` (emptied first), whose storage is kept: for code that looks every frame.
template <class T>
void FindObjectsOfType(std::vector<T*>& out) {
    out.clear();
    for (const TypeMember& m : Engine::Current().ComponentsOfType<T>())
        out.push_back(static_cast<T*>(m.typed));
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    FindObjectsOfType(out);
    return out;
}

}  // namespace platform
