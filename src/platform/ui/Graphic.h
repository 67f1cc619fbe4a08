#pragma once
// Graphic: what UI elements that draw have in common — a colour with alpha, whether the pointer
// can hit it, and the shapes it adds to its canvas's geometry. Concrete graphics derive from
// ComponentT<Image, Graphic> and so on.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UiMesh.h"

namespace platform {

class Canvas;
class RectTransform;

// What a graphic needs to know while it adds its shapes.
struct UiDrawContext {
    float rasterScale = 1;      // glyph raster pixels per canvas unit
    float pixelsPerUnit = 100;  // canvas units per sprite unit times 100 (see Canvas)
};

class Graphic : public Component {
public:
    Vec4 color() const { return color_; }
    void SetColor(Vec4 c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    // A colour multiplied into the drawn colour by controls (pressed and disabled states), kept
    // apart from the colour so that fades and tints do not fight.
    Vec4 tint() const { return tint_; }
    void SetTint(Vec4 t) { tint_ = t; }
    Vec4 drawColor() const { return color_ * tint_; }

    // Whether the pointer hits it (an invisible graphic still catches the pointer when set).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas it draws on, or nullptr.
    Canvas* canvas() const;

    // Adds the graphic's shapes in its rectangle's space.
    virtual void PopulateMesh(UiMeshBuilder& builder, const UiDrawContext& context) = 0;

    void Awake() override;

protected:
    Vec4 color_{1, 1, 1, 1};
    Vec4 tint_{1, 1, 1, 1};
};

}  // namespace platform
