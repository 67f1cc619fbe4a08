#pragma once
// UiParam: where a screen comes from: the resource path of its template and the scene-hierarchy
// path of the canvas that receives it.
#include <string>
#include <utility>

namespace Tarvel2::Ui {

class UiParam {
public:
    UiParam(std::string templatePath, std::string canvasPath)
        : TemplatePath(std::move(templatePath)), CanvasPath(std::move(canvasPath)) {}

    const std::string TemplatePath;
    const std::string CanvasPath;
};

}  // namespace Tarvel2::Ui
