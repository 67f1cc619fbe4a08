#pragma once
// Mesh: triangle geometry held on the CPU (positions, normals, texture coordinates, optional vertex
// colours, indices), so
// game code can read its vertices back in every run, headless or not. The renderer uploads it to
// the GPU when it is first drawn and again after it changed (version()).
//
// Triangles wind so that the cross product (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);  // an independent copy with its own identity
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
    // The built-in shapes, one shared instance each: a cube of side 1, a sphere of diameter 1, a
    // cylinder and a capsule 2 high and 1 across (along y), a 10x10 plane on x-z facing +y, and a
    // 1x1 quad on x-y facing -z (towards a camera looking along +z). All centred on the origin.
    static const std::shared_ptr<Mesh>& Builtin(PrimitiveType type);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t id() const { return id_; }
    // Counts every change of the geometry.
    std::uint64_t version() const { return version_; }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    // Colours multiplied into the material's colour per vertex; empty: white. A list shorter than
    // the vertex list is padded with white when drawn.
    const std::vector<Vec4>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    const Bounds& bounds() const { return bounds_; }

    // Setting the vertices recalculates the bounds; normals and uv shorter than the vertex list
    // are padded (normals (0,1,0), uv (0,0)) when drawn. Triangle indices past the vertex list are
    // dropped with a log line.
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Vec4> colors);
    void SetTriangles(std::vector<std::uint32_t> indices);
    void RecalculateNormals();
    void RecalculateBounds();
    void Clear();

    // Coarser versions of this mesh, finest first, for draws that cover few pixels on screen: the
    // first is drawn below kLodPixels[0] pixels across, the second below kLodPixels[1], and so on; a
    // mesh with fewer versions draws its coarsest at the smaller sizes too. The built-in round
    // shapes have them, tessellated so that each looks like the full mesh at the sizes it is used.
    // Copies do not keep them.
    static constexpr float kLodPixels[4] = {96.0f, 32.0f, 20.0f, 12.0f};
    const std::vector<std::shared_ptr<Mesh>>& lods() const { return lods_; }
    void SetLods(std::vector<std::shared_ptr<Mesh>> lods) { lods_ = std::move(lods); }
    // The versions this mesh casts shadows with, finest first, by the caster's size on screen like
    // lods(): the first at kShadowLodPixels[0] pixels and more, the second below that, and so on.
    // The shadow's outline is softened by the shadow map's filter, so it takes coarser versions
    // than the mesh's own drawing. Without any, shadows are cast with the coarsest of lods().
    static constexpr float kShadowLodPixels[2] = {32.0f, 20.0f};
    const std::vector<std::shared_ptr<Mesh>>& shadowLods() const { return shadowLods_; }
    void SetShadowLods(std::vector<std::shared_ptr<Mesh>> lods) { shadowLods_ = std::move(lods); }

    // The level a draw `pixels` across on screen uses, of a mesh with `levels` coarser versions:
    // 0 for the mesh itself, i for lods()[i - 1].
    static int LodLevel(float pixels, int levels);
    // The index into shadowLods() (of `levels` entries) a caster `pixels` across on screen uses.
    static int ShadowLodLevel(float pixels, int levels);

private:
    void Touch() { ++version_; }
    std::string name_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Vec4> colors_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::vector<std::shared_ptr<Mesh>> lods_;
    std::vector<std::shared_ptr<Mesh>> shadowLods_;
};

// A new mesh of the shape (not the shared built-in instance), for code that wants to edit it.
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);

}  // namespace platform
