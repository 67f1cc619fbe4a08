#pragma once
// A small UI scene for tests: an engine, a 720x1280 screen and helpers to add UI objects.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Screen::SetSize(720, 1280);
        Input::Reset();
    }
    ~UiTest() override {
        Screen::SetSize(720, 1280);
        Input::Reset();
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas",
                           RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>(mode);
        return go;
    }

    // A UI object with a rectangle: anchored at `anchor` of its parent, size `size`, at `pos`.
    static GameObject* MakeUi(const std::string& name, GameObject* parent, Vec2 pos = {0, 0},
                              Vec2 size = {100, 100}, Vec2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchors(anchor, anchor);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    }

    // One frame with the pointer in the given state (pixels, origin bottom-left).
    void Frame(bool held, Vec2 position) {
        Input::BeginFrame(held, position);
        engine.RunFrame();
    }

    Engine engine{EngineOptions{true}};
};

}  // namespace platform::test
