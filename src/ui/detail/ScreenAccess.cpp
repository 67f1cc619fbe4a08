/*
 * Keeps one instance per screen tag and creates it on first opening. OpenScreen looks in the
 * registry first; on a miss it loads the screen's template, finds or builds the canvas, and stores
 * the new copy. Closing only deactivates the object, so the next opening shows the same instance
 * with its state.
 */
#include "ui/detail/ScreenAccess.h"

#include <map>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace ui_detail {
namespace {

struct Entry {
    const char* templatePath;
    const char* canvasPath;
};

Entry EntryOf(ScreenTag tag) {
    switch (tag) {
        case ScreenTag::Main: return {"Prefabs/Ui/Main", "Canvas"};
        case ScreenTag::Game: return {"Prefabs/Ui/Game", "Canvas"};
        case ScreenTag::Fail: return {"Prefabs/Ui/Fail", "Canvas"};
        case ScreenTag::SuccessNormal: return {"Prefabs/Ui/SuccessNormal", "Main Camera/WorldCanvas"};
        case ScreenTag::SuccessReward: return {"Prefabs/Ui/SuccessReward", "Canvas"};
        case ScreenTag::Shop: return {"Prefabs/Ui/Shop", "Canvas"};
        case ScreenTag::Score: return {"Prefabs/Ui/Score", "Main Camera/WorldCanvas"};
        case ScreenTag::NoAdNotice: return {"Prefabs/Ui/NoADNotice", "Canvas"};
    }
    return {"", ""};
}

// The registry is a service of the current engine, not a global.
struct Screens : platform::EngineService {
    std::map<ScreenTag, platform::Ref<platform::GameObject>> made;
};
Screens& Made() {
    return platform::Engine::Current().Service<Screens>();
}

platform::Transform* CanvasAt(const std::string& path) {
    if (auto* found = platform::GameObject::Find(path)) return found->transform();
    // Only the root of the path has a template: "Main Camera/WorldCanvas" loads "Main Camera",
    // while "Canvas" has no slash and is taken whole.
    const std::string first = path.substr(0, path.find('/'));
    platform::GameObject* canvasTemplate = platform::Resources::Load("Prefabs/Canvas/" + first);
    if (!canvasTemplate) return nullptr;
    platform::GameObject* copy = platform::Instantiate(canvasTemplate);
    // The copy needs the template's own name, because the search by path below goes by names.
    copy->SetName(canvasTemplate->name());
    copy->SetActive(true);
    auto* found = platform::GameObject::Find(path);
    return found ? found->transform() : nullptr;
}

}  // namespace

platform::GameObject* OpenScreen(ScreenTag tag) {
    auto& made = Made().made;
    // Indexing adds an empty reference for a new tag; an empty one falls through to creation.
    if (platform::GameObject* screen = made[tag].get()) {
        if (!screen->activeSelf()) screen->SetActive(true);
        return screen;
    }
    const Entry e = EntryOf(tag);
    platform::GameObject* t = platform::Resources::Load(e.templatePath);
    platform::Transform* canvas = CanvasAt(e.canvasPath);
    if (!t || !canvas) {
        platform::Log::Error("screen {} cannot be made", e.templatePath);
        return nullptr;
    }
    platform::GameObject* screen = platform::Instantiate(t, canvas);
    screen->SetName(t->name());
    screen->SetActive(true);
    made[tag] = screen;
    return screen;
}

platform::GameObject* CloseScreen(ScreenTag tag) {
    platform::GameObject* screen = GetScreen(tag);
    if (screen) screen->SetActive(false);
    return screen;
}

platform::GameObject* GetScreen(ScreenTag tag) {
    auto& made = Made().made;
    // A lookup with find leaves the registry unchanged for tags that were never opened.
    auto it = made.find(tag);
    return it == made.end() ? nullptr : it->second.get();
}

void ForgetScreens() {
    Made().made.clear();
}

}  // namespace ui_detail
