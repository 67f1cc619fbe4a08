#pragma once
// MapSpawner: one map, a straight run along +z from its origin of a start piece just behind the
// origin, three level segments (one on a reward map) and a tunnel that already wears the next
// map's colours. It reports lengths and the side-bar positions that bound the board's steering and
// forwards the pass and clearing requests to a segment.
//
// A map owns everything built under it; destroying its object destroys segments, spawners, items,
// pickups, tunnel and start piece with it. A clone of a map (the restart copy) points at its own
// segments and tunnel.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class LevelController;
class TunnelController;

class MapSpawner : public platform::ComponentT<MapSpawner> {
public:
    platform::Ref<TunnelController> tunnel;
    std::vector<platform::Ref<LevelController>> levels;  // index 0 nearest the start
    int level = 0;                                       // the level number the map was built for
    bool normalMap = true;                               // three segments; false: a reward map

    // Builds a whole map at the world origin (the caller moves it).
    static MapSpawner* LoadMap(int level);
    void SpawnLevels();
    TunnelController* CreateTunnel();

    // Tunnel length plus, for every segment, the depths of its driving floor and goal floor.
    float Length() const;
    // World x of the left and right side bar of segment `levelIndex` (0 when there is none).
    float LeftPos(int levelIndex) const;
    float RightPos(int levelIndex) const;
    void GroundUp(std::function<void()> onComplete, std::function<void()> onGroundUp, int index);
    void ClearItem(int index);
    // Hides segments 0 to index - 1 and returns the sum of their lengths.
    float ReSetPosition(int index);

private:
    LevelController* Segment(int index, const char* what) const;
};
