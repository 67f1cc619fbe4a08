// A screen's dim or background covers the whole screen from the frame it opens, in both layouts,
// while what is on it pops in: a dim that grows with its panel leaves the game showing at the edges.
#include <fmt/format.h>

#include "ui/ScreenFixture.h"

using Tarvel2::Ui::UiTag;

namespace {

struct Layout {
    int width, height;
    friend void PrintTo(const Layout& l, std::ostream* os) { *os << l.width << 'x' << l.height; }
};

class ScreenCoverTest : public ScreenFixture, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        platform::Screen::SetSize(GetParam().width, GetParam().height);
    }

    // The screen rectangle covered by `go`, in pixels: left, bottom, right, top.
    platform::Vec4 Covered(platform::GameObject* go) {
        platform::UiSystem::Get().UpdateLayout();
        platform::Vec3 c[4];
        platform::RectTransform::Of(go)->GetWorldCorners(c);
        return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                std::max(c[0].y, c[2].y)};
    }
};

TEST_P(ScreenCoverTest, BackgroundsCoverTheScreenWhileTheirContentPopsIn) {
    struct Case {
        UiTag screen;
        const char* background;  // the child that dims or covers (empty: the screen's own picture)
        const char* content;     // what pops in on it
        bool onScreenCanvas;     // the success screen lies on the camera's world canvas instead
    };
    const std::vector<Case> cases{{UiTag::Fail, "Dim", "Panel", true},
                                  {UiTag::SuccessReward, "Dim", "Panel", true},
                                  {UiTag::SuccessNormal, "", "Star0", false},
                                  {UiTag::Shop, "", "Content", true}};
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    for (const Case& c : cases) {
        platform::GameObject* root = Tarvel2::Ui::UiManager::Instance()->OpenUi(c.screen);
        ASSERT_NE(root, nullptr);
        Frames(2);  // early in the entrance
        platform::GameObject* background = *c.background ? Find(root, c.background) : root;
        ASSERT_NE(background, nullptr) << c.background;
        const platform::Vec4 r = Covered(background);
        if (c.onScreenCanvas) {
            EXPECT_TRUE(r.x <= 0.5f && r.y <= 0.5f && r.z >= w - 0.5f && r.w >= h - 0.5f)
                << "screen " << static_cast<int>(c.screen) << ": covers " << r.x << "," << r.y << " to "
                << r.z << "," << r.w << " of " << w << "x" << h;
        }
        platform::GameObject* content = Find(root, c.content);
        ASSERT_NE(content, nullptr) << c.content;
        EXPECT_LT(content->transform()->localScale().x, 0.99f) << c.content << " does not pop in";
        Seconds(1.5f);
        EXPECT_NEAR(content->transform()->localScale().x, 1.0f, 1e-3f) << c.content << " does not settle";
        Tarvel2::Ui::UiManager::Instance()->CloseUi(c.screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenCoverTest, ::testing::Values(Layout{720, 1280}, Layout{1280, 720}),
                         [](const auto& info) {
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

}  // namespace
