#pragma once
// The interface's pictures, drawn by code into textures: rounded panels and buttons (with a soft
// shadow and a darker bottom edge), icons (coin, stars, lock, play, speaker, vibration, bag, gift,
// video, retry, close, hand), the board skins' patterns and their shop and reward pictures, and
// the two title logos. Shapes are filled by signed distance with one pixel of smoothing, so edges
// are clean at any size. Pictures are kept by their parameters, so the same request gets the same
// sprite and texture; a picture's pixels are painted the first time it is drawn or read, so those
// of screens that have not opened yet cost nothing.
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

namespace UiArt {

using SpritePtr = std::shared_ptr<platform::UiSprite>;

// Colours of the interface (0..1 channels).
namespace Palette {
inline const platform::Vec4 kGreen{0.231f, 0.769f, 0.357f, 1};  // primary #3BC45B
inline const platform::Vec4 kOrange{1.0f, 0.624f, 0.110f, 1};   // secondary #FF9F1C
inline const platform::Vec4 kWhite{1, 1, 1, 1};
inline const platform::Vec4 kPanel{1, 1, 1, 0.92f};
inline const platform::Vec4 kInk{0.15f, 0.17f, 0.27f, 1};      // dark text on panels
inline const platform::Vec4 kGold{1.0f, 0.784f, 0.239f, 1};    // #FFC83D
inline const platform::Vec4 kBlue{0.298f, 0.435f, 1.0f, 1};    // #4C6FFF
inline const platform::Vec4 kPink{1.0f, 0.361f, 0.659f, 1};    // #FF5CA8
inline const platform::Vec4 kPurple{0.627f, 0.361f, 1.0f, 1};  // #A05CFF
inline const platform::Vec4 kRed{1.0f, 0.302f, 0.302f, 1};     // #FF4D4D
inline const platform::Vec4 kDim{0, 0, 0, 1};                  // dimmed background (alpha by image)
}  // namespace Palette

// A rounded rectangle of `w` x `h` canvas units (drawn at half that in pixels) with `radius`;
// `bottomEdge` units of a darker shade below it (buttons), `shadow` a soft drop shadow around it.
SpritePtr RoundedBox(int w, int h, int radius, platform::Vec4 color, int bottomEdge = 0, bool shadow = false);
// A plain white square, for tinted fills and the dimmed background.
SpritePtr White();
SpritePtr Circle(int size, platform::Vec4 color);
// A soft glow of rays around a bright centre (behind a reward), `size` pixels.
SpritePtr Rays(int size, platform::Vec4 color);
// A sideways double arrow of `w` x `h` canvas units (drawn at half that): the way to drag.
SpritePtr DragTrack(int w, int h);

// Icons, square, `size` pixels.
SpritePtr Coin(int size);
SpritePtr Star(int size, bool filled);
SpritePtr Lock(int size);
SpritePtr Play(int size);
SpritePtr Speaker(int size, bool on);
SpritePtr Vibration(int size, bool on);
SpritePtr Bag(int size);
SpritePtr Gift(int size);
SpritePtr Video(int size);
SpritePtr Retry(int size);
SpritePtr Close(int size);
SpritePtr Hand(int size);
SpritePtr Home(int size);
SpritePtr Check(int size);
// An icon on a round disc of `color`, as one picture (a toggle's mark is a single graphic).
SpritePtr IconOnDisc(const SpritePtr& icon, int size, platform::Vec4 color);

// Board skins: the pattern texture put on the board, and the board with it seen from above as a
// picture for the shop cell and the reward screen.
constexpr int kSkinCount = 10;
std::shared_ptr<platform::Texture2D> SkinTexture(int id);
SpritePtr SkinPicture(int id, int size);
int SkinPrice(int id);

// The title logos: the template's Latin one and the Chinese one loaded by resource path.
SpritePtr LogoLatin();
SpritePtr LogoChinese();

}  // namespace UiArt
