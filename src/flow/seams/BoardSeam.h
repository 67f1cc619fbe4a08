#pragma once
// Stand-in for the player's board: it moves by accumulated deltas, steers within side bounds and
// goes back to its starting place. It has no body and no input.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class BoardSeam : public platform::ComponentT<BoardSeam> {
public:
    platform::Vec3 startPosition{0, 0, 0};  // the starting place
    int pushes = 0;                         // strokes of the push plate
    static inline int vibrations = 0;       // short vibrations asked for

    // The board on the scene object "Player"; made there (with the object) when the scene has none.
    static BoardSeam* FindOrMake();

    void Awake() override;
    void PlayerMove(float left, float right);
    void AddDelta(const platform::Vec3& delta) { _delta += delta; }
    void RigidMove();
    void ResetPosition();
    void PushItem() { ++pushes; }
    static void Vibrate() { ++vibrations; }

private:
    platform::Vec3 _delta{0, 0, 0};
};
