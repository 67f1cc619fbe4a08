/*
 * Keeps the enabled cameras and lights in two process-wide lists and does the camera mathematics
 * between world, viewport and pixels. Enabling a component adds it to its list, and disabling or
 * destroying it takes it out; both main() lookups read these lists. Points go through the view
 * matrix, then the projection, then the divide by w, and ScreenPointToRay runs the same chain
 * backwards. View space is left-handed, so a positive view z lies in front of the camera.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Graphics.h"

namespace platform {
namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
std::vector<Light*>& Lights() {
    static std::vector<Light*> list;
    return list;
}

}  // namespace

Camera::~Camera() {
    // Erasing a pointer that is not listed does nothing, so this also works after OnDisable; it
    // keeps a dangling pointer out of the list.
    std::erase(Cameras(), this);
}

void Camera::OnEnable() {
    // The search keeps one entry per camera if this runs twice. A camera enabled again goes to the
    // back, which can change the fallback of main().
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list: enabling or disabling a camera while looping over it invalidates the
    // iterators.
    return Cameras();
}

int Camera::pixelWidth() const {
    const int full = targetTexture ? targetTexture->width() : Screen::width();
    // Rounds to the nearest pixel: 1281 wide with a rect width of 0.5 gives 641. The minimum of 1
    // keeps aspect() from dividing by zero.
    return std::max(1, static_cast<int>(static_cast<float>(full) * rect.width + 0.5f));
}
int Camera::pixelHeight() const {
    const int full = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(static_cast<float>(full) * rect.height + 0.5f));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    // Rotation and position only: the camera's scale does not stretch the picture.
    const Transform* t = transform();
    const Mat4 world = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    // Far stays beyond near, or the depth range would be empty: near 0.3 with far 0.1 gives
    // 0.3003.
    const float f = std::max(farClipPlane, n * 1.001f);
    Mat4 p = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), n, f);
    // With a shift of 0.25 the view's centre goes from y 0 to -0.5 in clip space after the divide,
    // which is viewport y 0.25.
    p[2][1] = -2.0f * lensShiftY;  // the clip y gains -2 shift * w: the picture moves down
    return p;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * view;
    // Here w equals the view z. Points behind the camera give a negative w and a mirrored x and y,
    // so callers must check the sign of z.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const float fullW = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float fullH = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    return {(rect.x + v.x * rect.width) * fullW, (rect.y + v.y * rect.height) * fullH, v.z};
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
    const float fullW = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float fullH = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    // Undoes the rect: pixel 600 of 800 with rect x 0.5 and width 0.5 gives 0.25 / 0.5 = 0.5, the
    // middle of the view.
    const float vx = (pixels.x / fullW - rect.x) / rect.width, vy = (pixels.y / fullH - rect.y) / rect.height;
    const Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Clip depths -1 and 1 are the near and far planes, so the ray starts on the near plane, not
    // at the camera's position.
    Vec4 a = inv * Vec4(vx * 2 - 1, vy * 2 - 1, -1, 1);
    Vec4 b = inv * Vec4(vx * 2 - 1, vy * 2 - 1, 1, 1);
    const Vec3 p0 = Vec3(a) / a.w, p1 = Vec3(b) / b.w;
    return {p0, glm::normalize(p1 - p0)};
}

void Camera::Render() {
    if (Graphics* g = Graphics::Current()) {
        g->RenderCamera(*this);
        return;
    }
    // Shared by all cameras, so the warning appears once per process.
    static bool told = false;
    if (!told) Log::Warning("Camera::Render needs a GPU; without a window nothing is drawn");
    told = true;
}

Light::~Light() {
    std::erase(Lights(), this);
}
void Light::OnEnable() {
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}
void Light::OnDisable() {
    std::erase(Lights(), this);
}
Light* Light::main() {
    return Lights().empty() ? nullptr : Lights().front();
}

void RenderSettings::Reset() {
    // These values repeat the initialisers in the header; change both together.
    ambientLight = {0.42f, 0.45f, 0.52f, 1.0f};
    fog = true;
    fogColor = {0.72f, 0.84f, 0.96f, 1.0f};
    fogStartDistance = 40.0f;
    fogEndDistance = 140.0f;
    skyTopColor = {0.30f, 0.55f, 0.92f, 1.0f};
    skyHorizonColor = {0.72f, 0.84f, 0.96f, 1.0f};
    skyGroundColor = {0.55f, 0.60f, 0.65f, 1.0f};
    shadowDistance = 40.0f;
}

}  // namespace platform
