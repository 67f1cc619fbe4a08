/*
 * Collects UI shapes into one flat vertex array and a list of batches, which are runs of that
 * array sharing a texture. Rectangles are split into quads and quads into triangles; each visible
 * triangle picks its batch and then has its corners moved by the current matrix. Finished lists
 * are copied in without the matrix, but go through the same batch choice.
 */
#include "platform/ui/UiMesh.h"

#include "platform/ui/UiSprite.h"

namespace platform {

UiVertex UiMeshBuilder::Transformed(const UiVertex& v) const {
    UiVertex out = v;
    out.position = Vec3(matrix_ * Vec4(v.position, 1));
    return out;
}

// Only the last batch can be extended, which keeps the draw order: textures A, B, A give three
// batches, not two.
UiBatch& UiMeshBuilder::BatchFor(const std::shared_ptr<UiTexture>& texture) {
    if (list_.batches.empty() || list_.batches.back().texture != texture) {
        UiBatch b;
        b.texture = texture;
        b.first = list_.vertices.size();
        list_.batches.push_back(std::move(b));
    }
    return list_.batches.back();
}

void UiMeshBuilder::AddTriangle(const std::shared_ptr<UiTexture>& texture, const UiVertex& a,
                                const UiVertex& b, const UiVertex& c) {
    // Wholly transparent (a panel kept only to catch touches, a faded-out image): blended, it
    // changes no pixel, and a software rasteriser would still fill it.
    if (a.color.a <= 0 && b.color.a <= 0 && c.color.a <= 0) return;
    // Must run before the pushes, because a new batch takes the current vertex count as its start.
    UiBatch& batch = BatchFor(texture);
    list_.vertices.push_back(Transformed(a));
    list_.vertices.push_back(Transformed(b));
    list_.vertices.push_back(Transformed(c));
    batch.count += 3;
}

void UiMeshBuilder::AddQuad(const std::shared_ptr<UiTexture>& texture, const Vec2 corners[4],
                            const Vec2 uvs[4], Vec4 color) {
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {Vec3(corners[i], 0), uvs[i], color};
    AddTriangle(texture, v[0], v[1], v[2]);
    AddTriangle(texture, v[0], v[2], v[3]);
}

void UiMeshBuilder::AddRect(const std::shared_ptr<UiTexture>& texture, Vec2 min, Vec2 max, Vec2 uvMin,
                            Vec2 uvMax, Vec4 color) {
    const Vec2 corners[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
    const Vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    AddQuad(texture, corners, uvs, color);
}

void UiMeshBuilder::AppendBuilt(const UiDrawList& built) {
    for (const UiBatch& b : built.batches) {
        if (b.count == 0) continue;
        // The start offset is chosen anew for this list; b.first only locates the source vertices.
        // `built` must not be the list being filled, since a vector cannot insert a range of
        // itself.
        UiBatch& batch = BatchFor(b.texture);
        const auto from = built.vertices.begin() + static_cast<std::ptrdiff_t>(b.first);
        list_.vertices.insert(list_.vertices.end(), from, from + static_cast<std::ptrdiff_t>(b.count));
        batch.count += b.count;
    }
}

}  // namespace platform
