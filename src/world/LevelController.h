#pragma once
// LevelController: one level segment. It is built from the segment template: coloured from the
// map's material loop, placed end to end with its siblings, given a spawner chosen by layout type
// and perhaps a power-up pickup. When it is passed its sunken goal floor rises flush with the
// driving floor and its side bars swing open.
//
// The template's pieces: `right` and `left` side pieces (the depth scale of `right` is the segment
// length, the difference of their local x the width), the driving floor `originalGround` and the
// goal floor `scoreGround` (together as deep as the segment), the hinged side bars, the score
// anchor and the renderers of the floors and handrails.
#include <array>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"
#include "spawn/SpawnBase.h"

class MapSpawner;

class LevelController : public platform::ComponentT<LevelController> {
public:
    platform::Ref<platform::GameObject> right, left;
    platform::Ref<platform::GameObject> scorePos;
    platform::Ref<platform::GameObject> originalGround;
    platform::Ref<platform::GameObject> scoreGround;
    platform::Ref<platform::GameObject> leftBar, rightBar;
    std::vector<platform::Ref<platform::Renderer>> handrails;
    std::vector<platform::Ref<platform::Renderer>> grounds;
    platform::Ref<platform::GameObject> spawnPrefab;
    platform::Ref<SpawnBase> spawnBase;
    platform::Ref<MapSpawner> map;
    int index = 0;
    int levelwho = 0;  // the layout type RandomLevel chose (see spawn/SpawnLayouts.h)

    static LevelController* SpawnLevel(MapSpawner* map, int index);

    float Length() const;
    float Width() const;

    // The pass: the goal floor rises (0.5 s, out-bounce), then the bars open and `onGroundUp` runs
    // at once; `onComplete` runs when the bars are open.
    void OnSuccess(std::function<void()> onComplete, std::function<void()> onGroundUp);
    void BarRaise(std::function<void()> onComplete);
    void ClearItem();

    // The layout type of segment `index`: one of the types the layout registry lets it draw, at
    // random when there are several; in the developer test mode the second segment's is forced.
    int RandomLevel(int index);
    void Spawn(int index);
    bool SpawnItemCheck(int index) const;
    void ThemeColorRender();
};
