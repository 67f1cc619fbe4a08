#pragma once
// Textures held on the CPU as RGBA8 pixels, rows from the bottom up (pixel (0, 0) is the
// bottom-left corner, as texture coordinates and screen read-back count). The renderer uploads a
// texture when it is first drawn and again after Apply().
//
// A texture can be painted on demand (Texture2D::Deferred): its size is known at once, its pixels
// are painted the first time anything reads or writes them, so pictures kept for later (a board
// pattern not chosen yet) cost nothing until then.
//
// RenderTexture is an off-screen image a camera renders into (colour plus a 16-, 24- or 32-bit
// depth buffer). While one is active (RenderTexture::SetActive), Texture2D::ReadPixels reads from
// it; otherwise from the screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/LazyPixels.h"

namespace platform {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

class Texture2D {
public:
    Texture2D(int width, int height, Color fill = Colors::white);
    Texture2D(const Texture2D& other);  // an independent copy with its own identity
    Texture2D& operator=(const Texture2D&) = delete;

    static std::shared_ptr<Texture2D> Create(int width, int height, Color fill = Colors::white);
    // A texture whose pixels `paint` fills (RGBA8, rows bottom-up, all zero before) the first time
    // they are read or written.
    using Painter = LazyPixels::Painter;  // gets the RGBA8 bytes, rows bottom-up
    static std::shared_ptr<Texture2D> Deferred(int width, int height, std::string name, Painter paint);
    // Decodes a PNG (or any format stb_image reads); empty with a log line on failure.
    static std::shared_ptr<Texture2D> LoadImage(const std::vector<std::uint8_t>& bytes,
                                                const std::string& what = "image");
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path);
    // A 1x1 white texture shared by everything drawn without a texture.
    static const std::shared_ptr<Texture2D>& White();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }

    Color GetPixel(int x, int y) const;    // clamped to the edge
    void SetPixel(int x, int y, Color c);  // outside the texture: ignored
    // Raw RGBA8 data, rows bottom-up, width*height*4 bytes.
    const std::vector<std::uint8_t>& data() const { return pixels_.get(); }
    std::vector<std::uint8_t>& mutableData() { return pixels_.get(); }
    // False while a deferred texture waits to be painted.
    bool painted() const { return pixels_.painted(); }
    void SetPixels32(std::vector<std::uint8_t> rgba);  // size must match; otherwise logged and ignored
    void Resize(int width, int height, Color fill = Colors::clear);
    // Marks the pixels changed, so the next draw uploads them.
    void Apply() { ++version_; }

    // Copies `source` from the active render target (or the screen) into this texture at
    // (destX, destY). Needs a GPU: headless runs leave the pixels as they are and log once.
    void ReadPixels(RectInt source, int destX, int destY);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

private:
    std::string name_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    int width_, height_;
    LazyPixels pixels_;
};

class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 16);
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 16);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depthBits_; }
    std::uint64_t id() const { return id_; }

    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> target);

private:
    std::uint64_t id_;
    int width_, height_, depthBits_;
};

// A picture cut from a texture: the rectangle in pixels, the pivot as a fraction of the
// rectangle (0.5, 0.5 is the centre) and how many pixels make one world unit.
class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // The whole texture, centred.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units and the texture coordinates of the rectangle (x, y, width, height).
    Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    Vec4 uvRect() const;

    std::string name;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
};

namespace ImageConversion {
// PNG bytes of the texture (top row first, as image files store it).
std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
// PNG bytes of raw RGBA8 pixels stored bottom-up.
std::vector<std::uint8_t> EncodeToPNG(const std::uint8_t* rgbaBottomUp, int width, int height);
// Writes the PNG atomically; false (and a log line naming the file) on failure.
bool WritePNG(const std::string& path, const Texture2D& texture);
}  // namespace ImageConversion

// The next smaller mipmap level of `width` x `height` RGBA8 pixels (rows in either order, the result
// in the same): max(1, width / 2) x max(1, height / 2) texels, each the rounded mean of the texels it
// covers, 2x2 in general (the last row or column of an odd side joins the one before it, a side of
// one texel stays one texel).
std::vector<std::uint8_t> HalveRgba8(const std::uint8_t* pixels, int width, int height);

}  // namespace platform
