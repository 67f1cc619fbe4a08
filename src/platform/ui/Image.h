#pragma once
// Image: a sprite (or a plain colour when it has none) drawn over the element's rectangle, tinted
// by the colour. A filled image shows only part of itself: a horizontal or vertical strip from
// one edge, or a radial sweep around its centre, by the fill amount 0..1.
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiSprite.h"

namespace platform {

class Image final : public ComponentT<Image, Graphic> {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    Image() = default;
    explicit Image(std::shared_ptr<UiSprite> s) : sprite(std::move(s)) {}

    std::shared_ptr<UiSprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

    void SetSprite(std::shared_ptr<UiSprite> s) { sprite = std::move(s); }
    // Sizes the rectangle to the sprite's own size (pixels scaled by its pixels per unit).
    void SetNativeSize();

    void PopulateMesh(UiMeshBuilder& builder, const UiDrawContext& context) override;

protected:
    bool AddMeshKey(UiMeshKey& key) const override;

private:
    float fillAmount_ = 1;
};

}  // namespace platform
