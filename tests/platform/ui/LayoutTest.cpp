/*
 * Checks where canvases and the rectangles inside them end up, against numbers worked out by hand.
 * A canvas derives its scale from the screen size and a 1080x1920 reference; a child's rectangle
 * then follows from its parent's size, its anchors, pivot, size delta and anchored position.
 * Unless a test changes it, the screen is 720x1280, so one canvas unit is 2/3 of a pixel. Local
 * positions are measured from the canvas centre, while world corners of a screen canvas are pixels
 * from the lower-left of the screen. After a change of screen size, a layout pass has to run
 * before positions are read.
 */
#include "UiTestScene.h"

#include "platform/engine/Resources.h"

using namespace platform;
using platform::test::UiTest;

namespace {

// The default tolerance suits canvas units; checks on screen pixels mostly pass a looser 0.01, as
// those values have also gone through the canvas scale.
void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Adds nothing to the shared UI fixture and only gives these tests their own suite name.
class LayoutTest : public UiTest {};

}  // namespace

TEST_F(LayoutTest, CanvasScalesFromTheReferenceResolution) {
    // A match of 0 scales by width / 1080 and a match of 1 by height / 1920; 0.5 takes the
    // geometric mean of the two. The canvas size is the screen size divided by the scale: 1280x720
    // with match 1 gives 720 / 1920 = 0.375, and 1280 / 0.375 = 3413.333 units across.
    struct Case {
        int w, h;
        float match;
        float scale;
        Vec2 size;
    };
    const Case cases[] = {
        {720, 1280, 0, 2.0f / 3.0f, {1080, 1920}},
        {1080, 1920, 0.5f, 1.0f, {1080, 1920}},
        {1280, 720, 0, 1280.0f / 1080.0f, {1080, 607.5f}},
        {1280, 720, 1, 0.375f, {3413.333f, 1920}},
        {540,
         1280,
         0.5f,
         std::sqrt(0.5f * 1280.0f / 1920.0f),
         {540 / std::sqrt(0.5f * 1280.0f / 1920.0f), 1280 / std::sqrt(0.5f * 1280.0f / 1920.0f)}},
    };
    GameObject* go = MakeCanvas();
    Canvas* canvas = go->GetComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        // Runs after both the screen size and the match value are set, so that the scale and size
        // read below belong to this case.
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        ExpectNear(canvas->size(), c.size, 0.01f);
        const Rect r = RectTransform::Of(go)->rect();
        ExpectNear(r.size(), c.size, 0.01f);
        // The canvas covers the screen: its corners are the screen's corners.
        Vec3 corners[4];
        // Corner 0 is the lower left and corner 2 the upper right.
        RectTransform::Of(go)->GetWorldCorners(corners);
        ExpectNear(Vec2(corners[0]), {0, 0}, 0.01f);
        ExpectNear(Vec2(corners[2]), {static_cast<float>(c.w), static_cast<float>(c.h)}, 0.01f);
    }
}

TEST_F(LayoutTest, RectanglesFollowAnchorsPivotAndSize) {
    // The size is the anchor span times the parent size, plus sizeDelta. The rect is relative to
    // the pivot, so its minimum is -pivot * size. The local position is the anchor point seen from
    // the canvas centre, plus anchoredPosition.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect rect;       // own space
        Vec2 local;      // position in the canvas
        Vec2 screenMin;  // lower-left corner on the 720x1280 screen
    };
    const float s = 2.0f / 3.0f;  // screen pixels per canvas unit
    // For the top-left corner, the anchor lies at (-540, 960), and adding (20, -30) gives (-520,
    // 930). Its lower edge is 30 + 80 = 110 units below the top of the screen. For the stretched
    // case, the size is 1080 - 40 = 1040 by 1920 - 100 = 1820.
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 100},
         {0, 0},
         {-50, -50, 100, 100},
         {0, 0},
         {360 - 50 * s, 640 - 50 * s}},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {200, 80},
         {20, -30},
         {0, -80, 200, 80},
         {-520, 930},
         {20 * s, 1280 - 110 * s}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-40, -100},
         {0, 0},
         {-520, -910, 1040, 1820},
         {0, 0},
         {20 * s, 50 * s}},
        {"bottom strip",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 150},
         {0, 50},
         {-540, 0, 1080, 150},
         {0, -910},
         {0, 50 * s}},
        {"right edge, pivot right",
         {1, .5f},
         {1, .5f},
         {1, .5f},
         {300, 60},
         {-10, 0},
         {-300, -30, 300, 60},
         {530, 0},
         {720 - 310 * s, 640 - 30 * s}},
    };
    GameObject* canvas = MakeCanvas();
    // The elements gather under one canvas, so a case also shows that siblings made earlier do not
    // affect its rectangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create(c.name, canvas->transform());
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        const Rect r = rt->rect();
        ExpectNear(r.min(), c.rect.min());
        ExpectNear(r.size(), c.rect.size());
        ExpectNear(Vec2(go->transform()->localPosition()), c.local);
        Vec3 corners[4];
        rt->GetWorldCorners(corners);
        ExpectNear(Vec2(corners[0]), c.screenMin, 0.01f);
        // Reading the value back must give what was set, although the transform keeps a local
        // position measured from another point.
        ExpectNear(rt->anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(LayoutTest, AnchoredPositionSurvivesAParentResize) {
    GameObject* canvas = MakeCanvas();
    GameObject* topLeft = MakeUi("TopLeft", canvas, {20, -30}, {200, 80}, {0, 1});
    GameObject* bottom = MakeUi("Bottom", canvas, {0, 100}, {100, 100}, {0.5f, 0});
    Screen::SetSize(720, 1440);  // taller phone: the canvas grows to 1080x2160
    // The half height grows from 960 to 1080 units. An element anchored to the top or bottom edge
    // moves with that edge, so its local position changes while its anchored position stays.
    UiSystem::Get().UpdateLayout();
    ExpectNear(Vec2(topLeft->transform()->localPosition()), {-540 + 20, 1080 - 30});
    ExpectNear(Vec2(bottom->transform()->localPosition()), {0, -1080 + 100});
    // Still 30 units (20 pixels) below the top of the screen.
    EXPECT_NEAR(topLeft->transform()->position().y, 1440 - 20, 0.01f);
}

// The link works in both directions: writing the transform's position must update the anchored
// position, or the next layout pass would put the element back.
TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeUi("Notice", canvas, {20, -30}, {200, 80}, {0, 1});
    RectTransform* rt = go->GetComponent<RectTransform>();
    // The top-left anchor is at (-540, 960), so (-500, 900) is 40 to the right of it and 60 below.
    go->transform()->SetLocalPosition({-500, 900, 0});
    ExpectNear(rt->anchoredPosition(), {40, -60});
    // A world move (as a tween does) is seen the same way.
    go->transform()->SetPosition({360, 640, 0});
    // Pixel (360, 640) is the centre of the screen, local (0, 0), which lies 540 right of the
    // anchor and 960 below it.
    ExpectNear(rt->anchoredPosition(), {540, -960});
    // And the position is kept through a later layout pass.
    UiSystem::Get().UpdateLayout();
    ExpectNear(Vec2(go->transform()->position()), {360, 640});
}

TEST_F(LayoutTest, SizesAndOffsetsWhateverTheAnchors) {
    GameObject* canvas = MakeCanvas();
    // A loading bar: background 600x40, fill anchored to its left edge.
    GameObject* bg = MakeUi("Bar", canvas, {0, 0}, {600, 40});
    GameObject* fill = MakeUi("Fill", bg, {0, 0}, {0, 40}, {0, 0.5f});
    RectTransform* fr = fill->GetComponent<RectTransform>();
    // With the pivot on the left edge, a change of width moves only the right edge, so the bar
    // fills from left to right.
    fr->SetPivot({0, 0.5f});
    const float full = fr->parentRect().width;
    // Both anchors lie on the same point, so the size delta is the size itself: half of the 600
    // unit parent is 300. The height must stay at 40.
    fr->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, full * 0.5f);
    EXPECT_FLOAT_EQ(fr->rect().width, 300);
    EXPECT_FLOAT_EQ(fr->rect().height, 40);

    // A stretched element: setting a size keeps the anchors and changes the size delta.
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    RectTransform* pr = RectTransform::Of(panel);
    pr->Stretch();
    EXPECT_FLOAT_EQ(pr->rect().width, 1080);
    // Here the anchors span the full 1920 units, so a height of 500 is stored as a size delta of
    // 500 - 1920 = -1420.
    pr->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 500);
    EXPECT_FLOAT_EQ(pr->rect().height, 500);
    EXPECT_FLOAT_EQ(pr->sizeDelta().y, 500 - 1920);

    // Offsets are the corners' distances from their anchors.
    pr->Stretch();
    // Stretching again clears the size delta of the step before, so the offsets start from a
    // rectangle that fills the canvas.
    pr->SetOffsetMin({10, 20});
    pr->SetOffsetMax({-30, -40});
    const Rect r = pr->rect();
    // The margins add up to 10 + 30 = 40 across and 20 + 40 = 60 down.
    EXPECT_FLOAT_EQ(r.width, 1080 - 40);
    EXPECT_FLOAT_EQ(r.height, 1920 - 60);
    Vec3 corners[4];
    pr->GetWorldCorners(corners);
    const float s = 2.0f / 3.0f;
    ExpectNear(Vec2(corners[0]), {10 * s, 20 * s}, 0.01f);
    ExpectNear(Vec2(corners[2]), {720 - 30 * s, 1280 - 40 * s}, 0.01f);
    // Reading the offsets back checks that they survive being stored as a size and a position.
    ExpectNear(pr->offsetMin(), {10, 20});
    ExpectNear(pr->offsetMax(), {-30, -40});
}

TEST_F(LayoutTest, CopiesKeepTheirAnchoredPositionUnderANewParent) {
    // A screen template is built outside the scene, then copied under the canvas.
    GameObject* root = Resources::CreateTemplate("Prefabs/Ui/Test", "Screen");
    // The template stretches over its parent but has no canvas yet, so its real size is only known
    // once a copy is placed under one.
    RectTransform::Of(root)->Stretch();
    GameObject* corner = MakeUi("Corner", root, {10, -10}, {100, 100}, {0, 1});
    corner->GetComponent<RectTransform>()->SetPivot({0, 1});

    GameObject* canvas = MakeCanvas();
    GameObject* copy = Instantiate(root, canvas->transform());
    // Stops the test here on a failed copy, since the lines below dereference it.
    ASSERT_TRUE(copy);
    // Looks the corner up inside the copy; the template has a child of the same name that must not
    // be measured instead.
    RectTransform* cr = copy->transform()->Find("Corner")->gameObject()->GetComponent<RectTransform>();
    ExpectNear(cr->anchoredPosition(), {10, -10});
    // The canvas is 1080x1920, so its top-left anchor is at (-540, 960) and the corner sits 10
    // units in from both edges.
    ExpectNear(Vec2(cr->transform()->localPosition()), {-540 + 10, 960 - 10});
    EXPECT_FLOAT_EQ(copy->GetComponent<RectTransform>()->rect().width, 1080);
}

TEST_F(LayoutTest, WorldCanvasUsesItsOwnSizeAndTheCamera) {
    GameObject* go = MakeCanvas("WorldCanvas", RenderMode::WorldSpace);
    RectTransform* rt = go->GetComponent<RectTransform>();
    // A world canvas takes its size from its own size delta and not from the screen. At a scale of
    // 0.01, 400x200 units become 4x2 in the world, so the lower-left corner is at (-2, -1), in the
    // plane z = 10.
    rt->SetSizeDelta({400, 200});
    go->transform()->SetPosition({0, 0, 10});
    go->transform()->SetLocalScale(Vec3(0.01f));
    EXPECT_EQ(go->GetComponent<Canvas>()->size(), Vec2(400, 200));
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    ExpectNear(Vec2(corners[0]), {-2, -1});
    EXPECT_FLOAT_EQ(corners[0].z, 10);

    UiSystem& ui = UiSystem::Get();
    // Without a view and projection there is no screen position, and the result is empty rather
    // than a default point.
    EXPECT_FALSE(ui.WorldToScreen(go->GetComponent<Canvas>(), corners[0]).has_value());  // no camera yet
    // A camera at the origin looking along +z (the scene's forward) with a 90 degree view.
    ui.SetViewProjectionProvider([] {
        // The aspect ratio matches the 720x1280 screen.
        const Mat4 proj = glm::perspective(glm::radians(90.0f), 720.0f / 1280.0f, 0.1f, 100.0f);
        const Mat4 view = glm::lookAt(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
        return proj * view;
    });
    // A point straight ahead of the camera projects to the middle of the screen.
    const auto centre = ui.WorldToScreen(go->GetComponent<Canvas>(), {0, 0, 10});
    ASSERT_TRUE(centre.has_value());
    ExpectNear(*centre, {360, 640}, 0.01f);
    // Behind the camera the perspective divide would still yield coordinates, here the screen
    // centre again, so the call must return an empty result.
    EXPECT_FALSE(ui.WorldToScreen(go->GetComponent<Canvas>(), {0, 0, -10}).has_value());  // behind
}
