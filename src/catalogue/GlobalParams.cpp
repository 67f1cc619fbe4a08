/*
 * Publishes the catalogue component and answers lookups in its power-up and skin lists. Lookups by
 * type or id scan the records and return copies. The reward offer works by list position instead:
 * unowned entries with a picture are gathered, and one of them is picked through RandomInList.
 */
#include "catalogue/GlobalParams.h"

#include <string>

#include "base/RegisterApi.h"
#include "catalogue/ThemeColorData.h"
#include "data/RoleData.h"
#include "platform/engine/Log.h"

void GlobalParams::Awake() {
    _instance = this;
    themeColors = ThemeColorData::Read();
}

std::string GlobalParams::KindName(AdditionType type) const {
    const auto i = static_cast<std::size_t>(type);
    // A value below zero or past the names falls through to its number: with 5 names, value 7
    // gives "7".
    if (type >= AdditionType{} && i < kindNames.size()) return kindNames[i];
    return std::to_string(static_cast<int>(type));
}

AdditionProperty GlobalParams::AdditionPropertyChoice(AdditionType type) const {
    for (const AdditionProperty& p : properties)
        if (p.type == type) return p;
    platform::Log::Error("未配置 : {}", KindName(type));
    return AdditionProperty{};
}

SkinParams GlobalParams::GetSkinParamsAtId(int index) const {
    for (const SkinParams& s : skinParams)
        if (s.id == index) return s;
    platform::Log::Error("未配置");
    return SkinParams{};
}

std::shared_ptr<IRewardDisplay> GlobalParams::CheckLock() const {
    if (auto item = GetLockItem()) return item;
    return GetLockSkin();
}

std::shared_ptr<IRewardDisplay> GlobalParams::GetLockItem() const {
    std::vector<std::size_t> candidates;
    RoleData& role = RoleData::Instance();
    // Position i doubles as the ownership flag's index, whereas AdditionProperty::AdAction sets
    // the flag by type. An entry out of place would be offered again after it was granted.
    for (std::size_t i = 0; i < properties.size(); ++i)
        if (!role.GetItemData(static_cast<int>(i)) && properties[i].spriteInUi) candidates.push_back(i);
    if (candidates.empty()) return nullptr;
    // The candidates are positions, so the pick indexes `properties`.
    return std::make_shared<AdditionProperty>(properties[RegisterApi::RandomInList(candidates)]);
}

std::shared_ptr<IRewardDisplay> GlobalParams::GetLockSkin() const {
    std::vector<std::size_t> candidates;
    RoleData& role = RoleData::Instance();
    for (std::size_t i = 0; i < skinParams.size(); ++i)
        if (!role.GetSkinData(static_cast<int>(i)) && skinParams[i].rewardSprite) candidates.push_back(i);
    if (candidates.empty()) return nullptr;
    return std::make_shared<SkinParams>(skinParams[RegisterApi::RandomInList(candidates)]);
}
