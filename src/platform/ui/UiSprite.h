#pragma once
// Pictures for the UI: a texture (RGBA pixels kept on the CPU, uploaded by the UI renderer when a
// GL context exists) and sprites, which are rectangles of a texture with a pivot and a scale.
//
// A texture owned by another layer can stand behind a UiTexture: give its GL texture name with
// SetExternalHandle and the renderer draws with it instead of uploading the pixels.
//
// A texture can also be painted on demand (UiTexture::Deferred): its size is known at once, its
// pixels are painted the first time anything reads or writes them (in a window, when the first
// image using it is drawn), so pictures of screens that never open cost nothing.
//
// A render-layer texture or sprite shows in the UI through UiTexture::Share / UiSprite::FromSprite:
// the UI reads and draws the same pixels (in a window, the same GL texture), so a picture made
// once serves both the 3D world and the screens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/LazyPixels.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Sprite;
class Texture2D;

class UiTexture {
public:
    UiTexture(int width, int height, std::string name = {});
    // A texture of one colour.
    static std::shared_ptr<UiTexture> Solid(int width, int height, Vec4 color, std::string name = {});
    // A texture whose pixels `paint` fills (rows from the top, RGBA bytes, all zero before) the first
    // time they are read or written.
    using Painter = LazyPixels::Painter;  // gets the RGBA bytes, rows from the top
    static std::shared_ptr<UiTexture> Deferred(int width, int height, std::string name, Painter paint);
    // The UI's view of a render-layer texture: no pixels of its own, size, pixels and version are
    // the render texture's. There is one view per render texture while it is in use, so images of
    // the same picture batch together. Null for a null texture.
    static std::shared_ptr<UiTexture> Share(const std::shared_ptr<Texture2D>& texture);

    int width() const;
    int height() const;
    const std::string& name() const { return name_; }
    // The render texture behind a shared view (its rows are stored bottom-up), else null.
    const std::shared_ptr<Texture2D>& shared() const { return shared_; }
    // Rows from the top, four bytes (r, g, b, a) per pixel; empty for a shared view.
    const std::vector<std::uint8_t>& pixels() const { return pixels_.get(); }
    std::uint8_t* data() { return pixels_.get().data(); }
    // False while a deferred texture waits to be painted.
    bool painted() const { return pixels_.painted(); }
    // (0, 0) is the top-left pixel, for shared views too.
    Vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Vec4 color);
    // Marks the pixels as changed so the next draw uploads them again.
    void Apply();
    std::uint64_t version() const;
    std::uint64_t id() const { return id_; }

    unsigned externalHandle() const { return externalHandle_; }
    void SetExternalHandle(unsigned glTexture) { externalHandle_ = glTexture; }

private:
    int width_, height_;
    std::string name_;
    LazyPixels pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
    unsigned externalHandle_ = 0;
    std::shared_ptr<Texture2D> shared_;
};

struct UiSprite {
    std::shared_ptr<UiTexture> texture;
    Rect rect;               // in texture pixels, x and y from the top-left corner
    Vec2 pivot{0.5f, 0.5f};  // fractions of the rectangle
    float pixelsPerUnit = 100;
    std::string name;

    // A sprite over the whole texture.
    static std::shared_ptr<UiSprite> Create(std::shared_ptr<UiTexture> texture, std::string name = {},
                                            float pixelsPerUnit = 100);
    static std::shared_ptr<UiSprite> Create(std::shared_ptr<UiTexture> texture, Rect rect, Vec2 pivot,
                                            float pixelsPerUnit, std::string name = {});
    // The same picture as a render-layer sprite (its rectangle, pivot, pixels per unit and name),
    // over a shared view of its texture. Null for a null sprite.
    static std::shared_ptr<UiSprite> FromSprite(const std::shared_ptr<Sprite>& sprite);
    // Texture coordinates of the rectangle's top-left and bottom-right corners, as the GL texture
    // holds the rows (v down for the UI's own textures, up for shared render textures).
    Vec2 uvMin() const;
    Vec2 uvMax() const;
};

}  // namespace platform
