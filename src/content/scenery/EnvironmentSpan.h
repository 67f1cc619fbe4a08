#pragma once
// EnvironmentSpan: the root component of an environment template. It knows the length of the map
// its environment stands around and keeps two groups of the scenery that reach past the map's
// ends: "Behind" (before the map's start) and "Ahead" (past its end). When the environment of the
// next map stands directly ahead, this one's "Ahead" hides, and that one's "Behind", so the two
// never overlap; alone, an environment shows both, and no edge of the world is seen.
//
// It also carries the environment's sky: while the camera is over its map, the scene's sky, fog
// and ambient light ease towards its colours.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Color.h"

class EnvironmentSpan : public platform::ComponentT<EnvironmentSpan> {
public:
    float length = 0;  // of the map this environment stands around, along +z from its origin
    platform::Ref<platform::GameObject> behind;
    platform::Ref<platform::GameObject> ahead;
    platform::Color skyTop{0.45f, 0.70f, 0.95f, 1};
    platform::Color skyHorizon{0.86f, 0.93f, 0.98f, 1};
    platform::Color ambient{0.52f, 0.55f, 0.60f, 1};

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Shows or hides the two end groups for the environments alive now.
    void FitEnds();
    // Takes the sky at once (the first environment of a run, so the first frame is right).
    void ApplySky(float blend = 1.0f) const;

private:
    static std::vector<EnvironmentSpan*>& Live();
};
