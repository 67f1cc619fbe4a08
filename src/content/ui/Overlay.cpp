#include "content/ui/Overlay.h"

#include <string>

#include "content/ui/DeveloperAids.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BtnController.h"
#include "ui/LangText.h"
#include "ui/LoadingController.h"
#include "ui/NewresultReward.h"
#include "ui/Notice.h"
#include "ui/RateUsController.h"
#include "ui/UiModal.h"
#include "ui/UiResources.h"
#include "ui/UiTag.h"
#include "ui/UiWidgets.h"

using namespace UiBuild;
using platform::Callback;
using platform::RectTransform;
namespace P = UiArt::Palette;

void BuildOverlay(const UiSettings& settings) {
    GameObject* root = GameObject::Create("UiOverlay");
    RectTransform::Of(root);
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->scaleMode = platform::Canvas::ScaleMode::Fit;
    canvas->sortingOrder = 10;  // above the screens
    GameObject* safe = Safe(root);

    // The game-centre buttons, hidden until the configuration says the game centre is on.
    // Components that read their fields when they wake are filled in while their objects are
    // inactive, and woken at the end.
    GameObject* buttons = Fill(safe, "GameCentre");
    buttons->SetActive(false);
    auto* btn = buttons->AddComponent<BtnController>();
    // The corner buttons belong to the main menu, under the HUD's level row.
    GameObject* corner = Fill(buttons, "Corner");
    auto* cornerShown = corner->AddComponent<ShownWithScreen>();
    cornerShown->screenTag = static_cast<int>(Tarvel2::Ui::UiTag::Main);
    cornerShown->hiddenByTag = static_cast<int>(Tarvel2::Ui::UiTag::Shop);
    platform::Button* home =
        RoundButton(corner, "Home", kTopLeft, {30, -220}, 130, P::kBlue, UiArt::Home(130));
    platform::Button* rewards =
        RoundButton(corner, "Rewards", kTopLeft, {30, -380}, 130, P::kPink, UiArt::Gift(130));
    // On a tall screen the title banner spans the width under the HUD: the buttons go below it.
    auto placeCorner = [](platform::Button* button, float tallY, float wideY) {
        auto* place = button->gameObject()->AddComponent<WideScreenPlace>();
        place->tallAnchor = place->wideAnchor = kTopLeft;
        place->tallPosition = {30, tallY};
        place->widePosition = {30, wideY};
    };
    placeCorner(home, -690, -220);
    placeCorner(rewards, -850, -380);
    home->gameObject()->SetActive(false);
    rewards->gameObject()->SetActive(false);
    btn->backToHomeBtn = home;
    btn->NewresultBtnRewardBtn = rewards;
    platform::Image* dim = Dim(buttons, 0.8f);
    btn->BlackGround = dim;

    GameObject* window = Panel(buttons, "RewardWindow", kCentre, {0, 0}, {860, 900});
    window->transform()->SetLocalScale(platform::Vec3(0));
    window->SetActive(false);
    auto* reward = window->AddComponent<NewresultReward>();
    reward->BlackGround = dim;
    MakeModal(window, window);
    btn->NewresultRewardGo = window;
    Label(window, "Title", "DAILY REWARD", 88, P::kPink, kTop, {0, -70}, {780, 130});
    AddImage(Node(window, "Gift", kCentre, {0, 90}, {300, 300}), UiArt::Gift(300));
    Label(window, "Text", "DAILY REWARD TEXT", 48, P::kInk, kCentre, {0, -140}, {760, 140}, true, false);
    MakeButton(window, "Claim", kBottom, {0, 90}, {560, 160}, P::kGreen, UiArt::Gift(120), "CLAIM", 70, true)
        ->onClick += Callback<>(reward, &NewresultReward::GetReward);
    RoundButton(window, "Close", kTopRight, {10, 10}, 110, P::kRed, UiArt::Close(110))->onClick +=
        Callback<>(reward, &NewresultReward::Back);

    GameObject* noticeA = Node(safe, "NoticeFrom", kTop, {0, 120}, {10, 10});
    GameObject* noticeB = Node(safe, "NoticeTo", kTop, {0, -300}, {10, 10});
    GameObject* noticeGo = Node(safe, "Notice", kTop, {0, 120}, {760, 150});
    AddImage(noticeGo, UiArt::RoundedBox(760, 150, 75, Vec4(0.1f, 0.12f, 0.3f, 1)));
    // The notice finds its text on the first child of its picture.
    GameObject* noticeLabel = Fill(noticeGo, "Text", 20);
    auto* noticeText = noticeLabel->AddComponent<platform::Text>("REWARD CLAIMED");
    noticeText->fontSize = 56;
    noticeText->resizeTextForBestFit = true;
    noticeText->resizeTextMaxSize = 56;
    noticeText->alignment = platform::TextAnchor::MiddleCenter;
    noticeText->raycastTarget = false;
    noticeText->font = UiResources::LoadFont("Font/wqy-microhei");
    noticeLabel->AddComponent<VantoGames::i18n::LangText>();
    auto* notice = noticeGo->AddComponent<Notice>();
    notice->posA = noticeA;
    notice->posB = noticeB;

    // The rating panel (the picture carries the component; its parent is the panel).
    // The panel holds a dim over the whole screen that takes every tap, then its card; both show
    // and hide with the panel's scale. It is a modal: a result panel under it waits hidden.
    GameObject* rate = Node(safe, "RatePanel", kCentre, {0, 0}, {860 + 48, 760 + 48});
    rate->SetActive(false);
    AddImage(Fill(rate, "Dim", -4000), UiArt::White(), {0, 0, 0, 0.5f}, true);
    GameObject* rateCard = Fill(rate, "Card");
    AddImage(rateCard, UiArt::RoundedBox(860, 760, 48, P::kPanel, 0, true), {1, 1, 1, 1}, true);
    MakeModal(rate, rateCard);
    rate->GetComponent<Modal>()->priority = 1;  // over the result panel it comes with
    Label(rate, "Title", "RATE TITLE", 80, P::kBlue, kTop, {0, -70}, {780, 120});
    Label(rate, "Text", "RATE TEXT", 48, P::kInk, kTop, {0, -200}, {780, 90}, true, false);
    GameObject* stars = Node(rate, "Stars", kCentre, {0, -20}, {700, 150});
    // The picture that fades in when the prompt shows: a warm pill behind the five stars.
    auto* starsImage =
        AddImage(stars, UiArt::RoundedBox(700, 150, 75, Vec4(1, 0.95f, 0.78f, 1)), {1, 1, 1, 0}, true);
    (void)starsImage;
    for (int i = 0; i < 5; ++i)
        AddImage(Node(stars, "Star", {0, 0.5f}, {i * 140.0f, 0}, {140, 140}), UiArt::Star(140, true));
    platform::Button* later =
        MakeButton(rate, "Later", kBottom, {0, 70}, {440, 140}, P::kWhite, nullptr, "LATER", 60);
    // The picture carries the rating component; the panel is its parent, hidden by scale.
    auto* rating = stars->AddComponent<RateUsController>();
    rating->backBtn = later;
    rating->storePageUrl = settings.storePageUrl;
    rate->SetActive(true);
    buttons->SetActive(true);

    // The loading bar: its first child is the panel it shows.
    GameObject* loadingRoot = Fill(root, "Loading");
    auto* loading = loadingRoot->AddComponent<LoadingController>();
    GameObject* panel = Fill(loadingRoot, "Panel");
    AddImage(panel, UiArt::White(), Vec4(0.45f, 0.72f, 1.0f, 1), true);
    AddImage(Node(panel, "Logo", kCentre, {0, 300}, {900, 420}), UiArt::LogoLatin());
    Label(panel, "Text", "LOADING", 60, P::kWhite, kCentre, {0, -230}, {700, 100});
    GameObject* barBg = Node(panel, "Bar", kCentre, {0, -360}, {720, 60});
    AddImage(barBg, UiArt::RoundedBox(720, 60, 30, Vec4(0.1f, 0.15f, 0.4f, 0.35f)));
    GameObject* fillGo = Node(barBg, "Fill", {0, 0.5f}, {0, 0}, {0, 60});
    AddImage(fillGo, UiArt::RoundedBox(720, 60, 30, P::kGold));
    loading->loadingBarRect = RectTransform::Of(fillGo);

    if (settings.developerAids) PlaceDeveloperAids(root);
}
