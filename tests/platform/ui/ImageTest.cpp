#include <cmath>

#include "UiTestScene.h"

#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

using namespace platform;
using platform::test::UiTest;

namespace {

class ImageTest : public UiTest {
protected:
    ImageTest() {
        Screen::SetSize(1080, 1920);  // one pixel per canvas unit; canvas centre at (540, 960)
        canvas = MakeCanvas();
    }
    Image* MakeImage(Vec2 pos, Vec2 size) {
        return MakeUi("Image", canvas, pos, size)->AddComponent<Image>();
    }
    const UiDrawList& Geometry() {
        lists = UiSystem::Get().BuildDrawLists();
        return lists.front();
    }
    GameObject* canvas = nullptr;
    std::vector<UiDrawList> lists;
};

struct Bounds {
    Vec2 min{1e9f}, max{-1e9f};
    float area = 0;
    Vec2 centroid{0};
};

Bounds Measure(const UiDrawList& list) {
    Bounds b;
    Vec2 weighted(0);
    for (std::size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const Vec2 p0(list.vertices[i].position), p1(list.vertices[i + 1].position),
            p2(list.vertices[i + 2].position);
        for (Vec2 p : {p0, p1, p2}) {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
        const float a = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
        b.area += a;
        weighted += a * (p0 + p1 + p2) / 3.0f;
    }
    if (b.area > 0) b.centroid = weighted / b.area;
    return b;
}

}  // namespace

TEST_F(ImageTest, StripFillsCoverThePartFromTheirOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Vec2 min, max;  // on the screen, for a 400x100 image centred on the screen
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, 0.5f, {340, 910}, {540, 1010}},
        {Image::FillMethod::Horizontal, Image::Right, 0.25f, {640, 910}, {740, 1010}},
        {Image::FillMethod::Vertical, Image::Bottom, 0.5f, {340, 910}, {740, 960}},
        {Image::FillMethod::Vertical, Image::Top, 0.2f, {340, 990}, {740, 1010}},
    };
    Image* img = MakeImage({0, 0}, {400, 100});
    img->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << "/" << c.origin << " " << c.amount);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        const Bounds b = Measure(Geometry());
        EXPECT_NEAR(b.min.x, c.min.x, 0.01f);
        EXPECT_NEAR(b.min.y, c.min.y, 0.01f);
        EXPECT_NEAR(b.max.x, c.max.x, 0.01f);
        EXPECT_NEAR(b.max.y, c.max.y, 0.01f);
    }
    img->SetFillAmount(0);
    EXPECT_TRUE(Geometry().vertices.empty());
    img->SetFillAmount(2);  // clamped
    EXPECT_EQ(img->fillAmount(), 1.0f);
    EXPECT_NEAR(Measure(Geometry()).area, 400 * 100, 0.1f);
}

TEST_F(ImageTest, RadialFillSweepsItsShareOfTheArea) {
    Image* img = MakeImage({0, 0}, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = Image::RadialBottom;
    // The sweep is by angle: at eighths of a turn it has covered that share of the area.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f}) {
        SCOPED_TRACE(amount);
        img->SetFillAmount(amount);
        EXPECT_NEAR(Measure(Geometry()).area, 200 * 100 * amount, 0.5f);
    }
    // From the bottom, clockwise: the first quarter is the lower-left quarter.
    img->SetFillAmount(0.25f);
    Bounds b = Measure(Geometry());
    EXPECT_LT(b.centroid.x, 540);
    EXPECT_LT(b.centroid.y, 960);
    img->fillClockwise = false;
    b = Measure(Geometry());
    EXPECT_GT(b.centroid.x, 540);
    EXPECT_LT(b.centroid.y, 960);
}

TEST_F(ImageTest, SpritesGiveTextureCoordinatesAndNativeSize) {
    auto tex = UiTexture::Solid(128, 64, {1, 0, 0, 1});
    // The right half of the texture, 64x64 pixels.
    auto sprite = UiSprite::Create(tex, Rect{64, 0, 64, 64}, {0.5f, 0.5f}, 100);
    Image* img = MakeImage({0, 0}, {10, 10});
    img->SetSprite(sprite);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vec2(64, 64));
    sprite->pixelsPerUnit = 50;  // fewer pixels per unit: shown larger
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vec2(128, 128));

    const UiDrawList& list = Geometry();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, tex);
    Vec2 uvMin(1), uvMax(0);
    for (const UiVertex& v : list.vertices) {
        uvMin = glm::min(uvMin, v.uv);
        uvMax = glm::max(uvMax, v.uv);
    }
    EXPECT_EQ(uvMin, Vec2(0.5f, 0));
    EXPECT_EQ(uvMax, Vec2(1, 1));
    // The lower-left corner samples the bottom row of the picture (v runs down the rows).
    const UiVertex& first = list.vertices[0];
    EXPECT_EQ(first.uv, Vec2(0.5f, 1));
}

TEST_F(ImageTest, RenderSpritesShowThroughASharedView) {
    // A 4x2 render texture, rows stored bottom-up: the bottom row red, the top row blue; the
    // sprite is its right half.
    auto tex = Texture2D::Create(4, 2, Colors::red);
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, 1, Colors::blue);
    auto sprite = Sprite::Create(tex, Rect{2, 0, 2, 2}, {0.5f, 0.5f}, 50);
    auto ui = UiSprite::FromSprite(sprite);
    ASSERT_TRUE(ui && ui->texture);
    EXPECT_EQ(ui->texture->shared(), tex);
    EXPECT_EQ(ui->texture, UiTexture::Share(tex)) << "one view per render texture, so images batch";
    EXPECT_EQ(UiSprite::FromSprite(sprite)->texture, ui->texture);
    EXPECT_EQ(ui->texture->GetPixel(0, 0), Colors::blue) << "the UI counts rows from the top";
    EXPECT_EQ(ui->texture->GetPixel(0, 1), Colors::red);
    EXPECT_EQ(ui->pixelsPerUnit, 50);

    Image* img = MakeImage({0, 0}, {10, 10});
    img->SetSprite(ui);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vec2(4, 4));

    // The GL texture holds the rows bottom-up: the image's bottom edge samples v = 0.
    const UiDrawList& list = Geometry();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, ui->texture);
    const UiVertex& lowerLeft = list.vertices[0];
    EXPECT_EQ(lowerLeft.uv, Vec2(0.5f, 0));
    Vec2 uvMax(0);
    for (const UiVertex& v : list.vertices) uvMax = glm::max(uvMax, v.uv);
    EXPECT_EQ(uvMax, Vec2(1, 1));

    // Changes to the render texture are the view's changes.
    const auto version = ui->texture->version();
    tex->Apply();
    EXPECT_NE(ui->texture->version(), version);
    tex->Resize(8, 8);
    EXPECT_EQ(ui->texture->width(), 8);
}

TEST_F(ImageTest, GeometryIsInDrawOrderAndBatchedByTexture) {
    auto a = UiSprite::Create(UiTexture::Solid(4, 4, {1, 1, 1, 1}));
    auto b = UiSprite::Create(UiTexture::Solid(4, 4, {1, 1, 1, 1}));
    Image* first = MakeImage({-300, 0}, {100, 100});
    Image* second = MakeImage({0, 0}, {100, 100});
    Image* third = MakeImage({300, 0}, {100, 100});
    first->SetSprite(a);
    second->SetSprite(a);
    third->SetSprite(b);
    second->SetColor({0, 1, 0, 0.5f});
    const UiDrawList& list = Geometry();
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].count, 12u);
    EXPECT_EQ(list.vertices[6].color, Vec4(0, 1, 0, 0.5f));
    EXPECT_LT(list.vertices[0].position.x, list.vertices[6].position.x);

    // The first image moved to the end draws last.
    first->transform()->SetAsLastSibling();
    const UiDrawList& reordered = Geometry();
    ASSERT_EQ(reordered.batches.size(), 3u);
    EXPECT_LT(reordered.vertices.back().position.x, 540 - 200);  // the last quad is the left image's
}
