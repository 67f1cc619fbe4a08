/*
 * Holds the CPU pixels behind UI pictures and cuts sprites out of them. A UiTexture either owns
 * RGBA bytes with rows from the top, or is a shared view that forwards size, pixels, version and
 * Apply to a render texture whose rows run bottom-up. GetPixel, SetPixel, FromSprite, uvMin and
 * uvMax do the vertical flip between the two, so pixel positions count from the top-left in both
 * cases. Writing pixels does not change the version, so Apply must follow a change.
 */
#include "platform/ui/UiSprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace platform {
namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

std::uint8_t ToByte(float v) {
    // Clamping first keeps the cast within 0..255, and lround goes to the nearest step: 0.5 gives
    // 127.5, stored as 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

UiTexture::UiTexture(int width, int height, std::string name)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      name_(std::move(name)),
      pixels_(std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * height_ * 4, 0)),
      id_(g_nextTextureId++) {}

std::shared_ptr<UiTexture> UiTexture::Solid(int width, int height, Vec4 color, std::string name) {
    auto t = std::make_shared<UiTexture>(width, height, std::move(name));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, color);
    return t;
}

// Built as 1x1 so that no full buffer is allocated, then given its real size. The byte count
// passed to Defer must match that size, because GetPixel and SetPixel index by width_ and height_.
std::shared_ptr<UiTexture> UiTexture::Deferred(int width, int height, std::string name, Painter paint) {
    auto t = std::make_shared<UiTexture>(1, 1, std::move(name));
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->pixels_.Defer(static_cast<std::size_t>(t->width_) * t->height_ * 4, std::move(paint));
    return t;
}

std::shared_ptr<UiTexture> UiTexture::Share(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return nullptr;
    // Render texture id -> its view; views go when the last image lets go of them.
    static std::unordered_map<std::uint64_t, std::weak_ptr<UiTexture>> views;
    if (auto found = views.find(texture->id()); found != views.end())
        if (auto view = found->second.lock()) return view;
    // Reached only when a new view is needed; sweeping expired entries here keeps the map from
    // growing with textures long gone.
    std::erase_if(views, [](const auto& entry) { return entry.second.expired(); });
    auto view = std::make_shared<UiTexture>(1, 1, texture->name());
    view->pixels_.Replace({});
    // The view owns the render texture while the map holds only a weak pointer to the view, so the
    // map keeps neither alive.
    view->shared_ = texture;
    views[texture->id()] = view;
    return view;
}

int UiTexture::width() const {
    return shared_ ? shared_->width() : width_;
}
int UiTexture::height() const {
    return shared_ ? shared_->height() : height_;
}

void UiTexture::Apply() {
    if (shared_) {
        shared_->Apply();
    } else {
        ++version_;
    }
}

std::uint64_t UiTexture::version() const {
    return shared_ ? shared_->version() : version_;
}

Vec4 UiTexture::GetPixel(int x, int y) const {
    // Rows are mirrored: in a texture 4 high, y 0 reads stored row 3. Clamping y first keeps the
    // mirrored row in range.
    if (shared_) return shared_->GetPixel(x, shared_->height() - 1 - std::clamp(y, 0, shared_->height() - 1));
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_.get()[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void UiTexture::SetPixel(int x, int y, Vec4 color) {
    if (shared_) {
        shared_->SetPixel(x, shared_->height() - 1 - y, color);
        return;
    }
    // Writes outside are dropped, unlike reads, which clamp to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_.get()[(static_cast<std::size_t>(y) * width_ + x) * 4];
    for (int i = 0; i < 4; ++i) p[i] = ToByte(color[i]);
}

std::shared_ptr<UiSprite> UiSprite::Create(std::shared_ptr<UiTexture> texture, std::string name,
                                           float pixelsPerUnit) {
    // Measured before the texture is moved away below; a null texture gives an empty rectangle.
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

std::shared_ptr<UiSprite> UiSprite::FromSprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return nullptr;
    const Rect& r = sprite->rect();  // counted from the texture's bottom-left corner
    const float height = static_cast<float>(sprite->texture()->height());
    // In a texture 256 high, y 32 and height 64 from the bottom become y 256 - 32 - 64 = 160 from
    // the top.
    return Create(UiTexture::Share(sprite->texture()), Rect{r.x, height - r.y - r.height, r.width, r.height},
                  sprite->pivot(), sprite->pixelsPerUnit(), sprite->name);
}

Vec2 UiSprite::uvMin() const {
    if (!texture) return {0, 0};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    const float v = rect.y / h;
    // For y 64 in a texture 256 high, v is 0.25, or 0.75 when shared. With a shared texture v
    // therefore falls from uvMin to uvMax.
    return {rect.x / w, texture->shared() ? 1 - v : v};
}

Vec2 UiSprite::uvMax() const {
    if (!texture) return {1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    const float v = (rect.y + rect.height) / h;
    return {(rect.x + rect.width) / w, texture->shared() ? 1 - v : v};
}

}  // namespace platform
