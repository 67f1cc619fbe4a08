/*
 * Holds the materials that maps share and picks a loop by the parity of the level; Awake must have
 * run before GetLoop, which dereferences the loops Init fills.
 */
#include "world/OptimizeMaterial.h"

void OptimizeMaterial::Awake() {
    _instance = this;
    _serving = std::make_shared<Provider<ScoreCellLook>::Scope>(this);
    Init();
}

// Running this again replaces both loops, and renderers given the earlier materials no longer
// follow SetLoopColor.
void OptimizeMaterial::Init() {
    if (!baseMaterial) baseMaterial = platform::Material::Create("Lit");
    if (!optimizeScoreCellMaterial) optimizeScoreCellMaterial = platform::Material::Create("Lit");
    loop1.emplace(*baseMaterial);
    loop2.emplace(*baseMaterial);
}

const ThemeMaterial& OptimizeMaterial::GetLoop(int level) const {
    // Negative odd levels are odd too (-3 % 2 is -1).
    return level % 2 != 0 ? *loop2 : *loop1;
}

void OptimizeMaterial::SetLoopColor(int level, const ThemeColors& colors) {
    const ThemeMaterial& loop = GetLoop(level);
    loop.GroundMaterial()->SetColor(colors.groundColor);
    loop.HandrailMaterial()->SetColor(colors.handrailColor);
}
