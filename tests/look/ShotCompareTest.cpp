// The screenshot comparison: the same picture and a slightly noisy copy match, a picture that lost
// its panel does not, and shots larger by a whole factor are shrunk to the reference first.
#include <gtest/gtest.h>

#include <random>

#include "TempDir.h"
#include "look/ShotCompare.h"

namespace {

using platform::Color;
using platform::Texture2D;

// A screen-like picture: a vertical gradient with a white panel in the middle and a green button.
std::shared_ptr<Texture2D> Screen(int w, int h, bool panel) {
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c(0.3f, 0.5f + 0.3f * y / h, 0.8f, 1);
            const bool inPanel = x > w / 5 && x < w * 4 / 5 && y > h / 3 && y < h * 2 / 3;
            const bool inButton = x > w * 2 / 5 && x < w * 3 / 5 && y > h * 2 / 5 && y < h / 2;
            if (panel && inPanel)
                c = inButton ? Color(0.23f, 0.77f, 0.36f, 1) : Color(0.95f, 0.95f, 0.95f, 1);
            t->SetPixel(x, y, c);
        }
    return t;
}

std::shared_ptr<Texture2D> Noisy(const Texture2D& image, int amount, unsigned seed) {
    auto t = std::make_shared<Texture2D>(image);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-amount, amount);
    for (auto& v : t->mutableData()) v = static_cast<std::uint8_t>(std::clamp(v + d(rng), 0, 255));
    return t;
}

TEST(ShotCompareTest, NoiseMatchesAndAMissingPanelDoesNot) {
    const auto reference = Screen(180, 320, true);
    const look::Tolerance tolerance;
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> shot;
        bool matches;
    };
    const std::vector<Case> cases{
        {"identical", Screen(180, 320, true), true},
        {"slightly noisy", Noisy(*reference, 12, 7), true},
        {"panel missing", Screen(180, 320, false), false},
        {"panel missing, noisy", Noisy(*Screen(180, 320, false), 12, 8), false},
        {"twice the size", Screen(360, 640, true), true},
        {"twice the size, panel missing", Screen(360, 640, false), false},
        {"other size", Screen(200, 320, true), false},
    };
    for (const Case& c : cases) {
        const look::Comparison r = look::Compare(*reference, *c.shot, tolerance);
        EXPECT_EQ(r.matches, c.matches) << c.name << ": " << r.share * 100 << "% differ";
    }
    EXPECT_EQ(look::Compare(*reference, *Screen(180, 320, true), tolerance).differing, 0);
}

TEST(ShotCompareTest, CompactReferencesReadBackAsWritten) {
    // Top and bottom differ, so a picture written upside down would not match.
    const auto image = Screen(90, 160, true);
    for (int x = 0; x < 90; ++x) image->SetPixel(x, 0, Color(1, 0, 0, 1));
    const TempDir dir;
    const std::string path = dir / "compact.png";
    ASSERT_TRUE(look::WriteCompactPNG(path, *image, 2));
    const auto back = Texture2D::LoadFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(look::Compare(*image, *back, look::Tolerance{4, 0}).differing, 0);
}

TEST(ShotCompareTest, ShrinkAveragesBlocks) {
    auto t = Texture2D::Create(4, 2, Color(0, 0, 0, 1));
    t->SetPixel(0, 0, Color(1, 1, 1, 1));
    t->SetPixel(1, 1, Color(1, 1, 1, 1));
    const auto s = look::Shrink(*t, 2);
    ASSERT_EQ(s->width(), 2);
    ASSERT_EQ(s->height(), 1);
    EXPECT_EQ(s->data()[0], 128);  // half of the left block is white
    EXPECT_EQ(s->data()[4], 0);
}

}  // namespace
