#pragma once
// CatalogueData: the designer-editable catalogue file ("JSON/Catalogue"). It holds the tuning
// numbers, the resource paths of every template the catalogue lists (spawners in layout-type order
// 0 scatter, 1 single, 2 double, 3 fixation, 4 break), the power-ups and the skins with their
// prices and picture names. Apply() puts them into a GlobalParams; pictures and textures are found
// by name through the resolvers the content layer hands in.
//
// Members that are missing keep the component's values; a template path or picture name that
// resolves to nothing is one warning naming it, and the entry goes on without it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

class GlobalParams;

namespace platform {
class GameObject;
}

struct CatalogueAssets {
    // By default templates come from Resources::Load; the pictures have no default.
    std::function<platform::GameObject*(const std::string& path)> findTemplate;
    std::function<std::shared_ptr<platform::Sprite>(const std::string& name)> worldSprite;
    std::function<std::shared_ptr<platform::UiSprite>(const std::string& name)> uiSprite;
    std::function<std::shared_ptr<platform::Texture2D>(const std::string& name)> texture;
};

class CatalogueData {
public:
    CatalogueData() = delete;
    static constexpr const char* DataPath = "JSON/Catalogue";

    // Reads the catalogue text into `params`; false (params untouched) when it is not a JSON object.
    static bool Apply(std::string_view text, GlobalParams& params, const CatalogueAssets& assets,
                      std::string_view source = DataPath);
    // The same from the resource at DataPath.
    static bool Load(GlobalParams& params, const CatalogueAssets& assets);
};
