#include "content/ui/DeveloperAids.h"

#include <memory>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "player/Picker.h"
#include "ui/FpsDisplay.h"
#include "ui/shootCamera.h"

using platform::GameObject;

namespace {

// Keeps the screenshot camera's lens on the game camera's, which fits its field of view to the
// window's shape each frame: a shot shows what the player sees.
class MatchLens : public platform::ComponentT<MatchLens> {
public:
    platform::Ref<platform::Camera> source;
    platform::Ref<platform::Camera> target;

    void LateUpdate() override {
        platform::Camera* from = source.get();
        platform::Camera* to = target.get();
        if (!from || !to) return;
        to->fieldOfView = from->fieldOfView;
        to->nearClipPlane = from->nearClipPlane;
        to->farClipPlane = from->farClipPlane;
        to->clearFlags = from->clearFlags;
        to->backgroundColor = from->backgroundColor;
        to->cullingMask = from->cullingMask;
    }
};

void PlaceFrameRate(GameObject* overlay) {
    GameObject* fps = UiBuild::Node(overlay, "Fps", {0, 0}, {20, 250}, {300, 60});
    auto* t = fps->AddComponent<platform::Text>("FPS");
    t->fontSize = 40;
    t->SetColor({1, 1, 1, 0.9f});
    t->raycastTarget = false;
    fps->AddComponent<FpsDisplay>();
}

// The board's renderer and one material per catalogue skin, made from the board's own material.
void GiveBoardSkins(shootCamera* tool) {
    GameObject* board = GameObject::Find("Player");
    Picker* picker = board ? board->GetComponent<Picker>() : nullptr;
    platform::Renderer* mesh = picker ? picker->mesh.get() : nullptr;
    auto* renderer = mesh ? mesh->gameObject()->GetComponent<platform::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->sharedMaterial()) {
        platform::Log::Warning("screenshot tool: no board renderer in the scene; the D key steps nothing");
        return;
    }
    tool->cPreFabs = renderer;
    GlobalParams* catalogue = GlobalParams::instance();
    if (!catalogue) return;
    const platform::Material& base = *renderer->sharedMaterial();
    for (const SkinParams& skin : catalogue->skinParams) {
        std::shared_ptr<platform::Material> m = platform::Material::Instance(base);
        if (skin.texture2D) {
            m->SetColor(platform::Colors::white);
            m->SetMainTexture(skin.texture2D);
        }
        tool->CarPreFabs.push_back(std::move(m));
    }
}

void PlaceScreenshotTool() {
    GameObject* view = GameObject::Find("Main Camera");
    auto* viewCamera = view ? view->GetComponent<platform::Camera>() : nullptr;
    if (!viewCamera) {
        platform::Log::Warning("screenshot tool: the scene has no \"Main Camera\"; the tool is left out");
        return;
    }
    // The tool rides on the game camera, and its own camera sits exactly there, inactive between
    // shots so that it never draws on the screen.
    GameObject* toolGo = GameObject::Create("ShootCamera", view->transform());
    GameObject* lensGo = GameObject::Create("ShotCamera", toolGo->transform());
    lensGo->SetActive(false);
    auto* lens = lensGo->AddComponent<platform::Camera>();
    auto* match = toolGo->AddComponent<MatchLens>();
    match->source = viewCamera;
    match->target = lens;
    match->LateUpdate();

    auto* tool = toolGo->AddComponent<shootCamera>();
    tool->targetCamera = lens;
    GiveBoardSkins(tool);
}

}  // namespace

void PlaceDeveloperAids(GameObject* overlay) {
    PlaceFrameRate(overlay);
    PlaceScreenshotTool();
}
