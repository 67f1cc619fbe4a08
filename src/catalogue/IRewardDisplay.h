#pragma once
// IRewardDisplay: anything the reward screen can offer. IShopDisplay: a shop article.
namespace platform {
class Image;
class Text;
}  // namespace platform

class IRewardDisplay {
public:
    virtual ~IRewardDisplay() = default;
    // Puts the offer's picture into a user-interface image.
    virtual void RewardImageDisplay(platform::Image* image) = 0;
    // Puts the offer's caption into a user-interface text.
    virtual void TextDisplay(platform::Text* text) = 0;
    // Grants the offer (after the rewarded advertisement was watched).
    virtual void AdAction() = 0;
};
