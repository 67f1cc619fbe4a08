#pragma once
// EnvironmentEnsemble: the scenery around the maps, one scene component published at creation. It
// holds two sets of environment templates, one for normal maps and one for reward maps, and makes
// one environment per map: a copy of a template drawn at random from the set of the map's kind,
// standing at the top of the scene at the map's origin. The main controller keeps the environments
// of the current and the next map and destroys them itself; they are never children of a map.
//
// The two sets are scene values: set them before the component wakes (add it to an inactive
// object, set them, activate it) or at any time after; each set should hold at least one template.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class EnvironmentEnsemble : public platform::ComponentT<EnvironmentEnsemble> {
public:
    using Template = platform::Ref<platform::GameObject>;

    static EnvironmentEnsemble* Instance() { return _instance.get(); }

    void SetPrefabs(std::vector<Template> normal, std::vector<Template> reward) {
        normalPrefabs = std::move(normal);
        rewardPrefabs = std::move(reward);
    }
    const std::vector<Template>& NormalPrefabs() const { return normalPrefabs; }
    const std::vector<Template>& RewardPrefabs() const { return rewardPrefabs; }

    void Awake() override;
    void OnDestroy() override;

    // A new environment for the map whose root is `parent`, from the normal set when `normal` (the
    // map's normalMap flag) and from the reward set otherwise, at the world position of `parent`.
    // An empty set yields no environment (the random draw logs it).
    platform::GameObject* CreateEnvironment(platform::Transform* parent, bool normal);

private:
    static inline platform::Ref<EnvironmentEnsemble> _instance;
    std::vector<Template> normalPrefabs;
    std::vector<Template> rewardPrefabs;
};
