/*
 * Builds the triangles of a sprite or plain rectangle, whole or partly filled. PopulateMesh fits
 * the rectangle to the sprite's aspect if asked, then works in fractions of that rectangle, which
 * two small helpers turn into positions and texture coordinates together, so a partial fill crops
 * the picture instead of squeezing it. AddMeshKey lists the inputs that PopulateMesh reads; a new
 * input must be added in both, or a change to it will not trigger a rebuild.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    const Canvas* c = canvas();
    // A sprite 64 pixels wide at 50 pixels per unit, on a canvas with 100, becomes 64 * 100 / 50 =
    // 128 units wide.
    const float unitsPerPixel = (c ? c->referencePixelsPerUnit : 100.0f) / sprite->pixelsPerUnit;
    rt->SetSize(sprite->rect.size() * unitsPerPixel);
}

bool Image::AddMeshKey(UiMeshKey& key) const {
    const RectTransform* rt = rectTransform();
    key.Add(rt ? rt->rect() : Rect{});
    key.Add(rt ? rt->pivot() : Vec2(0));
    key.Add(sprite.get());
    // The sprite's own values are added besides its address, so editing the same sprite in place
    // also changes the key.
    if (sprite) {
        key.Add(sprite->texture.get());
        key.Add(sprite->rect);
        key.Add(sprite->uvMin());
        key.Add(sprite->uvMax());
    }
    key.Add(type);
    key.Add(fillMethod);
    key.Add(fillOrigin);
    key.Add(fillClockwise);
    key.Add(preserveAspect);
    key.Add(fillAmount_);
    return true;
}

void Image::PopulateMesh(UiMeshBuilder& builder, const UiDrawContext& /*context*/) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;

    // The spare room is split by the pivot. A square sprite in a 200 x 100 rectangle becomes 100
    // wide, and a pivot of 0.5 moves its left edge right by 50.
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0) {
        const float aspect = sprite->rect.width / sprite->rect.height;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * rt->pivot().x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * rt->pivot().y;
            r.height = h;
        }
    }

    std::shared_ptr<UiTexture> tex = sprite ? sprite->texture : nullptr;
    const Vec2 uvA = sprite ? sprite->uvMin() : Vec2(0, 0);  // top-left of the sprite in the texture
    // uvB is the bottom-right corner, so uvAt flips the vertical: fraction y = 0 maps to uvB.y.
    const Vec2 uvB = sprite ? sprite->uvMax() : Vec2(1, 1);
    // Texture coordinates at a point given as fractions of the rectangle (0,0 lower-left).
    auto uvAt = [&](Vec2 f) { return Vec2(uvA.x + (uvB.x - uvA.x) * f.x, uvB.y + (uvA.y - uvB.y) * f.y); };
    auto posAt = [&](Vec2 f) { return Vec2(r.x + r.width * f.x, r.y + r.height * f.y); };

    // A full image of any fill method is one plain rectangle, so the code below deals only with
    // amounts under 1.
    if (type == Type::Simple || fillAmount_ >= 1.0f) {
        builder.AddRect(tex, r.min(), r.max(), uvAt({0, 0}), uvAt({1, 1}), drawColor());
        return;
    }
    if (fillAmount_ <= 0) return;

    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // f0 and f1 are the strip's lower-left and upper-right corners. An amount of 0.25 from
        // origin 1 runs from 0.75 to 1 along the axis.
        Vec2 f0(0, 0), f1(1, 1);
        if (fillOrigin == 1) {
            f0[axis] = 1 - fillAmount_;
        } else {
            f1[axis] = fillAmount_;
        }
        builder.AddRect(tex, posAt(f0), posAt(f1), uvAt(f0), uvAt(f1), drawColor());
        return;
    }

    // Radial: a fan from the centre through the rectangle's edge, from the origin side, with
    // extra points at the corners so the edge stays straight.
    const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counterclockwise, so a clockwise fill sweeps negative: 0.25 from the bottom goes
    // from -90 to -180, the left side.
    const float sweep = 360.0f * fillAmount_ * (fillClockwise ? -1.0f : 1.0f);
    auto edgePoint = [&](float degrees) {
        // Fractions of the rectangle where a ray from the centre at `degrees` leaves it.
        const float a = glm::radians(degrees);
        const Vec2 d(std::cos(a), std::sin(a));
        // The ray leaves through whichever side it reaches first, hence the smaller distance. At
        // 45 degrees both are about 0.707, giving the corner (1, 1). The huge value stands in for
        // a side that the ray runs parallel to.
        const float tx = std::fabs(d.x) > 1e-6f ? 0.5f / std::fabs(d.x) : 1e9f;
        const float ty = std::fabs(d.y) > 1e-6f ? 0.5f / std::fabs(d.y) : 1e9f;
        const float t = std::min(tx, ty);
        return Vec2(0.5f + d.x * t, 0.5f + d.y * t);
    };
    std::vector<float> angles{start};
    const float cornerAngles[4] = {45.0f, 135.0f, 225.0f,
                                   315.0f};  // in fraction space the corners are at 45° steps
    for (int turn = -1; turn <= 1; ++turn) {
        for (float c : cornerAngles) {
            const float a = c + 360.0f * turn;
            const bool inside =
                sweep < 0 ? (a < start && a > start + sweep) : (a > start && a < start + sweep);
            if (inside) angles.push_back(a);
        }
    }
    angles.push_back(start + sweep);
    // Sorted along the sweep, so that neighbouring angles bound neighbouring triangles.
    if (sweep < 0) {
        std::sort(angles.begin(), angles.end(), std::greater<float>());
    } else {
        std::sort(angles.begin(), angles.end());
    }
    const Vec2 centre(0.5f, 0.5f);
    // Each pair of neighbours makes one triangle with the centre: angles -90, -135 and -180 make
    // two.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vec2 p0 = edgePoint(angles[i]);
        const Vec2 p1 = edgePoint(angles[i + 1]);
        builder.AddTriangle(tex, {Vec3(posAt(centre), 0), uvAt(centre), drawColor()},
                            {Vec3(posAt(p0), 0), uvAt(p0), drawColor()},
                            {Vec3(posAt(p1), 0), uvAt(p1), drawColor()});
    }
}

}  // namespace platform
