#include "content/additions/AdditionArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "content/ContentShapes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"
#include "player/AdditionEfficacy.h"
#include "player/Magnetism.h"

namespace AdditionArt {

namespace {

using content::Lit;
using content::Shape;
using platform::BoxCollider;
using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::PrimitiveType;
using platform::SphereCollider;
using platform::Vec2;
namespace Resources = platform::Resources;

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

Color Mix(Color a, Color b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A kind's symbol turned a little, as the two board kinds draw their blades.
Vec2 Turned(Vec2 p) {
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    return Vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
}

// Most symbols are plain white.
Color White(Vec2) {
    return platform::Colors::white;
}

// The tips of the magnet's legs are painted silver, the rest of it a pale red.
bool MagnetTip(Vec2 p) {
    return p.y > 0.32f && p.y < 0.5f && std::fabs(std::fabs(p.x) - 0.36f) < 0.14f;
}
Color MagnetInk(Vec2 p) {
    return MagnetTip(p) ? Color(0.85f, 0.9f, 0.95f, 1) : Mix(platform::Colors::white, platform::Color32(255, 230, 230), 0.5f);
}

// A rotating board part: the "Cube" blade (solid, so it shoves the items it sweeps) about the
// part's origin at the board edge, from `inner` to `outer` along the part's x axis: both sides of
// the pivot for the double board, one side for the single one.
GameObject* RotatingBoard(const char* path, const char* name, float inner, float outer) {
    GameObject* root = Resources::CreateTemplate(path, name);
    const float length = outer - inner;
    GameObject* cube = Shape(root, "Cube", PrimitiveType::Cube, {0.5f * (inner + outer), 0, 0},
                             {length, 0.55f, 0.3f}, Lit(platform::Color32(209, 35, 35), name));
    cube->AddComponent<BoxCollider>();
    Shape(root, "Hub", PrimitiveType::Cylinder, {0, 0, 0}, {0.45f, 0.4f, 0.45f},
          Lit(platform::Color32(60, 60, 70), "Hub"));
    return root;
}

// The art of one kind: its badge (a disc of `colour` with the symbol, a signed distance in badge
// units from -1 to 1, y up, painted with `ink`) and the part template it attaches, built under the
// kind's part path (nullptr: the kind attaches none).
struct KindArt {
    const char* kind;  // the kind's registry name
    Color colour;
    float (*symbol)(Vec2 p);
    Color (*ink)(Vec2 p);
    GameObject* (*part)(const char* path);
};

const KindArt kArt[] = {
    {"DoubleBoard", platform::Color32(40, 140, 250),
     [](Vec2 p) {
         // Two blades through a hub, turned a little, and the hub.
         return std::min(Box(Turned(p), Vec2(0), Vec2(0.62f, 0.11f)), glm::length(p) - 0.17f);
     },
     White, [](const char* path) { return RotatingBoard(path, "DoubleBoard", -1.6f, 1.6f); }},
    {"SingleBoard", platform::Color32(40, 190, 110),
     [](Vec2 p) {
         return std::min(Box(Turned(p), Vec2(0.3f, 0), Vec2(0.34f, 0.12f)), glm::length(p) - 0.17f);
     },
     White, [](const char* path) { return RotatingBoard(path, "SingleBoard", 0.0f, 1.8f); }},
    {"SizeUp", platform::Color32(250, 150, 30),
     [](Vec2 p) {
         const float stem = Box(p, Vec2(0, -0.18f), Vec2(0.12f, 0.34f));
         // The head: a triangle from (-0.45, 0.1) to (0.45, 0.1) up to (0, 0.62).
         const float head = std::max({-(p.y - 0.1f), (std::fabs(p.x) * 0.52f / 0.45f + p.y - 0.62f)});
         return std::min(stem, head);
     },
     White, nullptr},
    {"WideAngle", platform::Color32(150, 80, 230),
     [](Vec2 p) {
         // The board and its two wings opening forward (up in the picture).
         const float board = Box(p, Vec2(0, -0.3f), Vec2(0.3f, 0.08f));
         const float wings = std::min(Segment(p, Vec2(-0.3f, -0.3f), Vec2(-0.68f, 0.3f)),
                                      Segment(p, Vec2(0.3f, -0.3f), Vec2(0.68f, 0.3f))) -
                             0.08f;
         return std::min(board, wings);
     },
     White,
     [](const char* path) {
         // A wing: a blade from the board edge outward along the part's x axis; the effect turns it.
         GameObject* root = Resources::CreateTemplate(path, "WideAngle");
         GameObject* cube = Shape(root, "Cube", PrimitiveType::Cube, {1.25f, 0, 0}, {2.5f, 0.6f, 0.25f},
                                  Lit(platform::Color32(209, 35, 35), "WideAngle"));
         cube->AddComponent<BoxCollider>();
         return root;
     }},
    {"Magnetism", platform::Color32(230, 50, 60),
     [](Vec2 p) {
         // A horseshoe: a ring open at the top, with two legs.
         const Vec2 c(0, -0.08f);
         const float ring = std::fabs(glm::length(p - c) - 0.36f) - 0.13f;
         const float arc = p.y > c.y ? 1.0f : ring;
         const float legs = std::min(Box(p, Vec2(-0.36f, 0.2f), Vec2(0.13f, 0.28f)),
                                     Box(p, Vec2(0.36f, 0.2f), Vec2(0.13f, 0.28f)));
         return std::min(arc, legs);
     },
     MagnetInk,
     [](const char* path) {
         // The magnet field: a trigger sphere at the board's centre that pulls items, shown as a
         // pale ring around the board.
         GameObject* root = Resources::CreateTemplate(path, "Magnetism");
         auto* sphere = root->AddComponent<SphereCollider>();
         sphere->SetRadius(6.0f);
         sphere->SetIsTrigger(true);
         auto* magnet = root->AddComponent<Tarvel2::Compoment::Magnetism>();
         // Items only: the floating blocks of a break layout ("Break") would be dragged off the track.
         magnet->tags = {"Item"};
         auto field = Material::Create("Transparent", platform::Color32(90, 180, 255, 70));
         field->SetName("MagnetField");
         Shape(root, "Field", PrimitiveType::Cylinder, {0, -0.38f, 0}, {12.0f, 0.01f, 12.0f}, field);
         auto ring = Material::Create("Transparent", platform::Color32(120, 200, 255, 150));
         ring->SetName("MagnetRing");
         Shape(root, "Core", PrimitiveType::Cylinder, {0, -0.37f, 0}, {5.0f, 0.01f, 5.0f}, ring);
         return root;
     }},
};

const KindArt* ArtOf(std::string_view kind) {
    for (const KindArt& art : kArt)
        if (kind == art.kind) return &art;
    return nullptr;
}

// The art of the kind whose picture is called `picture`.
const KindArt* ArtOfPicture(const std::string& picture) {
    for (const AdditionKind& kind : AdditionKinds::All())
        if (picture == kind.picture) return ArtOf(kind.name);
    return nullptr;
}

}  // namespace

namespace {

std::shared_ptr<platform::Texture2D> PaintBadge(const KindArt& art, int size) {
    auto texture = platform::Texture2D::Create(size, size, platform::Colors::clear);
    const Color fill = art.colour;
    const Color rim = Mix(fill, platform::Colors::white, 0.55f);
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
            const float shadow = art.symbol(p + Vec2(0.0f, 0.05f));
            if (shadow < 0) c = Mix(c, shade, 0.8f);
            const float symbol = art.symbol(p);
            c = Mix(c, art.ink(p), std::clamp(0.5f - symbol / px, 0.0f, 1.0f));
            c.a = std::clamp(0.5f - disc / px, 0.0f, 1.0f);
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<platform::Texture2D> Badge(const KindArt& art, int size) {
    // Painted the first time it is drawn or read: most badges wait for their power-up to show.
    return platform::Texture2D::Deferred(size, size, {}, [&art, size](std::uint8_t* rgba) {
        const auto painted = PaintBadge(art, size);
        std::memcpy(rgba, painted->data().data(), painted->data().size());
    });
}

}  // namespace

std::shared_ptr<platform::Texture2D> Badge(AdditionType type, int size) {
    const AdditionKind* kind = AdditionKinds::Find(type);
    const KindArt* art = kind ? ArtOf(kind->name) : nullptr;
    return art ? Badge(*art, size) : nullptr;
}

std::shared_ptr<platform::Sprite> WorldSprite(const std::string& name) {
    const KindArt* art = ArtOfPicture(name);
    if (!art) return nullptr;
    static constexpr int kSize = 128;
    auto sprite = platform::Sprite::Create(Badge(*art, kSize), kSize / 2.0f);  // two units across
    sprite->name = name;
    return sprite;
}

std::shared_ptr<platform::UiSprite> UiSprite(const std::string& name) {
    const KindArt* art = ArtOfPicture(name);
    if (!art) return nullptr;
    return platform::UiSprite::Create(platform::UiTexture::Share(Badge(*art, 320)), name);
}

bool HasArt(const AdditionKind& kind) {
    const KindArt* art = ArtOf(kind.name);
    return art && (art->part != nullptr) == (kind.part[0] != '\0');
}

void RegisterParts() {
    for (const AdditionKind& kind : AdditionKinds::All()) {
        const KindArt* art = ArtOf(kind.name);
        if (!art || !art->part || kind.part[0] == '\0') continue;
        Resources::RegisterTemplateFactory(kind.part, [build = art->part, path = kind.part] { return build(path); });
    }
}

}  // namespace AdditionArt
