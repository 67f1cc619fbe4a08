/*
 * Works out how many screen pixels one canvas unit covers and lays out the tree below a canvas
 * with it. scaleFactor feeds size, rasterScale and UpdateLayout, so for a screen-space canvas they
 * follow the same screen size and scaling mode. Awake registers the canvas with the UI system and
 * lays it out, and enabling it lays it out again.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The walk doesn't stop at a hit: later hits are higher up, so the topmost canvas wins.
    for (const Transform* p = transform() ? transform()->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isScreenSpace()) return 1;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (scaleMode == ScaleMode::Fit) return FitScale(w, h, referenceResolution);
    const float rw = referenceResolution.x > 0 ? referenceResolution.x : w;
    const float rh = referenceResolution.y > 0 ? referenceResolution.y : h;
    // Blending logarithms gives a weighted geometric mean: with a reference of 1080x1920, a
    // 1080x3840 screen and a match of 0.5, the logs are 0 and 1 and the scale is 2^0.5, about
    // 1.41.
    const float logW = std::log2(w / rw), logH = std::log2(h / rh);
    const float m = std::fmin(std::fmax(matchWidthOrHeight, 0.0f), 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::FitScale(float width, float height, Vec2 reference) {
    // Sorting the sides first makes the order of the reference's components irrelevant. A
    // 2400x1080 screen with the reference 1080x1920 compares 2400/1920 = 1.25 with 1080/1080 = 1
    // and takes 1.
    float rw = std::fmin(reference.x, reference.y), rh = std::fmax(reference.x, reference.y);
    if (width > height) std::swap(rw, rh);
    if (rw <= 0 || rh <= 0 || width <= 0 || height <= 0) return 1;
    return std::fmin(width / rw, height / rh);
}

float Canvas::rasterScale() const {
    return isScreenSpace() ? scaleFactor() : dynamicPixelsPerUnit;
}

Vec2 Canvas::size() const {
    if (isScreenSpace()) return Vec2(Screen::width(), Screen::height()) / scaleFactor();
    const RectTransform* rt = rectTransform();
    return rt ? rt->sizeDelta() : Vec2(0);
}

RectTransform* Canvas::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

void Canvas::UpdateLayout() {
    Transform* t = transform();
    if (!t) return;
    if (isScreenSpace() && isRootCanvas()) {
        const float s = scaleFactor();
        const Vec3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0);
        if (t->position() != centre) t->SetPosition(centre);
        if (t->rotation() != Quat(1, 0, 0, 0)) t->SetRotation(Quat(1, 0, 0, 0));
        if (t->localScale() != Vec3(s, s, 1)) t->SetLocalScale(Vec3(s, s, 1));
    }
    // Parents first, so children place themselves in up-to-date rectangles. Inactive subtrees (hidden
    // screens) are skipped: they are laid out when shown, at the next layout pass.
    static thread_local std::vector<Transform*> stack;
    // The stack is shared by all calls on one thread, so nothing run by Sync may enter
    // UpdateLayout again: that would clear the entries still waiting.
    stack.clear();
    stack.push_back(t);
    while (!stack.empty()) {
        Transform* x = stack.back();
        stack.pop_back();
        if (x != t && !x->gameObject()->activeSelf()) continue;
        if (const RectTransform* rt = x->gameObject()->GetComponent<RectTransform>()) rt->Sync();
        // Pushed in reverse, so the first sibling is popped first.
        stack.insert(stack.end(), x->children().rbegin(), x->children().rend());
    }
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    UiSystem::Get().Register(this);
    UpdateLayout();
}

void Canvas::OnEnable() {
    UpdateLayout();
}

}  // namespace platform
