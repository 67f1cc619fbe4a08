#pragma once
// The screens' templates, one content file each. Each builder makes its screen's template at
// resource path `path` with a root named `name` (both from the screen's entry in kUiScreens); the
// table below is what the screens' content registers.
#include <string>

#include "platform/engine/GameObject.h"
#include "ui/UiTag.h"

platform::GameObject* BuildMain(const std::string& path, const std::string& name);
platform::GameObject* BuildGame(const std::string& path, const std::string& name);
platform::GameObject* BuildScore(const std::string& path, const std::string& name);
platform::GameObject* BuildFail(const std::string& path, const std::string& name);
platform::GameObject* BuildSuccessNormal(const std::string& path, const std::string& name);
platform::GameObject* BuildSuccessReward(const std::string& path, const std::string& name);
platform::GameObject* BuildNoAdNotice(const std::string& path, const std::string& name);
platform::GameObject* BuildShop(const std::string& path, const std::string& name);

struct ScreenTemplate {
    Tarvel2::Ui::UiTag tag;
    platform::GameObject* (*build)(const std::string& path, const std::string& name);
};

inline constexpr ScreenTemplate kScreenTemplates[] = {
    {Tarvel2::Ui::UiTag::Main, BuildMain},
    {Tarvel2::Ui::UiTag::Game, BuildGame},
    {Tarvel2::Ui::UiTag::Score, BuildScore},
    {Tarvel2::Ui::UiTag::Fail, BuildFail},
    {Tarvel2::Ui::UiTag::SuccessNormal, BuildSuccessNormal},
    {Tarvel2::Ui::UiTag::SuccessReward, BuildSuccessReward},
    {Tarvel2::Ui::UiTag::NoAdNotice, BuildNoAdNotice},
    {Tarvel2::Ui::UiTag::Shop, BuildShop},
};
