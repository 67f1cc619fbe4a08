#pragma once
// The art of the power-up kinds, drawn by code, one entry per kind of the kind registry (by its
// name): its round badge with its symbol (a two-bladed paddle, a single blade, an up arrow, a
// funnel of two wings, a horseshoe magnet), which serves the pickup on the track and the reward
// screen, and the part template the kind attaches to the board (the rotating boards and the wings,
// each with a child named "Cube", and the magnet field).
#include <memory>
#include <string>

#include "data/AdditionType.h"

struct AdditionKind;
namespace platform {
class Sprite;
class Texture2D;
struct UiSprite;
}  // namespace platform

namespace AdditionArt {

// The badge of a kind, `size` pixels square (nullptr for a kind without art).
std::shared_ptr<platform::Texture2D> Badge(AdditionType type, int size);
// A kind's pictures by the picture name its registry row gives ("Additions/<kind name>"): the world
// picture (2 units across) and the reward-screen picture; nullptr for any other name.
std::shared_ptr<platform::Sprite> WorldSprite(const std::string& name);
std::shared_ptr<platform::UiSprite> UiSprite(const std::string& name);
// Whether `kind` has its art: a badge, and a part template exactly when its row names a part.
bool HasArt(const AdditionKind& kind);
// Registers the part template of every kind that has one under the path its row names.
void RegisterParts();

}  // namespace AdditionArt
