/*
 * Builds placeholder maps as a root object with child segments laid end to end along z, and
 * answers questions about their length and side bounds. Entry i of levels belongs to the child
 * named "Level" plus i, and ReSetPosition relies on that match to hide segments. Theme colours
 * live apart from the maps, in an engine service.
 */
#include "flow/seams/TrackSeams.h"

#include <algorithm>
#include <string>

#include "clock/ClockTrigger.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

MapSeam* MapSeam::LoadMap(int level) {
    platform::GameObject* go = platform::GameObject::Create("Map" + std::to_string(level));
    auto* map = go->AddComponent<MapSeam>();
    // Numbers 4 and 8 give remainder 0 and become reward maps, and so does 0.
    map->normalMap = level % 4 != 0;
    if (map->normalMap) {
        map->levels.assign(3, SegmentSeam{});
    } else {
        map->levels.assign(1, SegmentSeam{60, 0, 4});
    }
    // Running start of the next segment: three default segments of length 40 start at 0, 40 and
    // 80.
    float z = 0;
    for (std::size_t i = 0; i < map->levels.size(); ++i) {
        platform::GameObject* segment =
            platform::GameObject::Create("Level" + std::to_string(i), go->transform());
        segment->transform()->SetLocalPosition({0, 0, z});
        z += map->levels[i].length;
    }
    return map;
}

float MapSeam::Length() const {
    float length = tunnelLength;
    for (const SegmentSeam& s : levels) length += s.length;
    return length;
}

float MapSeam::LeftPos(int level) const {
    if (level < 0 || level >= static_cast<int>(levels.size())) return 0;
    return transform()->position().x - levels[level].halfWidth;
}

float MapSeam::RightPos(int level) const {
    if (level < 0 || level >= static_cast<int>(levels.size())) return 0;
    return transform()->position().x + levels[level].halfWidth;
}

void MapSeam::GroundUp(std::function<void()> onBarsOpen, std::function<void()> onFloorUp, int) {
    const float step = passStepSeconds;
    // The second timer starts inside the first one's callback, so the bars always follow the
    // floor: with a step of 0.5, after about 0.5 and 1 second. Everything is captured by value, so
    // the callbacks do not touch the map.
    Tarvel2::Clock::ClockTrigger::Create(step, [step, onBarsOpen, onFloorUp] {
        if (onFloorUp) onFloorUp();
        Tarvel2::Clock::ClockTrigger::Create(step, [onBarsOpen] {
            if (onBarsOpen) onBarsOpen();
        });
    });
}

void MapSeam::ClearItem(int) {}

float MapSeam::ReSetPosition(int k) {
    float hidden = 0;
    // A k above the segment count stops at the last one: with three segments of 40, k = 2 returns
    // 80 and k = 5 returns 120.
    for (int i = 0; i < k && i < static_cast<int>(levels.size()); ++i) {
        hidden += levels[i].length;
        if (platform::Transform* t = transform()->Find("Level" + std::to_string(i)))
            t->gameObject()->SetActive(false);
    }
    return hidden;
}

TrackSeams& TrackSeams::Get() {
    return platform::Engine::Current().Service<TrackSeams>();
}

ThemeSeam TrackSeams::RandomTheme() const {
    if (themeColors.empty()) return {};
    return themeColors[static_cast<std::size_t>(
        platform::Random::Range(0, static_cast<int>(themeColors.size())))];
}

void TrackSeams::SetLoopColor(int level, const ThemeSeam& colors) {
    // The second remainder keeps the index at 0 or 1 for negative numbers too: -3 % 2 is -1, which
    // becomes 1.
    loopColor[((level % 2) + 2) % 2] = colors;
}

platform::GameObject* CreateStartStripSeam(platform::Transform* parent, int) {
    platform::GameObject* go = platform::GameObject::Create("FirstPrepare", parent);
    go->transform()->SetLocalPosition({0, 0, -5});
    return go;
}
