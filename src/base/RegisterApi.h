#pragma once
// RegisterApi: a random element of a list, and a search of a scene-object tree by name.
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

class RegisterApi {
public:
    RegisterApi() = delete;

    // A uniformly drawn element; with `remove` it is also taken out of the list. Callers pass a
    // non-empty list; an empty one is logged as an error and yields a default value.
    template <class T>
    static T RandomInList(std::vector<T>& list, bool remove = false) {
        if (list.empty()) {
            platform::Log::Error("RandomInList: the list is empty");
            return T{};
        }
        const int index = platform::Random::Range(0, static_cast<int>(list.size()));
        T value = list[static_cast<std::size_t>(index)];
        if (remove) list.erase(list.begin() + index);
        return value;
    }
    template <class T>
    static T RandomInList(const std::vector<T>& list) {
        std::vector<T>& mutableList = const_cast<std::vector<T>&>(list);
        return RandomInList(mutableList, false);
    }

    // Depth first: `parent` itself when it bears the name, else the first hit among its children
    // in child order (inactive ones too); nullptr when the tree holds no such name.
    static platform::GameObject* FindInAllChild(platform::GameObject* parent, std::string_view targetName);
};
