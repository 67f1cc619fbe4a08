#pragma once
// ScoreCellLook: the material every score cell wears, owned by the world's material loops (which
// recolour it for each map) above the spawn folder. They provide it while they exist
// (Provider<ScoreCellLook>); without them the cells keep their templates' material.
#include <memory>

#include "base/Provider.h"

namespace platform {
class Material;
}

class ScoreCellLook {
public:
    virtual ~ScoreCellLook() = default;

    virtual std::shared_ptr<platform::Material> ScoreCellMaterial() const { return nullptr; }

    // The running game's material; none without a provider.
    static std::shared_ptr<platform::Material> Current() {
        const ScoreCellLook* look = Provider<ScoreCellLook>::Get();
        return look ? look->ScoreCellMaterial() : nullptr;
    }
};
