#pragma once
// SkinParams: the catalogue entry of one board skin. As an offer it shows its reward picture and
// the caption "NEW SKIN"; granting it marks the skin owned and puts its texture on the board
// (the saved selection stays). As a shop article it shows its shop picture and its price.
#include <memory>

#include "catalogue/IRewardDisplay.h"
#include "catalogue/IShopDisplay.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprite.h"

class SkinParams : public IRewardDisplay, public IShopDisplay {
public:
    int id = 0;     // equals the skin's position in the catalogue and its ownership flag
    int price = 0;  // in gold
    std::shared_ptr<platform::UiSprite> sprite;        // shop-cell picture
    std::shared_ptr<platform::Texture2D> texture2D;    // board texture; none: the plain colour
    std::shared_ptr<platform::UiSprite> rewardSprite;  // reward-screen picture; none: never offered

    void RewardImageDisplay(platform::Image* image) override;
    void TextDisplay(platform::Text* text) override;
    void AdAction() override;
    void ShopImageDisplay(platform::Image* image) override;
    int GetPrice() override { return price; }
};
