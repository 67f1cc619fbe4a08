// The shop: the gold, a grid of skin cells (picture, frame of the selected one, lock with the price) and the
// button that gives gold for an ad.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/ShopCell.h"
#include "ui/ShopController.h"
#include "ui/UiMotion.h"
#include "ui/UiWidgets.h"

using namespace UiBuild;
using platform::Callback;
using platform::RectTransform;
namespace P = UiArt::Palette;

GameObject* BuildShop(const std::string& path, const std::string& name) {
    GameObject* root = ScreenRoot(path, name);
    AddImage(root, UiArt::White(), Vec4(0.78f, 0.88f, 1.0f, 1), true);
    auto* shop = root->AddComponent<ShopController>();
    // The background covers the screen from the first frame; what is on it pops in.
    GameObject* const screen = root;
    GameObject* content = Safe(root);
    content->SetName("Content");
    content->AddComponent<PopIn>();
    root = content;

    // Deep blue on the pale background: white would not read there.
    Label(root, "Title", "SHOP", 100, Vec4(0.16f, 0.27f, 0.7f, 1), kTop, {0, -60}, {600, 140}, true, false);
    GameObject* gold = Node(root, "Gold", kTopLeft, {40, -70}, {320, 110});
    AddImage(gold, UiArt::RoundedBox(320, 110, 55, Vec4(0.16f, 0.27f, 0.7f, 0.55f)));
    AddImage(Node(gold, "Coin", {0, 0.5f}, {6, 0}, {100, 100}), UiArt::Coin(100));
    shop->gold = Label(gold, "Amount", "0", 58, P::kGold, {1, 0.5f}, {-20, 0}, {190, 90}, false, true,
                       platform::TextAnchor::MiddleRight);
    RoundButton(root, "Close", kTopRight, {-40, -60}, 130, P::kRed, UiArt::Close(130))->onClick +=
        Callback<>(shop, &ShopController::CloseUi);

    // The grid takes the room between the title row and the gold button: as many columns as fit
    // its width (3 upright, 5 on a wide screen), shrunk as a whole when its rows do not fit.
    GameObject* grid = Fill(root, "Grid");
    RectTransform::Of(grid)->SetOffsetMin({40, 270});
    RectTransform::Of(grid)->SetOffsetMax({-40, -230});
    auto* gridFit = grid->AddComponent<GridFit>();
    constexpr float kCell = 300, kGap = 30;
    gridFit->cell = {kCell, kCell};
    gridFit->gap = kGap;
    GameObject* cells = Node(grid, "Cells", kCentre, {0, 0}, {960, 1290});
    for (int id = 0; id < UiArt::kSkinCount; ++id) {
        GameObject* cellGo = Node(cells, "Cell" + std::to_string(id), kTopLeft, {0, 0}, {kCell, kCell});
        AddImage(cellGo, UiArt::RoundedBox(300, 300, 48, P::kPanel, 0, false), {1, 1, 1, 1}, true);
        auto* cell = cellGo->AddComponent<ShopCell>();
        cell->onChanged += Callback<>(shop, &ShopController::CellChanged);
        GameObject* selected = Fill(cellGo, "Selected", -8);
        AddImage(selected, UiArt::RoundedBox(316, 316, 56, P::kGreen));
        selected->transform()->SetSiblingIndex(0);
        // The card sits on top of the frame so that only a green rim shows.
        GameObject* face = Fill(cellGo, "Face");
        AddImage(face, UiArt::RoundedBox(300, 300, 48, P::kWhite));
        cell->selectedObj = selected;
        GameObject* picture = Node(cellGo, "Picture", kCentre, {0, 10}, {240, 240});
        cell->shopImage = AddImage(picture, nullptr);
        cell->shopImage->preserveAspect = true;
        auto* select = cellGo->AddComponent<platform::Button>();
        select->onClick += Callback<>(cell, &ShopCell::ChangePickerTexture);
        cellGo->AddComponent<PressScale>();

        GameObject* lock = Fill(cellGo, "Lock");
        AddImage(lock, UiArt::RoundedBox(300, 300, 48, Vec4(0.3f, 0.4f, 0.85f, 0.35f)));
        AddImage(Node(lock, "Icon", kTop, {0, -30}, {130, 130}), UiArt::Lock(130));
        GameObject* price = Node(lock, "Price", kBottom, {0, 18}, {250, 96});
        AddImage(price, UiArt::RoundedBox(250, 86, 43, P::kOrange, 10), {1, 1, 1, 1}, true);
        AddImage(Node(price, "Coin", {0, 0.5f}, {8, 4}, {70, 70}), UiArt::Coin(70));
        cell->priceText = Label(price, "Amount", "0", 48, P::kWhite, {1, 0.5f}, {-18, 5}, {150, 70}, false,
                                true, platform::TextAnchor::MiddleRight);
        auto* buy = price->AddComponent<platform::Button>();
        buy->onClick += Callback<>(cell, &ShopCell::BuySkin);
        price->AddComponent<PressScale>();
        cell->lockObj = lock;
        shop->cells.push_back(cell);
    }

    platform::Button* free = MakeButton(root, "FreeGold", kBottom, {0, 60}, {640, 160}, P::kGreen,
                                        UiArt::Video(120), "FREE GOLD", 70, true);
    AddImage(Node(free->gameObject(), "Coin", {1, 0.5f}, {-25, 5}, {96, 96}), UiArt::Coin(96));
    free->onClick += Callback<>(shop, &ShopController::GetGold);
    shop->AdGetGoldBtn = free;
    return screen;
}
