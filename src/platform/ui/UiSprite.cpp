#include "platform/ui/UiSprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {
namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

UiTexture::UiTexture(int width, int height, std::string name)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0),
      id_(g_nextTextureId++) {}

std::shared_ptr<UiTexture> UiTexture::Solid(int width, int height, Vec4 color, std::string name) {
    auto t = std::make_shared<UiTexture>(width, height, std::move(name));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, color);
    return t;
}

Vec4 UiTexture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void UiTexture::SetPixel(int x, int y, Vec4 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    for (int i = 0; i < 4; ++i) p[i] = ToByte(color[i]);
}

std::shared_ptr<UiSprite> UiSprite::Create(std::shared_ptr<UiTexture> texture, std::string name, float pixelsPerUnit) {
    Rect r{0, 0, texture ? static_cast<float>(texture->width()) : 0.0f,
           texture ? static_cast<float>(texture->height()) : 0.0f};
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit, std::move(name));
}

std::shared_ptr<UiSprite> UiSprite::Create(std::shared_ptr<UiTexture> texture, Rect rect, Vec2 pivot,
                                           float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<UiSprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->name = std::move(name);
    return s;
}

Vec2 UiSprite::uvMin() const {
    if (!texture) return {0, 0};
    return {rect.x / texture->width(), rect.y / texture->height()};
}

Vec2 UiSprite::uvMax() const {
    if (!texture) return {1, 1};
    return {(rect.x + rect.width) / texture->width(), (rect.y + rect.height) / texture->height()};
}

}  // namespace platform
