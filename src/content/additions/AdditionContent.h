#pragma once
// The power-ups' content: the pickup template "Prefabs/Items/Additional" (a turning picture over a
// trigger volume), the part templates of the kinds (drawn with their art, see AdditionArt), and the
// connections of the power-ups to the catalogue, the board, the segment builder and the reward
// screen.
namespace platform {
class Engine;
}

namespace AdditionPaths {
inline constexpr const char* Pickup = "Prefabs/Items/Additional";
}  // namespace AdditionPaths

void RegisterAdditionContent(platform::Engine& engine);
// Lets the reward screen's grant of a power-up start its effect at once (called by
// RegisterAdditionContent).
void ConnectAdditionLinks();
