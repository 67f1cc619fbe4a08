/*
 * Draws the interface's icons, buttons, skins and logos in code, with no image files. A painter
 * lambda describes shapes as signed distance functions, Raster turns those distances into blended
 * pixels, and the pixels are written as bytes into a deferred texture behind a sprite. Most
 * sprites are kept in one shared map, keyed by kind and parameters, so repeated requests get the
 * same sprite; the logos, the white square and the skin textures keep their own statics, and icons
 * on discs are built anew on each call. Since painting happens after the requesting function has
 * returned, painters capture by value, while the distance lambdas inside them may capture by
 * reference. Shapes are painted back to front, so the order of the fills is part of each picture.
 */
#include "content/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "ui/UiResources.h"

namespace UiArt {

using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

namespace {

// In this code y grows downwards, so an angle of -kPi / 2 points up and angles from kPi to 2 * kPi
// cover the upper half of a circle.
constexpr float kPi = 3.14159265f;

// As UiTexture stores a channel: rounded to the nearest, halves up (std::lround, without its cost;
// below 2^23 the fraction x - floor(x) is exact).
std::uint8_t UiByte(float v) {
    // Clamping first keeps the cast in range. For v = 0.5, x is 127.5, whole is 127 and the
    // fraction of exactly 0.5 rounds up to 128.
    const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    const int whole = static_cast<int>(x);
    return static_cast<std::uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
// Kept apart from UiByte because adding 0.5 in float can itself round up for a value just under a
// half, so the two need not agree there.
std::uint8_t RenderByte(float v) {  // as Texture2D stores a channel
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// An RGBA picture with rows from the top, painted with coverage-blended shapes.
//
// A shape is filled tile by tile: the distance at a tile's centre tells, for a whole tile, that
// it lies outside the shape (no pixel covered) or deep inside (every pixel fully covered), so only
// the tiles an edge crosses are measured pixel by pixel. That holds because the distances used
// here change by at most about one pixel per pixel; `kReach` leaves a pixel of margin for the
// ones that are not exact distances. The pixels come out as if every one had been measured.
class Raster {
public:
    // Starts fully transparent, so whatever no shape covers stays see-through. The cast makes the
    // pixel count a size_t product instead of an int one.
    Raster(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Vec4(0, 0, 0, 0)) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Fills where `sdf` (distance in pixels, negative inside) is below 0, with one pixel of smoothing.
    template <class Sdf>
    void Fill(const Sdf& sdf, Vec4 color, float soft = 1.0f) {
        // `soft` is the width in pixels of the ramp across the edge, centred on distance 0: with 1
        // the cover falls from full at -0.5 to none at +0.5, with 6 it runs from -3 to +3.
        Cover(sdf, soft, [&](int x, int y, Vec2, float cover) { Blend(x, y, color, cover); });
    }
    // Same with a colour that depends on the point (gradients).
    template <class Sdf, class ShadeFn>
    void FillShaded(const Sdf& sdf, const ShadeFn& shade) {
        // `shade` gets the pixel's centre, the same point the distance is measured at, and runs
        // just for covered pixels. Its alpha is multiplied by the cover, so a gradient may fade
        // out as well as change colour.
        Cover(sdf, 1.0f, [&](int x, int y, Vec2 p, float cover) { Blend(x, y, shade(p), cover); });
    }
    // Lays a colour over the pixel with straight (not premultiplied) alpha. The position is not
    // checked: Cover and the text stamping clip to the picture first, and a new caller has to do
    // the same.
    void Blend(int x, int y, Vec4 c, float cover) {
        Vec4& d = px_[static_cast<std::size_t>(y) * w_ + x];
        const float a = c.a * cover;
        if (a == 1.0f) {  // opaque: the blend below gives exactly the colour, whatever was there
            d = Vec4(Vec3(c), 1.0f);
            return;
        }
        // Dividing by the combined alpha keeps the colour from darkening over empty pixels. White
        // at 0.5 over nothing stays white with alpha 0.5; over opaque black it gives grey 0.5 with
        // alpha 1. The test on the next line avoids dividing by zero when both are transparent.
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        const Vec3 rgb = (Vec3(c) * a + Vec3(d) * d.a * (1 - a)) / outA;
        d = Vec4(rgb, outA);
    }
    // Row 0 is the top row. Like Blend, it does not check the position.
    Vec4 At(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

    // The pixels as a UiTexture holds them (rows from the top, RGBA bytes).
    void WriteUi(std::uint8_t* out) const {
        // `out` must have room for width * height * 4 bytes. The pixels are stored in the order
        // wanted here, so they can be walked straight through.
        for (const Vec4& c : px_) {
            for (int i = 0; i < 4; ++i) out[i] = UiByte(c[i]);
            out += 4;
        }
    }
    // The pixels as a Texture2D holds them (rows from the bottom, RGBA bytes).
    void WriteRender(std::uint8_t* out) const {
        for (int y = 0; y < h_; ++y) {
            // Flips the picture vertically: in one of 128 rows, row 0 lands at row 127 of the
            // output.
            std::uint8_t* row = out + static_cast<std::size_t>(h_ - 1 - y) * w_ * 4;
            for (int x = 0; x < w_; ++x) {
                const Vec4 c = At(x, y);
                for (int i = 0; i < 4; ++i) row[x * 4 + i] = RenderByte(c[i]);
            }
        }
    }

private:
    // Tile side in pixels. kReach is derived from it, so the two change together.
    static constexpr int kTile = 8;
    static constexpr float kReach = kTile * 0.7072f + 1.0f;  // half a tile's diagonal and a margin

    // Calls `visit(x, y, centre, cover)` for every pixel the shape covers, row by row in each tile.
    template <class Sdf, class Visit>
    void Cover(const Sdf& sdf, float soft, const Visit& visit) {
        for (int ty = 0; ty < h_; ty += kTile)
            for (int tx = 0; tx < w_; tx += kTile) {
                // Tiles at the right and bottom are cut to the picture. At a width of 900 the last
                // one spans 896 to 900 with its centre at 898; being smaller, it is still within
                // kReach.
                const int x1 = std::min(tx + kTile, w_), y1 = std::min(ty + kTile, h_);
                const float d = sdf(Vec2((tx + x1) * 0.5f, (ty + y1) * 0.5f));
                // With soft = 1 and kReach about 6.66, a tile is skipped from a centre distance of
                // about 7.16 outwards and taken as solid from -7.16 inwards. A distance function
                // that changes much faster than one per pixel would break both tests and leave
                // square holes or blocks.
                if (d - kReach >= 0.5f * soft) continue;
                const bool inside = d + kReach <= -0.5f * soft;
                for (int y = ty; y < y1; ++y)
                    for (int x = tx; x < x1; ++x) {
                        // Measured at the pixel's centre, so a shape's edge lying on a pixel
                        // border is not shifted by half a pixel.
                        const Vec2 p(x + 0.5f, y + 0.5f);
                        const float cover = inside ? 1.0f : std::clamp(0.5f - sdf(p) / soft, 0.0f, 1.0f);
                        if (cover > 0) visit(x, y, p, cover);
                    }
            }
    }

    int w_, h_;
    // Row by row from the top, with straight alpha, as floats so that stacked translucent layers
    // do not lose precision before the final rounding.
    std::vector<Vec4> px_;
};

// A picture of `w` x `h` pixels that `paint` draws the first time it is needed (uploaded, read or
// written), not when it is asked for: most screens are hidden at the start, and some pictures are
// kept for a language or a catalogue entry that may never show.
SpritePtr Picture(int w, int h, std::function<void(Raster&)> paint, const std::string& name,
                  float ppu = 100) {
    // The lambda owns `paint` and builds its Raster when the texture asks for its bytes, so the
    // float pixels exist just during that call. Anything `paint` refers to must therefore still be
    // alive then, which is why painters capture by value.
    auto texture =
        platform::UiTexture::Deferred(w, h, name, [w, h, paint = std::move(paint)](std::uint8_t* out) {
            Raster r(w, h);
            paint(r);
            r.WriteUi(out);
        });
    // Pictures painted at half size pass 50 instead of the default 100: 200 pixels at 100 and 100
    // pixels at 50 give the same ratio of 2.
    return platform::UiSprite::Create(std::move(texture), name, ppu);
}

// Signed distances (pixels; negative inside).
float RoundBox(Vec2 p, Vec2 centre, Vec2 half, float r) {
    // The absolute value folds all four corners onto one; q is then measured from the centre of
    // that corner's arc.
    const Vec2 q = glm::abs(p - centre) - half + Vec2(r);
    // The first term measures outside the corner or sides, the second takes over inside. With half
    // (10, 10) and r = 2 the centre gives q = (-8, -8) and a distance of -10. Keep r within the
    // smaller half size: with half (5, 5) and r = 8 the middle of a side already measures about
    // 0.54 outside, so the shape shrinks.
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// The shape the pictures fill most: a rounded box (centre, half size, corner radius).
void FillRoundBox(Raster& r, Vec2 centre, Vec2 half, float radius, Vec4 color, float soft = 1.0f) {
    r.Fill([=](Vec2 p) { return RoundBox(p, centre, half, radius); }, color, soft);
}
// Besides a disc, this gives a ring when used as std::fabs(CircleD(...)) - t: a band reaching t to
// either side of the circle.
float CircleD(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
// A line with round ends, where r is half its width. h is how far along a to b the nearest point
// lies, clamped so that points past an end measure to that end. The ends must differ, or the
// division by the squared length is by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// A convex or concave polygon (even-odd rule), by distance to its edges.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    // Squared distances are compared throughout and one root is taken at the end. The list must
    // not be empty, and neighbouring points must differ because each edge is divided by its
    // squared length.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i by one and starts at the last point, so the closing edge is included without
    // repeating the first point in the list.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The sign flips once for each edge crossed by a horizontal line from p towards one side.
        // The lower end of an edge counts and the upper does not, so a corner at exactly p's
        // height is not counted twice and horizontal edges never flip it. An odd number of flips
        // means inside.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is
// straight up at (c.x, c.y - outer); the next is at -54 degrees on the inner radius.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return pts;
}
// A ring's arc from angle a0 to a1 (radians, y down), `thick` wide.
float Arc(Vec2 p, Vec2 c, float r, float thick, float a0, float a1) {
    const Vec2 d = p - c;
    // atan2 returns -pi to pi, so the angle is raised by full turns until it is not below a0. For
    // an arc from pi to 2 pi, a point straight above the centre goes from -pi/2 to 3 pi/2 and
    // counts as on the arc; one straight below becomes 5 pi/2 and does not.
    float a = std::atan2(d.y, d.x);
    while (a < a0) a += 2 * kPi;
    if (a <= a1) return std::fabs(glm::length(d) - r) - thick / 2;
    // Beyond the arc's span the nearest part is one of its two ends, measured as a point, which
    // gives the arc round caps.
    const Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0));
    const Vec2 e1 = c + r * Vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - thick / 2;
}
// Scales brightness and leaves alpha alone: k below 1 darkens, above 1 lightens. Channels stop at
// 1, so 0.95 at k = 1.08 gives 1 and not 1.026.
Vec4 Shade(Vec4 c, float k) {
    return Vec4(glm::clamp(Vec3(c) * k, Vec3(0), Vec3(1)), c.a);
}
// Alpha is mixed too. t is not clamped, so a value slightly outside 0 to 1 continues the gradient;
// the conversion to bytes limits the result.
Vec4 Mix(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}

using Key = std::tuple<std::string, int, int, int, int, int, int>;
// The key's name separates the kinds of picture and its numbers must hold every parameter the
// painter depends on. A parameter left out would make two different pictures share one sprite.
// Nothing here removes entries, so sprites stay until the program ends.
std::map<Key, SpritePtr>& Cache() {
    static std::map<Key, SpritePtr> cache;
    return cache;
}
// Squeezes a colour into one key number with a byte per channel. Colours that round to the same
// four bytes share an entry, and the first one asked for supplies the picture.
int Pack(Vec4 c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}
// `make` runs only on a miss. The right side of the assignment is evaluated before the map is
// indexed, so a `make` that throws leaves no empty entry behind.
SpritePtr Cached(const Key& key, const std::function<SpritePtr()>& make) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

// A white coin with a gold rim, the shape every coin icon shares.
void PaintCoin(Raster& r, Vec2 c, float rad) {
    // A darker disc set 8% of the radius lower shows as a crescent below the coin and gives it
    // thickness. It has to come first, as the gold disc covers the rest of it.
    r.Fill([&](Vec2 p) { return CircleD(p, c + Vec2(0, rad * 0.08f), rad); }, Vec4(0.80f, 0.52f, 0.05f, 1));
    r.Fill([&](Vec2 p) { return CircleD(p, c, rad); }, Palette::kGold);
    r.Fill([&](Vec2 p) { return CircleD(p, c, rad * 0.72f); }, Vec4(1.0f, 0.87f, 0.35f, 1));
    // A ring 0.08 of the radius wide, lying over the border between the two gold tones.
    r.Fill([&](Vec2 p) { return std::fabs(CircleD(p, c, rad * 0.72f)) - rad * 0.04f; },
           Vec4(0.87f, 0.6f, 0.1f, 1));
    // A star stamped in the middle.
    auto pts = StarPoints(c, rad * 0.42f, rad * 0.19f);
    // The star's points are computed once outside the lambda, which runs for every measured pixel.
    r.Fill([&](Vec2 p) { return Polygon(p, pts); }, Vec4(0.93f, 0.65f, 0.12f, 1));
    r.Fill(
        [&](Vec2 p) {
            return Segment(p, c + Vec2(-rad * 0.5f, -rad * 0.35f), c + Vec2(-rad * 0.2f, -rad * 0.6f),
                           rad * 0.07f);
        },
        Vec4(1, 1, 1, 0.8f));
}

}  // namespace

// `h` is the height of the face alone; `bottomEdge` adds a darker strip below it. A shadow adds 12
// pixels on each side, so that picture is larger than half the requested size.
SpritePtr RoundedBox(int w, int h, int radius, Vec4 color, int bottomEdge, bool shadow) {
    return Cached({"box", w, h, radius, Pack(color), bottomEdge, shadow}, [&] {
        // Half resolution: the picture is stretched over its rectangle, and rounded edges stay smooth.
        const float s = 0.5f;
        const int pad = shadow ? 12 : 0;
        // For w = 200, h = 80 and bottomEdge = 10 without a shadow the picture is 100 by 45: the
        // face takes the top 40 rows and the edge the last 5. With a shadow it becomes 124 by 69.
        // The minimum of 4 keeps very small boxes from vanishing.
        const int pw = std::max(4, static_cast<int>(w * s)) + 2 * pad;
        const int ph = std::max(4, static_cast<int>((h + bottomEdge) * s)) + 2 * pad;
        return Picture(
            pw, ph,
            [=](Raster& r) {
                const float rad = radius * s;
                const float edge = bottomEdge * s;
                const Vec2 half((pw - 2 * pad) / 2.0f, (ph - 2 * pad - edge) / 2.0f);
                // The face sits against the top padding, not in the middle of the picture, which
                // leaves the rows for the edge beneath it.
                const Vec2 centre(pw / 2.0f, pad + half.y);
                if (shadow) {
                    // Six boxes, each 2 pixels larger all round, overlap at 5% opacity. Where all
                    // six lie on top of each other they add up to 1 - 0.95^6, about 26%, and it
                    // thins to 5% at the rim, which looks like a blur.
                    for (int i = 0; i < 6; ++i)
                        FillRoundBox(r, centre + Vec2(0, 4), half + Vec2(2.0f * i), rad + 2.0f * i,
                                     Vec4(0.1f, 0.1f, 0.25f, 0.05f));
                }
                // The whole box is painted again, shifted down and darkened; the face then covers
                // all but the bottom strip. Without an edge there is nothing to show, so it is
                // left out.
                if (edge > 0) FillRoundBox(r, centre + Vec2(0, edge), half, rad, Shade(color, 0.72f));
                // A gentle top-to-bottom light on the face.
                const float top = centre.y - half.y, bottom = centre.y + half.y;
                r.FillShaded([&](Vec2 p) { return RoundBox(p, centre, half, rad); },
                             [&](Vec2 p) {
                                 // The divisor is at least 1, so a face with almost no height
                                 // cannot divide by zero.
                                 const float t =
                                     std::clamp((p.y - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
                                 // Boxes without an edge stay one flat colour; the light, like the
                                 // highlight below, is for buttons.
                                 return edge > 0 ? Mix(Shade(color, 1.08f), color, t) : color;
                             });
                if (edge > 0)  // a soft highlight along the top of a button
                    FillRoundBox(r, centre - Vec2(0, half.y * 0.55f),
                                 Vec2(half.x - rad * 0.6f, half.y * 0.2f), half.y * 0.2f,
                                 Vec4(1, 1, 1, 0.18f));
            },
            "box", 100 * s);
    });
}

// Needs no key because it has no parameters: the static is created on the first call and shared
// afterwards.
SpritePtr White() {
    static SpritePtr white =
        platform::UiSprite::Create(platform::UiTexture::Solid(4, 4, Vec4(1, 1, 1, 1), "white"), "white");
    return white;
}

// The radius stops one pixel short of the border so that the smoothed edge is not cut off: at size
// 64 it is 31 and the ramp ends at 31.5, inside the half width of 32.
SpritePtr Circle(int size, Vec4 color) {
    return Cached({"circle", size, Pack(color), 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                r.Fill([&](Vec2 p) { return CircleD(p, Vec2(size / 2.0f), size / 2.0f - 1); }, color);
            },
            "circle");
    });
}

SpritePtr Rays(int size, Vec4 color) {
    return Cached({"rays", size, Pack(color), 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const Vec2 c(size / 2.0f);
                const float outer = size / 2.0f - 1;
                // Twelve soft wedges fading outwards, with a bright disc in the middle.
                constexpr int kRays = 12;
                r.FillShaded(
                    [&](Vec2 p) {
                        const Vec2 d = p - c;
                        const float len = glm::length(d);
                        const float a = std::atan2(d.y, d.x);
                        const float sector = 2 * kPi / kRays;
                        // Angle between the point and the middle of its 30 degree sector. Adding a
                        // full turn makes it non-negative, since fmod keeps the sign of its
                        // argument.
                        const float off = std::fabs(std::fmod(a + 2 * kPi, sector) - sector / 2);
                        // Multiplying the angles by the distance from the centre turns them into
                        // pixels. A ray reaches 0.22 of a sector to either side of its middle,
                        // about 13 degrees in all, and the outer circle cuts it off through the
                        // max.
                        return std::max(len - outer, off * len - sector * 0.22f * len);
                    },
                    [&](Vec2 p) {
                        const float k = std::clamp(glm::length(p - c) / outer, 0.0f, 1.0f);
                        // Only alpha falls, from full in the middle to nothing at the outer
                        // radius, so the rays show no hard end.
                        return Vec4(Vec3(color), color.a * (1 - k));
                    });
                r.FillShaded([&](Vec2 p) { return CircleD(p, c, size * 0.3f); },
                             [&](Vec2 p) {
                                 const float k = std::clamp(glm::length(p - c) / (size * 0.3f), 0.0f, 1.0f);
                                 // The square keeps the disc bright for longer before it drops:
                                 // halfway out it still has 75% of its alpha, where the rays'
                                 // straight fade would leave 50%.
                                 return Vec4(Vec3(color), color.a * (1 - k * k));
                             });
            },
            "rays");
    });
}

// Painted at half size with 50 as the last argument to Picture, the same pairing RoundedBox uses.
SpritePtr DragTrack(int w, int h) {
    return Cached({"dragtrack", w, h, 0, 0, 0, 0}, [&] {
        return Picture(
            w / 2, h / 2,
            [=](Raster& r) {
                const float sw = w / 2.0f, sh = h / 2.0f;
                const float cy = sh / 2;
                const float head = sh * 0.45f;
                // A soft bar with an arrow head at each end: the way the finger goes.
                FillRoundBox(r, Vec2(sw / 2, cy), Vec2(sw / 2 - head * 1.2f, sh * 0.14f), sh * 0.14f,
                             Vec4(0.1f, 0.12f, 0.3f, 0.35f));
                // For w = 400 and h = 80 the head is 18, the tips lie at 2 and 198 and the right
                // arrow's back at 169.2. The bar runs on to 178.4, so its rounded end is hidden
                // under the arrow, which must be painted after it.
                for (float side : {-1.0f, 1.0f}) {
                    const float tip = sw / 2 + side * (sw / 2 - 2);
                    const float back = tip - side * head * 1.6f;
                    std::vector<Vec2> arrow{{tip, cy}, {back, cy - head}, {back, cy + head}};
                    // Taking 1.5 off the distance grows the triangle by 1.5 pixels with rounded
                    // corners, which makes the dark outline. The 2 pixel gap before the tip leaves
                    // room for it.
                    r.Fill([&](Vec2 p) { return Polygon(p, arrow) - 1.5f; }, Vec4(0.1f, 0.12f, 0.3f, 0.5f));
                    r.Fill([&](Vec2 p) { return Polygon(p, arrow); }, Vec4(1, 1, 1, 0.95f));
                }
            },
            "dragtrack", 50);
    });
}

// The centre is slightly above the middle to make room for the lower disc: at size 100 the coin
// starts at 3 and the disc below it ends at about 94.5.
SpritePtr Coin(int size) {
    return Cached({"coin", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size, [=](Raster& r) { PaintCoin(r, Vec2(size / 2.0f, size * 0.47f), size * 0.44f); },
            "coin");
    });
}

SpritePtr Star(int size, bool filled) {
    return Cached({"star", size, filled, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                // A star reaches further up than down (0.48 against 0.48 * cos 36, about 0.39 of
                // the size), so its centre is set below the middle to balance it.
                const Vec2 c(size / 2.0f, size * 0.54f);
                auto outline = StarPoints(c, size * 0.48f, size * 0.22f);
                auto body = StarPoints(c, size * 0.40f, size * 0.18f);
                if (filled) {
                    r.Fill(
                        [&](Vec2 p) {
                            return Polygon(p,
                                           StarPoints(c + Vec2(0, size * 0.03f), size * 0.48f, size * 0.22f));
                        },
                        Vec4(0.78f, 0.45f, 0.02f, 1));
                    r.Fill([&](Vec2 p) { return Polygon(p, outline); }, Vec4(1.0f, 0.72f, 0.1f, 1));
                    // Runs from pale yellow at the top of the picture to gold at the bottom. Pixel
                    // centres lie inside the picture, so p.y / size stays between 0 and 1.
                    r.FillShaded(
                        [&](Vec2 p) { return Polygon(p, body); },
                        [&](Vec2 p) { return Mix(Vec4(1, 0.93f, 0.45f, 1), Palette::kGold, p.y / size); });
                    r.Fill(
                        [&](Vec2 p) {
                            return Segment(p, c + Vec2(-size * 0.16f, -size * 0.12f),
                                           c + Vec2(-size * 0.05f, -size * 0.25f), size * 0.03f);
                        },
                        Vec4(1, 1, 1, 0.85f));
                } else {
                    // Both layers are 0.9 opaque, so the body ends up at 0.99 where they overlap,
                    // while the rim lets a little more of the background through.
                    r.Fill([&](Vec2 p) { return Polygon(p, outline); }, Vec4(0.55f, 0.58f, 0.7f, 0.9f));
                    r.Fill([&](Vec2 p) { return Polygon(p, body); }, Vec4(0.82f, 0.85f, 0.92f, 0.9f));
                }
            },
            "star");
    });
}

SpritePtr Lock(int size) {
    return Cached({"lock", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                const Vec2 c(s / 2, s * 0.62f);
                // The shackle: the upper half of a ring of radius 0.2, continued by two straight
                // legs at 0.5 - 0.2 and 0.5 + 0.2. The legs' radius of 0.045 is half the ring's
                // 0.09 thickness, so they join without a step.
                r.Fill(
                    [&](Vec2 p) { return Arc(p, Vec2(s / 2, s * 0.42f), s * 0.2f, s * 0.09f, kPi, 2 * kPi); },
                    Vec4(0.5f, 0.55f, 0.66f, 1));
                r.Fill(
                    [&](Vec2 p) {
                        return Segment(p, Vec2(s * 0.3f, s * 0.42f), Vec2(s * 0.3f, s * 0.55f), s * 0.045f);
                    },
                    Vec4(0.5f, 0.55f, 0.66f, 1));
                r.Fill(
                    [&](Vec2 p) {
                        return Segment(p, Vec2(s * 0.7f, s * 0.42f), Vec2(s * 0.7f, s * 0.55f), s * 0.045f);
                    },
                    Vec4(0.5f, 0.55f, 0.66f, 1));
                // Painted after the shackle, so the body hides the lower ends of the legs. This
                // copy, set 0.03 lower, is the dark edge under it.
                FillRoundBox(r, c + Vec2(0, s * 0.03f), Vec2(s * 0.32f, s * 0.24f), s * 0.08f,
                             Vec4(0.72f, 0.5f, 0.05f, 1));
                r.FillShaded([&](Vec2 p) { return RoundBox(p, c, Vec2(s * 0.32f, s * 0.24f), s * 0.08f); },
                             [&](Vec2 p) {
                                 // The body spans 0.38 to 0.86 of the height, so t runs from about
                                 // -0.04 to 0.92; the small overshoot at the top only makes it
                                 // slightly lighter.
                                 return Mix(Vec4(1, 0.88f, 0.4f, 1), Vec4(1, 0.7f, 0.15f, 1),
                                            (p.y - s * 0.4f) / (s * 0.5f));
                             });
                r.Fill([&](Vec2 p) { return CircleD(p, c - Vec2(0, s * 0.04f), s * 0.06f); },
                       Vec4(0.45f, 0.28f, 0.02f, 1));
                r.Fill(
                    [&](Vec2 p) {
                        return Segment(p, c - Vec2(0, s * 0.02f), c + Vec2(0, s * 0.1f), s * 0.03f);
                    },
                    Vec4(0.45f, 0.28f, 0.02f, 1));
            },
            "lock");
    });
}

SpritePtr Play(int size) {
    return Cached({"play", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                std::vector<Vec2> tri{{s * 0.3f, s * 0.2f}, {s * 0.3f, s * 0.8f}, {s * 0.82f, s * 0.5f}};
                // Growing the triangle by 4% of the size rounds its corners, because outside a
                // corner the distance is measured to a point.
                r.Fill([&](Vec2 p) { return Polygon(p, tri) - s * 0.04f; }, Palette::kWhite);
            },
            "play");
    });
}

// `on` is part of the key, so both states stay cached and switching between them repaints nothing.
SpritePtr Speaker(int size, bool on) {
    return Cached({"speaker", size, on, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                const Vec4 ink = Palette::kWhite;
                FillRoundBox(r, Vec2(s * 0.24f, s * 0.5f), Vec2(s * 0.1f, s * 0.12f), s * 0.03f, ink);
                std::vector<Vec2> cone{{s * 0.26f, s * 0.38f},
                                       {s * 0.5f, s * 0.18f},
                                       {s * 0.5f, s * 0.82f},
                                       {s * 0.26f, s * 0.62f}};
                r.Fill([&](Vec2 p) { return Polygon(p, cone) - s * 0.02f; }, ink);
                if (on) {
                    // The two waves share a centre on the cone's wide side. Angle 0 points right,
                    // so a span of 56 degrees to either side opens them away from the speaker.
                    r.Fill(
                        [&](Vec2 p) {
                            return Arc(p, Vec2(s * 0.5f, s * 0.5f), s * 0.14f, s * 0.06f, -kPi / 3.2f,
                                       kPi / 3.2f);
                        },
                        ink);
                    r.Fill(
                        [&](Vec2 p) {
                            return Arc(p, Vec2(s * 0.5f, s * 0.5f), s * 0.27f, s * 0.06f, -kPi / 3.2f,
                                       kPi / 3.2f);
                        },
                        ink);
                } else {
                    r.Fill(
                        [&](Vec2 p) {
                            return Segment(p, Vec2(s * 0.6f, s * 0.36f), Vec2(s * 0.86f, s * 0.64f),
                                           s * 0.045f);
                        },
                        ink);
                    r.Fill(
                        [&](Vec2 p) {
                            return Segment(p, Vec2(s * 0.6f, s * 0.64f), Vec2(s * 0.86f, s * 0.36f),
                                           s * 0.045f);
                        },
                        ink);
                }
            },
            "speaker");
    });
}

SpritePtr Vibration(int size, bool on) {
    return Cached({"vibration", size, on, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                const Vec4 ink = Palette::kWhite;
                // A phone with waves at its sides.
                r.Fill(
                    [&](Vec2 p) {
                        // The absolute distance to the box's outline, less 0.035, leaves a frame
                        // 0.07 of the size thick and an empty screen.
                        return std::fabs(RoundBox(p, Vec2(s / 2), Vec2(s * 0.15f, s * 0.27f), s * 0.06f)) -
                               s * 0.035f;
                    },
                    ink);
                r.Fill(
                    [&](Vec2 p) {
                        return Segment(p, Vec2(s * 0.46f, s * 0.69f), Vec2(s * 0.54f, s * 0.69f), s * 0.025f);
                    },
                    ink);
                if (on) {
                    for (float side : {-1.0f, 1.0f}) {
                        // `side` mirrors everything: the start is moved outwards by 0.27 and the
                        // odd corners of the zigzag another 0.06 in the same direction, so both
                        // waves bulge away from the phone.
                        const float x = s / 2 + side * s * 0.27f;
                        r.Fill(
                            [&](Vec2 p) {
                                // The smallest of several distances is the union of the shapes.
                                // Filling the four strokes at once keeps the smoothed edges at
                                // their joints from being blended twice.
                                return std::min(
                                    Segment(p, Vec2(x, s * 0.3f), Vec2(x + side * s * 0.06f, s * 0.4f),
                                            s * 0.025f),
                                    std::min(
                                        Segment(p, Vec2(x + side * s * 0.06f, s * 0.4f), Vec2(x, s * 0.5f),
                                                s * 0.025f),
                                        std::min(Segment(p, Vec2(x, s * 0.5f),
                                                         Vec2(x + side * s * 0.06f, s * 0.6f), s * 0.025f),
                                                 Segment(p, Vec2(x + side * s * 0.06f, s * 0.6f),
                                                         Vec2(x, s * 0.7f), s * 0.025f))));
                            },
                            ink);
                    }
                } else {
                    r.Fill(
                        [&](Vec2 p) {
                            return Segment(p, Vec2(s * 0.2f, s * 0.2f), Vec2(s * 0.8f, s * 0.8f), s * 0.045f);
                        },
                        Vec4(1, 0.35f, 0.35f, 1));
                }
            },
            "vibration");
    });
}

SpritePtr Bag(int size) {
    return Cached({"bag", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                // The handle is the upper half of a ring centred on the bag's top edge at 0.38, so
                // its ends meet the body.
                r.Fill(
                    [&](Vec2 p) {
                        return Arc(p, Vec2(s / 2, s * 0.38f), s * 0.15f, s * 0.06f, kPi, 2 * kPi);
                    },
                    Palette::kWhite);
                std::vector<Vec2> body{{s * 0.2f, s * 0.38f},
                                       {s * 0.8f, s * 0.38f},
                                       {s * 0.86f, s * 0.84f},
                                       {s * 0.14f, s * 0.84f}};
                r.Fill([&](Vec2 p) { return Polygon(p, body) - s * 0.03f; }, Palette::kWhite);
                r.Fill([&](Vec2 p) { return CircleD(p, Vec2(s / 2, s * 0.6f), s * 0.1f); }, Palette::kOrange);
            },
            "bag");
    });
}

SpritePtr Gift(int size) {
    return Cached({"gift", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                FillRoundBox(r, Vec2(s / 2, s * 0.66f), Vec2(s * 0.32f, s * 0.22f), s * 0.04f,
                             Palette::kPink);
                FillRoundBox(r, Vec2(s / 2, s * 0.4f), Vec2(s * 0.38f, s * 0.08f), s * 0.03f,
                             Shade(Palette::kPink, 1.1f));
                // Runs from the lid's top at 0.32 to the box's bottom at 0.88, so it has to be
                // painted after both. Radius 0 keeps its ends square and flush with them.
                FillRoundBox(r, Vec2(s / 2, s * 0.6f), Vec2(s * 0.06f, s * 0.28f), 0, Palette::kGold);
                r.Fill(
                    [&](Vec2 p) {
                        return std::fabs(CircleD(p, Vec2(s * 0.4f, s * 0.24f), s * 0.09f)) - s * 0.035f;
                    },
                    Palette::kGold);
                r.Fill(
                    [&](Vec2 p) {
                        return std::fabs(CircleD(p, Vec2(s * 0.6f, s * 0.24f), s * 0.09f)) - s * 0.035f;
                    },
                    Palette::kGold);
            },
            "gift");
    });
}

SpritePtr Video(int size) {
    return Cached({"video", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                FillRoundBox(r, Vec2(s * 0.42f, s / 2), Vec2(s * 0.3f, s * 0.22f), s * 0.07f,
                             Palette::kWhite);
                // The lens is a triangle pointing at the body; its tip at 0.7 touches the body's
                // right side at 0.42 + 0.3 = 0.72, so the two read as one shape.
                std::vector<Vec2> lens{{s * 0.7f, s * 0.5f}, {s * 0.92f, s * 0.32f}, {s * 0.92f, s * 0.68f}};
                r.Fill([&](Vec2 p) { return Polygon(p, lens) - s * 0.02f; }, Palette::kWhite);
                std::vector<Vec2> tri{{s * 0.34f, s * 0.38f}, {s * 0.34f, s * 0.62f}, {s * 0.52f, s * 0.5f}};
                r.Fill([&](Vec2 p) { return Polygon(p, tri); }, Palette::kGreen);
            },
            "video");
    });
}

SpritePtr Retry(int size) {
    return Cached({"retry", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                // The arc covers 1.7 pi of the circle, and the gap of 0.3 pi is centred on the
                // top.
                r.Fill(
                    [&](Vec2 p) {
                        return Arc(p, Vec2(s / 2), s * 0.28f, s * 0.1f, -kPi * 0.35f, kPi * 1.35f);
                    },
                    Palette::kWhite);
                // The point where the arc starts, at -63 degrees on its centre line; at size 100
                // that is about (62.7, 25.1). It repeats the arc's radius and start angle, so a
                // change to either must be made in both places.
                const Vec2 tip =
                    Vec2(s / 2) + s * 0.28f * Vec2(std::cos(-kPi * 0.35f), std::sin(-kPi * 0.35f));
                std::vector<Vec2> head{tip + Vec2(-s * 0.16f, -s * 0.02f), tip + Vec2(s * 0.14f, -s * 0.12f),
                                       tip + Vec2(s * 0.08f, s * 0.16f)};
                r.Fill([&](Vec2 p) { return Polygon(p, head); }, Palette::kWhite);
            },
            "retry");
    });
}

SpritePtr Close(int size) {
    return Cached({"close", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                // The darker disc is 0.03 lower and shows as an edge under the red one; it ends at
                // 0.99 of the size, just inside the picture.
                r.Fill([&](Vec2 p) { return CircleD(p, Vec2(s / 2, s * 0.53f), s * 0.46f); },
                       Vec4(0.7f, 0.2f, 0.25f, 1));
                r.Fill([&](Vec2 p) { return CircleD(p, Vec2(s / 2), s * 0.46f); }, Palette::kRed);
                r.Fill(
                    [&](Vec2 p) {
                        return std::min(
                            Segment(p, Vec2(s * 0.33f), Vec2(s * 0.67f), s * 0.07f),
                            Segment(p, Vec2(s * 0.67f, s * 0.33f), Vec2(s * 0.33f, s * 0.67f), s * 0.07f));
                    },
                    Palette::kWhite);
            },
            "close");
    });
}

SpritePtr Hand(int size) {
    return Cached({"hand", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                // One distance for the whole hand, as the smallest over its parts. The outline can
                // then be the same shape grown by 0.035, with no lines where the parts meet.
                auto hand = [&](Vec2 p) {
                    float d = Segment(p, Vec2(s * 0.42f, s * 0.2f), Vec2(s * 0.42f, s * 0.55f),
                                      s * 0.075f);  // index finger
                    d = std::min(
                        d, RoundBox(p, Vec2(s * 0.52f, s * 0.7f), Vec2(s * 0.2f, s * 0.18f), s * 0.12f));
                    d = std::min(d,
                                 Segment(p, Vec2(s * 0.55f, s * 0.5f), Vec2(s * 0.56f, s * 0.6f), s * 0.07f));
                    d = std::min(
                        d, Segment(p, Vec2(s * 0.66f, s * 0.53f), Vec2(s * 0.67f, s * 0.62f), s * 0.065f));
                    d = std::min(d, Segment(p, Vec2(s * 0.3f, s * 0.62f), Vec2(s * 0.38f, s * 0.72f),
                                            s * 0.065f));  // thumb
                    return d;
                };
                // The outline goes first and the skin colour covers its inside. The other way
                // round it would darken the whole hand.
                r.Fill([&](Vec2 p) { return hand(p) - s * 0.035f; }, Vec4(0.2f, 0.2f, 0.3f, 0.9f));
                r.Fill(hand, Vec4(1, 0.93f, 0.85f, 1));
            },
            "hand");
    });
}

SpritePtr Home(int size) {
    return Cached({"home", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                std::vector<Vec2> roof{{s * 0.5f, s * 0.16f}, {s * 0.88f, s * 0.5f}, {s * 0.12f, s * 0.5f}};
                r.Fill([&](Vec2 p) { return Polygon(p, roof) - s * 0.02f; }, Palette::kWhite);
                // The walls start at 0.45, above the roof's base at 0.5, so no gap shows between
                // them. Walls and door both end at 0.85.
                FillRoundBox(r, Vec2(s / 2, s * 0.65f), Vec2(s * 0.25f, s * 0.2f), s * 0.03f,
                             Palette::kWhite);
                FillRoundBox(r, Vec2(s / 2, s * 0.72f), Vec2(s * 0.07f, s * 0.13f), s * 0.02f,
                             Palette::kBlue);
            },
            "home");
    });
}

SpritePtr Check(int size) {
    return Cached({"check", size, 0, 0, 0, 0, 0}, [&] {
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                r.Fill([&](Vec2 p) { return CircleD(p, Vec2(s / 2), s * 0.46f); }, Palette::kGreen);
                r.Fill(
                    [&](Vec2 p) {
                        // Both strokes share the corner at (0.44, 0.68), and their round ends make
                        // the bend smooth.
                        return std::min(
                            Segment(p, Vec2(s * 0.28f, s * 0.52f), Vec2(s * 0.44f, s * 0.68f), s * 0.07f),
                            Segment(p, Vec2(s * 0.44f, s * 0.68f), Vec2(s * 0.74f, s * 0.34f), s * 0.07f));
                    },
                    Palette::kWhite);
            },
            "check");
    });
}

// Makes a new picture on every call, so a caller that needs it again should keep the sprite. The
// painter holds its own copy of the icon pointer and reads the icon's pixels when the disc is
// painted. A null icon gives a plain disc.
SpritePtr IconOnDisc(const SpritePtr& icon, int size, Vec4 color) {
    return Picture(
        size, size + size / 20,
        [=](Raster& r) {
            const float s = static_cast<float>(size);
            r.Fill([&](Vec2 p) { return CircleD(p, Vec2(s / 2, s / 2 + s / 20), s / 2 - 1); },
                   Shade(color, 0.72f));
            r.Fill([&](Vec2 p) { return CircleD(p, Vec2(s / 2), s / 2 - 1); }, color);
            if (icon && icon->texture) {
                const auto& t = *icon->texture;
                const int inner = static_cast<int>(s * 0.66f), off = (size - inner) / 2;
                for (int y = 0; y < inner; ++y)
                    for (int x = 0; x < inner; ++x) {
                        // Takes the nearest pixel without smoothing. At size 100 the icon fills 66
                        // pixels starting at 17; for an icon 128 wide, x = 65 reads column 126, so
                        // the index stays inside the icon.
                        const Vec4 c = t.GetPixel(x * t.width() / inner, y * t.height() / inner);
                        // The icon's alpha is passed as the cover of an opaque colour, so it is
                        // applied once.
                        if (c.a > 0) r.Blend(off + x, off + y, Vec4(Vec3(c), 1), c.a);
                    }
            }
        },
        "disc");
}

// ---- skins ----

namespace {

// `a` is the main colour, also used for the side of the board in SkinPicture; `b` is the second
// one the pattern adds.
struct SkinLook {
    Vec4 a, b;
    int pattern;  // 0 plain, 1 stripes, 2 checks, 3 dots, 4 gradient, 5 diagonal stripes, 6 zigzag, 7 rings
};

SkinLook LookOf(int id) {
    static const SkinLook looks[kSkinCount] = {
        {{0.82f, 0.14f, 0.14f, 1}, {0.95f, 0.35f, 0.35f, 1}, 0},  // the game's red board
        {{0.18f, 0.56f, 0.98f, 1}, {1, 1, 1, 1}, 1},              // blue and white stripes
        {{0.2f, 0.2f, 0.25f, 1}, {0.98f, 0.86f, 0.2f, 1}, 2},     // racing checks
        {{1.0f, 0.36f, 0.66f, 1}, {1, 1, 1, 1}, 3},               // pink with white dots
        {{1.0f, 0.62f, 0.11f, 1}, {1.0f, 0.3f, 0.45f, 1}, 4},     // sunset gradient
        {{0.23f, 0.81f, 0.42f, 1}, {0.1f, 0.45f, 0.25f, 1}, 5},   // green diagonals
        {{0.63f, 0.36f, 1.0f, 1}, {0.18f, 0.77f, 0.95f, 1}, 4},   // purple to cyan
        {{0.18f, 0.77f, 0.95f, 1}, {1, 1, 1, 1}, 6},              // cyan zigzag
        {{1.0f, 0.82f, 0.25f, 1}, {0.85f, 0.45f, 0.05f, 1}, 7},   // golden rings
        {{0.15f, 0.17f, 0.3f, 1}, {0.3f, 0.45f, 1.0f, 1}, 3},     // midnight dots
    };
    // Wraps any id into the table, negative ones too, where % alone would give a negative index:
    // -1 selects the last look.
    return looks[((id % kSkinCount) + kSkinCount) % kSkinCount];
}

// u runs from 0 to 1 across the board and v from 0 at the top to 1 at the bottom. The repeats are
// set for a surface about twice as wide as high, like the 256 by 128 texture.
Vec4 SkinColour(const SkinLook& look, float u, float v) {
    switch (look.pattern) {
        case 1:
            // Eight pairs of stripes: u = 0.05 gives 0.4 and colour a, u = 0.1 gives 0.8 and
            // colour b.
            return std::fmod(u * 8, 1.0f) < 0.5f ? look.a : look.b;
        case 2:
            // Eight columns by four rows, coloured by whether column plus row is odd. At u = v =
            // 0.3 that is 2 + 1 = 3, so colour a.
            return ((static_cast<int>(u * 8) + static_cast<int>(v * 4)) % 2) ? look.a : look.b;
        case 3: {
            // Ten columns of five cells with a dot in the middle of each; odd columns are shifted
            // by half a cell. The limit of 0.09 is a radius of 0.3 cells squared, which saves a
            // root.
            const float cu = std::fmod(u * 10, 1.0f) - 0.5f,
                        cv = std::fmod(v * 5 + (static_cast<int>(u * 10) % 2) * 0.5f, 1.0f) - 0.5f;
            return cu * cu + cv * cv < 0.09f ? look.b : look.a;
        }
        case 4:
            return Mix(look.a, look.b, u);
        case 5:
            return std::fmod(u * 6 + v * 3, 1.0f) < 0.5f ? look.a : look.b;
        case 6: {
            // A triangle wave with six repeats across the board: it falls from 0.25 at u = 0 to 0
            // at u = 1/12 and climbs back by u = 1/6. Added to v, it bends the four bands into
            // zigzags.
            const float zig = std::fabs(std::fmod(u * 12, 2.0f) - 1.0f) * 0.25f;
            return std::fmod(v * 4 + zig, 1.0f) < 0.35f ? look.b : look.a;
        }
        case 7: {
            // The factor 4 doubles horizontal distances, which makes the rings round on a surface
            // twice as wide as high: 64 of 256 columns and 64 of 128 rows from the centre both
            // give 0.5.
            const float d = std::sqrt((u - 0.5f) * (u - 0.5f) * 4 + (v - 0.5f) * (v - 0.5f));
            return std::fmod(d * 8, 1.0f) < 0.5f ? look.a : look.b;
        }
        default:
            // Shades from a at the top to 40% of the way to b at the bottom; the first look's red
            // goes from 0.82 to about 0.87.
            return Mix(look.a, look.b, v * 0.4f);
    }
}

}  // namespace

// Out-of-range ids are clamped here, not wrapped as in LookOf: a negative id gets the first price
// and one past the end gets the last.
int SkinPrice(int id) {
    static const int prices[kSkinCount] = {0, 300, 500, 800, 1200, 1600, 2000, 2500, 3000, 4000};
    return prices[std::clamp(id, 0, kSkinCount - 1)];
}

// Has its own map because it holds Texture2D objects, not sprites. Callers asking for the same id
// share one texture.
std::shared_ptr<platform::Texture2D> SkinTexture(int id) {
    static std::map<int, std::shared_ptr<platform::Texture2D>> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    // Copied into the lambda below, since the pixels are produced after this function has
    // returned.
    const SkinLook look = LookOf(id);
    constexpr int kW = 256, kH = 128;
    return cache[id] =
               platform::Texture2D::Deferred(kW, kH, "skin" + std::to_string(id), [look](std::uint8_t* out) {
                   Raster r(kW, kH);
                   for (int y = 0; y < kH; ++y)
                       for (int x = 0; x < kW; ++x)
                           r.Blend(x, y, SkinColour(look, x / 256.0f, y / 128.0f), 1);
                   r.WriteRender(out);
               });
}

SpritePtr SkinPicture(int id, int size) {
    return Cached({"skinpic", id, size, 0, 0, 0, 0}, [&] {
        const SkinLook look = LookOf(id);
        return Picture(
            size, size,
            [=](Raster& r) {
                const float s = static_cast<float>(size);
                // The board from above and a little in front: a wide rounded slab with a lighter top edge.
                const Vec2 c(s / 2, s * 0.52f);
                const Vec2 half(s * 0.42f, s * 0.2f);
                // The soft width of 6 spreads the shadow's edge from 3 pixels inside to 3 outside.
                FillRoundBox(r, c + Vec2(0, s * 0.08f), half, s * 0.07f, Vec4(0.1f, 0.1f, 0.2f, 0.18f), 6);
                FillRoundBox(r, c + Vec2(0, s * 0.05f), half, s * 0.07f, Shade(look.a, 0.65f));
                r.FillShaded([&](Vec2 p) { return RoundBox(p, c, half, s * 0.07f); },
                             [&](Vec2 p) {
                                 // Turns the pixel into a fraction of the board. At size 100 the
                                 // board spans 8 to 92 across and 32 to 72 down, so x = 29 gives u
                                 // = 0.25 and y = 52 gives v = 0.5.
                                 return SkinColour(look, (p.x - (c.x - half.x)) / (2 * half.x),
                                                   (p.y - (c.y - half.y)) / (2 * half.y));
                             });
                FillRoundBox(r, c - Vec2(0, half.y - s * 0.025f), Vec2(half.x - s * 0.06f, s * 0.015f),
                             s * 0.015f, Vec4(1, 1, 1, 0.45f));
            },
            "skin" + std::to_string(id));
    });
}

// ---- logos ----

namespace {

// Draws `text` centred at (cx, baseline) with the font's glyph pictures, in `color`, with an outline.
void PaintText(Raster& r, const std::string& text, int pixelSize, float cx, float baseline, Vec4 color,
               Vec4 outline, int outlinePx) {
    // Looked up when the logo is painted, not when its sprite is requested, so the font has to be
    // loadable by then; otherwise the default font is used.
    auto font = UiResources::LoadFont("new");
    if (!font) font = platform::Font::Default();
    // Works on code points, not bytes: a Chinese character takes several bytes in UTF-8 but needs
    // one glyph.
    const std::u32string chars = platform::DecodeUtf8(text);
    float width = 0;
    for (char32_t ch : chars) width += font->GetGlyph(ch, pixelSize).advance;
    // Half of the summed advances to the left of cx, which is why the widths are measured in a
    // pass of their own first.
    float pen = cx - width / 2;
    struct Placed {
        platform::Font::GlyphImage img;
        float x;
    };
    std::vector<Placed> placed;
    for (char32_t ch : chars) {
        auto g = font->GetGlyph(ch, pixelSize);
        // A glyph with a negative face is not drawn, but its advance still moves the pen, so the
        // following letters keep their places.
        if (g.face >= 0) placed.push_back({font->GetGlyphImage(g.face, ch, pixelSize), pen});
        pen += g.advance;
    }
    // Each glyph's coverage, read once from the font's page.
    struct Coverage {
        std::vector<float> alpha;
        int x = 0, y = 0, w = 0, h = 0;  // where it lands, before an offset
    };
    std::vector<Coverage> covers;
    for (const auto& p : placed) {
        Coverage c;
        // Without a texture the coverage stays 0 by 0 and stamping it draws nothing.
        if (p.img.texture) {
            const auto& t = *p.img.texture;
            const auto& px = t.pixels();
            const int tx0 = static_cast<int>(p.img.u0 * t.width()),
                      ty0 = static_cast<int>(p.img.v0 * t.height());
            c.w = p.img.width;
            c.h = p.img.height;
            c.x = static_cast<int>(p.x) + p.img.left;
            // `top` is counted upwards from the baseline while rows grow downwards, so it is
            // subtracted.
            c.y = static_cast<int>(baseline) - p.img.top;
            c.alpha.resize(static_cast<std::size_t>(c.w) * c.h);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    // Clamped so that a glyph box rounded past the page's edge repeats the last
                    // pixel and does not read outside.
                    const int tx = std::clamp(tx0 + x, 0, t.width() - 1),
                              ty = std::clamp(ty0 + y, 0, t.height() - 1);
                    c.alpha[static_cast<std::size_t>(y) * c.w + x] =
                        px.empty() ? t.GetPixel(tx, ty).a
                                   : px[(static_cast<std::size_t>(ty) * t.width() + tx) * 4 + 3] / 255.0f;
                }
        }
        covers.push_back(std::move(c));
    }
    // Blends one glyph, moved by (dx, dy), and clips it to the picture because Blend does not
    // check. With ox = -5 the first column read is 5; a glyph wholly outside leaves an empty
    // range.
    auto stamp = [&](const Coverage& g, Vec4 c, int dx, int dy) {
        const int ox = g.x + dx, oy = g.y + dy;
        const int x0 = std::max(0, -ox), x1 = std::min(g.w, r.width() - ox);
        const int y0 = std::max(0, -oy), y1 = std::min(g.h, r.height() - oy);
        for (int y = y0; y < y1; ++y) {
            const float* row = &g.alpha[static_cast<std::size_t>(y) * g.w];
            for (int x = x0; x < x1; ++x)
                if (row[x] > 0) r.Blend(ox + x, oy + y, c, row[x]);
        }
    };
    // The outline is the glyph stamped over a square of offsets. For 7 the step is 2, so -7 to 7
    // gives 8 positions each way and 64 stamps. The extra 3 rows shift it from 4 above to 10
    // below, heavier at the bottom like a shadow.
    for (const auto& g : covers)
        for (int dy = -outlinePx; dy <= outlinePx; dy += std::max(1, outlinePx / 3))
            for (int dx = -outlinePx; dx <= outlinePx; dx += std::max(1, outlinePx / 3))
                stamp(g, outline, dx, dy + 3);
    // A second pass over all glyphs, because an outline painted later would cut into the face of
    // the letter before it.
    for (const auto& g : covers) stamp(g, color, 0, 0);
}

// `size1` sets just the first line; the second is always 62 pixels. Both strings are copied into
// the painter. Nothing is cached here, so the callers below keep the sprite in a static.
SpritePtr Logo(const std::string& line1, const std::string& line2, int size1) {
    const int w = 900, h = 420;
    return Picture(
        w, h,
        [=](Raster& r) {
            // A sunny badge behind the name, with a ball and a board.
            FillRoundBox(r, Vec2(w / 2.0f, h / 2.0f + 10), Vec2(w / 2.0f - 30, h / 2.0f - 40), 80,
                         Vec4(0.1f, 0.2f, 0.45f, 0.25f));
            r.FillShaded(
                [&](Vec2 p) {
                    return RoundBox(p, Vec2(w / 2.0f, h / 2.0f), Vec2(w / 2.0f - 30, h / 2.0f - 40), 80);
                },
                [&](Vec2 p) { return Mix(Vec4(0.35f, 0.75f, 1, 1), Vec4(0.3f, 0.45f, 1, 1), p.y / h); });
            // The ball, with a small white disc up and to the left of its centre as a highlight.
            // These positions are fixed for the 900 by 420 picture and do not follow w and h in
            // every direction.
            r.Fill([&](Vec2 p) { return CircleD(p, Vec2(w - 130.0f, 90), 42); }, Palette::kGold);
            r.Fill([&](Vec2 p) { return CircleD(p, Vec2(w - 145.0f, 78), 12); }, Vec4(1, 1, 1, 0.7f));
            r.Fill([&](Vec2 p) { return CircleD(p, Vec2(120, 330), 30); }, Palette::kPink);
            r.Fill([&](Vec2 p) { return CircleD(p, Vec2(185, 345), 22); }, Palette::kGreen);
            PaintText(r, line1, size1, w / 2.0f, 215, Palette::kWhite, Vec4(0.12f, 0.15f, 0.4f, 1), 7);
            PaintText(r, line2, 62, w / 2.0f, 315, Palette::kGold, Vec4(0.45f, 0.2f, 0.02f, 1), 5);
        },
        "logo");
}

}  // namespace

// The sprite is made on the first call, and its text is painted when the picture is first used, so
// a language that is never shown costs no glyph work.
SpritePtr LogoLatin() {
    static SpritePtr logo = Logo("PUSHRUN", "push & run!", 150);
    return logo;
}

// Separate static from the Latin logo, so both can exist at once and changing language just swaps
// the sprite.
SpritePtr LogoChinese() {
    static SpritePtr logo = Logo("推球快跑", "推呀推，冲冲冲！", 150);
    return logo;
}

}  // namespace UiArt
