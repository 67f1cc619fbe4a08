#pragma once
// A uniformly random element of a list (an index drawn from the game's random source), without
// removing it. The list must not be empty.
#include <vector>

#include "platform/engine/Random.h"

template <class T>
const T& RandomElement(const std::vector<T>& list) {
    return list[platform::Random::Range(0, static_cast<int>(list.size()))];
}
