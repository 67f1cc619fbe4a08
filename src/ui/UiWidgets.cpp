/*
 * Keeps interface elements in step with another object or with the screen, by polling in
 * LateUpdate rather than by events. Each component reads its source, writes the result to its own
 * object, and does nothing while the source or its own target part is missing.
 */
#include "ui/UiWidgets.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiScore.h"

using platform::Vec3;

void TextShadow::LateUpdate() {
    platform::Text* self = GetComponent<platform::Text>();
    platform::Text* from = source.get();
    if (!self || !from) return;
    if (self->text() != from->text()) self->SetText(from->text());
    self->font = from->font;
    self->fontSize = from->fontSize;
    self->resizeTextForBestFit = from->resizeTextForBestFit;
    self->resizeTextMinSize = from->resizeTextMinSize;
    self->resizeTextMaxSize = from->resizeTextMaxSize;
    self->alignment = from->alignment;
    // The source's alpha is multiplied in, so the shadow fades with it: 0.5 times 0.45 gives
    // 0.225.
    self->SetAlpha(from->alpha() * alpha);
}

void AlphaFollow::LateUpdate() {
    platform::Image* self = GetComponent<platform::Image>();
    if (self && source) self->SetAlpha(source->alpha() * factor);
}

void WorldCanvasFit::LateUpdate() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    // Labels that stand at a place in the world stay there while the canvas moves.
    labels_.clear();
    anchored_.clear();
    gameObject()->CollectInChildren<UiScore>(labels_);
    // Positions must be read before the canvas moves, since moving a parent carries its children
    // along.
    for (UiScore* label : labels_) anchored_.emplace_back(label->transform(), label->transform()->position());

    platform::Transform* camT = cam->transform();
    const float aspect = static_cast<float>(platform::Screen::width()) / platform::Screen::height();
    auto* rt = platform::RectTransform::Of(gameObject());
    rt->SetSizeDelta({unitsHigh * aspect, unitsHigh});
    // Degrees times pi / 360 is half the field of view in radians. At 60 degrees and distance 3
    // the view is 2 * 3 * 0.577 = 3.46 high, so one of 1920 canvas units becomes about 0.0018
    // world units.
    const float viewHeight = 2 * distance * std::tan(cam->fieldOfView * 3.1415927f / 360.0f);
    transform()->SetPositionAndRotation(camT->position() + camT->forward() * distance, camT->rotation());
    const float s = viewHeight / unitsHigh;
    transform()->SetLocalScale(Vec3(s, s, s));
    if (transform()->parent()) {  // local scale is relative to the camera's own scale
        const Vec3 ps = transform()->parent()->lossyScale();
        transform()->SetLocalScale(Vec3(s / ps.x, s / ps.y, s / ps.z));
    }
    for (auto& [t, at] : anchored_) t->SetPosition(at);
}

void WideScreenPlace::LateUpdate() {
    const int wide = platform::Screen::width() > platform::Screen::height() ? 1 : 0;
    // The initial -1 matches neither layout, so the first frame places the element; later only a
    // change of orientation does. A square screen counts as tall.
    if (wide == placed_) return;
    placed_ = wide;
    auto* rt = platform::RectTransform::Of(gameObject());
    const platform::Vec2 anchor = wide ? wideAnchor : tallAnchor;
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(wide ? widePosition : tallPosition);
}
