#pragma once
// Graphic: what UI elements that draw have in common — a colour with alpha, whether the pointer
// can hit it, and the shapes it adds to its canvas's geometry. Concrete graphics derive from
// ComponentT<Image, Graphic> and so on.
//
// A graphic keeps the shapes it built last, in draw space, and builds them again only when
// something they depend on changed: its colour or tint, its place on the canvas (its matrix), the
// draw context, or a setting of its own (rectangle, sprite, fill, text, font, sizes...). It finds
// out by comparing a small key of those inputs (AddMeshKey) with the key of the last build, so
// plain field assignments are noticed without setters. A graphic whose output depends on
// something its key cannot hold calls SetVerticesDirty.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UiMesh.h"

namespace platform {

class Canvas;
class RectTransform;

// What a graphic needs to know while it adds its shapes.
struct UiDrawContext {
    float rasterScale = 1;      // glyph raster pixels per canvas unit
    float pixelsPerUnit = 100;  // canvas units per sprite unit times 100 (see Canvas)
};

// The inputs a graphic's shapes were built from, as bytes to compare.
class UiMeshKey {
public:
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Append(&value, sizeof(T));
    }
    void Add(const std::string& text) {
        Add(text.size());
        Append(text.data(), text.size());
    }
    void Clear() { bytes_.clear(); }
    bool operator==(const UiMeshKey& other) const { return bytes_ == other.bytes_; }
    void Swap(UiMeshKey& other) { bytes_.swap(other.bytes_); }

private:
    void Append(const void* data, std::size_t size);
    std::vector<unsigned char> bytes_;
};

class Graphic : public Component {
public:
    Graphic() = default;
    // A copy builds its own shapes at its first draw.
    Graphic(const Graphic& other);
    Vec4 color() const { return color_; }
    void SetColor(Vec4 c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    // A colour multiplied into the drawn colour by controls (pressed and disabled states), kept
    // apart from the colour so that fades and tints do not fight.
    Vec4 tint() const { return tint_; }
    void SetTint(Vec4 t) { tint_ = t; }
    Vec4 drawColor() const { return color_ * tint_; }

    // Whether the pointer hits it (an invisible graphic still catches the pointer when set).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas it draws on, or nullptr.
    Canvas* canvas() const;

    // Adds the graphic's shapes in its rectangle's space.
    virtual void PopulateMesh(UiMeshBuilder& builder, const UiDrawContext& context) = 0;

    // Adds the graphic's shapes to `builder` in draw space (`matrix` maps the graphic's space
    // there), from the kept shapes when none of their inputs changed since they were built.
    void AppendMesh(UiMeshBuilder& builder, const Mat4& matrix, const UiDrawContext& context);
    // Whether AppendMesh with these arguments would build the shapes again.
    bool NeedsRebuild(const Mat4& matrix, const UiDrawContext& context);
    // The next draw builds the shapes again.
    void SetVerticesDirty() { verticesDirty_ = true; }
    // How many times the shapes were built.
    std::uint64_t meshBuilds() const { return meshBuilds_; }

    void Awake() override;

protected:
    // Adds every setting of this graphic that its shapes depend on, besides the colour, the
    // tint, the matrix and the draw context (which the base adds). Returns false when the graphic
    // cannot tell, so its shapes are built at every draw (the default).
    virtual bool AddMeshKey(UiMeshKey& key) const;

    Vec4 color_{1, 1, 1, 1};
    Vec4 tint_{1, 1, 1, 1};

private:
    void BuildKey(UiMeshKey& key, const Mat4& matrix, const UiDrawContext& context, bool& cacheable) const;

    UiDrawList built_;    // the shapes of the last build, in draw space
    UiMeshKey builtKey_;  // what they were built from
    UiMeshKey scratchKey_;
    bool hasBuilt_ = false;
    bool verticesDirty_ = true;
    std::uint64_t meshBuilds_ = 0;
};

}  // namespace platform
