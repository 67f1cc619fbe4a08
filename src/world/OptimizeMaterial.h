#pragma once
// OptimizeMaterial: the two material loops and the score-piece material, one scene component
// published at creation. Maps of even level numbers use loop1, odd ones loop2, so the next map can
// wear its colours while the current one still shows its own.
//
// The base material and the score-piece material are scene values: set them before the component
// wakes (add it to an inactive object, set them, activate it). Without a base material the loops
// copy a plain lit white one.
#include <memory>
#include <optional>

#include "catalogue/ThemeColors.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"
#include "spawn/ScoreCellLook.h"
#include "world/ThemeMaterial.h"

class OptimizeMaterial : public platform::ComponentT<OptimizeMaterial>, public ScoreCellLook {
public:
    static OptimizeMaterial* Instance() { return _instance.get(); }

    std::shared_ptr<platform::Material> optimizeScoreCellMaterial;

    void SetBaseMaterial(std::shared_ptr<platform::Material> base) { baseMaterial = std::move(base); }

    // Publishes the component and provides the score-piece material to the score cells until it
    // is destroyed.
    void Awake() override;
    void OnDestroy() override { _serving.reset(); }
    std::shared_ptr<platform::Material> ScoreCellMaterial() const override {
        return optimizeScoreCellMaterial;
    }
    // Builds both loops from the base material.
    void Init();

    // loop2 for odd levels, loop1 for even ones.
    const ThemeMaterial& GetLoop(int level) const;
    void SetLoopColor(int level, const ThemeColors& colors);

    const ThemeMaterial& Loop1() const { return *loop1; }
    const ThemeMaterial& Loop2() const { return *loop2; }

private:
    static inline platform::Ref<OptimizeMaterial> _instance;
    std::shared_ptr<Provider<ScoreCellLook>::Scope> _serving;
    std::shared_ptr<platform::Material> baseMaterial;
    std::optional<ThemeMaterial> loop1;
    std::optional<ThemeMaterial> loop2;
};
