#pragma once
// UiConfig: the fixed table from screen tag to template and canvas.
#include "base/ConfigBase.h"
#include "ui/UiParam.h"
#include "ui/UiTag.h"

namespace Tarvel2::Ui {

class UiConfig : public Tarvel2::FrameWorks::ConfigBase<UiTag, UiParam> {
public:
    static constexpr const char* TemplatePathBase = "Prefabs/Ui/";
    static constexpr const char* ScreenSpaceCanvas = "Canvas";
    static constexpr const char* WorldSpaceCanvas = "Main Camera/WorldCanvas";

    // Adds every screen's entry. The table is kept for the whole process, so a second call changes
    // nothing and logs "It has existed" once per tag.
    static void LoadConfig() {
        const std::string base = TemplatePathBase;
        AddData(UiTag::Main, UiParam(base + "Main", ScreenSpaceCanvas));
        AddData(UiTag::Game, UiParam(base + "Game", ScreenSpaceCanvas));
        AddData(UiTag::Fail, UiParam(base + "Fail", ScreenSpaceCanvas));
        AddData(UiTag::SuccessNormal, UiParam(base + "SuccessNormal", WorldSpaceCanvas));
        AddData(UiTag::SuccessReward, UiParam(base + "SuccessReward", ScreenSpaceCanvas));
        AddData(UiTag::Shop, UiParam(base + "Shop", ScreenSpaceCanvas));
        AddData(UiTag::Score, UiParam(base + "Score", WorldSpaceCanvas));
        // The notice's template is spelled with a capital D.
        AddData(UiTag::NoAdNotice, UiParam(base + "NoADNotice", ScreenSpaceCanvas));
    }
};

}  // namespace Tarvel2::Ui
