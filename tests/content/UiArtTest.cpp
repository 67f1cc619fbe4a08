/*
 * Pins down two promises of the UI art: equal requests share one texture, and a picture is painted
 * only when its pixels are first read, with exactly the expected bytes. The first test compares
 * only pointers and reads no pixels. The second asks for a range of pictures, checks that their
 * sizes are known while they are still unpainted, then reads each one and compares a checksum of
 * its bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/ui/UiArt.h"

using platform::Vec4;
using UiArt::SpritePtr;
namespace P = UiArt::Palette;

namespace {

// The hash depends on byte order, so two swapped pixels change it, and the multiplication wraps
// modulo 2^64 by design. Width and height do not enter it: the same bytes laid out as 2x8 or 4x4
// would give one value, which is why the sizes are checked separately.
std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

TEST(UiArtTest, TheSameRequestSharesOnePictureAndAnyOtherParameterMakesItsOwn) {
    const SpritePtr box = UiArt::RoundedBox(300, 100, 50, P::kGreen);
    EXPECT_EQ(UiArt::RoundedBox(300, 100, 50, P::kGreen), box);
    EXPECT_EQ(UiArt::RoundedBox(300, 100, 50, P::kGreen)->texture, box->texture);
    // Each entry changes one argument of the box above, so a parameter left out of the lookup
    // shows up as a shared texture under that entry's name.
    const std::vector<std::pair<const char*, SpritePtr>> others = {
        {"width", UiArt::RoundedBox(302, 100, 50, P::kGreen)},
        {"height", UiArt::RoundedBox(300, 102, 50, P::kGreen)},
        {"radius", UiArt::RoundedBox(300, 100, 40, P::kGreen)},
        {"colour", UiArt::RoundedBox(300, 100, 50, P::kOrange)},
        {"alpha", UiArt::RoundedBox(300, 100, 50, Vec4(0.231f, 0.769f, 0.357f, 0.5f))},
        {"bottom edge", UiArt::RoundedBox(300, 100, 50, P::kGreen, 10)},
        {"shadow", UiArt::RoundedBox(300, 100, 50, P::kGreen, 0, true)},
    };
    for (const auto& [what, sprite] : others) {
        SCOPED_TRACE(what);
        EXPECT_NE(sprite->texture, box->texture);
        // Differing from the plain box is not enough: two variants could still be mistaken for one
        // another, so they are compared among themselves too.
        for (const auto& [otherWhat, other] : others)
            if (other != sprite) {
                EXPECT_NE(other->texture, sprite->texture) << otherWhat;
            }
    }
    // Icons are kept by kind and size.
    EXPECT_EQ(UiArt::Coin(96)->texture, UiArt::Coin(96)->texture);
    // Neighbouring sizes must not be rounded together, and a star's filled flag must count as well
    // as its size.
    EXPECT_NE(UiArt::Coin(96)->texture, UiArt::Coin(97)->texture);
    EXPECT_NE(UiArt::Star(100, true)->texture, UiArt::Star(100, false)->texture);
    EXPECT_EQ(UiArt::SkinPicture(4, 192)->texture, UiArt::SkinPicture(4, 192)->texture);
    EXPECT_NE(UiArt::SkinPicture(4, 192)->texture, UiArt::SkinPicture(5, 192)->texture);
    EXPECT_EQ(UiArt::SkinTexture(4), UiArt::SkinTexture(4));
}

// The pictures are painted when first used, long after the call that asked for them returned, and
// shapes are filled tile by tile. The checksums are those of the same pictures painted at once,
// pixel by pixel, when they were asked for: a picture painted late must come out the same. (A
// change meant to alter a picture's look changes its checksum here too.)
TEST(UiArtTest, PicturesPaintedOnFirstUseMatchThemPaintedAtOnce) {
    // The size is that of the texture, which can differ from the size asked for. The orange button
    // of 250 x 86 with an edge of 10 is stored at half scale, 125 x (86 + 10) / 2 = 48, while the
    // circle of 130 keeps its 130 pixels.
    struct Case {
        const char* what;
        std::function<SpritePtr()> make;
        int width, height;
        std::uint64_t checksum;
    };
    const std::vector<Case> cases = {
        {"panel with shadow", [] { return UiArt::RoundedBox(860, 760, 48, P::kPanel, 0, true); }, 454, 404,
         0x79a4c56c95f553f3ull},
        {"button with edge", [] { return UiArt::RoundedBox(250, 86, 43, P::kOrange, 10); }, 125, 48,
         0x10a0acf3dab68832ull},
        {"round button", [] { return UiArt::RoundedBox(150, 150, 75, P::kBlue, 8); }, 75, 79,
         0x55ec62f304147dc8ull},
        {"circle", [] { return UiArt::Circle(130, P::kRed); }, 130, 130, 0x1ee2d72d26196363ull},
        {"rays", [] { return UiArt::Rays(280, Vec4(1, 0.9f, 0.5f, 0.6f)); }, 280, 280, 0x7b4face062fe6db2ull},
        {"drag track", [] { return UiArt::DragTrack(560, 90); }, 280, 45, 0xfb307f0dd20ad738ull},
        {"gift", [] { return UiArt::Gift(70); }, 70, 70, 0xcb7cd419ae3e4653ull},
        {"retry arc", [] { return UiArt::Retry(96); }, 96, 96, 0x4ecbfdf21e172521ull},
        {"filled star", [] { return UiArt::Star(100, true); }, 100, 100, 0xa11aaea6c2c61717ull},
        {"empty star", [] { return UiArt::Star(100, false); }, 100, 100, 0x261146757d91c943ull},
        {"speaker on", [] { return UiArt::Speaker(100, true); }, 100, 100, 0x92198b15dfc57c73ull},
        {"vibration off", [] { return UiArt::Vibration(100, false); }, 100, 100, 0xf4b19bd5463b2f3full},
        {"hand", [] { return UiArt::Hand(130); }, 130, 130, 0x419b01f659960611ull},
        {"icon on a disc",
         [] { return UiArt::IconOnDisc(UiArt::Speaker(100, true), 100, Vec4(0.55f, 0.58f, 0.68f, 1)); }, 100,
         105, 0xfbbe3c20f23a37feull},
        {"dotted skin", [] { return UiArt::SkinPicture(3, 192); }, 192, 192, 0x007f43c261a8a13eull},
        {"ringed skin", [] { return UiArt::SkinPicture(8, 320); }, 320, 320, 0x35d083f1843f877bull},
    };
    std::vector<SpritePtr> sprites;
    // All pictures are requested before any pixels are read, so the loop below sees them all
    // unpainted. Since equal requests share a texture, a test that reads the pixels of one of
    // these pictures earlier in the same process can make that check fail.
    for (const Case& c : cases) sprites.push_back(c.make());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto& texture = *sprites[i]->texture;
        EXPECT_FALSE(texture.painted());
        EXPECT_EQ(texture.width(), cases[i].width);
        EXPECT_EQ(texture.height(), cases[i].height);
        EXPECT_EQ(sprites[i]->rect.width, static_cast<float>(cases[i].width));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Reading the pixels is what triggers the painting, so this has to come before the check
        // that the texture is painted.
        EXPECT_EQ(Checksum(sprites[i]->texture->pixels()), cases[i].checksum);
        EXPECT_TRUE(sprites[i]->texture->painted());
    }
    // The board pattern is a render texture, painted on first use too.
    const auto pattern = UiArt::SkinTexture(1);
    // Must be asked before data() is read on the next line, because that read does the painting.
    EXPECT_FALSE(pattern->painted());
    EXPECT_EQ(Checksum(pattern->data()), 0x709770a200b00383ull);
}
