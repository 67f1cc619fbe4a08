/*
 * Writes screenshots as PNG files to the data folder and steps a renderer through a list of
 * materials. Update handles the input: a press renders the target camera into a texture, reads it
 * back and saves it, while D moves to the next material. Both share count, which picks the
 * material and also numbers the camera shots, so shots taken without a D press between them use
 * the same file name.
 */
#include "ui/shootCamera.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/storage/Files.h"

using namespace platform;

namespace {

bool WritePng(const std::string& path, const Texture2D& picture) {
    const auto bytes = ImageConversion::EncodeToPNG(picture);
    return Files::WriteAllBytes(path,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

void shootCamera::Update() {
    if (Input::GetMouseButtonDown() && targetCamera) {
        // The camera's object is active only for the length of the shot.
        targetCamera->gameObject()->SetActive(true);
        ScreenShot_ReadPixelsWithCamera(targetCamera.get());
        targetCamera->gameObject()->SetActive(false);
    }
    if (Input::GetKeyDown("D") && !CarPreFabs.empty()) {
        const int last = static_cast<int>(CarPreFabs.size()) - 1;
        // count keeps growing past the list, and the clamp holds the index at the end: with three
        // materials, counts 0, 1, 2, 3 give 0, 1, 2, 2.
        if (cPreFabs) cPreFabs->SetMaterial(CarPreFabs[std::clamp(count, 0, last)]);
        ++count;
    }
}

void shootCamera::ScreenShot_ReadPixelsWithCamera(Camera* _camera) {
    if (!_camera) return;
    const int w = Screen::width(), h = Screen::height();
    auto target = RenderTexture::Create(w, h, 16);
    _camera->targetTexture = target;
    _camera->Render();
    // ReadPixels takes its pixels from the active render target, so this must come before it.
    RenderTexture::SetActive(target);
    Texture2D shot(w, h);
    shot.ReadPixels({0, 0, w, h}, 0, 0);
    shot.Apply();
    _camera->targetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    const std::string path =
        Engine::Current().dataDir() + fmt::format("/ScreenShot_ReadPixelsWithCamera{0}.png", count);
    if (!WritePng(path, shot)) Log::Error("shootCamera: cannot write {}", path);
}

void shootCamera::ScreenShot_ScreenCapture() {
    ScreenCapture::CaptureScreenshot(Engine::Current().dataDir() + "/ScreenShot_ScreenCapture.png");
}

Routine shootCamera::ScreenShot_ReadPixels() {
    // The screen is read only once the frame has been drawn.
    co_await WaitForEndOfFrame();
    const int w = Screen::width(), h = Screen::height();
    Texture2D shot(w, h);
    shot.ReadPixels({0, 0, w, h}, 0, 0);
    shot.Apply();
    const std::string path = Engine::Current().dataDir() + "/ScreenShot_ReadPixels.png";
    if (!WritePng(path, shot)) Log::Error("shootCamera: cannot write {}", path);
}
