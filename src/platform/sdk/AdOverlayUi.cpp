#include "platform/sdk/AdOverlayUi.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/sdk/Mediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::sdk {
namespace {

// Places `go` at a rectangle given in screen pixels (origin bottom-left) on a canvas whose units are
// screen pixels.
void Place(GameObject* go, const AdRect& r) {
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
}

GameObject* MakeText(GameObject* parent, const char* name, int size, Ref<Text>& out) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* t = go->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->SetColor({1, 1, 1, 1});
    t->raycastTarget = false;
    out = t;
    return go;
}

}  // namespace

AdOverlayUi::AdOverlayUi() {
    GameObject* root = GameObject::Create("AdOverlay");
    root->SetPersistent(true);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 30000;  // above every game canvas
    root_ = root;

    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->AddComponent<Image>()->SetColor({0.08f, 0.09f, 0.16f, 0.96f});
    panel_ = panel;
    MakeText(panel, "Title", 56, title_);
    MakeText(panel, "Countdown", 44, countdown_);

    GameObject* close = GameObject::Create("Close", panel->transform());
    close->AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.92f, 1});
    Ref<Text> cross;
    MakeText(close, "X", 40, cross);
    cross->SetText("X");
    cross->SetColor({0.1f, 0.1f, 0.15f, 1});
    RectTransform::Of(cross->gameObject())->SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(cross->gameObject())->SetSizeDelta({0, 0});
    close_ = close;

    GameObject* banner = GameObject::Create("Banner", root->transform());
    banner->AddComponent<Image>()->SetColor({0.98f, 0.78f, 0.2f, 1});
    MakeText(banner, "Text", 28, bannerText_);
    bannerText_->SetColor({0.15f, 0.1f, 0.05f, 1});
    RectTransform::Of(bannerText_->gameObject())->SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(bannerText_->gameObject())->SetSizeDelta({0, 0});
    banner_ = banner;

    panel->SetActive(false);
    banner->SetActive(false);
}

AdOverlayUi::~AdOverlayUi() {
    if (!Engine::Exists()) return;
    if (auto* agent = Engine::Current().FindService<MediationAgent>(); agent && agent->view() == this)
        agent->SetView(nullptr);
}

void AdOverlayUi::Draw(const AdScreen& screen) {
    if (!root_) return;  // the scene was torn down
    // One canvas unit per screen pixel, so the SDK's rectangles place as they are.
    root_->GetComponent<Canvas>()->referenceResolution = {static_cast<float>(Screen::width()),
                                                          static_cast<float>(Screen::height())};

    const bool showPanel = screen.overlay.has_value();
    panel_->SetActive(showPanel);
    if (showPanel) {
        const AdOverlay& o = *screen.overlay;
        Place(panel_.get(), o.screen);
        const char* kind = o.kind == AdOverlayKind::RewardedVideo ? "Rewarded video"
                           : o.kind == AdOverlayKind::Landing     ? "Sponsored page"
                                                                  : "Advertisement";
        title_->SetText(fmt::format("{}\n{}", kind, o.creative));
        RectTransform* tr = RectTransform::Of(title_->gameObject());
        tr->SetAnchors({0, 0.5f}, {1, 0.5f});
        tr->SetSizeDelta({-80, 300});
        tr->SetAnchoredPosition({0, 120});

        const int seconds = static_cast<int>(std::ceil(o.secondsLeft));
        std::string line;
        if (o.kind == AdOverlayKind::RewardedVideo) {
            line = seconds > 0 ? fmt::format("Reward in {} s", seconds) : "Reward earned - close the video";
        } else if (seconds > 0) {
            line = fmt::format("{} s", seconds);
        }
        countdown_->SetText(line);
        RectTransform* cr = RectTransform::Of(countdown_->gameObject());
        cr->SetAnchors({0, 0.5f}, {1, 0.5f});
        cr->SetSizeDelta({-80, 120});
        cr->SetAnchoredPosition({0, -120});

        close_->SetActive(o.closeAvailable);
        if (o.closeAvailable) {
            // The close rectangle is in screen pixels; the panel's own origin is its lower left.
            AdRect local = o.closeButton;
            local.x -= o.screen.x;
            local.y -= o.screen.y;
            Place(close_.get(), local);
        }
    }

    const bool showBanner = screen.banner.has_value();
    banner_->SetActive(showBanner);
    if (showBanner) {
        Place(banner_.get(), screen.banner->rect);
        bannerText_->SetText(fmt::format("AD  {}", screen.banner->creative));
    }
}

std::string AdOverlayUi::TitleText() const {
    return title_ ? title_->text() : "";
}
std::string AdOverlayUi::CountdownText() const {
    return countdown_ ? countdown_->text() : "";
}
bool AdOverlayUi::PanelShown() const {
    return panel_ && panel_->activeSelf();
}
bool AdOverlayUi::CloseShown() const {
    return PanelShown() && close_ && close_->activeSelf();
}
bool AdOverlayUi::BannerShown() const {
    return banner_ && banner_->activeSelf();
}

}  // namespace platform::sdk
