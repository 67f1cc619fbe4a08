#pragma once
// shootCamera: a developer tool for store pictures. A tap writes a screenshot of `targetCamera` to
// the data folder; the D key puts the next material of the list on a renderer (staying on the last
// one once the list is used up).
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

class shootCamera : public platform::ComponentT<shootCamera> {
public:
    std::vector<std::shared_ptr<platform::Material>> CarPreFabs;
    platform::Ref<platform::MeshRenderer> cPreFabs;
    platform::Ref<platform::Camera> targetCamera;
    int count = 0;

    void ScreenShot_ReadPixelsWithCamera(platform::Camera* _camera);
    void ScreenShot_ScreenCapture();
    platform::Routine ScreenShot_ReadPixels();

    void Update() override;
};
