/*
 * Turns a list of font files into glyph metrics and atlas pictures through SDL_ttf. The
 * constructor keeps each file that opens as a face. GetGlyph picks the face for a character, and
 * the index it returns is what Kerning and GetGlyphImage take. GetGlyphImage renders a glyph once,
 * trims it and copies its alpha into atlas pages shared by all fonts. Results, failures included,
 * are cached by size and character for the font's life. The search list, named fonts, atlas and
 * default font are statics used without a lock, so callers must keep to one thread at a time.
 */
#include "platform/ui/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/ui/UiSprite.h"

namespace platform {
namespace {

// Sizes are clamped to this range before they serve as a cache key or open a face, so a request
// for 0 or 5000 pixels shares the entries of 1 or 300.
constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 300;
constexpr int kAtlasSize = 1024;
// The empty texel between glyphs keeps filtered sampling at one glyph's edge from picking up its
// neighbour.
constexpr int kPadding = 1;

// Order is preference: only the first path that exists is used from each of these two lists.
const std::vector<std::string> kLatinPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};
const std::vector<std::string> kCjkPaths = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
};

// The environment is read once, at the first call; later changes to it go unnoticed. Empty items
// are dropped, so "a::b" gives a and b.
std::vector<std::string>& SearchOverride() {
    static std::vector<std::string> files = [] {
        std::vector<std::string> out;
        if (const char* env = std::getenv("PUSHRUN_FONTS")) {
            std::stringstream in(env);
            std::string item;
            while (std::getline(in, item, ':'))
                if (!item.empty()) out.push_back(item);
        }
        return out;
    }();
    return files;
}

// Being local to the function, the map is built on first use, even when that happens during
// another file's static initialisation.
std::map<std::string, std::shared_ptr<Font>>& Registry() {
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}

// Checks first because SDL_ttf counts its initialisations. After a failure the next Font made
// tries again.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error("Font: SDL_ttf did not start: {}", TTF_GetError());
        return false;
    }
    return true;
}

// Glyph pictures of every font share one set of atlas pages, filled shelf by shelf.
class GlyphAtlas {
public:
    struct Slot {
        std::shared_ptr<UiTexture> page;
        int x = 0, y = 0;
    };

    // Room for a w x h picture, or an empty slot when it can never fit.
    Slot Allocate(int w, int h) {
        // The largest side that passes is 1023, which fills texels 1 to 1023 of a new page.
        if (w + kPadding > kAtlasSize || h + kPadding > kAtlasSize) return {};
        if (!pages_.empty()) {
            Page& p = pages_.back();
            // With x at 1000, a picture 30 wide would need 1031, so it starts a new shelf. If that
            // shelf began at y 1 and its tallest picture is 20, the new one begins at y 22.
            if (p.x + w + kPadding > kAtlasSize) {  // next shelf
                p.x = kPadding;
                p.y += p.shelf + kPadding;
                p.shelf = 0;
            }
            // Only the newest page is tried; space left on older pages is not used again.
            if (p.y + h + kPadding <= kAtlasSize) return Place(p, w, h);
        }
        Page page;
        page.texture = std::make_shared<UiTexture>(kAtlasSize, kAtlasSize, "glyph atlas");
        // White everywhere; the glyphs live in the alpha channel.
        std::uint8_t* d = page.texture->data();
        for (int i = 0; i < kAtlasSize * kAtlasSize; ++i) d[i * 4] = d[i * 4 + 1] = d[i * 4 + 2] = 255;
        pages_.push_back(std::move(page));
        // No check is needed here, since the test at the top already proved that the picture fits
        // an empty page.
        return Place(pages_.back(), w, h);
    }

private:
    struct Page {
        std::shared_ptr<UiTexture> texture;
        int x = kPadding, y = kPadding, shelf = 0;
    };
    Slot Place(Page& p, int w, int h) {
        Slot s{p.texture, p.x, p.y};
        p.x += w + kPadding;
        p.shelf = std::max(p.shelf, h);
        return s;
    }
    std::vector<Page> pages_;
};

GlyphAtlas& Atlas() {
    static GlyphAtlas atlas;
    return atlas;
}

}  // namespace

// An SDL_ttf font is opened at one size, so a face holds one handle per size. The handles are
// owned here but closed by ~Font, so a copied Face must not outlive it. A null entry marks a size
// that failed to open.
struct Font::Face {
    std::string path;
    bool embolden = false;
    std::map<int, TTF_Font*> sizes;
};

// faces[i] was opened from files_[i], as both lists grow together; this is why available() also
// means that face 0 exists.
struct Font::Impl {
    std::vector<Face> faces;
    std::map<std::pair<int, char32_t>, Glyph> glyphs;             // (size, char)
    std::map<std::tuple<int, int, char32_t>, GlyphImage> images;  // (face, size, char)
    std::set<char32_t> reportedMissing;

    // The index is not checked, so callers must pass one within faces. The returned handle stays
    // owned by the face.
    TTF_Font* At(int face, int size) {
        Face& f = faces[static_cast<std::size_t>(face)];
        size = std::clamp(size, kMinPixelSize, kMaxPixelSize);
        auto it = f.sizes.find(size);
        if (it != f.sizes.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), size, 0);
        if (!font) Log::Error("Font: cannot open {} at size {}: {}", f.path, size, TTF_GetError());
        if (font && f.embolden) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        // A null is stored too, so a size that cannot be opened is logged once and not tried
        // again.
        f.sizes.emplace(size, font);
        return font;
    }
};

// Keeps the order of the files, which decides the face that wins a character. If SDL_ttf does not
// start, no file is kept and the font works with estimated metrics.
Font::Font(std::string name, std::vector<std::string> files, const std::vector<std::string>& emboldened)
    : name_(std::move(name)), impl_(std::make_unique<Impl>()) {
    if (!EnsureTtf()) return;
    for (const std::string& path : files) {
        // With an error code the check does not throw; a path that is absent or cannot be examined
        // is passed over without a log line.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 16, 0);
        if (!probe) {
            Log::Warning("Font: {} is not a usable font file: {}", path, TTF_GetError());
            continue;
        }
        Face f;
        f.path = path;
        // Matches the exact path text, so the same file spelled differently is not emboldened.
        f.embolden = std::find(emboldened.begin(), emboldened.end(), path) != emboldened.end();
        // The probe becomes the size 16 entry, which At returns as it is; without the style here,
        // that one size would look thinner than the rest.
        if (f.embolden) TTF_SetFontStyle(probe, TTF_STYLE_BOLD);
        f.sizes.emplace(16, probe);
        impl_->faces.push_back(std::move(f));
        files_.push_back(path);
    }
    if (files_.empty())
        Log::Error("Font \"{}\": none of its {} font files could be opened; texts will not show", name_,
                   files.size());
}

// Once SDL_ttf has shut down its handles must not be closed, which can happen to fonts held by
// statics until exit.
Font::~Font() {
    if (!impl_ || !TTF_WasInit()) return;
    for (Face& f : impl_->faces)
        for (auto& [size, font] : f.sizes)
            if (font) TTF_CloseFont(font);
}

std::vector<std::string> Font::DefaultFiles() {
    std::vector<std::string> out = SearchOverride();
    auto firstExisting = [](const std::vector<std::string>& list) -> std::string {
        for (const std::string& p : list) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        return {};
    };
    // An override that names the same file as a built-in choice keeps its earlier place and is
    // listed once.
    for (const std::string& p : {firstExisting(kLatinPaths), firstExisting(kCjkPaths)})
        if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    return out;
}

namespace {
// Bumped when the search changes, so that Default() looks for the files again only then.
int g_searchGeneration = 0;
}  // namespace

// Replaces the whole list, so an empty one also drops the files from the environment. Fonts
// already handed out live on with their holders.
void Font::SetSearchOverride(std::vector<std::string> files) {
    SearchOverride() = std::move(files);
    ++g_searchGeneration;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static std::vector<std::string> madeFrom;
    static int searched = -1;
    // Looking for the files touches the file system: done once per change of the search, not on
    // every text drawn.
    if (font && searched == g_searchGeneration) return font;
    searched = g_searchGeneration;
    const std::vector<std::string> files = DefaultFiles();
    // A new search that finds the same files keeps the same font, and with it the glyphs already
    // cached.
    if (!font || files != madeFrom) {
        font = std::make_shared<Font>("default", files);
        madeFrom = files;
    }
    return font;
}

std::shared_ptr<Font> Font::Get(const std::string& name) {
    auto it = Registry().find(name);
    // A null registered under a name counts as not registered.
    if (it != Registry().end() && it->second) return it->second;
    Log::Warning("Font \"{}\" is not registered; using the default font", name);
    return Default();
}

void Font::Register(const std::string& name, std::shared_ptr<Font> font) {
    Registry()[name] = std::move(font);
}

Font::Metrics Font::GetMetrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    Metrics m;
    // Only the first face is asked, so line height does not change when a later face supplies a
    // character.
    TTF_Font* f = available() ? impl_->At(0, pixelSize) : nullptr;
    if (!f) {  // estimates, so layout still works
        // At 20 pixels this gives ascent 16, descent 4 and line skip 24.
        m.ascent = pixelSize * 4 / 5;
        m.descent = pixelSize / 5;
        m.lineSkip = pixelSize * 6 / 5;
        return m;
    }
    m.ascent = TTF_FontAscent(f);
    // SDL_ttf reports the descent as a negative number; Metrics holds it as positive.
    m.descent = -TTF_FontDescent(f);
    m.lineSkip = TTF_FontLineSkip(f);
    return m;
}

Font::Glyph Font::GetGlyph(char32_t c, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const auto key = std::make_pair(pixelSize, c);
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;

    Glyph g;
    if (!available()) {
        // The face stays -1, which Kerning answers with 0 and GetGlyphImage with an empty picture.
        g.advance = pixelSize / 2;
    } else {
        for (std::size_t i = 0; i < impl_->faces.size(); ++i) {
            TTF_Font* f = impl_->At(static_cast<int>(i), pixelSize);
            // A face that could not open at this size is passed over like one without the
            // character.
            if (f && TTF_GlyphIsProvided32(f, c)) {
                g.face = static_cast<int>(i);
                g.provided = true;
                break;
            }
        }
        if (!g.provided) {
            g.face = 0;
            // insert reports true only the first time, so a missing character is logged once per
            // font, whatever the sizes.
            if (impl_->reportedMissing.insert(c).second)
                Log::Warning("Font \"{}\": no face has a glyph for U+{:04X}", name_,
                             static_cast<unsigned>(c));
        }
        int minx, maxx, miny, maxy, advance = 0;
        // If the face or its metrics cannot be had, the advance stays 0.
        if (TTF_Font* f = impl_->At(g.face, pixelSize);
            f && TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
            g.advance = advance;
    }
    impl_->glyphs.emplace(key, g);
    return g;
}

// Both characters are looked up in the one face, so the result has meaning only when both were
// taken from it.
int Font::Kerning(int face, char32_t previous, char32_t c, int pixelSize) {
    if (face < 0 || face >= static_cast<int>(impl_->faces.size())) return 0;
    TTF_Font* f = impl_->At(face, pixelSize);
    return f ? TTF_GetFontKerningSizeGlyphs32(f, previous, c) : 0;
}

Font::GlyphImage Font::GetGlyphImage(int face, char32_t c, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const auto key = std::make_tuple(face, pixelSize, c);
    auto it = impl_->images.find(key);
    if (it != impl_->images.end()) return it->second;

    GlyphImage img;
    TTF_Font* f =
        (face >= 0 && face < static_cast<int>(impl_->faces.size())) ? impl_->At(face, pixelSize) : nullptr;
    SDL_Surface* raw = f ? TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255}) : nullptr;
    // RGBA32 puts the bytes in the order R, G, B, A on any platform, which alphaAt relies on when
    // it reads byte 3. Rows are stepped by pitch because they may be padded.
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (s) {
        // Trim to the inked pixels.
        int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
        auto alphaAt = [s](int x, int y) {
            return static_cast<const std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
        };
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (alphaAt(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // The bounds start inverted, so a glyph with no ink, such as a space, fails this test and
        // keeps an empty texture.
        if (x1 >= x0) {
            // The bounds are inclusive: ink in columns 2 to 9 is 8 wide.
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            GlyphAtlas::Slot slot = Atlas().Allocate(w, h);
            if (slot.page) {
                std::uint8_t* d = slot.page->data();
                // Only alpha is written, as the page is already white. Page rows have no padding,
                // unlike the surface's.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        d[((slot.y + y) * kAtlasSize + slot.x + x) * 4 + 3] = alphaAt(x0 + x, y0 + y);
                slot.page->Apply();
                // minx starts at 0 so that, should the call fail, left is the trim offset alone.
                // With minx -2 and x0 0, left is -2; with minx 3 and x0 3 it is 3.
                int minx = 0, maxx, miny, maxy, adv;
                TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &adv);
                img.texture = slot.page;
                img.width = w;
                img.height = h;
                // The coordinates run along texel edges: x 1 and width 8 give 1/1024 and 9/1024.
                img.u0 = static_cast<float>(slot.x) / kAtlasSize;
                img.v0 = static_cast<float>(slot.y) / kAtlasSize;
                img.u1 = static_cast<float>(slot.x + w) / kAtlasSize;
                img.v1 = static_cast<float>(slot.y + h) / kAtlasSize;
                // The rendered surface starts at the pen (or left of it for glyphs that reach
                // back) and its top row is `ascent` above the baseline.
                img.left = std::min(0, minx) + x0;
                // With an ascent of 19 and 5 blank rows trimmed, the picture's top is 14 above the
                // baseline.
                img.top = TTF_FontAscent(f) - y0;
            } else {
                Log::Warning("Font \"{}\": glyph U+{:04X} at {} px does not fit the atlas", name_,
                             static_cast<unsigned>(c), pixelSize);
            }
        }
        SDL_FreeSurface(s);
    }
    // Empty pictures are kept too, so blank or failed glyphs are not rendered again.
    impl_->images.emplace(key, img);
    return img;
}

}  // namespace platform
