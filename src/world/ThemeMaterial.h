#pragma once
// ThemeMaterial: one material loop, a ground and a handrail material, each a fresh copy of a base
// material. Every floor, handrail and tunnel body of the maps that use the loop shares these two
// instances, so recolouring the loop recolours all of them at once.
#include <memory>

#include "platform/render/Material.h"

class ThemeMaterial {
public:
    explicit ThemeMaterial(const platform::Material& baseMaterial)
        : ground_(platform::Material::Instance(baseMaterial)),
          handrail_(platform::Material::Instance(baseMaterial)) {}

    const std::shared_ptr<platform::Material>& GroundMaterial() const { return ground_; }
    const std::shared_ptr<platform::Material>& HandrailMaterial() const { return handrail_; }

private:
    std::shared_ptr<platform::Material> ground_;
    std::shared_ptr<platform::Material> handrail_;
};
