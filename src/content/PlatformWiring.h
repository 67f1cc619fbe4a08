#pragma once
// Connects the platform layers that do not know each other: the tween library turns rigid bodies
// through the physics, world-space canvases use the main camera's view, and the ad SDK stand-in
// draws its ads with the UI toolkit.
void WirePlatformLayers();
