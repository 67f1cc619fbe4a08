#pragma once
// Cameras, the directional light and the scene-wide render settings (ambient light, fog, sky).
//
// A camera looks along its transform's +z with +y up and +x to the right of the picture. With a
// target texture it renders into that image; otherwise onto the screen, in order of depth.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public ComponentT<Camera> {
public:
    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Moves the picture down by this fraction of the view's height without turning the camera
    // (a lens shift): the top of the screen then shows what lies just above the view's centre line.
    float lensShiftY = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;             // screen cameras draw in increasing depth
    Rect rect{0, 0, 1, 1};       // part of the target, as fractions
    unsigned cullingMask = ~0u;  // layers drawn (bit per layer)
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    // Size in pixels of what the camera draws into (its target texture or the screen).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    // Pixels from the bottom-left of the screen; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Ray ScreenPointToRay(const Vec2& pixels) const;

    // Renders this camera now, into its target texture (or onto the screen). Needs a window;
    // headless it logs once and draws nothing.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
};

enum class LightShadows { None, Hard, Soft };

// The directional light: shines along its transform's +z.
class Light : public ComponentT<Light> {
public:
    Light() = default;
    Light(const Light& other) = default;
    ~Light() override;

    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.6f;

    // The first enabled light, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

// Scene-wide values read by every camera.
struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.45f, 0.52f, 1.0f};
    // Linear fog by distance from the camera, towards fogColor.
    static inline bool fog = true;
    static inline Color fogColor{0.72f, 0.84f, 0.96f, 1.0f};
    static inline float fogStartDistance = 40.0f;
    static inline float fogEndDistance = 140.0f;
    // The gradient sky drawn by Skybox cameras: zenith, horizon (meets the fog) and below.
    static inline Color skyTopColor{0.30f, 0.55f, 0.92f, 1.0f};
    static inline Color skyHorizonColor{0.72f, 0.84f, 0.96f, 1.0f};
    static inline Color skyGroundColor{0.55f, 0.60f, 0.65f, 1.0f};
    // How far from the camera shadows are drawn.
    static inline float shadowDistance = 40.0f;
    static void Reset();
};

}  // namespace platform
