/*
 * Works out a UI element's rectangle from its anchors, size delta and pivot, and keeps its
 * anchored position matched to its Transform. Sync does the matching by comparing the Transform
 * with what it recorded last time. Setters sync before a change, to take in an outside move under
 * the old layout, and again after it, to place the element under the new one. Rectangles are not
 * cached: rect and parentRect call each other up the parents until a canvas root or a parent
 * without a RectTransform.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* r = object->GetComponent<RectTransform>()) return r;
    return object->AddComponent<RectTransform>();
}

RectTransform::RectTransform(const RectTransform& other)
    : ComponentT<RectTransform>(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_) {
    // Brings the source in line first, so a move of its Transform not yet noticed is copied as
    // well.
    other.Sync();
    anchoredPosition_ = other.anchoredPosition_;
}

void RectTransform::OnCloned() {
    // The copy keeps the anchored position, whatever parent it now has.
    syncedVersion_ = transform()->version();
    syncedLocal_ = Vec2(transform()->localPosition().x, transform()->localPosition().y);
    Sync();
}

bool RectTransform::IsCanvasRoot() const {
    const GameObject* go = gameObject();
    if (!go) return false;
    const Canvas* c = go->GetComponent<Canvas>();
    // A canvas that is nested or not in screen space is laid out by its anchors like other
    // elements.
    return c && c->isScreenSpace() && c->isRootCanvas();
}

Rect RectTransform::parentRect() const {
    if (IsCanvasRoot()) {
        const Vec2 s = gameObject()->GetComponent<Canvas>()->size();
        // The canvas area is centred on the origin: 800 x 600 starts at (-400, -300).
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    if (!p) return {};
    const RectTransform* pr = p->gameObject()->GetComponent<RectTransform>();
    return pr ? pr->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Vec2 size;
    if (IsCanvasRoot()) {
        size = gameObject()->GetComponent<Canvas>()->size();
    } else {
        const Rect p = parentRect();
        // In a parent 400 wide, anchors 0.25 to 0.75 and a size delta of 20 give 200 + 20 = 220;
        // with pivot 0.5 the rectangle starts at -110.
        size = p.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
    // In a parent from -200 to 200, anchors 0.25 to 0.75 give -100 for pivot 0 and 0 for pivot
    // 0.5.
    return parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Sync() const {
    Transform* t = transform();
    if (!t || IsCanvasRoot()) return;
    const Vec2 ref = AnchorReference(parentRect());
    const Vec3 local = t->localPosition();
    // Only a move of the position itself counts as moving the element: a change of its scale or
    // rotation (an animation) leaves the anchored position to follow the parent's rectangle.
    const bool moved = t->version() != syncedVersion_ && (syncedVersion_ == ~0ull || local.x != syncedLocal_.x ||
                                                          local.y != syncedLocal_.y);
    // A moved Transform wins even if the parent also changed size. Otherwise the anchored position
    // wins: at 10, when the reference goes from 50 to 70, the element goes from 60 to 80.
    if (moved) {
        anchoredPosition_ = Vec2(local.x, local.y) - ref;
    } else {
        const Vec2 want = ref + anchoredPosition_;
        if (want.x != local.x || want.y != local.y) t->SetLocalPosition(Vec3(want, local.z));
    }
    // Recorded after the possible write above, so that Sync's own move is not taken for an outside
    // one.
    syncedVersion_ = t->version();
    syncedLocal_ = Vec2(t->localPosition().x, t->localPosition().y);
}

Vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Without this first call, a pending outside move would be noticed by the second one and
    // overwrite v.
    Sync();
    anchoredPosition_ = v;
    Sync();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}

// Keeps the anchored position, not the place in the parent, so the element shifts with its new
// reference point.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Sync();
}

void RectTransform::SetPivot(Vec2 v) {
    Sync();
    pivot_ = v;
    Sync();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Sync();
    sizeDelta_ = v;
    Sync();
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vec2(1) - pivot_);
}

// The opposite corner stays put. With offsets -50 and 50 and pivot 0.5, setting -30 makes the size
// delta 80 and the position 10, which leaves the upper offset at 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    SetAnchoredPosition(anchoredPosition_ + offset * (Vec2(1) - pivot_));
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    SetAnchoredPosition(anchoredPosition_ + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const Rect p = parentRect();
    Vec2 d = sizeDelta_;
    // In a parent 400 wide with anchors 0 to 1, a size of 300 needs a delta of -100.
    d[i] = size - p.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(d);
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::Stretch() {
    Sync();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Sync();
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    // Syncs this element only; its parents must already be in line for the matrix to be right.
    Sync();
    const Rect r = rect();
    const Mat4 m = transform()->localToWorldMatrix();
    const Vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vec3(m * Vec4(local[i], 0, 1));
}

}  // namespace platform
