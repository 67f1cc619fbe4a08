#include "ShotCompare.h"

#include <algorithm>
#include <cstdlib>

namespace look {

std::shared_ptr<platform::Texture2D> Shrink(const platform::Texture2D& image, int factor) {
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
                        const std::size_t at =
                            (static_cast<std::size_t>(y * factor + dy) * image.width() + x * factor + dx) *
                                4 +
                            c;
                        sum += src[at];
                    }
                dst[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + area / 2) / area);
            }
    out->Apply();
    return out;
}

Comparison Compare(const platform::Texture2D& reference, const platform::Texture2D& shot,
                   Tolerance tolerance) {
    Comparison result;
    std::shared_ptr<platform::Texture2D> shrunk;
    const platform::Texture2D* image = &shot;
    if (shot.width() != reference.width() || shot.height() != reference.height()) {
        const int factor = reference.width() > 0 ? shot.width() / reference.width() : 0;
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
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])));
        if (worst <= tolerance.channel) continue;
        ++result.differing;
        mark[i * 4 + 0] = 255;
        mark[i * 4 + 1] = 0;
        mark[i * 4 + 2] = 255;
        mark[i * 4 + 3] = 255;
    }
    result.marked->Apply();
    result.share = result.total > 0 ? static_cast<double>(result.differing) / result.total : 1;
    result.matches = result.share <= tolerance.share;
    return result;
}

}  // namespace look
