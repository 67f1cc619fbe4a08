#pragma once
// The scenery's own shapes and pictures, made once and shared by every environment.
#include <memory>

namespace platform {
class Mesh;
class Texture2D;
}  // namespace platform

namespace SceneryMeshes {
// A ten-sided cylinder 2 high and 1 across along y, centred (the built-in one's size, fewer faces).
const std::shared_ptr<platform::Mesh>& Cylinder();
// A flat 10 x 10 square on x-z facing +y, two triangles (the built-in plane's size and texture
// layout).
const std::shared_ptr<platform::Mesh>& Flat();
// A cone 1 across at its base (y 0) and 1 high, smooth sides.
const std::shared_ptr<platform::Mesh>& Cone();
// A faceted rock about 1 across, resting on y 0.
const std::shared_ptr<platform::Mesh>& Rock();
// A faceted gem (a double pyramid) 1 across and 1.4 high, centred.
const std::shared_ptr<platform::Mesh>& Gem();
// A five-pointed star 1 across and 0.3 thick, facing -z, centred.
const std::shared_ptr<platform::Mesh>& Star();
// The ground's low-contrast mottled tile (white-ish, tinted by the material).
const std::shared_ptr<platform::Texture2D>& GroundTile();
// A light shaft: soft at the sides, bright at the top, with faint streaks along its length.
const std::shared_ptr<platform::Texture2D>& Shaft();
}  // namespace SceneryMeshes
