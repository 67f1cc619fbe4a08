/*
 * Finds an asset's text in a fixed order: text held in memory, empty text for a blank name or no
 * engine, then the current engine's cache, filled on a miss.
 */
#include "catalogue/TextAsset.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace {
// One cache per engine, so a test's fresh engine reads the files afresh.
struct TextCache : platform::EngineService {
    // text() returns references into this map; inserting other paths into a std::map does not move
    // existing entries.
    std::map<std::string, std::string> texts;
};
const std::string kEmpty;
}  // namespace

const std::string& TextAsset::text() const {
    if (held_) return *held_;
    if (name.empty()) return kEmpty;
    if (!platform::Engine::Exists()) return kEmpty;
    auto& cache = platform::Engine::Current().Service<TextCache>().texts;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto loaded = platform::Resources::TryLoadText(name);
        if (!loaded)
            platform::Log::Error("text resource \"{}\" is missing (looked in {}); read as empty", name,
                                 platform::Resources::Root().string());
        // A failed load is stored as empty text, so later calls neither retry nor log.
        it = cache.emplace(name, loaded ? std::move(*loaded) : std::string()).first;
    }
    return it->second;
}

bool TextAsset::Exists() const {
    if (held_) return true;
    return !name.empty() && platform::Resources::Resolve(name).has_value();
}
