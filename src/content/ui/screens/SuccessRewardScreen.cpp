// The reward screen: the offered skin or power-up, won with an ad or declined.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/SuccessReward.h"
#include "ui/UiMotion.h"

using namespace UiBuild;
using platform::Callback;
namespace P = UiArt::Palette;

// Builds the reward screen's object tree and wires it to one SuccessReward component on the root.
// The component is added first because the later steps store the item image and message label in
// it and bind both buttons to its methods. The image starts without a sprite, so the offer has to
// be handed over after building, as EventRegister does with UiDisplay.
GameObject* BuildSuccessReward(const std::string& path, const std::string& name) {
    GameObject* root = ScreenRoot(path, name);
    Dim(root, 0.5f);
    auto* reward = root->AddComponent<SuccessReward>();
    GameObject* body = FitGroup(Safe(root), "Body", {948, 1260});
    GameObject* panel = Panel(body, "Panel", kTop, {0, 0}, {900, 1060});
    MakeModal(root, panel);
    PopPanel(panel);
    Label(panel, "Title", "REWARD TITLE", 90, P::kPurple, kTop, {0, -70}, {820, 130});
    GameObject* glow = Node(panel, "Glow", kCentre, {0, 100}, {560, 560});
    AddImage(glow, UiArt::Rays(280, Vec4(1, 0.9f, 0.5f, 0.6f)));
    // At 25 degrees per second the rays take 14.4 seconds for a full turn.
    glow->AddComponent<Spin>()->degreesPerSecond = 25;
    GameObject* item = Node(panel, "Item", kCentre, {0, 100}, {420, 420});
    Pop(item, 0.2f);
    reward->itemImage = AddImage(item, nullptr);
    reward->itemImage->preserveAspect = true;
    reward->itemMessage =
        Label(panel, "Message", "NEW SKIN", 70, P::kInk, kCentre, {0, -200}, {800, 110}, false, false);
    platform::Button* get = MakeButton(panel, "GetIt", kBottom, {0, 80}, {620, 160}, P::kGreen,
                                       UiArt::Video(120), "GET IT", 70, true);
    get->onClick += Callback<>(reward, &SuccessReward::AdGetItem);
    // The parent is the body, not the panel: the body is 1260 high and the panel 1060, which
    // leaves 200 units for this button below the panel.
    GameObject* decline = Node(body, "NoThanks", kBottom, {0, 20}, {520, 120});
    // With alpha 0 the image shows nothing; it spans the whole 520 by 120 node, not just the
    // letters.
    AddImage(decline, UiArt::White(), {1, 1, 1, 0}, true);
    Label(decline, "Text", "NO THANKS", 54, Vec4(1, 1, 1, 0.9f), kCentre, {0, 0}, {520, 110});
    decline->AddComponent<platform::Button>()->onClick +=
        Callback<>(reward, &SuccessReward::ContinuePlayGame);
    return root;
}
