/*
 * Builds the scenery's simple shapes and two small textures from formulas, so none of them is read
 * from a file. Cone, cylinder and flat sheet write their own normals, while rock, gem and star
 * list corners and faces, pass them through Outward and then through Faceted. Triangles are wound
 * so that (b - a) x (c - a) points out of the solid, and new faces must keep to that. Only the
 * cylinder and the flat sheet carry texture coordinates. The functions in SceneryMeshes build
 * their object on the first call and hand out that same one afterwards.
 */
#include "content/scenery/SceneryMeshes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

using platform::Mesh;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kPi = 3.14159265f;

// Flat-shaded: every triangle gets its own three vertices.
std::shared_ptr<Mesh> Faceted(const char* name, const std::vector<Vec3>& points,
                              const std::vector<std::uint32_t>& faces) {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    // Stepping by whole triples ignores an incomplete triangle at the end of the list. The indices
    // themselves are not checked against the points.
    for (std::size_t i = 0; i + 2 < faces.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            t.push_back(static_cast<std::uint32_t>(v.size()));
            v.push_back(points[faces[i + static_cast<std::size_t>(k)]]);
        }
    }
    auto mesh = Mesh::Create(name);
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    // Comes after both lists are set, as the normals follow from them. Since no vertex is shared,
    // each one can only take its own triangle's direction, which keeps the edges hard.
    mesh->RecalculateNormals();
    return mesh;
}

// Reorders each triangle so that its normal points away from `inside`.
void Outward(const std::vector<Vec3>& p, std::vector<std::uint32_t>& faces, Vec3 inside) {
    for (std::size_t i = 0; i + 2 < faces.size(); i += 3) {
        const Vec3 a = p[faces[i]], b = p[faces[i + 1]], c = p[faces[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        // The triangle's centre lies in its plane, so the sign tells on which side of that plane
        // `inside` lies. Swapping two corners reverses the normal. This holds only for solids
        // whose every face looks away from `inside`, so that point must be chosen within the
        // shape. A result of zero leaves the triangle as it is.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(faces[i + 1], faces[i + 2]);
    }
}

// Radius 0.5 and height 1, standing on y = 0 with the tip at y = 1. Every side triangle has its
// own three vertices because the tip needs a different normal for each side.
std::shared_ptr<Mesh> MakeCone() {
    constexpr int kSides = 12;
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<std::uint32_t> t;
    const float slope = 0.5f;  // radius over height
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
        const float am = 0.5f * (a0 + a1);
        const auto base = static_cast<std::uint32_t>(v.size());
        v.push_back({0.5f * std::sin(a0), 0, 0.5f * std::cos(a0)});
        v.push_back({0.5f * std::sin(a1), 0, 0.5f * std::cos(a1)});
        v.push_back({0, 1, 0});
        // A cone's normal rises by radius over height for each unit outward, here 0.5 / 1.
        // Neighbouring sides compute the same normal on their common edge, so the shading runs
        // smoothly around.
        n.push_back(glm::normalize(Vec3(std::sin(a0), slope, std::cos(a0))));
        n.push_back(glm::normalize(Vec3(std::sin(a1), slope, std::cos(a1))));
        // The tip belongs to no single angle, so it takes the one halfway between the side's two
        // edges.
        n.push_back(glm::normalize(Vec3(std::sin(am), slope, std::cos(am))));
        // Outward: (b - a) x (c - a) must point away from the axis.
        t.insert(t.end(), {base, base + 1, base + 2});
    }
    // The base disc, facing down.
    const auto centre = static_cast<std::uint32_t>(v.size());
    // The disc repeats the rim's positions with new vertices, since the rim's normals point
    // sideways and these must point down.
    v.push_back({0, 0, 0});
    n.push_back({0, -1, 0});
    for (int i = 0; i < kSides; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSides;
        v.push_back({0.5f * std::sin(a), 0, 0.5f * std::cos(a)});
        n.push_back({0, -1, 0});
    }
    for (int i = 0; i < kSides; ++i) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(i);
        // The modulo closes the ring: for the last side, i = 11, the next rim vertex is number 0
        // again.
        const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % kSides);
        t.insert(t.end(), {centre, b, a});
    }
    auto mesh = Mesh::Create("Cone");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

// Radius 0.5, reaching from y = -1 to y = 1, so it is 2 high and centred on its origin, unlike the
// cone, which stands on it.
std::shared_ptr<Mesh> MakeCylinder() {
    constexpr int kSides = 10;
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
        const Vec3 n0(std::sin(a0), 0, std::cos(a0)), n1(std::sin(a1), 0, std::cos(a1));
        const auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {n0 * 0.5f + Vec3(0, -1, 0), n1 * 0.5f + Vec3(0, -1, 0), n1 * 0.5f + Vec3(0, 1, 0),
                           n0 * 0.5f + Vec3(0, 1, 0)});
        n.insert(n.end(), {n0, n1, n1, n0});
        // One turn covers u from 0 to 1. The last side ends at u = 1 where the first begins at 0,
        // so those two cannot share vertices, though they meet in the same place.
        const float u0 = static_cast<float>(i) / kSides, u1 = static_cast<float>(i + 1) / kSides;
        uv.insert(uv.end(), {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}});
        // Outward: (b - a) x (c - a) points away from the axis.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Both caps use the same ring of angles; seen from outside, the lower one runs the other way
    // round, hence the two index orders below.
    for (float side : {1.0f, -1.0f}) {
        const auto centre = static_cast<std::uint32_t>(v.size());
        v.push_back({0, side, 0});
        n.push_back({0, side, 0});
        uv.push_back({0.5f, 0.5f});
        for (int i = 0; i < kSides; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kSides;
            v.push_back({0.5f * std::sin(a), side, 0.5f * std::cos(a)});
            n.push_back({0, side, 0});
            uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < kSides; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % kSides);
            if (side > 0)
                t.insert(t.end(), {centre, a, b});
            else
                t.insert(t.end(), {centre, b, a});
        }
    }
    auto mesh = Mesh::Create("Prism");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

// A 10 by 10 square in the xz plane, centred on the origin, with the texture laid across it once.
std::shared_ptr<Mesh> MakeFlat() {
    auto mesh = Mesh::Create("Flat");
    mesh->SetVertices({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Facing up: (b - a) x (c - a) points along +y.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

std::shared_ptr<Mesh> MakeRock() {
    // An icosahedron, squashed and jittered by a fixed pattern.
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> p = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                           {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    const float jitter[12] = {0.92f, 1.08f, 1.0f, 0.9f, 1.1f, 0.95f, 1.05f, 0.88f, 1.0f, 1.12f, 0.94f, 1.03f};
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Moves whole corners, before the faces are split up, so that triangles meeting at a
        // corner still meet and no gaps open. There must be one jitter value for each of the 12
        // points.
        Vec3 q = glm::normalize(p[i]) * 0.5f * jitter[i];
        // Squashing and lifting sets the rock on the ground: the lowest corner, index 2, goes from
        // about -0.425 to -0.425 * 0.7 + 0.3 = 0.002.
        q.y = q.y * 0.7f + 0.3f;
        p[i] = q;
    }
    // Twenty triangles, three indices each; the rows break in the middle of triangles. Their
    // winding need not be consistent, as Outward settles it.
    std::vector<std::uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                    4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                    6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    // The inner point is lifted by the same 0.3 as the corners.
    Outward(p, f, {0, 0.3f, 0});
    return Faceted("Rock", p, f);
}

// Two six-sided pyramids on a common ring at y = 0.15, so the upper one is 0.55 high and the lower
// one 0.85. Points 0 and 1 are the tips, and the ring starts at 2.
std::shared_ptr<Mesh> MakeGem() {
    std::vector<Vec3> p = {{0, 0.7f, 0}, {0, -0.7f, 0}};
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 6;
        p.push_back({0.5f * std::sin(a), 0.15f, 0.5f * std::cos(a)});
    }
    std::vector<std::uint32_t> f;
    for (std::uint32_t i = 0; i < 6; ++i) {
        const std::uint32_t a = 2 + i, b = 2 + (i + 1) % 6;
        f.insert(f.end(), {0, a, b, 1, b, a});
    }
    Outward(p, f, {0, 0, 0});
    return Faceted("Gem", p, f);
}

// Two shallow ten-sided pyramids back to back. Their rims coincide at z = 0 and only the centres
// stand out, at z = -0.24 and 0.24, so the star needs no side walls.
std::shared_ptr<Mesh> MakeStar() {
    std::vector<Vec3> p;
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? -0.15f : 0.15f;
        p.push_back({0, 0, z * 1.6f});  // the centre bulges a little
        for (int i = 0; i < 10; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 10;
            // Even points are the five tips, odd ones the notches between them. Point 0 has angle
            // 0, so one tip points straight up.
            const float r = i % 2 == 0 ? 0.5f : 0.22f;
            p.push_back({r * std::sin(a), r * std::cos(a), 0});
        }
    }
    std::vector<std::uint32_t> f;
    for (std::uint32_t side = 0; side < 2; ++side) {
        // Each half takes 11 points, a centre and ten on the rim, so the second half starts at
        // index 11.
        const std::uint32_t c = side * 11;
        for (std::uint32_t i = 0; i < 10; ++i) f.insert(f.end(), {c, c + 1 + i, c + 1 + (i + 1) % 10});
    }
    Outward(p, f, {0, 0, 0});
    return Faceted("Star", p, f);
}

// Mixes two grid coordinates into a repeatable number, so the ground looks the same in every run.
// Unsigned arithmetic is used because it wraps on overflow by definition.
std::uint32_t Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

}  // namespace

namespace SceneryMeshes {

// The mesh is shared by all callers, so changing it through one reference changes it for everyone.
// The static keeps it alive until the program ends; the same goes for the functions below.
const std::shared_ptr<Mesh>& Cylinder() {
    static const std::shared_ptr<Mesh> mesh = MakeCylinder();
    return mesh;
}
const std::shared_ptr<Mesh>& Flat() {
    static const std::shared_ptr<Mesh> mesh = MakeFlat();
    return mesh;
}
const std::shared_ptr<Mesh>& Cone() {
    static const std::shared_ptr<Mesh> mesh = MakeCone();
    return mesh;
}
const std::shared_ptr<Mesh>& Rock() {
    static const std::shared_ptr<Mesh> mesh = MakeRock();
    return mesh;
}
const std::shared_ptr<Mesh>& Gem() {
    static const std::shared_ptr<Mesh> mesh = MakeGem();
    return mesh;
}
const std::shared_ptr<Mesh>& Star() {
    static const std::shared_ptr<Mesh> mesh = MakeStar();
    return mesh;
}

const std::shared_ptr<platform::Texture2D>& GroundTile() {
    static const std::shared_ptr<platform::Texture2D> texture = [] {
        constexpr int kSize = 64;
        auto t = platform::Texture2D::Create(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Soft blobs from a coarse value grid, smoothly interpolated; it tiles (wraps at 8).
                const float fx = static_cast<float>(x) / 8.0f, fy = static_cast<float>(y) / 8.0f;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                auto cell = [](int cx, int cy) {
                    // At the right edge, x = 63 gives ix = 7 and asks for column 8, which becomes
                    // column 0; so the blobs run on into the next tile.
                    return static_cast<float>(Hash(cx % 8, cy % 8) % 1000) / 1000.0f;
                };
                // Smoothstep flattens the blend at both ends, so cell borders do not show as
                // creases. For x = 12, fx is 1.5, tx 0.5 and sx 0.5.
                const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
                const float a = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * sx;
                const float b = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * sx;
                const float v = a + (b - a) * sy;
                const float fine = static_cast<float>(Hash(x, y) % 100) / 100.0f;
                // Blobs add up to 0.08 and the grain for each pixel up to 0.02, so the grey stays
                // between 0.9 and just under 1.
                const float shade = 0.9f + 0.08f * v + 0.02f * fine;
                t->SetPixel(x, y, {shade, shade, shade, 1});
            }
        }
        t->Apply();
        t->SetName("GroundTile");
        return t;
    }();
    return texture;
}

const std::shared_ptr<platform::Texture2D>& Shaft() {
    static const std::shared_ptr<platform::Texture2D> texture = [] {
        constexpr int kW = 32, kH = 128;
        auto t = platform::Texture2D::Create(kW, kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kW;
                const float v = (static_cast<float>(y) + 0.5f) / kH;  // 0 at the bottom
                // Fades to almost nothing at the left and right borders and is full in the middle,
                // so the strip shows no hard sides.
                const float edge = std::pow(std::sin(kPi * u), 2.0f);
                // Three waves over the height, varying between 0.5 and 1. The inner sine shifts
                // them with u, which bends the bands instead of leaving them level.
                const float streak = 0.75f + 0.25f * std::sin(2 * kPi * (3 * v + 0.3f * std::sin(7 * u)));
                // The height factor rises from about 0.15 at the bottom to 1 at the top, and 0.38
                // caps the whole, so the shaft stays translucent everywhere. The colour is
                // constant; only alpha draws the shape.
                const float alpha = edge * streak * (0.15f + 0.85f * v) * 0.38f;
                t->SetPixel(x, y, {1.0f, 0.97f, 0.85f, alpha});
            }
        }
        t->Apply();
        t->SetName("Shaft");
        return t;
    }();
    return texture;
}

}  // namespace SceneryMeshes
