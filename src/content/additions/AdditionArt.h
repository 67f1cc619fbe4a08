#pragma once
// The pictures of the power-ups, drawn by code: one round badge per kind with its symbol (a
// two-bladed paddle, a single blade, an up arrow, a funnel of two wings, a horseshoe magnet). The
// same drawing serves the pickup on the track and the reward screen.
#include <memory>
#include <string>

#include "data/AdditionType.h"

namespace platform {
class Sprite;
class Texture2D;
class UiSprite;
}  // namespace platform

namespace AdditionArt {

// The badge of a kind, `size` pixels square.
std::shared_ptr<platform::Texture2D> Badge(AdditionType type, int size);
// The catalogue's picture names "Additions/<kind name>": the world picture (2 units across) and
// the reward-screen picture; nullptr for any other name.
std::shared_ptr<platform::Sprite> WorldSprite(const std::string& name);
std::shared_ptr<platform::UiSprite> UiSprite(const std::string& name);

}  // namespace AdditionArt
