#pragma once
// UiManager: opens, hides and finds the game's screens by tag.
//
// Each screen is made once, on its first OpenUi, from the template at its UiConfig path, as a child
// of the canvas at its canvas path; after that it is only activated and deactivated. A canvas that
// exists in the scene is used as it is; a missing one is made once from the canvas template
// "Prefabs/Canvas/" + the first name of its path, whose root carries that name and holds the rest of
// the path.
//
// There is one manager per engine (the whole run, in the game): it is made on first use and
// forgotten by Dispose. Screens and canvases are held weakly, so a screen destroyed from outside
// is made afresh by the next OpenUi.
#include <functional>
#include <map>
#include <queue>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/UiTag.h"

namespace Tarvel2::Ui {

class UiManager {
public:
    // The manager of the current engine; made on first use, which also loads UiConfig.
    static UiManager* Instance();

    UiManager() = default;
    virtual ~UiManager() = default;
    UiManager(const UiManager&) = delete;
    UiManager& operator=(const UiManager&) = delete;

    // The resource folder of canvas templates.
    static std::string CanvasPathBase() { return "Prefabs/Canvas/"; }

    // The template at resource path `path`, or none (logged) when there is none.
    virtual platform::GameObject* LoadTemplate(const std::string& path);
    // Makes the screen for `uiName` under its canvas, named like its template. None when the tag has
    // no entry or its template is missing (both logged).
    virtual platform::GameObject* InstanceUiObject(UiTag uiName);

    // The canvas at hierarchy path `path`, made from its canvas template when the scene has none.
    // None (logged) when neither the scene nor the templates have it.
    platform::Transform* GetCanvas(const std::string& path);

    // Makes the screen on first use, else activates it when it is hidden. Returns the screen (none
    // when it cannot be made). The drawing order is left alone.
    platform::GameObject* OpenUi(UiTag tag);
    // Hides the screen and returns it; none when it was never made.
    platform::GameObject* CloseUi(UiTag uiName);
    // The screen made for the tag (shown or hidden), or none; never makes one.
    platform::GameObject* GetUi(UiTag uiName) const;
    // Destroys the screen at the end of the frame and forgets it.
    void DeleteUi(UiTag uiName);

    void Enqueue(std::function<void()> action);
    // Calls the oldest queued callback; an empty queue does nothing.
    void Dequeue();

    // Destroys every screen at the end of the frame, then forgets the manager.
    void Dispose();

private:
    std::map<std::string, platform::Ref<platform::GameObject>> _canvas;
    std::map<UiTag, platform::Ref<platform::GameObject>> _dic;
    std::queue<std::function<void()>> _queue;
};

}  // namespace Tarvel2::Ui
