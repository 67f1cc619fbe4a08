// The fail screen: the panel with the revive after an ad, and the decline under it.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/FailMenu.h"

using namespace UiBuild;
using platform::Callback;
namespace P = UiArt::Palette;

// FailMenu sits on the root and handles both buttons, so it is added before either of them is
// wired.
GameObject* BuildFail(const std::string& path, const std::string& name) {
    GameObject* root = ScreenRoot(path, name);
    Dim(root, 0.5f);
    auto* fail = root->AddComponent<FailMenu>();
    // The panel and the way out under it, shrunk together on a short screen.
    GameObject* body = FitGroup(Safe(root), "Body", {928, 1200});
    // The panel takes 980 of the body's 1200 units, leaving 220 below it for the decline, which is
    // 120 high and stands 20 above the bottom edge.
    GameObject* panel = Panel(body, "Panel", kTop, {0, 0}, {880, 980});
    MakeModal(root, panel);
    PopPanel(panel);
    Label(panel, "Title", "LEVEL FAILED", 100, P::kRed, kTop, {0, -70}, {800, 140});
    GameObject* icon = Node(panel, "Icon", kTop, {0, -230}, {300, 300});
    AddImage(icon, UiArt::Star(300, false));
    Pop(icon, 0.2f);
    Label(panel, "Hint", "FAIL HINT", 46, P::kInk, kTop, {0, -540}, {780, 130}, true, false);
    platform::Button* revive = MakeButton(panel, "Revive", kBottom, {0, 110}, {620, 160}, P::kGreen,
                                          UiArt::Video(120), "REVIVE", 70, true);
    revive->onClick += Callback<>(fail, &FailMenu::ReviveInLevel);
    GameObject* decline = Node(body, "NoThanks", kBottom, {0, 20}, {520, 120});
    // Invisible through its zero alpha, but it gives the button an area to be touched around the
    // words.
    AddImage(decline, UiArt::White(), {1, 1, 1, 0}, true);
    Label(decline, "Text", "NO THANKS", 54, Vec4(1, 1, 1, 0.9f), kCentre, {0, 0}, {520, 110});
    auto* no = decline->AddComponent<platform::Button>();
    // The decline calls Revive, while the button in the panel calls ReviveInLevel; the two are
    // easily swapped.
    no->onClick += Callback<>(fail, &FailMenu::Revive);
    fail->NoThanksBtn = no;
    return root;
}
