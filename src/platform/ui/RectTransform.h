#pragma once
// RectTransform: the rectangle of a UI element inside its parent's rectangle.
//
// Sits beside the object's Transform. The element's rectangle follows from its anchors (a region
// of the parent's rectangle, as fractions 0..1), its size delta (what it adds to the size of that
// region) and its pivot (the point of its own rectangle, as fractions, that sits at its position).
// The anchored position is the pivot's offset from the anchor reference point (the anchor region
// sampled at the pivot fractions). The Transform's local position and the anchored position are
// two views of one value: moving the Transform (a tween, SetPosition) moves the anchored position,
// and a parent that changes size moves the Transform so that the anchored position stays.
//
// Units are those of the canvas (reference pixels for a screen canvas).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class GameObject;

class RectTransform final : public ComponentT<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;
    RectTransform(const RectTransform& other);
    void OnCloned() override;

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* object);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle in the element's own space (the pivot at the origin).
    Rect rect() const;
    // The parent's rectangle in the parent's space (the canvas area for a canvas root).
    Rect parentRect() const;
    // Sets the size along an axis, whatever the anchors: the size delta takes up the difference.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vec2 size);
    // Fills the parent: anchors at its corners, no offsets.
    void Stretch();

    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec3 corners[4]) const;

    // Brings the Transform and the anchored position in line (see the class comment). The UI
    // layer calls it before drawing and hit testing; getters call it too.
    void Sync() const;

private:
    Vec2 AnchorReference(const Rect& parent) const;
    bool IsCanvasRoot() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    mutable unsigned long long syncedVersion_ = ~0ull;
    mutable Vec2 syncedLocal_{0, 0};  // the Transform's local position when last brought in line
};

}  // namespace platform
