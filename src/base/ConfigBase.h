#pragma once
// ConfigBase<K, V>: a static key-value table of fixed configuration, one per pair of types.
// Entries are added once and never removed or replaced.
#include <map>
#include <optional>

#include "platform/engine/Log.h"

namespace Tarvel2::FrameWorks {

template <class K, class V>
class ConfigBase {
public:
    virtual ~ConfigBase() = 0;

    // Stores `value` under `key`; a key already present keeps its value ("It has existed").
    static void AddData(const K& key, V value) {
        if (_configDic.contains(key)) {
            platform::Log::Warning("It has existed");
            return;
        }
        _configDic.emplace(key, std::move(value));
    }

    // The value under `key`, or none ("not find key").
    static std::optional<V> GetData(const K& key) {
        auto it = _configDic.find(key);
        if (it == _configDic.end()) {
            platform::Log::Warning("not find key");
            return std::nullopt;
        }
        return it->second;
    }

private:
    static inline std::map<K, V> _configDic;
};

template <class K, class V>
ConfigBase<K, V>::~ConfigBase() = default;

}  // namespace Tarvel2::FrameWorks
