/*
 * Checks textures that hold a paint function instead of pixels until something needs them. Each
 * test passes a painter that raises a counter, touches the texture in some way and reads the
 * counter to see when and how often painting ran. UiTexture and Texture2D are both covered,
 * including writes, copies and pixels that arrive before any painting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

using platform::UiTexture;
using platform::Vec4;

namespace {

// A 3x2 texture painted red, counting how often it was painted.
std::shared_ptr<UiTexture> Red(int& paints) {
    // The painter keeps a reference to the caller's counter, so the counter must outlive the
    // texture. It writes red and alpha alone; the expected (1, 0, 0, 1) relies on the buffer being
    // zero beforehand.
    return UiTexture::Deferred(3, 2, "red", [&paints](std::uint8_t* rgba) {
        ++paints;
        for (int i = 0; i < 3 * 2; ++i) {
            rgba[i * 4] = 255;
            rgba[i * 4 + 3] = 255;
        }
    });
}

}  // namespace

TEST(UiTextureTest, ADeferredTextureIsPaintedOnceByWhicheverUseComesFirst) {
    struct Case {
        const char* use;
        void (*touch)(UiTexture&);
    };
    // Writing is among the uses, since a single pixel can't be set properly until the rest of the
    // picture exists.
    const Case cases[] = {
        {"pixels", [](UiTexture& t) { (void)t.pixels(); }},
        {"data", [](UiTexture& t) { (void)t.data(); }},
        {"GetPixel", [](UiTexture& t) { (void)t.GetPixel(0, 0); }},
        {"SetPixel", [](UiTexture& t) { t.SetPixel(1, 1, Vec4(0, 0, 1, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        int paints = 0;
        // A new texture for each case, because painting happens once and a used one would prove
        // nothing.
        auto texture = Red(paints);
        // Size and version are known without painting: layout and the renderer's check need no pixels.
        EXPECT_EQ(texture->width(), 3);
        EXPECT_EQ(texture->height(), 2);
        const std::uint64_t version = texture->version();
        EXPECT_FALSE(texture->painted());
        EXPECT_EQ(paints, 0);

        c.touch(*texture);
        EXPECT_TRUE(texture->painted());
        EXPECT_EQ(paints, 1);
        ASSERT_EQ(texture->pixels().size(), 3u * 2u * 4u);
        // Pixel (2, 0) is written by none of the cases, so it must still show the painter's red.
        EXPECT_EQ(texture->GetPixel(2, 0), Vec4(1, 0, 0, 1));
        texture->SetPixel(0, 0, Vec4(0, 1, 0, 1));
        EXPECT_EQ(texture->GetPixel(0, 0), Vec4(0, 1, 0, 1));
        EXPECT_EQ(paints, 1);
        // The SetPixel calls above leave the version alone as well.
        EXPECT_EQ(texture->version(), version);  // painting is not a change to upload again
    }
}

TEST(UiTextureTest, AWriteBeforeTheFirstPaintingLandsOnThePaintedPicture) {
    int paints = 0;
    auto texture = Red(paints);
    // Painting has to come before the write. In the other order the painter would set red over the
    // blue pixel and leave (1, 0, 1, 1).
    texture->SetPixel(1, 1, Vec4(0, 0, 1, 1));
    EXPECT_EQ(texture->GetPixel(1, 1), Vec4(0, 0, 1, 1));
    EXPECT_EQ(texture->GetPixel(0, 1), Vec4(1, 0, 0, 1));
    EXPECT_EQ(paints, 1);
}

TEST(UiTextureTest, ADeferredRenderTextureIsPaintedOnFirstUseAndCopiesPaintedPixels) {
    using platform::Texture2D;
    int paints = 0;
    // Every texture made here shares one counter, so the counts below are totals over both.
    auto make = [&paints] {
        return Texture2D::Deferred(2, 2, "green", [&paints](std::uint8_t* rgba) {
            ++paints;
            for (int i = 0; i < 4; ++i) {
                rgba[i * 4 + 1] = 255;
                rgba[i * 4 + 3] = 255;
            }
        });
    };
    auto texture = make();
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->name(), "green");
    EXPECT_FALSE(texture->painted());
    // The source is still unpainted here, so copying it is the use that triggers the painter.
    const Texture2D copy(*texture);  // a copy takes the painted picture
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(copy.GetPixel(1, 1), platform::Color(0, 1, 0, 1));
    EXPECT_EQ(texture->data(), copy.data());
    EXPECT_EQ(paints, 1);
    // Pixels given whole replace the painting, which then never runs.
    auto given = make();
    // Sixteen bytes cover all four pixels, so nothing of the painted picture could remain visible.
    given->SetPixels32(std::vector<std::uint8_t>(2 * 2 * 4, 7));
    EXPECT_TRUE(given->painted());
    EXPECT_EQ(given->data()[0], 7);
    // The 1 comes from the first texture; a painter run for the second would have made it 2.
    EXPECT_EQ(paints, 1);
}
