#pragma once
// GlobalParams: the game catalogue, one scene component published at creation. It holds the track
// and spawner templates, the item templates, the colour themes (read from the theme file when the
// component is created), the power-up list, the skin list and two tuning numbers, and answers which
// power-up has a type, which skin has an id, and which locked entry the reward screen offers.
//
// The designer-editable values come from the catalogue file ("JSON/Catalogue", see CatalogueData).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/AdditionProperty.h"
#include "catalogue/IRewardDisplay.h"
#include "catalogue/SkinParams.h"
#include "catalogue/ThemeColors.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class GlobalParams : public platform::ComponentT<GlobalParams> {
public:
    using Template = platform::Ref<platform::GameObject>;

    static GlobalParams* instance() { return _instance.get(); }

    static constexpr int kDefaultPreRewardLevel = 4;
    static constexpr float kDefaultAdvanceSpeed = 10.0f;
    // The board's forward speed: the catalogue's, or the default while there is no catalogue.
    static float AdvanceSpeed() { return instance() ? instance()->advanceSpeed : kDefaultAdvanceSpeed; }

    // The map of level L is a reward map when L % preRewardLevel == 0.
    int preRewardLevel = kDefaultPreRewardLevel;
    float advanceSpeed = kDefaultAdvanceSpeed;  // the board's forward speed, units per second
    platform::Ref<platform::Component> cameraController;
    Template levelPrefab;
    Template tunnelPrefab;
    Template firstPrefab;
    Template colorBarPrefab;
    Template additionalPrefab;
    std::vector<Template> scorePrefabs;
    std::vector<Template> spawnManagers;  // by layout type (the layout registry's template paths)
    std::vector<Template> normalPrefabs;
    Template breakCollider;
    std::vector<Template> rewardPrefabs;
    Template rewardManagerPrefab;
    std::vector<ThemeColors> themeColors;
    std::vector<AdditionProperty> properties;  // position i holds the kind whose value is i
    std::vector<std::string> kindNames;        // the power-up kinds' names by value (from the registry)
    std::vector<SkinParams> skinParams;        // position i holds skin id i

    // Publishes the catalogue and replaces themeColors by the theme file's themes.
    void Awake() override;

    // The first power-up entry of `type`; a miss logs "未配置 : <type name>" and yields an empty
    // record (no sprites, no template).
    AdditionProperty AdditionPropertyChoice(AdditionType type) const;
    // The first skin whose id is `index`; a miss logs "未配置" and yields an empty record.
    SkinParams GetSkinParamsAtId(int index) const;

    // The reward screen's offer: a locked power-up with a user-interface picture if there is one,
    // else a locked skin with a reward picture, else none. The offer is a copy of the entry.
    std::shared_ptr<IRewardDisplay> CheckLock() const;
    std::shared_ptr<IRewardDisplay> GetLockItem() const;
    std::shared_ptr<IRewardDisplay> GetLockSkin() const;

    // The name of a power-up kind ("Magnetism"); the number for a value that names none.
    std::string KindName(AdditionType type) const;

private:
    static inline platform::Ref<GlobalParams> _instance;
};
