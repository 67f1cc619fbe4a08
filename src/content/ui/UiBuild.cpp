/*
 * Builds interface objects out of two placing helpers: Node puts a rectangle at an anchor point,
 * and Fill stretches one over its parent. AddImage and Label put graphics on such rectangles, and
 * the buttons, panels and dims are combinations of these with components added. No state is kept
 * between calls; what is built hangs under the object passed in, and most builders return the
 * object or component so that the caller can hook up callbacks and fields. Siblings stack in the
 * order they are made, so backgrounds must be built before what lies over them.
 */
#include "content/ui/UiBuild.h"

#include "content/ui/UiArt.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RectTransform.h"
#include "ui/LangText.h"
#include "ui/UiModal.h"
#include "ui/UiMotion.h"
#include "ui/UiResources.h"
#include "ui/UiWidgets.h"

namespace UiBuild {

using platform::RectTransform;

GameObject* Node(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors(anchor, anchor);
    // With the pivot on the anchor, `pos` runs from a point of the parent to the same point of the
    // child: kTopRight with {10, 10} leaves the child's corner 10 units outside the parent's, and
    // kTop needs a negative y to move inwards.
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

GameObject* Fill(GameObject* parent, const std::string& name, float inset) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    // The size here is added to the parent's own: inset 20 makes the child 40 smaller each way,
    // and a negative inset such as -4000 reaches 4000 past every side.
    rt->SetSizeDelta({-2 * inset, -2 * inset});
    rt->SetAnchoredPosition({0, 0});
    return go;
}

platform::Image* AddImage(GameObject* go, std::shared_ptr<platform::UiSprite> sprite, Vec4 color,
                          bool raycast) {
    auto* img = go->AddComponent<platform::Image>(std::move(sprite));
    img->SetColor(color);
    img->raycastTarget = raycast;
    return img;
}

platform::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size,
                      Vec4 color, Vec2 anchor, Vec2 pos, Vec2 box, bool translate, bool shadow,
                      platform::TextAnchor align) {
    GameObject* holder = Node(parent, name, anchor, pos, box);
    GameObject* shade = nullptr;
    // The shade is made before the text so that it lies beneath it, 5 units lower.
    if (shadow) {
        shade = Fill(holder, "Shadow");
        RectTransform::Of(shade)->SetAnchoredPosition({0, -5});
    }
    GameObject* go = Fill(holder, "Text");
    auto* t = go->AddComponent<platform::Text>(text);
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    // Long translations shrink to half the size at most, never below 10: 88 can go down to 44,
    // while 15 stops at 10.
    t->resizeTextMinSize = std::max(10, size / 2);
    t->alignment = align;
    t->SetColor(color);
    // Taps pass through the text, so a press on a caption reaches the button's picture.
    t->raycastTarget = false;
    // Translated labels carry the Chinese face in the template; outside Chinese their LangText
    // puts the Latin "new" on them. Numbers always use "new".
    t->font = UiResources::LoadFont(translate ? "Font/wqy-microhei" : "new");
    if (translate) go->AddComponent<VantoGames::i18n::LangText>();
    if (shade) {
        auto* st = shade->AddComponent<platform::Text>(text);
        st->SetColor({0.05f, 0.07f, 0.2f, 0.45f});
        st->raycastTarget = false;
        st->fontSize = size;
        st->alignment = align;
        // The shade gets no LangText; it is tied to the label instead, which must therefore exist
        // first.
        shade->AddComponent<TextShadow>()->source = t;
    }
    return t;
}

platform::Button* MakeButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                             Vec4 color, std::shared_ptr<platform::UiSprite> icon,
                             const std::string& captionKey, int textSize, bool breathe) {
    // The extra 10 units hold the darker bottom edge; icon and caption sit 5 higher to centre on
    // the face above it.
    GameObject* go = Node(parent, name, anchor, pos, size + Vec2(0, 10));
    AddImage(go,
             UiArt::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y),
                               static_cast<int>(size.y / 4), color, 10),
             {1, 1, 1, 1}, true);
    auto* button = go->AddComponent<platform::Button>();
    button->pressedColor = {0.9f, 0.9f, 0.9f, 1};
    go->AddComponent<PressScale>();
    if (breathe) go->AddComponent<Breathe>();
    float textLeft = 30;
    if (icon) {
        GameObject* ic = Node(go, "Icon", {0, 0.5f}, {30, 5}, {size.y * 0.62f, size.y * 0.62f});
        AddImage(ic, icon);
        // Left margin 30, the icon, then a gap of 10. A 560x160 button has a 99.2 icon, so its
        // caption starts at 139.2, is 390.8 wide and is centred 54.6 right of the middle.
        textLeft = 40 + size.y * 0.62f;
    }
    if (!captionKey.empty()) {
        // Only exactly kWhite gets dark ink and no shadow; other colours get white text with one.
        const Vec4 ink = color == UiArt::Palette::kWhite ? UiArt::Palette::kInk : Vec4(1, 1, 1, 1);
        platform::Text* t =
            Label(go, "Caption", captionKey, textSize, ink, {0.5f, 0.5f}, {icon ? (textLeft - 30) / 2 : 0, 5},
                  {size.x - textLeft - 30, size.y - 20}, true, color != UiArt::Palette::kWhite);
        (void)t;
    }
    return button;
}

platform::Button* RoundButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                              Vec4 color, std::shared_ptr<platform::UiSprite> icon) {
    GameObject* go = Node(parent, name, anchor, pos, {size, size + 8});
    // A radius of half the size turns the box into a disc.
    AddImage(go,
             UiArt::RoundedBox(static_cast<int>(size), static_cast<int>(size), static_cast<int>(size / 2),
                               color, 8),
             {1, 1, 1, 1}, true);
    auto* button = go->AddComponent<platform::Button>();
    go->AddComponent<PressScale>();
    if (icon) {
        GameObject* ic = Node(go, "Icon", {0.5f, 0.5f}, {0, 4}, {size * 0.66f, size * 0.66f});
        AddImage(ic, icon);
    }
    return button;
}

GameObject* Panel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    // The additional 48 units make room for the soft shadow, so an 860x900 panel is a 908x948
    // object, and children anchor to that larger rectangle.
    GameObject* go = Node(parent, name, anchor, pos, size + Vec2(48, 48));
    AddImage(go,
             UiArt::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), 48, UiArt::Palette::kPanel,
                               0, true),
             {1, 1, 1, 1}, true);
    return go;
}

platform::Image* Dim(GameObject* parent, float alpha) {
    GameObject* go = Fill(parent, "Dim");
    return AddImage(go, UiArt::White(), {0, 0, 0, alpha}, true);
}

GameObject* ScreenRoot(const std::string& path, const std::string& name) {
    GameObject* root = platform::Resources::CreateTemplate(path, name);
    RectTransform::Of(root)->Stretch();
    return root;
}

GameObject* Safe(GameObject* root) {
    GameObject* safe = Fill(root, "Safe");
    safe->AddComponent<SafeArea>();
    return safe;
}

GameObject* FitGroup(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos) {
    GameObject* go = Node(parent, name, kCentre, pos, size);
    go->AddComponent<FitInside>();
    return go;
}

void MakeModal(GameObject* go, GameObject* card) {
    // `go` and `card` may be the same object. A caller that wants another priority fetches the
    // Modal from `go` afterwards.
    go->AddComponent<Modal>()->card = card;
}

void PopPanel(GameObject* go) {
    auto* pop = go->AddComponent<PopIn>();
    pop->from = 0.8f;
    pop->overshoot = true;
    pop->duration = 0.35f;
}

void Pop(GameObject* go, float delay, float from) {
    auto* pop = go->AddComponent<PopIn>();
    pop->from = from;
    pop->delay = delay;
    pop->overshoot = true;
    pop->duration = 0.35f;
}

}  // namespace UiBuild
