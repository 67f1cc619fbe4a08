// The main menu: the title, the start hint, the shop button and the sound and vibration toggles.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "ui/MainMenu.h"
#include "ui/UiMotion.h"
#include "ui/UiWidgets.h"

using namespace UiBuild;
using platform::Callback;
namespace P = UiArt::Palette;

GameObject* BuildMain(const std::string& path, const std::string& name) {
    GameObject* screen = ScreenRoot(path, name);
    AddImage(screen, UiArt::White(), {1, 1, 1, 0}, true);  // catches the drag anywhere
    auto* menu = screen->AddComponent<MainMenu>();
    GameObject* root = Safe(screen);

    // Under the HUD's row of level and gold, which the menu shows too.
    GameObject* titlePlace = Node(root, "TitlePlace", kTop, {0, -230}, {900, 420});
    auto* titleWide = titlePlace->AddComponent<WideScreenPlace>();
    titleWide->tallAnchor = titleWide->wideAnchor = kTop;
    titleWide->tallPosition = {0, -230};
    titleWide->widePosition = {0, -200};
    titleWide->wideScale = 0.62f;
    GameObject* title = Fill(titlePlace, "Title");
    menu->title = AddImage(title, UiArt::LogoLatin());
    auto* titlePop = title->AddComponent<PopIn>();
    titlePop->from = 0.6f;
    titlePop->overshoot = true;
    titlePop->duration = 0.4f;

    // How to start, shown rather than told: a finger presses on a sideways track and drags the
    // board along it; the words come under it. It sits above the board so that neither hides the other.
    GameObject* hint = Node(root, "StartHint", kCentre, {0, -130}, {900, 330});
    auto* hintWide = hint->AddComponent<WideScreenPlace>();
    hintWide->tallAnchor = hintWide->wideAnchor = kCentre;
    hintWide->tallPosition = {0, -130};
    hintWide->widePosition = {0, -45};
    hintWide->wideScale = 0.85f;
    GameObject* track = Node(hint, "Track", kTop, {0, -40}, {560, 90});
    AddImage(track, UiArt::DragTrack(560, 90));
    GameObject* hand = Node(hint, "Hand", kTop, {0, -55}, {170, 170});
    AddImage(hand, UiArt::Hand(170));
    auto* bob = hand->AddComponent<Bob>();
    bob->swing = {200, 0};
    bob->period = 1.8f;
    bob->press = 0.86f;
    // A dark pill under the words keeps them readable on the palest track.
    AddImage(Node(hint, "Pill", kBottom, {0, 0}, {640, 110}),
             UiArt::RoundedBox(640, 110, 55, Vec4(0.16f, 0.27f, 0.7f, 0.75f)));
    Label(hint, "Text", "DRAG TO START", 70, P::kWhite, kBottom, {0, 0}, {900, 110})
        ->gameObject()
        ->transform()
        ->parent()
        ->gameObject()
        ->AddComponent<Breathe>();

    platform::Button* shop =
        RoundButton(root, "Shop", kBottomLeft, {50, 60}, 170, P::kOrange, UiArt::Bag(170));
    shop->onClick += Callback<>(menu, &MainMenu::OpenShop);

    auto makeToggle = [&](const char* name, Vec2 pos, std::shared_ptr<platform::UiSprite> on,
                          std::shared_ptr<platform::UiSprite> off) {
        GameObject* go = Node(root, name, kBottomRight, pos, {150, 158});
        AddImage(go, UiArt::RoundedBox(150, 150, 75, P::kBlue, 8), {1, 1, 1, 1}, true);
        go->AddComponent<PressScale>();
        GameObject* icon = Node(go, "On", kCentre, {0, 4}, {100, 100});
        AddImage(icon, on);
        GameObject* mark = Node(go, "Off", kCentre, {0, 0}, {150, 158});
        auto* markImage = AddImage(mark, UiArt::IconOnDisc(off, 150, Vec4(0.55f, 0.58f, 0.68f, 1)));
        auto* toggle = go->AddComponent<platform::Toggle>();
        toggle->graphic = markImage;
        toggle->SetIsOnWithoutNotify(false);
        return toggle;
    };
    platform::Toggle* sound =
        makeToggle("Sound", {-50, 60}, UiArt::Speaker(100, true), UiArt::Speaker(100, false));
    sound->onValueChanged += Callback<bool>(menu, &MainMenu::SetSound);
    platform::Toggle* vib =
        makeToggle("Vibrate", {-230, 60}, UiArt::Vibration(100, true), UiArt::Vibration(100, false));
    vib->onValueChanged += Callback<bool>(menu, &MainMenu::SetVibrate);
    menu->vibrate = vib;
    return screen;
}
