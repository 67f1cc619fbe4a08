#pragma once
// ShopCell: one skin in the shop. Its picture, and while the skin is not owned a lock with the
// price (tapping the price buys it); an owned skin is selected for the board by tapping the cell,
// and the selected one wears a frame. The price is paid through the wallet.
#include "catalogue/SkinParams.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ShopCell : public platform::ComponentT<ShopCell> {
public:
    // Runs after this cell bought or selected its skin: the shop shows its gold and every cell's
    // frame afresh.
    platform::Action onChanged;
    platform::Ref<platform::Image> shopImage;
    platform::Ref<platform::Text> priceText;
    platform::Ref<platform::GameObject> lockObj;
    platform::Ref<platform::GameObject> selectedObj;  // the frame of the selected skin

private:
    int id = 0;
    int price = 0;

public:
    void InfoDisplay(const SkinParams& info);
    void PriceDisplay();
    void LockDisplay();
    void SelectedDisplay();
    void BuySkin();
    void ChangePickerTexture();

    int skinId() const { return id; }
    int skinPrice() const { return price; }

    unsigned FrameHooks() const override { return 0; }
};
