#include "content/additions/AdditionArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

namespace AdditionArt {

namespace {

using platform::Color;
using platform::Vec2;

// Distance from p to the segment a-b.
float Segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Distance from p to a box of half size `h` centred at c (negative inside).
float Box(Vec2 p, Vec2 c, Vec2 h) {
    const Vec2 d = glm::abs(p - c) - h;
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

// The kind's symbol as a signed distance (negative inside), in badge units (-1 to 1, y up).
float Symbol(AdditionType type, Vec2 p) {
    switch (type) {
        case AdditionType::DoubleBoard: {
            // Two blades through a hub, turned a little, and the hub.
            const float c = std::cos(0.5f), s = std::sin(0.5f);
            const Vec2 q(c * p.x + s * p.y, -s * p.x + c * p.y);
            return std::min(Box(q, Vec2(0), Vec2(0.62f, 0.11f)), glm::length(p) - 0.17f);
        }
        case AdditionType::SingleBoard: {
            const float c = std::cos(0.5f), s = std::sin(0.5f);
            const Vec2 q(c * p.x + s * p.y, -s * p.x + c * p.y);
            return std::min(Box(q, Vec2(0.3f, 0), Vec2(0.34f, 0.12f)), glm::length(p) - 0.17f);
        }
        case AdditionType::SizeUp: {
            const float stem = Box(p, Vec2(0, -0.18f), Vec2(0.12f, 0.34f));
            // The head: a triangle from (-0.45, 0.1) to (0.45, 0.1) up to (0, 0.62).
            const float head = std::max({-(p.y - 0.1f), (std::fabs(p.x) * 0.52f / 0.45f + p.y - 0.62f)});
            return std::min(stem, head);
        }
        case AdditionType::WideAngle: {
            // The board and its two wings opening forward (up in the picture).
            const float board = Box(p, Vec2(0, -0.3f), Vec2(0.3f, 0.08f));
            const float wings = std::min(Segment(p, Vec2(-0.3f, -0.3f), Vec2(-0.68f, 0.3f)),
                                         Segment(p, Vec2(0.3f, -0.3f), Vec2(0.68f, 0.3f))) -
                                0.08f;
            return std::min(board, wings);
        }
        case AdditionType::Magnetism:
        default: {
            // A horseshoe: a ring open at the top, with two legs.
            const Vec2 c(0, -0.08f);
            const float ring = std::fabs(glm::length(p - c) - 0.36f) - 0.13f;
            const float arc = p.y > c.y ? 1.0f : ring;
            const float legs = std::min(Box(p, Vec2(-0.36f, 0.2f), Vec2(0.13f, 0.28f)),
                                        Box(p, Vec2(0.36f, 0.2f), Vec2(0.13f, 0.28f)));
            return std::min(arc, legs);
        }
    }
}

// The tips of the magnet's legs are painted white; everything else takes the symbol colour.
bool MagnetTip(Vec2 p) {
    return p.y > 0.32f && p.y < 0.5f && std::fabs(std::fabs(p.x) - 0.36f) < 0.14f;
}

Color BadgeColour(AdditionType type) {
    switch (type) {
        case AdditionType::DoubleBoard:
            return platform::Color32(40, 140, 250);
        case AdditionType::SingleBoard:
            return platform::Color32(40, 190, 110);
        case AdditionType::SizeUp:
            return platform::Color32(250, 150, 30);
        case AdditionType::WideAngle:
            return platform::Color32(150, 80, 230);
        case AdditionType::Magnetism:
        default:
            return platform::Color32(230, 50, 60);
    }
}

std::optional<AdditionType> KindOfName(const std::string& name) {
    static const std::map<std::string, AdditionType> kinds = {
        {"Additions/DoubleBoard", AdditionType::DoubleBoard},
        {"Additions/SingleBoard", AdditionType::SingleBoard},
        {"Additions/SizeUp", AdditionType::SizeUp},
        {"Additions/WideAngle", AdditionType::WideAngle},
        {"Additions/Magnetism", AdditionType::Magnetism}};
    auto it = kinds.find(name);
    if (it == kinds.end()) return std::nullopt;
    return it->second;
}

Color Mix(Color a, Color b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

namespace {

std::shared_ptr<platform::Texture2D> PaintBadge(AdditionType type, int size) {
    auto texture = platform::Texture2D::Create(size, size, platform::Colors::clear);
    const Color fill = BadgeColour(type);
    const Color rim = Mix(fill, platform::Colors::white, 0.55f);
    const Color ink = platform::Colors::white;
    const Color shade = Mix(fill, Color(0, 0, 0, 1), 0.35f);
    const float px = 2.0f / static_cast<float>(size);  // one pixel in badge units
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) * px - 1.0f,
                         (static_cast<float>(y) + 0.5f) * px - 1.0f);
            const float r = glm::length(p);
            const float disc = r - 0.96f;
            if (disc > px) continue;
            // The disc with a lighter rim and a soft top light, its edge smoothed over a pixel.
            Color c =
                r > 0.84f ? rim : Mix(fill, Mix(fill, platform::Colors::white, 0.25f), (p.y + 1.0f) * 0.35f);
            // The symbol with a drop shadow below it.
            const float shadow = Symbol(type, p + Vec2(0.0f, 0.05f));
            if (shadow < 0) c = Mix(c, shade, 0.8f);
            const float symbol = Symbol(type, p);
            const Color symbolColour =
                type == AdditionType::Magnetism && MagnetTip(p) ? Color(0.85f, 0.9f, 0.95f, 1) : ink;
            if (type == AdditionType::Magnetism && !MagnetTip(p) && symbol < px)
                c = Mix(c, Mix(ink, platform::Color32(255, 230, 230), 0.5f),
                        std::clamp(0.5f - symbol / px, 0.0f, 1.0f));
            else
                c = Mix(c, symbolColour, std::clamp(0.5f - symbol / px, 0.0f, 1.0f));
            c.a = std::clamp(0.5f - disc / px, 0.0f, 1.0f);
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

std::shared_ptr<platform::Texture2D> Badge(AdditionType type, int size) {
    // Painted the first time it is drawn or read: most badges wait for their power-up to show.
    return platform::Texture2D::Deferred(size, size, {}, [type, size](std::uint8_t* rgba) {
        const auto painted = PaintBadge(type, size);
        std::memcpy(rgba, painted->data().data(), painted->data().size());
    });
}

std::shared_ptr<platform::Sprite> WorldSprite(const std::string& name) {
    const std::optional<AdditionType> type = KindOfName(name);
    if (!type) return nullptr;
    static constexpr int kSize = 128;
    auto sprite = platform::Sprite::Create(Badge(*type, kSize), kSize / 2.0f);  // two units across
    sprite->name = name;
    return sprite;
}

std::shared_ptr<platform::UiSprite> UiSprite(const std::string& name) {
    const std::optional<AdditionType> type = KindOfName(name);
    if (!type) return nullptr;
    auto sprite = platform::UiSprite::Create(platform::UiTexture::Share(Badge(*type, 320)), name);
    return sprite;
}

}  // namespace AdditionArt
