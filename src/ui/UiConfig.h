#pragma once
// UiConfig: the fixed table from screen tag to template and canvas.
#include <string>

#include "base/ConfigBase.h"
#include "ui/UiParam.h"
#include "ui/UiTag.h"

namespace Tarvel2::Ui {

class UiConfig : public Tarvel2::FrameWorks::ConfigBase<UiTag, UiParam> {
public:
    static constexpr const char* TemplatePathBase = "Prefabs/Ui/";
    static constexpr const char* ScreenSpaceCanvas = "Canvas";
    static constexpr const char* WorldSpaceCanvas = "Main Camera/WorldCanvas";

    // The resource path of a screen's template.
    static std::string TemplatePath(const UiScreen& screen) {
        return std::string(TemplatePathBase) + screen.templateName;
    }

    // Adds every screen's entry (kUiScreens). The table is kept for the whole process, so a second
    // call changes nothing and logs "It has existed" once per tag.
    static void LoadConfig() {
        for (const UiScreen& screen : kUiScreens)
            AddData(screen.tag,
                    UiParam(TemplatePath(screen),
                            screen.canvas == UiCanvas::World ? WorldSpaceCanvas : ScreenSpaceCanvas));
    }
};

}  // namespace Tarvel2::Ui
