/*
 * Keeps RGBA8 images on the CPU, moves them in and out of image files, and cuts sprites from them.
 * Pixels are stored bottom row first while image files start at the top, so decoding and PNG
 * encoding both flip the rows. SetPixel, SetPixels32 and ReadPixels change pixels without raising
 * the version, so an Apply() has to follow before the next draw uploads them; Resize raises it
 * itself. The active render texture is a single slot for the whole process, and ReadPixels takes
 * its source from there.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"
#include "platform/render/Graphics.h"
#include "platform/storage/Files.h"

// The stb implementations stay private to this file, so other modules may compile their own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {
namespace {

// Texture2D and RenderTexture draw from this one counter, so an id is never shared between the two
// kinds. It starts at 1, which leaves 0 unused.
std::atomic<std::uint64_t> g_nextTextureId{1};

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The slot shares ownership, so the active target stays alive until another one, or null, replaces
// it. Being a function-local static, it is built on first use and does not depend on
// initialisation order between files.
std::shared_ptr<RenderTexture>& ActiveTarget() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

}  // namespace

// ---- Texture2D -------------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height, Color fill)
    : id_(g_nextTextureId++), width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // Tests the arguments, not the members, which have already been raised to at least 1.
    if (width <= 0 || height <= 0) Log::Warning("texture of size {}x{} made 1x1 at least", width, height);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width_) * height_ * 4);
    const std::uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], c, 4);
    pixels_.Replace(std::move(bytes));
}

// Reading other.data() paints a deferred source, so the copy always starts with real pixels. The
// copy takes a fresh id and its version starts again at 1.
Texture2D::Texture2D(const Texture2D& other)
    : filterMode(other.filterMode),
      wrapMode(other.wrapMode),
      name_(other.name_),
      id_(g_nextTextureId++),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.data()) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color fill) {
    return std::make_shared<Texture2D>(width, height, fill);
}

// Starts from a 1x1 texture to avoid allocating the full size, then overwrites the dimensions.
// They must be set before Defer(), whose byte count comes from them: 256x128 defers 131072 bytes.
std::shared_ptr<Texture2D> Texture2D::Deferred(int width, int height, std::string name, Painter paint) {
    auto tex = Create(1, 1, Colors::clear);
    tex->width_ = std::max(width, 1);
    tex->height_ = std::max(height, 1);
    tex->pixels_.Defer(static_cast<std::size_t>(tex->width_) * tex->height_ * 4, std::move(paint));
    tex->SetName(std::move(name));
    return tex;
}

// The final 4 makes stb_image deliver four channels whatever the file holds, which the row
// arithmetic below relies on; n receives the file's own channel count and is not used. Returns
// null when decoding fails.
std::shared_ptr<Texture2D> Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes,
                                                const std::string& what) {
    int w = 0, h = 0, n = 0;
    stbi_uc* img = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!img) {
        Log::Error("cannot decode {}: {}", what,
                   stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return nullptr;
    }
    auto tex = Create(w, h);
    tex->SetName(what);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // File row y lands in row h - 1 - y: with h = 3, rows 0, 1, 2 go to 2, 1, 0.
    for (int y = 0; y < h; ++y)  // image files store the top row first
        std::memcpy(&tex->pixels_.get()[static_cast<std::size_t>(h - 1 - y) * row],
                    img + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(img);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("cannot open image file {}", path);
        return nullptr;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadImage(bytes, path);
}

// Everyone gets the same instance, so a pixel written to it would show wherever it is used.
const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = Create(1, 1, Colors::white);
        t->SetName("White");
        return t;
    }();
    return white;
}

// At width 4, x = -3 reads column 0 and x = 9 reads column 3. The constructors keep both sides at
// 1 or more, so the clamp range is never empty.
Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_.get()[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color32(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Returns before touching pixels_, so a write outside the texture does not set off a deferred
    // painting.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_.get()[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::SetPixels32(std::vector<std::uint8_t> rgba) {
    const std::size_t size = static_cast<std::size_t>(width_) * height_ * 4;
    if (rgba.size() != size) {
        Log::Error("texture '{}': {} bytes given for {}x{} pixels; left unchanged", name_, rgba.size(),
                   width_, height_);
        return;
    }
    pixels_.Replace(std::move(rgba));  // every pixel is given
}

// The old picture is discarded, not scaled. The temporary texture applies the constructor's
// minimum size, warning and fill, and then hands over its pixels; this texture keeps its own id
// and name.
void Texture2D::Resize(int width, int height, Color fill) {
    Texture2D fresh(width, height, fill);
    width_ = fresh.width_;
    height_ = fresh.height_;
    pixels_.Replace(std::move(fresh.pixels_.get()));
    ++version_;
}

void Texture2D::ReadPixels(RectInt source, int destX, int destY) {
    Graphics* g = Graphics::Current();
    if (!g) {
        // One flag serves all textures, so the warning appears once per process.
        static bool told = false;
        if (!told) Log::Warning("ReadPixels needs a GPU; without a window the texture stays as it is");
        told = true;
        return;
    }
    // Clip the source to the destination.
    const int w = std::min(source.width, width_ - destX), h = std::min(source.height, height_ - destY);
    // The clip only shortens the right and top ends: at destX 80 in a texture 100 wide, a 50 wide
    // source is cut to 20. A negative destination is refused outright.
    if (w <= 0 || h <= 0 || destX < 0 || destY < 0) return;
    std::vector<std::uint8_t> buf;
    // A null active target stands for the screen. On failure the texture is untouched, since its
    // pixels are fetched only afterwards.
    if (!g->ReadPixels(RenderTexture::active().get(), {source.x, source.y, w, h}, buf)) return;
    std::vector<std::uint8_t>& pixels = pixels_.get();  // outside the copied rectangle: as painted
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Rows in buf are w texels long but those of the texture are width_ long, so the block has to
    // be copied row by row.
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[(static_cast<std::size_t>(destY + y) * width_ + destX) * 4], &buf[y * row], row);
}

// ---- RenderTexture ---------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : id_(g_nextTextureId++),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      depthBits_(depthBits) {}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
    return std::make_shared<RenderTexture>(width, height, depthBits);
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() {
    return ActiveTarget();
}
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) {
    ActiveTarget() = std::move(target);
}

// ---- Sprite ----------------------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (!texture) {
        Log::Error("sprite made without a texture; it draws white");
        texture = Texture2D::White();
    }
    // Sprite::size() divides by this value, so zero or less must not get through.
    if (pixelsPerUnit <= 0) {
        Log::Warning("sprite with {} pixels per unit; 100 used", pixelsPerUnit);
        pixelsPerUnit = 100;
    }
    // Has to come before the move on the next line, which leaves texture null.
    s->name = texture->name();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    // The rectangle is computed before texture is moved from. The 1x1 fallback matches the white
    // texture that the other overload puts in place of a null one.
    const Rect r{0, 0, texture ? static_cast<float>(texture->width()) : 1.0f,
                 texture ? static_cast<float>(texture->height()) : 1.0f};
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

// A rectangle (64, 32, 128, 64) in a 256x128 texture gives (0.25, 0.25, 0.5, 0.5). No flip is
// needed, as both count from the bottom, and a texture side is never 0.
Vec4 Sprite::uvRect() const {
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

// ---- PNG -------------------------------------------------------------------------------------

namespace ImageConversion {

std::vector<std::uint8_t> EncodeToPNG(const std::uint8_t* rgbaBottomUp, int width, int height) {
    std::vector<std::uint8_t> out;
    if (!rgbaBottomUp || width <= 0 || height <= 0) return out;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topDown(row * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(height - 1 - y) * row], rgbaBottomUp + y * row, row);
    // The callback is a plain function pointer, so the lambda cannot capture and gets the output
    // vector through ctx. If encoding fails nothing is appended, and the empty result is what
    // WritePNG() takes as failure.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, topDown.data(), static_cast<int>(row));
    return out;
}

std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture) {
    return EncodeToPNG(texture.data().data(), texture.width(), texture.height());
}

bool WritePNG(const std::string& path, const Texture2D& texture) {
    const auto png = EncodeToPNG(texture);
    if (png.empty()) {
        Log::Error("cannot encode the PNG for {}", path);
        return false;
    }
    return Files::WriteAllBytes(path,
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace ImageConversion

// Integer division spreads an odd side without gaps or overlap: width 5 gives 2 texels covering
// columns 0-1 and 2-4. A block is therefore at most 3x3 and never empty, so n is never 0 and sum
// fits easily in an int.
std::vector<std::uint8_t> HalveRgba8(const std::uint8_t* pixels, int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // The source rows and columns [y0, y1) x [x0, x1) this texel covers.
        const int y0 = y * height / h, y1 = (y + 1) * height / h;
        for (int x = 0; x < w; ++x) {
            const int x0 = x * width / w, x1 = (x + 1) * width / w;
            const int n = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                        sum += pixels[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
                // Adding n / 2 rounds to nearest instead of down: a sum of 10 over 4 texels gives
                // 12 / 4 = 3.
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

}  // namespace platform
