// Headless: built-in meshes, meshes made in code, textures and PNG, camera projection.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

// The full mesh and its coarser versions go through the same checks of array lengths, size, centre
// and the way the triangles face.
TEST(MeshTest, BuiltinShapesHaveTheirSizeAndOutwardTriangles) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
        Vec3 inside;  // a point that every face looks away from (flat shapes: behind the face)
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, {0, 0, 0}},     {PrimitiveType::Sphere, {1, 1, 1}, {0, 0, 0}},
        {PrimitiveType::Cylinder, {1, 2, 1}, {0, 0, 0}}, {PrimitiveType::Capsule, {1, 2, 1}, {0, 0, 0}},
        {PrimitiveType::Plane, {10, 0, 10}, {0, -1, 0}}, {PrimitiveType::Quad, {1, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The shape itself and every coarser version it is drawn or casts shadows with.
        std::vector<std::shared_ptr<Mesh>> levels{Mesh::Builtin(c.type)};
        // Equal shared pointers mean the same object, so a second request for a shape must hand
        // out the first mesh again, not build another.
        EXPECT_EQ(levels[0], Mesh::Builtin(c.type));
        // Both lists belong to the mesh in levels[0], so they stay valid when levels grows. The
        // full mesh stays first, which the choice of tolerance below relies on.
        for (const auto* list : {&levels[0]->lods(), &levels[0]->shadowLods()})
            levels.insert(levels.end(), list->begin(), list->end());
        for (const auto& m : levels) {
            SCOPED_TRACE(m->name());
            EXPECT_EQ(m->uv().size(), m->vertices().size());
            EXPECT_EQ(m->normals().size(), m->vertices().size());
            // Coarser versions fall inside the round shape by up to a seventh where their facets cut it.
            const float tolerance = m == levels[0] ? 1e-4f : 0.15f;
            // The slack is a share of the side plus 1e-4. A coarser version of a shape 2 high may
            // be off by 0.3001 in height, while the zero thickness of a plane or quad leaves just
            // 0.0001.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(m->bounds().size()[i], c.size[i], c.size[i] * tolerance + 1e-4f);
            EXPECT_NEAR(glm::length(m->bounds().center), 0, 1e-4);
            int inward = 0;
            const auto& v = m->vertices();
            const auto& t = m->triangles();
            for (std::size_t i = 0; i < t.size(); i += 3) {
                // The order of the corners decides which way this normal points, so swapping two
                // indices turns the face inside out.
                const Vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
                const Vec3 centre = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
                // An outward normal gives a positive product. For the plane, the way from (0, -1,
                // 0) to a face at height 0 leads upward, as its normal must. A triangle without
                // area has a zero normal and counts as inward too.
                if (glm::dot(n, centre - c.inside) <= 0) ++inward;
            }
            EXPECT_EQ(inward, 0);
            EXPECT_GT(m->triangleCount(), 0);
        }
    }
}

// Level 0 is the full mesh and level n the n-th coarser version, while a shadow level is an index
// straight into the shadow list. The sizes sit in pairs around each switch: 96 and 95, 32 and 31,
// 20 and 19, 12 and 11 pixels.
TEST(MeshTest, LevelOfDetailFollowsTheSizeOnScreenAndShadowsTakeCoarserOnes) {
    // Pixels across on screen -> level drawn (of four coarser versions, and of one) and shadow
    // version (of three, and of one).
    const struct {
        float pixels;
        int level, levelOfOne, shadow, shadowOfOne;
    } cases[] = {
        {400, 0, 0, 0, 0}, {96, 0, 0, 0, 0}, {95, 1, 1, 0, 0}, {32, 1, 1, 0, 0}, {31, 2, 1, 1, 0},
        {20, 2, 1, 1, 0},  {19, 3, 1, 2, 0}, {12, 3, 1, 2, 0}, {11, 4, 1, 2, 0}, {0.5f, 4, 1, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(Mesh::LodLevel(c.pixels, 4), c.level);
        // The level stops at the number of versions there are: 11 pixels gives level 4 of four,
        // but level 1 of one.
        EXPECT_EQ(Mesh::LodLevel(c.pixels, 1), c.levelOfOne);
        EXPECT_EQ(Mesh::LodLevel(c.pixels, 0), 0);
        EXPECT_EQ(Mesh::ShadowLodLevel(c.pixels, 3), c.shadow);
        EXPECT_EQ(Mesh::ShadowLodLevel(c.pixels, 1), c.shadowOfOne);
    }

    // The built-in round shapes: each version coarser than the one before, and at every size the
    // shadow costs no more triangles than the drawing.
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule}) {
        const auto& full = Mesh::Builtin(type);
        SCOPED_TRACE(full->name());
        const auto& lods = full->lods();
        const auto& shadows = full->shadowLods();
        ASSERT_FALSE(lods.empty());
        // The loop over sizes indexes this list even at level 0, so an empty one has to end the
        // test here.
        ASSERT_FALSE(shadows.empty());
        for (std::size_t i = 0; i < lods.size(); ++i)
            EXPECT_LT(lods[i]->triangleCount(), (i ? lods[i - 1] : full)->triangleCount());
        for (std::size_t i = 1; i < shadows.size(); ++i)
            EXPECT_LT(shadows[i]->triangleCount(), shadows[i - 1]->triangleCount());
        // Growing by a tenth each time gives 60 sizes from 1 to about 277 pixels, densest at the
        // small end where the switches lie close together.
        for (float pixels = 1; pixels < 300; pixels *= 1.1f) {
            const int level = Mesh::LodLevel(pixels, static_cast<int>(lods.size()));
            // The full mesh is not in lods, hence the shift by one: level 1 is lods[0]. Shadows
            // need no shift, so even the largest size uses shadows[0].
            const auto& drawn = level ? lods[static_cast<std::size_t>(level - 1)] : full;
            const auto& shadow = shadows[static_cast<std::size_t>(
                Mesh::ShadowLodLevel(pixels, static_cast<int>(shadows.size())))];
            EXPECT_LE(shadow->triangleCount(), drawn->triangleCount()) << pixels << " pixels";
        }
    }
}

TEST(MeshTest, MeshMadeInCodeReadsBackAndDropsBadIndices) {
    LogCapture log;
    auto m = Mesh::Create("Tri");
    m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Index 7 has no vertex among the three, so the whole second triangle goes and 0, 1, 2 stays.
    m->SetTriangles({0, 1, 2, 0, 1, 7});
    EXPECT_EQ(m->vertexCount(), 3);
    EXPECT_EQ(m->vertices()[1], Vec3(0, 1, 0));
    EXPECT_EQ(m->triangleCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "dropped"), 1);
    m->RecalculateNormals();
    // From the corner order: (0, 1, 0) cross (1, 0, 0) is (0, 0, -1).
    EXPECT_NEAR(glm::distance(m->normals()[0], Vec3(0, 0, -1)), 0, 1e-5);
    // No vertex lies at this corner; the bounds take the largest value on each axis separately.
    EXPECT_EQ(m->bounds().max(), Vec3(1, 1, 0));
    const auto v0 = m->version();
    // The copy has its own vertices and id, so emptying it must change neither the original's data
    // nor its version.
    auto copy = std::make_shared<Mesh>(*m);
    copy->SetVertices({});
    EXPECT_EQ(m->vertexCount(), 3);
    EXPECT_EQ(m->version(), v0);
    EXPECT_NE(copy->id(), m->id());
}

// Unequal sides and different colours in opposite corners make a flip or a swap of the axes on
// just one of the two ways show up in the final comparison.
TEST(TextureTest, PngRoundTripKeepsPixelsAndOrientation) {
    auto t = Texture2D::Create(3, 2, Colors::clear);
    t->SetPixel(0, 0, Colors::red);   // bottom-left
    t->SetPixel(2, 1, Colors::blue);  // top-right
    t->SetPixel(1, 1, Color32(10, 20, 30, 128));
    const auto png = ImageConversion::EncodeToPNG(*t);
    // A PNG opens with an eight-byte signature that has the letters PNG from its second byte on.
    // This check also keeps the index below in range.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = Texture2D::LoadImage(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->data(), t->data());
}

TEST(TextureTest, BadImageBytesAndSizesAreLoggedNotFatal) {
    LogCapture log;
    EXPECT_EQ(Texture2D::LoadImage({1, 2, 3}, "junk.png"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "junk.png"), 1);
    auto t = Texture2D::Create(2, 2);
    // Three elements cannot fill the four pixels of a 2x2 texture, so the call must change
    // nothing.
    t->SetPixels32({1, 2, 3});
    EXPECT_EQ(t->GetPixel(0, 0), Colors::white);
    t->SetPixel(5, 5, Colors::red);  // outside: ignored
    // Column 9 clamps to 1 and row -3 to 0, so this reads pixel (1, 0).
    EXPECT_EQ(t->GetPixel(9, -3), Colors::white) << "reads clamp to the edge";
}

TEST(TextureTest, EachMipmapLevelIsTheRoundedMeanOfTheTexelsItCovers) {
    // One channel written out per case (the other three carry 0, 255 and the value again).
    struct Case {
        const char* name;
        int width, height;
        std::vector<int> texels;  // rows in order
        int halfWidth, halfHeight;
        std::vector<int> half;
    };
    // Each side is halved and rounded down, but not below 1. The 4x2 case averages 10, 20, 30, 40
    // to 25 and 200, 200, 0, 100 to 125. At width 3 all columns join: 120 / 3 = 40. In the last
    // case 455 / 2 = 227.5 becomes 228.
    const Case cases[] = {
        {"2x2 to one, rounded", 2, 2, {0, 1, 2, 2}, 1, 1, {1}},  // 5 / 4 = 1.25
        {"rounds half up", 2, 2, {0, 1, 1, 0}, 1, 1, {1}},       // 2 / 4 = 0.5
        {"4x2 by 2x2 blocks", 4, 2, {10, 20, 200, 200, 30, 40, 0, 100}, 2, 1, {25, 125}},
        {"an odd side's last column joins", 3, 1, {0, 30, 90}, 1, 1, {40}},
        {"5 wide: 2 and 3 columns", 5, 2, {0, 0, 90, 90, 90, 0, 0, 90, 90, 90}, 2, 1, {0, 90}},
        {"a one-texel side stays", 1, 4, {0, 100, 200, 255}, 1, 2, {50, 228}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pixels;
        // The constant 0 and 255 have to come through unchanged, so a mean that mixes neighbouring
        // channels or overflows a byte is noticed.
        for (const int v : c.texels)
            for (const int channel : {v, 0, 255, v}) pixels.push_back(static_cast<std::uint8_t>(channel));
        const std::vector<std::uint8_t> half = HalveRgba8(pixels.data(), c.width, c.height);
        std::vector<std::uint8_t> want;
        for (const int v : c.half)
            for (const int channel : {v, 0, 255, v}) want.push_back(static_cast<std::uint8_t>(channel));
        // The result is bare bytes without a width or height, so its length stands in for them:
        // 5x2 gives 2 * 1 * 4 = 8.
        ASSERT_EQ(static_cast<int>(half.size()), c.halfWidth * c.halfHeight * 4);
        EXPECT_EQ(half, want);
    }
}

TEST(TextureTest, ReadPixelsWithoutWindowLeavesPixels) {
    Engine engine{EngineOptions{}};
    auto t = Texture2D::Create(4, 4, Colors::green);
    t->ReadPixels({0, 0, 4, 4}, 0, 0);
    EXPECT_EQ(t->GetPixel(1, 1), Colors::green);
}

TEST(CameraTest, ProjectsRightUpAndAhead) {
    Engine engine{EngineOptions{}};
    Screen::SetSize(200, 100);
    GameObject* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    // The unrotated camera looks along +z, so the world origin lies 10 units straight ahead. It
    // lands in the middle of the 200x100 screen, and z carries the distance.
    go->transform()->SetPosition({0, 0, -10});
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, 50, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 100) << "+x is to the right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 50) << "+y is up";
    const Ray r = cam->ScreenPointToRay({100, 50});
    EXPECT_NEAR(glm::distance(r.direction, Vec3(0, 0, 1)), 0, 1e-4);
    // A point off centre projects back onto the ray through its pixel.
    const Vec3 p(2, -1, 5);
    const Ray through = cam->ScreenPointToRay(Vec2(cam->WorldToScreenPoint(p)));
    // With a unit direction, the length of this cross product is the distance from the point to
    // the line of the ray.
    EXPECT_NEAR(glm::length(glm::cross(p - through.origin, through.direction)), 0, 1e-3);
    EXPECT_EQ(Camera::main(), cam);
    // Headless rendering draws nothing and says so once.
    LogCapture log;
    cam->Render();
    cam->Render();
    // Two renders may not log twice, but no warning at all is accepted as well.
    EXPECT_LE(log.Count(LogLevel::Warning, "Camera::Render"), 1);
    // The size is set through a static call, so it is changed here to keep later tests in this
    // process from starting with 200x100.
    Screen::SetSize(720, 1280);
}

}  // namespace
