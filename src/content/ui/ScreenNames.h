#pragma once
// The screens that tools outside the game watch (the screenshot run, the layout dump), each with
// the name it is written under.
#include <array>
#include <utility>

#include "ui/UiTag.h"

namespace content_ui {

inline constexpr std::array<std::pair<Tarvel2::Ui::UiTag, const char*>, 8> kWatchedScreens{
    {{Tarvel2::Ui::UiTag::Main, "Main"},
     {Tarvel2::Ui::UiTag::Game, "Game"},
     {Tarvel2::Ui::UiTag::Fail, "Fail"},
     {Tarvel2::Ui::UiTag::Score, "Score"},
     {Tarvel2::Ui::UiTag::SuccessNormal, "SuccessNormal"},
     {Tarvel2::Ui::UiTag::SuccessReward, "SuccessReward"},
     {Tarvel2::Ui::UiTag::Shop, "Shop"},
     {Tarvel2::Ui::UiTag::NoAdNotice, "NoAdNotice"}}};

}  // namespace content_ui
