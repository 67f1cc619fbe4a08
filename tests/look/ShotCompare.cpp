/*
 * Shrinks screenshots, writes them as small PNG files and counts the pixels in which two pictures
 * differ. Compare brings a larger shot to the reference's size through Shrink, then counts
 * differing pixels and paints them in a copy it returns. WriteCompactPNG coarsens the colours and
 * hands the rows to stb, which calls Deflate here for the compression. Pixel data is read as four
 * bytes per pixel, row after row.
 */
#include "ShotCompare.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// stb's PNG writer with zlib's deflate at its best level in place of its own.
unsigned char* Deflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    // compressBound gives the worst-case size, so incompressible data still fits; compress2 then
    // replaces `size` with the bytes actually written.
    uLongf size = compressBound(static_cast<uLong>(length));
    // stb releases this buffer itself with free, so it has to come from malloc.
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    // A failed malloc also ends here, as free accepts null. The null result makes stb's PNG writer
    // report failure.
    if (!out || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

}  // namespace

// Must stand before the include: stb picks its compressor while its implementation is being
// compiled.
#define STBIW_ZLIB_COMPRESS Deflate
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace look {

std::shared_ptr<platform::Texture2D> Shrink(const platform::Texture2D& image, int factor) {
    // A factor below 1 counts as 1, which keeps the divisions below valid.
    factor = std::max(1, factor);
    const int w = image.width() / factor, h = image.height() / factor;
    auto out = platform::Texture2D::Create(std::max(1, w), std::max(1, h));
    const auto& src = image.data();
    auto& dst = out->mutableData();
    const int area = factor * factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) {
                        // Widened to size_t before multiplying by the width, so the index of a
                        // large picture does not overflow int.
                        const std::size_t at =
                            (static_cast<std::size_t>(y * factor + dy) * image.width() + x * factor + dx) *
                                4 +
                            c;
                        sum += src[at];
                    }
                // Adding half the area rounds to nearest: two white pixels in a 2x2 block sum to
                // 510, and (510 + 2) / 4 = 128.
                dst[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + area / 2) / area);
            }
    out->Apply();
    return out;
}

bool WriteCompactPNG(const std::string& path, const platform::Texture2D& image, int dropBits) {
    const int w = image.width(), h = image.height();
    // Two dropped bits give steps of 4. The clamp keeps the step between 1 and 64.
    const int step = 1 << std::clamp(dropBits, 0, 6);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    const auto& src = image.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Rows are stored bottom-up; the file wants the top row first.
                const int v = src[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
                // Rounds to the nearest multiple of the step: with step 4, 77 becomes 76. 255
                // would become 256 and wrap to 0 in a byte, hence the cap.
                const int q = std::min(255, (v + step / 2) / step * step);
                rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] = static_cast<std::uint8_t>(q);
            }
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

Comparison Compare(const platform::Texture2D& reference, const platform::Texture2D& shot,
                   Tolerance tolerance) {
    Comparison result;
    std::shared_ptr<platform::Texture2D> shrunk;
    const platform::Texture2D* image = &shot;
    if (shot.width() != reference.width() || shot.height() != reference.height()) {
        // An empty reference gives factor 0, which the next check turns away.
        const int factor = reference.width() > 0 ? shot.width() / reference.width() : 0;
        // The width must be an exact multiple, while the height may have leftover rows: 360x641
        // passes for 180x320, since 641 / 2 is 320 and Shrink drops the last row. A 200x320 shot
        // gives factor 1 and returns with sizeMatches false.
        if (factor < 2 || shot.width() != reference.width() * factor ||
            shot.height() / factor != reference.height())
            return result;
        shrunk = Shrink(shot, factor);
        image = shrunk.get();
    }
    result.sizeMatches = true;
    result.marked = std::make_shared<platform::Texture2D>(*image);
    const auto& a = reference.data();
    const auto& b = image->data();
    auto& mark = result.marked->mutableData();
    result.total = static_cast<long long>(reference.width()) * reference.height();
    for (long long i = 0; i < result.total; ++i) {
        int worst = 0;
        // The worst of red, green and blue decides; alpha is not compared.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])));
        if (worst <= tolerance.channel) continue;
        ++result.differing;
        mark[i * 4 + 0] = 255;
        mark[i * 4 + 1] = 0;
        mark[i * 4 + 2] = 255;
        mark[i * 4 + 3] = 255;
    }
    result.marked->Apply();
    // With no pixels to compare the share is 1, so the division by zero is avoided and the default
    // tolerance does not match.
    result.share = result.total > 0 ? static_cast<double>(result.differing) / result.total : 1;
    result.matches = result.share <= tolerance.share;
    return result;
}

}  // namespace look
