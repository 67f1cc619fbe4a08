/*
 * Makes screens from templates and keeps them for reuse. OpenUi looks in _dic and, when the tag
 * has no live screen, goes through InstanceUiObject, which takes the template path from UiConfig
 * and the parent from GetCanvas. Instance ties the manager to the current engine, so after Dispose
 * or under a new engine it must be asked for again rather than kept as a pointer. The callback
 * queue is independent of the screens.
 */
#include "ui/UiManager.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "ui/UiConfig.h"

namespace Tarvel2::Ui {

namespace {

// Holds the manager for the lifetime of one engine.
struct UiManagerHolder : platform::EngineService {
    std::unique_ptr<UiManager> manager;
};

UiManagerHolder& Holder() {
    return platform::Engine::Current().Service<UiManagerHolder>();
}

}  // namespace

UiManager* UiManager::Instance() {
    UiManagerHolder& holder = Holder();
    if (!holder.manager) {
        holder.manager = std::make_unique<UiManager>();
        UiConfig::LoadConfig();
    }
    return holder.manager.get();
}

platform::GameObject* UiManager::LoadTemplate(const std::string& path) {
    return platform::Resources::Load(path);
}

platform::Transform* UiManager::GetCanvas(const std::string& path) {
    platform::GameObject* found = platform::GameObject::Find(path);
    auto it = _canvas.find(path);
    if (it == _canvas.end()) it = _canvas.emplace(path, platform::Ref<platform::GameObject>(found)).first;
    // A live cached canvas wins even if the lookup above now finds another object; the entry is
    // filled only when it holds nothing.
    if (!it->second) {
        if (!found) {
            // Canvas templates go by the root name: "Main Camera/WorldCanvas" loads
            // "Prefabs/Canvas/Main Camera", while "Canvas" has no slash and is taken whole.
            const std::string first = path.substr(0, path.find('/'));
            if (platform::GameObject* canvasTemplate = LoadTemplate(CanvasPathBase() + first)) {
                platform::GameObject* copy = platform::Instantiate(canvasTemplate);
                // The lookup below goes by name, so the copy must carry the template's.
                if (copy) copy->SetName(canvasTemplate->name());
            }
        }
        it->second = platform::GameObject::Find(path);
        if (!it->second) {
            platform::Log::Error("ui: no canvas '{}' in the scene and none made from '{}'", path,
                                 CanvasPathBase() + path.substr(0, path.find('/')));
            return nullptr;
        }
    }
    return it->second->transform();
}

platform::GameObject* UiManager::InstanceUiObject(UiTag uiName) {
    const auto param = UiConfig::GetData(uiName);
    if (!param) return nullptr;
    platform::GameObject* screenTemplate = LoadTemplate(param->TemplatePath);
    if (!screenTemplate) {
        platform::Log::Error("ui: screen {} has no template at '{}'", static_cast<int>(uiName),
                             param->TemplatePath);
        return nullptr;
    }
    // Without its canvas the screen still exists (at the scene root), so the game runs on.
    platform::GameObject* screen = platform::Instantiate(screenTemplate, GetCanvas(param->CanvasPath));
    if (screen) screen->SetName(screenTemplate->name());
    return screen;
}

platform::GameObject* UiManager::OpenUi(UiTag tag) {
    auto it = _dic.find(tag);
    if (it == _dic.end() || !it->second) {
        platform::GameObject* screen = InstanceUiObject(tag);
        if (!screen) return nullptr;
        // Also overwrites an entry whose screen was destroyed from outside. The new screen is
        // returned as instantiated, with no activation here.
        _dic[tag] = screen;
        return screen;
    }
    platform::GameObject* screen = it->second.get();
    if (!screen->activeSelf()) screen->SetActive(true);
    return screen;
}

platform::GameObject* UiManager::CloseUi(UiTag uiName) {
    platform::GameObject* screen = GetUi(uiName);
    // The entry stays in _dic, so the next OpenUi shows the same object again instead of a fresh
    // copy.
    if (screen) screen->SetActive(false);
    return screen;
}

platform::GameObject* UiManager::GetUi(UiTag uiName) const {
    auto it = _dic.find(uiName);
    return it == _dic.end() ? nullptr : it->second.get();
}

void UiManager::DeleteUi(UiTag uiName) {
    auto it = _dic.find(uiName);
    if (it == _dic.end()) return;
    if (platform::GameObject* screen = it->second.get()) platform::Destroy(screen);
    // Destruction waits for the end of the frame; without the erase, an OpenUi in the same frame
    // could hand back the doomed screen.
    _dic.erase(it);
}

void UiManager::Enqueue(std::function<void()> action) {
    _queue.push(std::move(action));
}

void UiManager::Dequeue() {
    if (_queue.empty()) return;
    // Taken off the queue before it runs, so a callback may itself call Enqueue or Dequeue without
    // being run twice.
    std::function<void()> action = std::move(_queue.front());
    _queue.pop();
    if (action) action();
}

// Callbacks still queued are dropped without being run, and canvases made by GetCanvas are not
// destroyed here.
void UiManager::Dispose() {
    for (auto& [tag, screen] : _dic)
        if (screen) platform::Destroy(screen.get());
    _dic.clear();
    // Forgetting the manager destroys it: nothing of it may be touched after this line.
    Holder().manager.reset();
}

}  // namespace Tarvel2::Ui
