// The boost offer: a panel with the player's gold and the button that buys a boost.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/BoostMenu.h"

using namespace UiBuild;
using platform::Callback;
namespace P = UiArt::Palette;

// Puts BoostMenu on the root before the panel is filled, because both the gold label and the click
// on Buy are wired to it. The dim lies on the root itself, while the panel hangs under the safe
// area.
GameObject* BuildBoost(const std::string& path, const std::string& name) {
    GameObject* root = ScreenRoot(path, name);
    Dim(root, 0.5f);
    auto* boost = root->AddComponent<BoostMenu>();
    GameObject* panel = Panel(Safe(root), "Panel", kCentre, {0, 0}, {880, 700});
    // Takes the finished panel, so it has to follow Panel.
    MakeModal(root, panel);
    boost->gold = Label(panel, "Gold", "0", 70, P::kInk, kTop, {0, -120}, {800, 120}, false, false);
    platform::Button* buy =
        MakeButton(panel, "Buy", kBottom, {0, 110}, {620, 160}, P::kGreen, nullptr, "BUY", 70);
    buy->onClick += Callback<>(boost, &BoostMenu::Buy);
    return root;
}
