#pragma once
// The geometry of drawn UI: triangles with texture coordinates and colours, grouped into batches
// of one texture each. Graphics add their shapes in their own rectangle's space; the builder moves
// them to the canvas's draw space with the matrix it is given.
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class UiTexture;

struct UiVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

struct UiBatch {
    std::shared_ptr<UiTexture> texture;  // empty: plain colour
    std::size_t first = 0;               // first vertex
    std::size_t count = 0;               // vertices (three per triangle)
};

// One canvas's geometry, in draw order.
struct UiDrawList {
    Mat4 viewProjection{1.0f};  // draw space to clip space
    bool depthTest = false;     // world canvases are hidden by the scene in front of them
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    void Clear() {
        vertices.clear();
        batches.clear();
    }
};

class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}
    // Matrix from the current graphic's space to draw space.
    void SetMatrix(const Mat4& m) { matrix_ = m; }

    void AddTriangle(const std::shared_ptr<UiTexture>& texture, const UiVertex& a, const UiVertex& b,
                     const UiVertex& c);
    // Corners and texture coordinates in the order lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const std::shared_ptr<UiTexture>& texture, const Vec2 corners[4], const Vec2 uvs[4],
                 Vec4 color);
    // An axis-aligned rectangle with texture coordinates from uvMin (lower-left) to uvMax.
    void AddRect(const std::shared_ptr<UiTexture>& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                 Vec4 color);
    // Appends geometry already in draw space (the matrix is not applied), batch by batch.
    void AppendBuilt(const UiDrawList& built);

private:
    UiVertex Transformed(const UiVertex& v) const;
    UiBatch& BatchFor(const std::shared_ptr<UiTexture>& texture);

    UiDrawList& list_;
    Mat4 matrix_{1.0f};
};

}  // namespace platform
