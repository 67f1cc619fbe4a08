/*
 * Assigning nullptr empties each std::function and destroys the callable it held, captures
 * included.
 */
#include "spawn/SpawnLinks.h"

void SpawnLinks::Reset() {
    normalPrefabs = nullptr;
    rewardPrefabs = nullptr;
    scorePrefabs = nullptr;
    scoreCellMaterial = nullptr;
    mapLevel = nullptr;
    segmentScore = nullptr;
    graphPoints = nullptr;
    rewardPoints = nullptr;
    translate = nullptr;
}
