#pragma once
// AdditionProperty: the catalogue entry of one power-up kind. As an offer on the reward screen it
// shows its user-interface picture and the caption "NEW POWERUP"; granting it unlocks the kind
// and starts its effect at once.
#include <memory>

#include "catalogue/IRewardDisplay.h"
#include "data/AdditionType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

class AdditionProperty : public IRewardDisplay {
public:
    AdditionType type = AdditionType::DoubleBoard;
    std::shared_ptr<platform::Sprite> spriteInWorld;  // the picture on the pickup lying on the track
    std::shared_ptr<platform::UiSprite> spriteInUi;   // the reward-screen picture; none: never offered
    platform::Ref<platform::GameObject> prefab;       // the part attached to the board (none for SizeUp)

    void RewardImageDisplay(platform::Image* image) override;
    void TextDisplay(platform::Text* text) override;
    void AdAction() override;
};
