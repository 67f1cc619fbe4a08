/*
 * Generates the built-in shapes, stores a mesh's geometry with its bounding box, and chooses which
 * coarser version a draw or shadow uses. The shape functions add points to a Builder, which
 * orients the triangles by their vertex normals and moves the finished lists into a new Mesh.
 * Vertices have to be set before triangles, because indices are checked against the vertex list at
 * that moment. The geometry setters raise the version, which is how a change shows from outside.
 * Builtin keeps one shared mesh per shape and attaches the coarser versions to the round ones.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/engine/Log.h"

namespace platform {
namespace {

// Atomic, so meshes made on different threads still get different ids.
std::atomic<std::uint64_t> g_nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Collects a shape as parallel lists: index i names the same vertex in v, n and uv. Add is what
// grows them, one entry each, so their lengths stay equal. Build moves the lists out, so a Builder
// serves for one mesh.
struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;

    std::uint32_t Add(Vec3 p, Vec3 normal, Vec2 tc) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tc);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Adds a triangle, turning it if needed so that its winding agrees with the vertex normals
    // (outward by the cross product). Degenerate triangles at poles are skipped.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The length of the cross product is twice the triangle's area, so this test on its square
        // drops areas below about 0.0000005. At the top of a sphere the first triangle of a quad
        // has two corners on the pole and is dropped here; the second one is kept.
        const Vec3 cr = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(cr, cr) < 1e-12f) return;
        // The summed normals stand for the outward side, and swapping two corners reverses the
        // cross product. The shape functions can therefore list corners in either direction, as
        // long as the normals are right.
        if (glm::dot(cr, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Splits the quad along the diagonal from a to c, so the corners must follow its outline in
    // order, not crosswise.
    void QuadIdx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Build(std::string name) {
        auto m = Mesh::Create(std::move(name));
        // Vertices go in first: SetTriangles drops indices past the vertex list, so with an empty
        // list it would drop them all.
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

// Each face gets four vertices of its own, 24 in all, because a corner needs a different normal on
// each of the three faces that meet there.
std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    const std::array<Vec3, 6> normals{Vec3(0, 0, -1), Vec3(0, 0, 1), Vec3(-1, 0, 0),
                                      Vec3(1, 0, 0),  Vec3(0, 1, 0), Vec3(0, -1, 0)};
    for (const Vec3& n : normals) {
        // The top and bottom faces need another up vector: (0, 1, 0) is parallel to their normal,
        // the cross product below would be zero and the face would collapse to a line.
        const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = glm::cross(up, n);  // left-handed: right of the face as seen from outside
        std::uint32_t i[4];
        const Vec2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 c = corner[k];
            i[k] = b.Add(n * 0.5f + right * (c.x - 0.5f) + up * (c.y - 0.5f), n, c);
        }
        b.QuadIdx(i[0], i[1], i[2], i[3]);
    }
    return b.Build("Cube");
}

// A sphere of the given radius whose upper half is raised and lower half lowered by `stretch`
// (0 for a sphere, the half-length of the straight part for a capsule).
std::shared_ptr<Mesh> MakeRound(std::string name, float radius, float stretch, int slices, int stacks) {
    Builder b;
    // Vertex indices ring by ring from the top down, slices + 1 in each ring.
    std::vector<std::uint32_t> ring;
    for (int s = 0; s <= stacks; ++s) {
        const float phi = kPi * static_cast<float>(s) / static_cast<float>(stacks);  // 0 at the top
        const float y = std::cos(phi), r = std::sin(phi);
        // The capsule doubles its equator ring: one copy for each hemisphere.
        const int copies = (stretch > 0 && s * 2 == stacks) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            // Of the two equator rings the first belongs to the upper half and the second to the
            // lower, and the quads between them form the straight wall. With radius 0.5 and
            // stretch 0.5 they lie at y 0.5 and -0.5, where v is 0.75 and 0.25.
            const float lift =
                stretch > 0 ? ((s * 2 < stacks || (s * 2 == stacks && copy == 0)) ? stretch : -stretch) : 0;
            // The last vertex of a ring repeats the position of the first, so that u can end at 0
            // where it began at 1. With a shared vertex the last slice would squeeze the whole
            // texture in backwards.
            for (int k = 0; k <= slices; ++k) {
                const float theta = 2 * kPi * static_cast<float>(k) / static_cast<float>(slices);
                const Vec3 n(r * std::cos(theta), y, r * std::sin(theta));
                const float v = (n.y * radius + lift) / (2 * (radius + stretch)) + 0.5f;
                ring.push_back(b.Add(n * radius + Vec3(0, lift, 0), n,
                                     Vec2(1.0f - static_cast<float>(k) / static_cast<float>(slices), v)));
            }
        }
    }
    // Counted from the list and not from stacks, since a capsule has one ring more: 16 stacks give
    // 18 rows.
    const int rows = static_cast<int>(ring.size()) / (slices + 1);
    for (int s = 0; s + 1 < rows; ++s)
        for (int k = 0; k < slices; ++k) {
            const auto a = ring[s * (slices + 1) + k], c = ring[s * (slices + 1) + k + 1];
            const auto d = ring[(s + 1) * (slices + 1) + k], e = ring[(s + 1) * (slices + 1) + k + 1];
            b.QuadIdx(a, c, e, d);
        }
    return b.Build(std::move(name));
}

// The wall and the caps share no vertices, because at the rim the wall's normal points sideways
// and the cap's along y. The wall has radius 0.5 and runs from y -1 to 1.
std::shared_ptr<Mesh> MakeCylinder(int slices) {
    Builder b;
    for (int k = 0; k < slices; ++k) {
        const float t0 = 2 * kPi * static_cast<float>(k) / static_cast<float>(slices);
        const float t1 = 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(slices);
        const Vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
        const float u0 = static_cast<float>(k) / static_cast<float>(slices);
        const float u1 = static_cast<float>(k + 1) / static_cast<float>(slices);
        const auto a = b.Add(n0 * 0.5f + Vec3(0, -1, 0), n0, {u0, 0});
        const auto c = b.Add(n1 * 0.5f + Vec3(0, -1, 0), n1, {u1, 0});
        const auto d = b.Add(n1 * 0.5f + Vec3(0, 1, 0), n1, {u1, 1});
        const auto e = b.Add(n0 * 0.5f + Vec3(0, 1, 0), n0, {u0, 1});
        b.QuadIdx(a, c, d, e);
    }
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n(0, side, 0);
        const auto centre = b.Add(Vec3(0, side, 0), n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int k = 0; k <= slices; ++k) {
            const float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(slices);
            const Vec2 c(std::cos(t), std::sin(t));
            rim.push_back(b.Add(Vec3(c.x * 0.5f, side, c.y * 0.5f), n, c * 0.5f + 0.5f));
        }
        // Both caps list their rim in the same direction; Tri turns the triangles of the cap that
        // would otherwise face inwards.
        for (int k = 0; k < slices; ++k) b.Tri(centre, rim[k], rim[k + 1]);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
            b.Add(Vec3(fx * 10 - 5, 0, fz * 10 - 5), Vec3(0, 1, 0), Vec2(fx, fz));
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const auto i = static_cast<std::uint32_t>(z * (cells + 1) + x);
            // Vertices lie in rows of cells + 1, so adding 11 moves one row along z. The cell at x
            // 3, z 2 has i = 25 and the corners 25, 26, 37 and 36.
            b.QuadIdx(i, i + 1, i + cells + 2, i + cells + 1);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    const Vec3 n(0, 0, -1);
    const auto a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    const auto c = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    const auto d = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    const auto e = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Build("Quad");
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// The version starts again at 1 and the lists of coarser versions stay empty, so editing the copy
// cannot leave it drawn with versions of the old shape.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      id_(g_nextMeshId++),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      triangles_(other.triangles_),
      bounds_(other.bounds_) {}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name_ = std::move(name);
    return m;
}

// Builds a fresh mesh on each call, without coarser versions; Builtin adds those to its own
// instance.
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return MakeRound("Sphere", 0.5f, 0, 20, 14);
        case PrimitiveType::Capsule:
            return MakeRound("Capsule", 0.5f, 0.5f, 24, 16);
        case PrimitiveType::Cylinder:
            return MakeCylinder(24);
        case PrimitiveType::Cube:
            return MakeCube();
        case PrimitiveType::Plane:
            return MakePlane();
        case PrimitiveType::Quad:
            return MakeQuad();
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return MakeCube();
}

const std::shared_ptr<Mesh>& Mesh::Builtin(PrimitiveType type) {
    // Indexed by the enumerator's value, so its size must cover all of PrimitiveType. A slot is
    // filled on first request and then kept, which is why a reference to it can be returned.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[static_cast<std::size_t>(type)];
    if (!slot) {
        slot = CreatePrimitiveMesh(type);
        // The versions' slices and stacks are chosen so that, drawn lit at the largest size on
        // screen where each is used, fewer pixels differ from the full mesh than the shape's outline
        // has (a few outline pixels move, the shading barely changes). A capsule needs an even number
        // of stacks: its straight part sits at the equator.
        if (type == PrimitiveType::Sphere) {
            const auto medium = MakeRound("Sphere LOD2", 0.5f, 0, 10, 6);
            const auto coarsest = MakeRound("Sphere LOD4", 0.5f, 0, 6, 4);
            slot->SetLods({MakeRound("Sphere LOD1", 0.5f, 0, 14, 10), medium,
                           MakeRound("Sphere LOD3", 0.5f, 0, 8, 5), coarsest});
            slot->SetShadowLods({medium, MakeRound("Sphere Shadow1", 0.5f, 0, 8, 4), coarsest});
        }
        if (type == PrimitiveType::Capsule) {
            const auto medium = MakeRound("Capsule LOD2", 0.5f, 0.5f, 10, 6);
            const auto small = MakeRound("Capsule LOD3", 0.5f, 0.5f, 8, 4);
            slot->SetLods({MakeRound("Capsule LOD1", 0.5f, 0.5f, 14, 10), medium, small});
            slot->SetShadowLods({medium, small, MakeRound("Capsule Shadow2", 0.5f, 0.5f, 6, 4)});
        }
    }
    return slot;
}

// Counts the limits that lie above the size. At 25 pixels these are 96 and 32, giving level 2,
// which is lods()[1]; exactly 96 pixels still gives 0. A capsule has three versions, so at 8
// pixels the count of 4 is clamped to 3.
int Mesh::LodLevel(float pixels, int levels) {
    int level = 0;
    for (float limit : kLodPixels)
        if (pixels < limit) ++level;
    return std::clamp(level, 0, std::max(levels, 0));
}

// Unlike LodLevel this is a plain index, hence the clamp to levels - 1: 25 pixels gives 1 and 10
// pixels gives 2. An empty list also yields 0, so the caller has to test for that before indexing.
int Mesh::ShadowLodLevel(float pixels, int levels) {
    int level = 0;
    for (float limit : kShadowLodPixels)
        if (pixels < limit) ++level;
    return std::clamp(level, 0, std::max(levels - 1, 0));
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<Vec4> colors) {
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("mesh '{}': {} triangle indices is not a multiple of 3; the rest is dropped", name_,
                   indices.size());
        // Cuts the incomplete triangle off the end: 8 indices become 6. The loop below relies on
        // this when it reads three at a time.
        indices.resize(indices.size() - indices.size() % 3);
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        if (indices[i] < vertices_.size() && indices[i + 1] < vertices_.size() &&
            indices[i + 2] < vertices_.size())
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        else
            ++dropped;
    }
    if (dropped)
        Log::Error("mesh '{}': {} triangles refer to vertices past the {} vertices and are dropped", name_,
                   dropped, vertices_.size());
    triangles_ = std::move(kept);
    Touch();
}

// Vertices shared between triangles come out smooth, while doubled ones, as on the cube's edges,
// keep separate normals. The indices are used unchecked, so they must be within the vertex list.
void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const auto a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        const Vec3 cr = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Added without normalizing, so that a larger triangle pulls the shared normal more
        // strongly.
        n[a] += cr;
        n[b] += cr;
        n[c] += cr;
    }
    // A vertex in no triangle, or one whose triangles cancel out, has a zero sum that cannot be
    // normalized and gets the up vector instead.
    for (Vec3& x : n) x = glm::dot(x, x) > 0 ? glm::normalize(x) : Vec3(0, 1, 0);
    normals_ = std::move(n);
    Touch();
}

// An empty mesh gets a zero box at the origin. Otherwise the box spans the extreme corners: x from
// -1 to 3 gives centre 1 and extent 2.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& p : vertices_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

// Name, id and the lists of coarser versions are left as they are.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    Touch();
}

}  // namespace platform
