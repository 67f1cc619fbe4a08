#pragma once
// Pictures for the UI: a texture (RGBA pixels kept on the CPU, uploaded by the UI renderer when a
// GL context exists) and sprites, which are rectangles of a texture with a pivot and a scale.
//
// A texture owned by another layer can stand behind a UiTexture: give its GL texture name with
// SetExternalHandle and the renderer draws with it instead of uploading the pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class UiTexture {
public:
    UiTexture(int width, int height, std::string name = {});
    // A texture of one colour.
    static std::shared_ptr<UiTexture> Solid(int width, int height, Vec4 color, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Rows from the top, four bytes (r, g, b, a) per pixel.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint8_t* data() { return pixels_.data(); }
    Vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Vec4 color);
    // Marks the pixels as changed so the next draw uploads them again.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    std::uint64_t id() const { return id_; }

    unsigned externalHandle() const { return externalHandle_; }
    void SetExternalHandle(unsigned glTexture) { externalHandle_ = glTexture; }

private:
    int width_, height_;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
    unsigned externalHandle_ = 0;
};

struct UiSprite {
    std::shared_ptr<UiTexture> texture;
    Rect rect;                    // in texture pixels, x and y from the top-left corner
    Vec2 pivot{0.5f, 0.5f};       // fractions of the rectangle
    float pixelsPerUnit = 100;
    std::string name;

    // A sprite over the whole texture.
    static std::shared_ptr<UiSprite> Create(std::shared_ptr<UiTexture> texture, std::string name = {},
                                            float pixelsPerUnit = 100);
    static std::shared_ptr<UiSprite> Create(std::shared_ptr<UiTexture> texture, Rect rect, Vec2 pivot,
                                            float pixelsPerUnit, std::string name = {});
    // Texture coordinates of the rectangle's corners (u right, v down the texture's rows).
    Vec2 uvMin() const;
    Vec2 uvMax() const;
};

}  // namespace platform
