#pragma once
// The catalogue as the screens use it, until the game catalogue joins the build: the skin list
// with prices and pictures, the reward offer, the board's texture and the colour-bar effect.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprite.h"

namespace ui_detail {

// Something the reward screen can offer.
class RewardOffer {
public:
    virtual ~RewardOffer() = default;
    virtual void RewardImageDisplay(platform::Image* image) = 0;
    virtual void TextDisplay(platform::Text* text) = 0;
    virtual void AdAction() = 0;
};

struct SkinEntry {
    int id = 0;
    int price = 0;
    std::shared_ptr<platform::UiSprite> sprite;
    std::shared_ptr<platform::Texture2D> texture2D;
    std::shared_ptr<platform::UiSprite> rewardSprite;
};

struct Catalogue {
    std::vector<SkinEntry> skinParams;
    std::function<void(std::shared_ptr<platform::Texture2D>)> changePickerTexture;
    platform::Ref<platform::GameObject> colorBarPrefab;

    static Catalogue& Get() {
        static Catalogue c;
        return c;
    }
    SkinEntry GetSkinParamsAtId(int id) const;
};

// A locked skin as a reward offer: its picture, the "NEW SKIN" caption, and owning it.
class SkinOffer : public RewardOffer {
public:
    explicit SkinOffer(SkinEntry skin) : skin_(std::move(skin)) {}
    void RewardImageDisplay(platform::Image* image) override;
    void TextDisplay(platform::Text* text) override;
    void AdAction() override;

private:
    SkinEntry skin_;
};

}  // namespace ui_detail
