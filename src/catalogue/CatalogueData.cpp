/*
 * Turns the catalogue's JSON text into values on GlobalParams. Load fetches the text and hands it
 * to Apply, which parses it into a plain CatalogueFile and then has a Resolver turn template paths
 * and picture names into live objects. Parsing comes first, so text that cannot be read leaves the
 * parameters untouched. After that, faulty entries are logged and the rest is still applied.
 * Power-up kinds and layouts come in through CatalogueAssets rather than the file, and the file's
 * power-up entries override the kinds by type name.
 */
#include "catalogue/CatalogueData.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/text/Json.h"

namespace {
// A power-up entry as the file writes it (the reader wants its records in this namespace).
struct PropertyEntry : AdditionEntry {};
PUSHRUN_JSON_RECORD(PropertyEntry, type, spriteInWorld, spriteInUi, prefab)

struct SkinEntry {
    int id = 0;
    int price = 0;
    std::string sprite;
    std::string texture2D;
    std::string rewardSprite;
};
PUSHRUN_JSON_RECORD(SkinEntry, id, price, sprite, texture2D, rewardSprite)

// Empty texts and lists stand for members the file does not give: those keep the component's values.
struct CatalogueFile {
    int preRewardLevel = 0;
    float advanceSpeed = 0;
    std::string levelPrefab, tunnelPrefab, firstPrefab, colorBarPrefab, additionalPrefab, breakCollider,
        rewardManagerPrefab;
    std::vector<std::string> scorePrefabs, normalPrefabs, rewardPrefabs;
    std::vector<PropertyEntry> properties;
    std::vector<SkinEntry> skinParams;
};
PUSHRUN_JSON_RECORD(CatalogueFile, preRewardLevel, advanceSpeed, levelPrefab, tunnelPrefab, firstPrefab,
                    colorBarPrefab, additionalPrefab, breakCollider, rewardManagerPrefab, scorePrefabs,
                    normalPrefabs, rewardPrefabs, properties, skinParams)

class Resolver {
public:
    // Keeps a reference to the assets, which must outlive the resolver; the source name, used in
    // warnings, is copied.
    Resolver(const CatalogueAssets& a, std::string_view source) : assets_(a), source_(source) {}

    GlobalParams::Template Template(const std::string& path) {
        if (path.empty()) return {};
        // The caller's lookup takes precedence; without one the current engine is asked, so an
        // engine must then exist.
        platform::GameObject* t = assets_.findTemplate ? assets_.findTemplate(path)
                                                       : platform::Engine::Current().FindTemplate(path);
        if (!t) platform::Log::Warning("{}: template \"{}\" is not registered", source_, path);
        return GlobalParams::Template(t);
    }
    // Keeps one slot per path, in order, even when a path is not registered, so positions in the
    // result match the file's list.
    std::vector<GlobalParams::Template> Templates(const std::vector<std::string>& paths) {
        std::vector<GlobalParams::Template> out;
        for (const std::string& p : paths) out.push_back(Template(p));
        return out;
    }
    template <class T>
    std::shared_ptr<T> Picture(const std::function<std::shared_ptr<T>(const std::string&)>& fn,
                               const std::string& name) {
        if (name.empty()) return nullptr;
        // Pictures are made by the layers that draw them; until one installs its resolver, names
        // stay unresolved without a word.
        if (!fn) return nullptr;
        std::shared_ptr<T> p = fn(name);
        if (!p) platform::Log::Warning("{}: picture \"{}\" is unknown", source_, name);
        return p;
    }

    const CatalogueAssets& assets_;
    std::string source_;
};
}  // namespace

bool CatalogueData::Apply(std::string_view text, GlobalParams& params, const CatalogueAssets& assets,
                          std::string_view source) {
    CatalogueFile file;
    // Seeded with the present values so that a file without these members writes the same numbers
    // back below. Zero could not serve as the mark for a missing number the way an empty text
    // does.
    file.preRewardLevel = params.preRewardLevel;
    file.advanceSpeed = params.advanceSpeed;
    if (!platform::Json::ReadInto(text, file, source)) return false;
    Resolver r(assets, source);
    // A bad level costs only this one value; the rest of the file still applies.
    if (file.preRewardLevel < 1) {
        platform::Log::Error("{}: preRewardLevel {} is below 1; kept {}", source, file.preRewardLevel,
                             params.preRewardLevel);
    } else {
        params.preRewardLevel = file.preRewardLevel;
    }
    params.advanceSpeed = file.advanceSpeed;
    const std::pair<const std::string*, GlobalParams::Template*> singles[] = {
        {&file.levelPrefab, &params.levelPrefab},
        {&file.tunnelPrefab, &params.tunnelPrefab},
        {&file.firstPrefab, &params.firstPrefab},
        {&file.colorBarPrefab, &params.colorBarPrefab},
        {&file.additionalPrefab, &params.additionalPrefab},
        {&file.breakCollider, &params.breakCollider},
        {&file.rewardManagerPrefab, &params.rewardManagerPrefab},
    };
    // A path that is given but not registered still replaces the old template, with an empty one;
    // only an empty path leaves it alone.
    for (const auto& [path, target] : singles)
        if (!path->empty()) *target = r.Template(*path);
    if (!file.scorePrefabs.empty()) params.scorePrefabs = r.Templates(file.scorePrefabs);
    if (!assets.layouts.empty()) params.spawnManagers = r.Templates(assets.layouts);
    if (!file.normalPrefabs.empty()) params.normalPrefabs = r.Templates(file.normalPrefabs);
    if (!file.rewardPrefabs.empty()) params.rewardPrefabs = r.Templates(file.rewardPrefabs);

    if (!assets.kinds.empty()) {
        // Rebuilt in the order of assets.kinds, because a name's index here is also its index in
        // the entries below and its AdditionType value.
        params.kindNames.clear();
        for (const AdditionEntry& kind : assets.kinds) params.kindNames.push_back(kind.type);
    }
    if (!file.properties.empty() || !assets.kinds.empty()) {
        // The supplied kinds are the base and fix how many power-ups there are; the file can
        // replace an entry but not add one.
        std::vector<AdditionEntry> entries = assets.kinds;
        for (std::size_t i = 0; i < file.properties.size(); ++i) {
            const AdditionEntry& e = file.properties[i];
            // An unknown name gives the list's length as its index. With three kinds, the second
            // name gives 1 and an unknown one gives 3, which the bounds check below rejects.
            const auto kind = static_cast<std::size_t>(
                std::find(params.kindNames.begin(), params.kindNames.end(), e.type) - params.kindNames.begin());
            if (kind >= entries.size()) {
                platform::Log::Error("{}: power-up {} has the unknown type \"{}\"; skipped", source, i,
                                     e.type);
                continue;
            }
            // Replaces the whole entry, so pictures or a prefab the file leaves out are not
            // inherited from the supplied kind. If a type appears twice, the later entry wins.
            entries[kind] = e;
        }
        // With no kinds supplied, every entry of the file has been skipped, and the properties
        // already present stay.
        if (!entries.empty()) params.properties.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const AdditionEntry& e = entries[i];
            AdditionProperty p;
            // The position becomes the type, so assets.kinds must list the kinds in the enum's
            // order.
            p.type = static_cast<AdditionType>(i);
            p.spriteInWorld = r.Picture(assets.worldSprite, e.spriteInWorld);
            p.spriteInUi = r.Picture(assets.uiSprite, e.spriteInUi);
            p.prefab = r.Template(e.prefab);
            params.properties.push_back(std::move(p));
        }
    }
    if (!file.skinParams.empty()) {
        params.skinParams.clear();
        for (const SkinEntry& e : file.skinParams) {
            // Ids are expected to count up from 0 in file order. With ids 0 and 2, the second is
            // reported at position 1, yet it is still added there and keeps its id of 2.
            if (e.id != static_cast<int>(params.skinParams.size()))
                platform::Log::Error("{}: skin id {} stands at position {}", source, e.id,
                                     params.skinParams.size());
            SkinParams s;
            s.id = e.id;
            s.price = e.price;
            s.sprite = r.Picture(assets.uiSprite, e.sprite);
            s.texture2D = r.Picture(assets.texture, e.texture2D);
            s.rewardSprite = r.Picture(assets.uiSprite, e.rewardSprite);
            params.skinParams.push_back(std::move(s));
        }
    }
    return true;
}

// False means the text could not be loaded or parsed, and the parameters are then unchanged; true
// can still come with logged errors for single entries.
bool CatalogueData::Load(GlobalParams& params, const CatalogueAssets& assets) {
    const auto text = platform::Resources::LoadText(DataPath);
    if (!text) return false;
    return Apply(*text, params, assets, DataPath);
}
