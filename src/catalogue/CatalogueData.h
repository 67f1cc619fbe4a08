#pragma once
// CatalogueData: the designer-editable catalogue file ("JSON/Catalogue"). It holds the tuning
// numbers, the resource paths of the templates the catalogue lists (the spawner templates of the
// layout types come from their registry, through CatalogueAssets::layouts), the skins with their prices
// and picture names, and may give a power-up kind other pictures or another part template than
// the kind registry names. Apply() puts them into a GlobalParams; pictures and textures are found
// by name through the resolvers the content layer hands in.
//
// Members that are missing keep the component's values; a template path or picture name that
// resolves to nothing is one warning naming it, and the entry goes on without it. The power-up
// records are one per kind the resolvers name (CatalogueAssets::kinds), in value order: a file
// entry replaces the names of the kind it names, an entry naming no kind is logged and skipped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

class GlobalParams;

namespace platform {
class GameObject;
}

// A power-up kind's entry: its name ("Magnetism"), the names of its pictures and the resource path
// of its part template (empty: none).
struct AdditionEntry {
    std::string type;
    std::string spriteInWorld;
    std::string spriteInUi;
    std::string prefab;
};

struct CatalogueAssets {
    // The power-up kinds in value order, as their registry names them.
    std::vector<AdditionEntry> kinds;
    // The resource paths of the layout types' spawner templates, in value order (from their registry).
    std::vector<std::string> layouts;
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
