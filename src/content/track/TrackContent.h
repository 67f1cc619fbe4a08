#pragma once
// The track's content: the templates of the segment, tunnel, start piece and colour-bar effect,
// and the scene components that hold the catalogue, the level table and the material loops.
//
// Track geometry (world units; a segment's origin is its centre, the track runs along +z):
//   segment  68 long, 14 wide between the side pieces; driving floor from -34 to +26 with its top
//            at 0, goal floor from +26 to +34 sunk 1.5 below it; items lie between -24 and +26;
//            the end trigger's rear face is 3 units before the counting line (+26);
//   tunnel   20 long; start piece 12 long.
#include <string>

namespace platform {
class GameObject;
}

namespace TrackContent {
inline constexpr const char* kLevelPath = "Prefabs/Track/Level";
inline constexpr const char* kTunnelPath = "Prefabs/Track/Tunnel";
inline constexpr const char* kFirstPath = "Prefabs/Track/First";
inline constexpr const char* kColorBarPath = "Prefabs/Track/ColorBar";

inline constexpr float kSegmentLength = 68.0f;
inline constexpr float kSegmentWidth = 14.0f;
inline constexpr float kGoalDepth = 8.0f;
inline constexpr float kGoalSink = 1.5f;
inline constexpr float kTriggerBeforeLine = 3.0f;
inline constexpr float kTunnelLength = 20.0f;
inline constexpr float kFirstLength = 12.0f;
}  // namespace TrackContent

// Registers the track templates under their resource paths.
void RegisterTrackContent();

// Puts the catalogue (read from its file, with the themes), the level table (read and checked) and
// the material loops into the scene. The content must be registered first (RegisterContent): the
// catalogue refers to the templates.
void AddTrackToScene();

// A view of the map of `level` with its start piece, a camera behind the start and a light, in
// the colours of two themes drawn from the catalogue (the way the game's first map is dressed).
platform::GameObject* BuildTrackPreview(int level);
