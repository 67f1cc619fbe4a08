#pragma once
// TunnelController: the tunnel that closes a map; `under` carries its length as depth scale.
// FirstPrepare: the start piece lying just behind a map's origin; `under` carries its length.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"

class ThemeMaterial;

class TunnelController : public platform::ComponentT<TunnelController> {
public:
    platform::Ref<platform::Renderer> tunnel;  // the tunnel body
    std::vector<platform::Ref<platform::Renderer>> handrails;
    platform::Ref<platform::Renderer> ground;
    platform::Ref<platform::GameObject> right, left;
    platform::Ref<platform::GameObject> under;

    float Length() const;
    // The ground takes the ground material; the handrails and the body the handrail material.
    void ThemeColorRender(const ThemeMaterial& materials);
};

class FirstPrepare : public platform::ComponentT<FirstPrepare> {
public:
    platform::Ref<platform::GameObject> under;
    platform::Ref<platform::Renderer> ground;
    std::vector<platform::Ref<platform::Renderer>> handrails;

    // Builds the start piece of the map of `level` under `parent`, ending at the world origin.
    static FirstPrepare* Create(platform::Transform* parent, int level);

    float Length() const;
    void ThemeColorRender(const ThemeMaterial& materials);
};
