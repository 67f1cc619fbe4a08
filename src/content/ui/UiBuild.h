#pragma once
// Small builders for the screen templates: rectangles placed by anchors, images, labels with their
// translation and shadow, the house style's buttons and panels, and what every screen is made of
// (its root, its safe area, its pop-in).
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSprite.h"

namespace UiBuild {

using platform::GameObject;
using platform::Vec2;
using platform::Vec4;

// A child rectangle: anchored at `anchor` (fractions of the parent), its pivot there, offset by
// `pos`, sized `size`.
GameObject* Node(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A child that fills its parent, inset by `inset` on every side.
GameObject* Fill(GameObject* parent, const std::string& name, float inset = 0);
platform::Image* AddImage(GameObject* go, std::shared_ptr<platform::UiSprite> sprite,
                          Vec4 color = {1, 1, 1, 1}, bool raycast = false);
// A label. With `translate` the text is a key that the label's LangText turns into the current
// language; with `shadow` a dark copy sits under it. Returns the label.
platform::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size,
                      Vec4 color, Vec2 anchor, Vec2 pos, Vec2 box, bool translate = true, bool shadow = true,
                      platform::TextAnchor align = platform::TextAnchor::MiddleCenter);
// A rounded button of the house style with an optional icon on the left and a caption (a key).
platform::Button* MakeButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                             Vec4 color, std::shared_ptr<platform::UiSprite> icon,
                             const std::string& captionKey, int textSize, bool breathe = false);
// A round icon button.
platform::Button* RoundButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                              Vec4 color, std::shared_ptr<platform::UiSprite> icon);
// A white panel with rounded corners and a soft shadow.
GameObject* Panel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A full-screen dimmed background that catches the pointer.
platform::Image* Dim(GameObject* parent, float alpha = 0.5f);

// Anchors, as fractions of the parent.
inline constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0}, kRight{1, 0.5f};

// What the screens share.
// A template root (at resource path `path`, named `name`) that fills its canvas.
GameObject* ScreenRoot(const std::string& path, const std::string& name);
// The part of a screen clear of the notch, rounded corners and system bars: what a screen shows
// goes in here; only its dim or background lies under the whole screen.
GameObject* Safe(GameObject* root);
// A centred group of a fixed design size that shrinks to fit the safe area (a tall panel on a
// landscape screen).
GameObject* FitGroup(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos = {0, 0});
// `go` is a modal whose card is `card`: one modal shows at a time.
void MakeModal(GameObject* go, GameObject* card);
// A result panel springs in: from 0.8 of its size, past it and back.
void PopPanel(GameObject* go);
// Stars, slogans and pictures pop from nothing after `delay` seconds, one after another.
void Pop(GameObject* go, float delay, float from = 0);

}  // namespace UiBuild
