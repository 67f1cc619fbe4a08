/*
 * Measures and colours the two end pieces of a map, the tunnel and the start piece. Both read
 * their length from the depth scale of `under` and take their materials from a loop, while
 * FirstPrepare::Create also clones, colours and places its piece.
 */
#include "world/TunnelController.h"

#include "catalogue/GlobalParams.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "world/OptimizeMaterial.h"
#include "world/ThemeMaterial.h"

float TunnelController::Length() const {
    return under ? under->transform()->localScale().z : 0.0f;
}

// Renderers receive the loop's own material instances, not copies, so recolouring the loop later
// shows here without another call.
void TunnelController::ThemeColorRender(const ThemeMaterial& materials) {
    if (ground) ground->SetSharedMaterial(materials.GroundMaterial());
    for (auto& r : handrails)
        if (r) r->SetSharedMaterial(materials.HandrailMaterial());
    if (tunnel) tunnel->SetSharedMaterial(materials.HandrailMaterial());
}

float FirstPrepare::Length() const {
    return under ? under->transform()->localScale().z : 0.0f;
}

void FirstPrepare::ThemeColorRender(const ThemeMaterial& materials) {
    if (ground) ground->SetSharedMaterial(materials.GroundMaterial());
    for (auto& r : handrails)
        if (r) r->SetSharedMaterial(materials.HandrailMaterial());
}

FirstPrepare* FirstPrepare::Create(platform::Transform* parent, int level) {
    GlobalParams* params = GlobalParams::instance();
    const platform::GameObject* prefab = params ? params->firstPrefab.get() : nullptr;
    if (!prefab) {
        platform::Log::Error("FirstPrepare: the catalogue has no start-piece template");
        return nullptr;
    }
    platform::GameObject* made = platform::Instantiate(prefab, parent);
    auto* first = made ? made->GetComponent<FirstPrepare>() : nullptr;
    if (!first) {
        platform::Log::Error("FirstPrepare: the start-piece template carries no FirstPrepare");
        return nullptr;
    }
    if (OptimizeMaterial* materials = OptimizeMaterial::Instance())
        first->ThemeColorRender(materials->GetLoop(level));
    // Moving the centre back by half the length puts the front edge at z = 0: a length of 10 gives
    // z = -5, covering -10 to 0. This is a world position, so the parent's place does not shift
    // it.
    made->transform()->SetPosition({0, 0, -0.5f * first->Length()});
    return first;
}
