#pragma once
// IShopDisplay: a shop article.
namespace platform {
class Image;
}  // namespace platform

class IShopDisplay {
public:
    virtual ~IShopDisplay() = default;
    // Puts the article's shop picture into a user-interface image.
    virtual void ShopImageDisplay(platform::Image* image) = 0;
    // Its price in gold.
    virtual int GetPrice() = 0;
};
