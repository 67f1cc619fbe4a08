#pragma once
// The screens' templates, one content file each: <Tag>Screen.cpp in this folder builds the template
// of the screen UiTag::<Tag> in
//     platform::GameObject* Build<Tag>(const std::string& path, const std::string& name)
// at resource path `path` with a root named `name` (both from the screen's entry in kUiScreens).
// The build lists those files' builders in kScreenTemplates (ScreenList.h, made by the content
// folder's CMake from the file names), and the UI content registers the builder of each kUiScreens
// entry: a new screen's layout needs its file here and nothing else in this folder.
#include <string>

#include "platform/engine/GameObject.h"
#include "ui/UiTag.h"

struct ScreenTemplate {
    Tarvel2::Ui::UiTag tag;
    platform::GameObject* (*build)(const std::string& path, const std::string& name);
};

// Each builder's declaration, and kScreenTemplates: the builders with their screens' tags.
#include "content/ui/screens/ScreenList.h"
