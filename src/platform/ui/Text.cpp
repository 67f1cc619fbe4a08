/*
 * Turns a UTF-8 string into placed glyphs and then into textured rectangles. The string is decoded
 * to code points, LayoutAtSize breaks these into lines in raster pixels and converts the result to
 * canvas units, and best fit repeats that at several sizes. PopulateMesh draws from the cached
 * layout, while ComputeLayout and preferredWidth lay out afresh. A new setting that affects the
 * layout has to be added to LayoutKey and to the comparison in CachedLayout, or the old lines keep
 * coming back.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiSprite.h"

namespace platform {

// The lead byte gives the number of continuation bytes, and each of those adds six bits. For E2 82
// AC, extra is 2 and the mask 0x0F leaves 2; the next bytes make it 0x82 and then 0x20AC, the euro
// sign.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // Catches a byte that cannot start a sequence, and a sequence cut off by the end of the
        // string, before the loop below reads past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded in its
        // own right: C3 41 gives U+FFFD and then "A".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The ranges match the payload of one to four bytes (7, 11, 16 and 21 bits). U+00E9 takes two:
// 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Slack for float rounding, so that text exactly as large as its rectangle still fits. It is added
// to widths in pixels and to heights in canvas units.
constexpr float kFitEpsilon = 0.01f;

}  // namespace

Text::Text() {
    color_ = Vec4(50, 50, 50, 255) / 255.0f;
}
Text::Text(std::string t) : Text() {
    text_ = std::move(t);
}

Font& Text::GetFont() const {
    return font ? *font : *Font::Default();
}

// Outside a canvas one unit counts as one pixel, so layout still works.
float Text::RasterScale() const {
    const Canvas* c = canvas();
    return c ? c->rasterScale() : 1.0f;
}

Text::Layout Text::ComputeLayout() const {
    const RectTransform* rt = rectTransform();
    return ComputeLayout(rt ? rt->rect() : Rect{}, RasterScale());
}

// With best fit on, fontSize is ignored and the two limits rule. The maximum wins when they cross:
// a minimum of 50 with a maximum of 40 tries only 40.
Text::Layout Text::ComputeLayout(const Rect& rect, float rasterScale) const {
    const std::u32string chars = DecodeUtf8(text_);
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    if (!resizeTextForBestFit) return LayoutAtSize(chars, fontSize, rect, rasterScale, wrap);
    const int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    const int hi = std::max(lo, resizeTextMaxSize);
    // Largest size that fits; fitting only gets harder as the size grows.
    int a = lo, b = hi, best = lo;
    // Binary search: for 10 to 40 it tries 25 first, then 33 if that fits or 17 if not. When no
    // size fits, best stays at the lower limit.
    while (a <= b) {
        const int mid = (a + b) / 2;
        if (LayoutAtSize(chars, mid, rect, rasterScale, wrap).fits) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    // The search keeps only whether a size fits, so the chosen size is laid out once more.
    return LayoutAtSize(chars, best, rect, rasterScale, wrap);
}

// There is one cache slot, so the returned reference shows new contents after a call with other
// inputs. The fields are compared one by one, which spares a hit the copy of the text that
// building a LayoutKey makes.
const Text::Layout& Text::CachedLayout(const Rect& rect, float rasterScale) const {
    const Font* f = &GetFont();
    const bool same = hasLayout_ && layoutKey_.text == text_ && layoutKey_.font == f &&
                      layoutKey_.fontSize == fontSize && layoutKey_.minSize == resizeTextMinSize &&
                      layoutKey_.maxSize == resizeTextMaxSize && layoutKey_.bestFit == resizeTextForBestFit &&
                      layoutKey_.alignment == alignment && layoutKey_.horizontal == horizontalOverflow &&
                      layoutKey_.vertical == verticalOverflow && layoutKey_.lineSpacing == lineSpacing &&
                      layoutKey_.rect == rect && layoutKey_.rasterScale == rasterScale;
    if (same) return layout_;
    layoutKey_ = LayoutKey{text_,
                           f,
                           fontSize,
                           resizeTextMinSize,
                           resizeTextMaxSize,
                           resizeTextForBestFit,
                           alignment,
                           horizontalOverflow,
                           verticalOverflow,
                           lineSpacing,
                           rect,
                           rasterScale};
    layout_ = ComputeLayout(rect, rasterScale);
    hasLayout_ = true;
    return layout_;
}

// Breaks the text into lines in raster pixels, then places the block in the rectangle in canvas
// units. The fits flag is settled from all lines before truncation drops any, so best fit can rely
// on it.
Text::Layout Text::LayoutAtSize(const std::u32string& chars, int size, const Rect& rect, float rasterScale,
                                bool wrap) const {
    Font& f = GetFont();
    Layout out;
    out.fontSize = std::max(1, size);
    out.pixelSize =
        std::clamp(static_cast<int>(std::lround(out.fontSize * std::max(rasterScale, 0.01f))), 1, 300);
    // Dividing by the rounded pixel size undoes the rounding: size 15 at scale 1.5 is drawn at 23
    // pixels, and 15/23 units per pixel brings it back to 15 units.
    const float upp = static_cast<float>(out.fontSize) / out.pixelSize;
    out.unitsPerPixel = upp;
    const Font::Metrics m = f.GetMetrics(out.pixelSize);
    const float maxWidthPx = rect.width / upp + kFitEpsilon;

    struct Item {
        char32_t c;
        int face;
        float x;  // pen position in pixels from the line start
    };
    struct Line {
        std::vector<Item> items;
        float width = 0;
    };
    std::vector<Line> lines;

    // Runs again after each cut, since kerning depends on the neighbours left on the line, and
    // only applies within one face. Leaving out trailing spaces keeps them from causing a wrap or
    // shifting centred and right-aligned lines.
    auto measure = [&](Line& line) {  // recomputes pen positions and the width, trailing spaces excluded
        float pen = 0, width = 0;
        for (std::size_t i = 0; i < line.items.size(); ++i) {
            Item& it = line.items[i];
            if (i > 0 && line.items[i - 1].face == it.face)
                pen += f.Kerning(it.face, line.items[i - 1].c, it.c, out.pixelSize);
            it.x = pen;
            pen += f.GetGlyph(it.c, out.pixelSize).advance;
            if (!IsSpace(it.c)) width = pen;
        }
        line.width = width;
    };

    Line current;
    bool brokeWord = false;
    std::size_t breakAt = 0;  // items before this index may end a line
    auto newLine = [&] {
        lines.push_back(std::move(current));
        current = Line{};
        breakAt = 0;
    };
    // Runs one step past the last character to close the final line, so there is at least one
    // line: empty text gives one empty line, and "a\n" gives two.
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i] == U'\n') {
            measure(current);
            newLine();
            continue;
        }
        const char32_t c = chars[i];
        if (c == U'\r') continue;
        const Font::Glyph g = f.GetGlyph(c, out.pixelSize);
        // A line may end before a CJK character as well as after it, so the break index is set on
        // both sides of the push.
        if (IsCjk(c) && !current.items.empty()) breakAt = current.items.size();
        current.items.push_back({c, g.face, 0});
        if (IsSpace(c) || IsCjk(c)) breakAt = current.items.size();
        // A space never starts a wrap itself; it may hang over the edge until the next visible
        // character is measured.
        if (!wrap || IsSpace(c)) continue;
        measure(current);
        // A lone glyph wider than the rectangle stays. Cutting before it would add an empty line
        // and leave the same glyph over.
        if (current.width <= maxWidthPx || current.items.size() == 1) continue;
        // Too wide: break at the last opportunity, or before this character.
        const bool atOpportunity = breakAt > 0 && breakAt < current.items.size();
        if (!atOpportunity) brokeWord = true;
        // With "ab cde" too wide at "e", breakAt is 3: "ab " is cut off and trimmed to "ab", and
        // "cde" starts the next line.
        const std::size_t cut = atOpportunity ? breakAt : current.items.size() - 1;
        std::vector<Item> rest(current.items.begin() + static_cast<std::ptrdiff_t>(cut), current.items.end());
        current.items.resize(cut);
        while (!current.items.empty() && IsSpace(current.items.back().c)) current.items.pop_back();
        measure(current);
        newLine();
        while (!rest.empty() && IsSpace(rest.front().c)) rest.erase(rest.begin());
        current.items = std::move(rest);
        // newLine reset breakAt to 0, so the break opportunities among the characters carried over
        // are found again.
        for (std::size_t k = 0; k < current.items.size(); ++k)
            if (IsSpace(current.items[k].c) || IsCjk(current.items[k].c)) breakAt = k + 1;
        measure(current);
    }

    const float lineHeight = m.lineSkip * lineSpacing;
    // Line steps lie between baselines only: three lines of height 20 with ascent 15 and descent 5
    // take 2 * 20 + 20 = 60 pixels.
    const float blockPx = (lines.size() - 1) * lineHeight + static_cast<float>(m.ascent + m.descent);
    const float blockH = blockPx * upp;
    // A word split across lines does not count as fitting, so best fit shrinks it instead.
    out.fits = blockH <= rect.height + kFitEpsilon && !brokeWord;
    for (const Line& l : lines)
        if (l.width > maxWidthPx) out.fits = false;

    // Relies on TextAnchor listing its values row by row: MiddleRight is 5, which gives column 2
    // and row 1.
    const int a = static_cast<int>(alignment);
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + rect.height * 0.5f + blockH * 0.5f
                                 : rect.y + blockH;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // The y axis points up, so each further line has a smaller baseline.
        const float baseline = top - (m.ascent + li * lineHeight) * upp;
        // Stops at the first line whose descent would pass the bottom edge. A rectangle without
        // height drops nothing.
        if (verticalOverflow == VerticalWrapMode::Truncate &&
            baseline - m.descent * upp < rect.y - kFitEpsilon && rect.height > 0)
            break;
        std::u32string s;
        for (const Item& it : l.items) s.push_back(it.c);
        out.lines.push_back(EncodeUtf8(s));
        out.lineWidths.push_back(l.width * upp);
        // The column multiplies half the free width: a line of 60 in a width of 100 starts at 0,
        // 20 or 40.
        const float left = rect.x + (rect.width - l.width * upp) * 0.5f * col;
        for (const Item& it : l.items) out.glyphs.push_back({it.c, it.face, left + it.x * upp, baseline});
    }
    return out;
}

// The huge rectangle keeps truncation from dropping lines. Explicit line breaks still count, so
// the result is the widest line, at fontSize even when best fit is on.
float Text::preferredWidth() const {
    const Rect wide{0, 0, 1e9f, 1e9f};
    const Layout l = LayoutAtSize(DecodeUtf8(text_), fontSize, wide, RasterScale(), false);
    float w = 0;
    for (float lw : l.lineWidths) w = std::max(w, lw);
    return w;
}

bool Text::AddMeshKey(UiMeshKey& key) const {
    const RectTransform* rt = rectTransform();
    key.Add(rt ? rt->rect() : Rect{});
    key.Add(text_);
    const Font& f = GetFont();
    key.Add(&f);
    // PopulateMesh adds nothing while the font is unavailable, so the key has to change once it
    // becomes available.
    key.Add(f.available());
    key.Add(fontSize);
    key.Add(resizeTextForBestFit);
    key.Add(resizeTextMinSize);
    key.Add(resizeTextMaxSize);
    key.Add(alignment);
    key.Add(horizontalOverflow);
    key.Add(verticalOverflow);
    key.Add(lineSpacing);
    return true;
}

void Text::PopulateMesh(UiMeshBuilder& builder, const UiDrawContext& context) {
    const RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) return;
    Font& f = GetFont();
    if (!f.available()) return;
    const Layout& l = CachedLayout(rt->rect(), context.rasterScale);
    for (const PlacedGlyph& g : l.glyphs) {
        // Spaces have already moved the pen during layout and need no rectangle.
        if (IsSpace(g.character)) continue;
        const Font::GlyphImage img = f.GetGlyphImage(g.face, g.character, l.pixelSize);
        if (!img.texture) continue;
        const float x0 = g.x + img.left * l.unitsPerPixel;
        const float y1 = g.y + img.top * l.unitsPerPixel;
        const Vec2 min(x0, y1 - img.height * l.unitsPerPixel);
        const Vec2 max(x0 + img.width * l.unitsPerPixel, y1);
        // The v coordinates are swapped because v0 belongs to the upper edge of the glyph, while
        // AddRect expects the lower-left corner first.
        builder.AddRect(img.texture, min, max, {img.u0, img.v1}, {img.u1, img.v0}, drawColor());
    }
}

}  // namespace platform
