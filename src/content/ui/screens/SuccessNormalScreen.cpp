// The success screen: the stars, the gold counting up, the progress to the next reward.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/SuccessNormal.h"
#include "ui/UiWidgets.h"

using namespace UiBuild;
using platform::Callback;
namespace P = UiArt::Palette;

GameObject* BuildSuccessNormal(const std::string& path, const std::string& name) {
    GameObject* root = ScreenRoot(path, name);
    // The dim hides the next map behind the panel; a tap anywhere continues.
    AddImage(root, UiArt::White(), {0, 0, 0, 0.5f}, true);
    auto* success = root->AddComponent<SuccessNormal>();
    GameObject* body = FitGroup(Safe(root), "Body", {948, 1290});
    GameObject* panel = Panel(body, "Panel", kCentre, {0, 0}, {900, 1240});
    PopPanel(panel);
    MakeModal(root, panel);
    success->titleText = Label(panel, "Title", "LEVEL{0}", 100, Vec4(0.16f, 0.27f, 0.7f, 1), kTop, {0, -60},
                               {840, 160}, false, false);
    for (int i = 0; i < 3; ++i) {
        const float x = -230.0f + 230.0f * i;
        GameObject* star = Node(panel, "Star" + std::to_string(i), kTop, {x, i == 1 ? -230.0f : -260.0f},
                                {i == 1 ? 230.0f : 190.0f, i == 1 ? 230.0f : 190.0f});
        AddImage(star, UiArt::Star(230, true));
        Pop(star, 0.2f + 0.15f * i);
    }
    // The gold, counting up to what the map brought.
    GameObject* gold = Node(panel, "Gold", kTop, {0, -500}, {420, 120});
    AddImage(gold, UiArt::RoundedBox(420, 120, 60, Vec4(1, 0.95f, 0.78f, 1)));
    AddImage(Node(gold, "Coin", {0, 0.5f}, {10, 0}, {104, 104}), UiArt::Coin(104));
    platform::Text* amount = Label(gold, "Amount", "0", 72, P::kInk, {1, 0.5f}, {-30, 0}, {260, 100}, false,
                                   false, platform::TextAnchor::MiddleRight);
    auto* count = amount->gameObject()->AddComponent<CountUp>();
    count->text = amount;
    Pop(gold, 0.7f, 0.6f);
    GameObject* progress = Node(panel, "Progress", kTop, {0, -660}, {760, 260});
    AddImage(progress, UiArt::RoundedBox(760, 260, 48, Vec4(0.93f, 0.95f, 1, 1)));
    Pop(progress, 0.5f, 0.8f);
    Label(progress, "Caption", "NEXT REWARD", 50, P::kInk, kTop, {60, -30}, {560, 70}, true, false);
    GameObject* gift = Node(progress, "Gift", {0, 0.5f}, {40, -10}, {150, 150});
    AddImage(gift, UiArt::Gift(150));
    GameObject* track = Node(progress, "Bar", {0, 0}, {210, 50}, {480, 70});
    AddImage(track, UiArt::RoundedBox(480, 70, 35, Vec4(0.82f, 0.85f, 0.95f, 1)));
    GameObject* fillGo = Fill(track, "Fill", 6);
    auto* fill = AddImage(fillGo, UiArt::RoundedBox(468, 58, 29, P::kGreen));
    fill->type = platform::Image::Type::Filled;
    fill->fillMethod = platform::Image::FillMethod::Horizontal;
    success->rewardProgress = fill;
    success->textProgress =
        Label(progress, "Count", "0/3", 54, P::kInk, {1, 0}, {-30, 130}, {160, 70}, false, false);
    success->progressObj = progress;
    // Not named "Continue": the bot looks for that name on the screen canvas, this one is on the
    // camera's world canvas (it taps the middle of the screen, which goes on too).
    platform::Button* next = MakeButton(panel, "Proceed", kBottom, {0, 60}, {620, 160}, P::kGreen,
                                        UiArt::Play(120), "CONTINUE", 70, true);
    next->onClick += Callback<>(success, &SuccessNormal::Continue);
    return root;
}
