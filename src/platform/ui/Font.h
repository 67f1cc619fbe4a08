#pragma once
// Font: a chain of font faces read with SDL2_ttf. A character comes from the first face that has
// it, so a Latin face followed by a CJK face shows both scripts; a character that no face has
// shows as the first face's missing-glyph box.
//
// Faces are found by path. The default font is the first Latin face and the first CJK face that
// exist among the known install paths (Debian's fonts-dejavu-core and fonts-wqy-microhei first);
// the setting PUSHRUN_FONTS (a ':'-separated list of font files, in the environment) or
// SetSearchOverride puts other files in front. Named fonts ("new", a language's font path) are
// registered by the content layer and fall back to the default font.
//
// Glyph metrics work without a window, so layout is the same in headless runs. When no face can
// be opened at all, texts are laid out with estimated metrics and draw nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UiTexture;

class Font {
public:
    struct Metrics {
        int ascent = 0;    // pixels above the baseline
        int descent = 0;   // pixels below it (positive)
        int lineSkip = 0;  // baseline to baseline
    };
    struct Glyph {
        int face = -1;          // index into the chain, -1 when no face opened
        int advance = 0;        // pixels
        bool provided = false;  // some face has it
    };
    // A glyph's picture in the shared atlas.
    struct GlyphImage {
        std::shared_ptr<UiTexture> texture;    // empty for blank glyphs (spaces)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the top
        int width = 0, height = 0;             // pixels
        int left = 0;                          // from the pen position to the picture's left edge
        int top = 0;                           // from the baseline up to the picture's top edge
    };

    // `emboldened`: files among `files` whose glyphs are drawn bolder than the file draws them (a
    // face with no bold weight of its own, set beside a bold one).
    Font(std::string name, std::vector<std::string> files, const std::vector<std::string>& emboldened = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The default chain (override files, a Latin face, a CJK face).
    static std::shared_ptr<Font> Default();
    // A font registered under `name`, or the default font (with one log line) when there is none.
    static std::shared_ptr<Font> Get(const std::string& name);
    static void Register(const std::string& name, std::shared_ptr<Font> font);
    // Files tried before the built-in paths; replaces PUSHRUN_FONTS. Affects fonts made later.
    static void SetSearchOverride(std::vector<std::string> files);
    // The files the default font is made of.
    static std::vector<std::string> DefaultFiles();

    const std::string& name() const { return name_; }
    // Files that opened.
    const std::vector<std::string>& files() const { return files_; }
    bool available() const { return !files_.empty(); }

    Metrics GetMetrics(int pixelSize);
    Glyph GetGlyph(char32_t c, int pixelSize);
    int Kerning(int face, char32_t previous, char32_t c, int pixelSize);
    // Renders (once) and returns the glyph's picture.
    GlyphImage GetGlyphImage(int face, char32_t c, int pixelSize);

private:
    struct Face;
    struct Impl;
    std::string name_;
    std::vector<std::string> files_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
