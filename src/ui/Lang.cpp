/*
 * Loads the texts of the configured language and answers lookups from memory. The first Instance
 * call creates the object and runs init, which reads the language file through Parse, fills the
 * table, then loads the font and the display names. A missing or malformed file is logged and
 * leaves the object usable, with translate returning the key itself.
 */
#include "ui/Lang.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "services/config/AppConfig.h"
#include "ui/UiResources.h"

namespace VantoGames::i18n {

namespace Log = platform::Log;

Lang& Lang::Instance() {
    if (!_instance) {
        // The pointer is set before init runs, so a nested Instance call would get this object
        // instead of creating another.
        _instance.reset(new Lang());
        _instance->init();
    }
    return *_instance;
}

void Lang::Reset() {
    // References obtained from Instance dangle after this; the next Instance call loads everything
    // afresh.
    _instance.reset();
}

std::string Lang::translate(const std::string& key) const {
    auto it = localizedText.find(key);
    return it == localizedText.end() ? key : it->second;
}

bool Lang::Parse(const std::string& text, LocalizationData& out, std::string& problem) {
    // The false argument turns exceptions off; bad text comes back as a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Optional, and read before the items, so init can still load the font when Parse then fails
    // for want of an "items" array.
    if (auto f = doc.find("fontPath"); f != doc.end() && f->is_string()) out.fontPath = f->get<std::string>();
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) {
        problem = "no \"items\" array";
        return false;
    }
    for (const auto& item : *items) {
        auto k = item.find("key");
        auto v = item.find("value");
        // find on a non-object returns end(), and the tests run left to right, so neither iterator
        // is dereferenced unless it points at an entry.
        if (!item.is_object() || k == item.end() || !k->is_string() || v == item.end() || !v->is_string()) {
            // Parse still returns true here, so a filled `problem` alone means a partial load;
            // init words its warning accordingly.
            problem = "an item without a text \"key\" and \"value\" was skipped";
            continue;
        }
        out.items.push_back({k->get<std::string>(), v->get<std::string>()});
    }
    return true;
}

void Lang::init() {
    _language = VantoGames::BuildTools::Config::AppConfig::lang();
    localizedText.clear();

    const std::string path = "Lang/" + _language;
    LocalizationData data;
    if (auto text = platform::Resources::TryLoadText(path)) {
        std::string problem;
        if (!Parse(*text, data, problem)) {
            Log::Warning("Lang: {} is not a language file ({}); texts show their keys", path, problem);
        } else if (!problem.empty()) {
            Log::Warning("Lang: {}: {}", path, problem);
        }
    } else {
        Log::Warning("Lang: no language file {}; texts show their keys", path);
    }
    std::vector<std::string> duplicates;
    for (const auto& item : data.items) {
        // emplace leaves an existing entry alone, so the first text wins; a key present three
        // times is listed twice.
        if (!localizedText.emplace(item.key, item.value).second) duplicates.push_back(item.key);
    }
    if (!duplicates.empty()) {
        std::string list;
        for (const auto& d : duplicates) list += (list.empty() ? "\"" : ", \"") + d + "\"";
        Log::Warning("Lang: {} repeats the keys {}; the first entry of each is kept", path, list);
    }

    Font = data.fontPath.empty() ? nullptr : UiResources::LoadFont(data.fontPath);

    auto names = platform::Resources::TryLoadText("Lang/name/" + _language);
    // English is the fallback only when the file is absent; a malformed one leads to the warning
    // below and an empty list.
    if (!names) names = platform::Resources::TryLoadText("Lang/name/en");
    _langNames = {};
    if (names) {
        nlohmann::json doc = nlohmann::json::parse(*names, nullptr, false);
        if (doc.is_object() && doc.contains("names") && doc["names"].is_array()) {
            for (const auto& n : doc["names"])
                if (n.is_string()) _langNames.names.push_back(n.get<std::string>());
        } else {
            Log::Warning("Lang: the display-name file for {} is not an object with \"names\"", _language);
        }
    } else {
        Log::Warning("Lang: no display-name file Lang/name/{} nor Lang/name/en", _language);
    }
}

}  // namespace VantoGames::i18n
