#pragma once
// Item: the component of every item a spawner makes (tag "Item").
//
// An item is counted once: AddScore (from the goal's counting volume) raises the segment score
// and the gold by one, asks for a vibration and schedules the score burst, unless the item was
// counted before or the segment has already been judged passed (GameState::JudgeWaitToGame). The
// burst, 0.7 s later, hides the item and throws seven score cells up from it; the cells come from
// BufferPool and go back to it 1.5 s later.
//
// A still item is put to sleep after a short settle time (see FixedUpdate), so the physics cost of
// a map is only its moving items.
#include "platform/engine/Component.h"
#include "player/VibrateOnTouch.h"

namespace platform {
class GameObject;
}

class Item : public platform::ComponentT<Item>, public VibrateOnTouch {
public:
    // Speeds below which an item counts as still, and how long it must stay so before it sleeps.
    static constexpr float kSettleSpeed = 0.08f;         // units per second
    static constexpr float kSettleAngularSpeed = 0.25f;  // radians per second
    static constexpr float kSettleTime = 0.4f;           // seconds
    // Delay of the burst after counting, number of cells, their life and their upward kick.
    static constexpr float kBurstDelay = 0.7f;
    static constexpr int kCellCount = 7;
    static constexpr float kCellLife = 1.5f;
    static constexpr float kCellKickMin = 16.0f;
    static constexpr float kCellKickMax = 24.0f;

    // Counts this item (see above).
    void AddScore();
    bool scored() const { return _score; }

    // Schedules the score-cell burst of `item`.
    static void CreateScoreCell(platform::GameObject* item);
    // A uniformly random score-cell template, or nullptr when there are none.
    static platform::GameObject* RandomPrefabs();

    void FixedUpdate() override;

private:
    bool _score = false;
    float _stillTime = 0;  // seconds the item has been still in a row
};
