#pragma once
// Text: a label. UTF-8 text in a font at a size, aligned in the element's rectangle, wrapped into
// lines at spaces (and between CJK characters, and inside a word too long for a line), with
// explicit line breaks. Best fit picks the largest size between the minimum and the maximum at
// which the whole text fits the rectangle.
//
// The layout is done at the size the glyphs are drawn in pixels (the font size times the canvas's
// raster scale), so headless runs lay out exactly like drawn ones.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public ComponentT<Text, Graphic> {
public:
    Text();
    explicit Text(std::string t);

    struct PlacedGlyph {
        char32_t character;
        int face;
        float x, y;  // pen position on the baseline, in the rectangle's space
    };
    struct Layout {
        int fontSize = 0;                // the size used (after best fit)
        int pixelSize = 0;               // raster size of the glyphs
        float unitsPerPixel = 1;         // canvas units per raster pixel
        std::vector<std::string> lines;  // as laid out
        std::vector<float> lineWidths;
        std::vector<PlacedGlyph> glyphs;
        bool fits = true;  // everything fits the rectangle, no word split over lines
    };

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    std::shared_ptr<Font> font;  // empty: the default font
    int fontSize = 14;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    Font& GetFont() const;
    // The layout for the current rectangle and canvas.
    Layout ComputeLayout() const;
    // The same for a given rectangle and raster scale.
    Layout ComputeLayout(const Rect& rect, float rasterScale) const;
    // Width of the text on one line at the font size, in canvas units.
    float preferredWidth() const;

    void PopulateMesh(UiMeshBuilder& builder, const UiDrawContext& context) override;

protected:
    bool AddMeshKey(UiMeshKey& key) const override;

private:
    Layout LayoutAtSize(const std::u32string& text, int size, const Rect& rect, float rasterScale,
                        bool wrap) const;
    float RasterScale() const;
    // The layout for a rectangle and raster scale, laid out again only when the text, its font, a
    // size or layout setting, the rectangle or the scale changed since the last call.
    const Layout& CachedLayout(const Rect& rect, float rasterScale) const;
    std::string text_;

    struct LayoutKey {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 1;
        Rect rect;
        float rasterScale = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable bool hasLayout_ = false;
    mutable LayoutKey layoutKey_;
    mutable Layout layout_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(const std::u32string& text);

}  // namespace platform
