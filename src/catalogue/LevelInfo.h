#pragma once
// The records of the level table: for a range of level numbers, each segment position's target
// and layout files, and the reward map's layout pairs.
#include <vector>

#include "catalogue/TextAsset.h"

// The point files usable at one segment position.
struct SpawnPoints {
    std::vector<TextAsset> graphPoints;  // shaped layouts (the fixation spawner takes one)
    std::vector<TextAsset> breakPoints;  // breakable layouts (the break spawner takes one)
};

struct Difficulty {
    int score = 0;  // the segment's target: items to push into the goal
    SpawnPoints points;
};

// One layout pair of the reward map.
struct RewardPositions {
    TextAsset rewardTinyPoints;
    TextAsset rewardGiantPoints;

    RewardPositions() = default;
    RewardPositions(TextAsset tiny, TextAsset giant)
        : rewardTinyPoints(std::move(tiny)), rewardGiantPoints(std::move(giant)) {}
};

struct LevelInfo {
    int maxLevel = 0;                    // serves the levels below this no earlier entry serves
    std::vector<Difficulty> difficulty;  // one per segment position 0, 1, 2
    std::vector<RewardPositions> rewardPoints;
};
