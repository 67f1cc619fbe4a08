/*
 * Builds the ad overlay once as a tree of UI objects, then reshapes it on each Draw to match the
 * AdScreen passed in. The constructor makes a persistent canvas holding a panel and a banner
 * strip, both hidden; Draw shows or hides each one, places it in screen pixels and rewrites its
 * texts. No separate copy of the ad's state is kept: the query methods read the objects
 * themselves. Draw and the queries test their references first, since the scene may be torn down
 * before this service.
 */
#include "platform/sdk/AdOverlayUi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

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
    // With anchors and pivot at the lower-left corner, the position is the rectangle's own corner
    // and the size delta its full size: x 10, y 20, width 300, height 50 covers 10 to 310 across
    // and 20 to 70 up.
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
    // Labels take no pointer hits, so a press on the X reaches the close button's image behind it.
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
    GameObject* art = GameObject::Create("Art", panel->transform());
    auto* artImage = art->AddComponent<Image>();
    artImage->raycastTarget = false;
    art_ = artImage;
    MakeText(panel, "Title", 56, title_);
    MakeText(panel, "Countdown", 44, countdown_);

    GameObject* close = GameObject::Create("Close", panel->transform());
    close->AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.92f, 1});
    Ref<Text> cross;
    MakeText(close, "X", 40, cross);
    cross->SetText("X");
    cross->SetColor({0.1f, 0.1f, 0.15f, 1});
    // Anchors spanning the parent with a zero size delta stretch the label over the whole button,
    // whatever size Draw gives it later.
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

    // Both stay hidden until a Draw has something to show.
    panel->SetActive(false);
    banner->SetActive(false);
}

// With the engine gone there is no agent to tell. The view is cleared only if it is still this
// one, so another view set in the meantime stays registered.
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

    // Panel and banner are decided separately, so both, either or neither may show. A hidden panel
    // keeps its last texts.
    const bool showPanel = screen.overlay.has_value();
    panel_->SetActive(showPanel);
    if (showPanel) {
        const AdOverlay& o = *screen.overlay;
        Place(panel_.get(), o.screen);
        const char* kind = o.kind == AdOverlayKind::RewardedVideo ? "Rewarded video"
                           : o.kind == AdOverlayKind::Landing     ? "Sponsored page"
                                                                  : "Advertisement";
        // Text sizes follow the screen, so a small window shows the same layout.
        const float unit = std::min(o.screen.width, o.screen.height) / 100.0f;
        // The "creative": a bright card whose colour follows the advertisement's name.
        static const Vec4 kCards[] = {{0.98f, 0.45f, 0.3f, 1}, {0.3f, 0.7f, 0.98f, 1}, {0.55f, 0.85f, 0.3f, 1},
                                      {0.95f, 0.35f, 0.65f, 1}, {0.65f, 0.45f, 0.95f, 1}};
        // The hash modulo the number of cards gives a name the same colour throughout a run;
        // different names may share one.
        art_->SetColor(kCards[std::hash<std::string>{}(o.creative) % std::size(kCards)]);
        RectTransform* ar = RectTransform::Of(art_->gameObject());
        ar->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // A unit is a hundredth of the overlay's shorter side. At 1280x720 it is 7.2 pixels, so
        // the card is 576x360 and sits 108 pixels above the middle.
        ar->SetSizeDelta({80 * unit, 50 * unit});
        ar->SetAnchoredPosition({0, 15 * unit});
        title_->SetText(fmt::format("{}\n{}", kind, o.creative));
        title_->resizeTextForBestFit = true;
        title_->resizeTextMinSize = 8;
        // Best fit picks a size from 8 up to this limit, which is 50 when the unit is 7.2 (50.4
        // cut to a whole number).
        title_->resizeTextMaxSize = static_cast<int>(7 * unit);
        RectTransform* tr = RectTransform::Of(title_->gameObject());
        tr->SetAnchors({0, 0.5f}, {1, 0.5f});
        // The anchors span the panel's width, so a negative delta narrows the title. With a 60
        // pixel close button and a unit of 7.2 it loses 148.8 pixels: the button's width and a
        // two-unit gap, counted once for each side.
        tr->SetSizeDelta({-2 * (o.closeButton.width + 2 * unit), 40 * unit});
        tr->SetAnchoredPosition({0, 20 * unit});
        countdown_->fontSize = static_cast<int>(6 * unit);

        // Rounding up keeps the last moments visible: 0.2 seconds left still reads 1, and the
        // reward line appears only when no time is left.
        const int seconds = static_cast<int>(std::ceil(o.secondsLeft));
        std::string line;
        if (o.kind == AdOverlayKind::RewardedVideo) {
            line = seconds > 0 ? fmt::format("Reward in {} s", seconds) : "Reward earned - close the video";
        } else if (seconds > 0) {
            line = fmt::format("{} s", seconds);
        }
        // Other kinds of ad leave the line empty at zero, which clears the previous count.
        countdown_->SetText(line);
        RectTransform* cr = RectTransform::Of(countdown_->gameObject());
        cr->SetAnchors({0, 0.5f}, {1, 0.5f});
        cr->SetSizeDelta({-8 * unit, 15 * unit});
        // At a unit of 7.2 and with centred pivots, the card ends 72 pixels below the middle and
        // this box runs from 90 to 198 below it, so the two do not overlap.
        cr->SetAnchoredPosition({0, -20 * unit});

        close_->SetActive(o.closeAvailable);
        if (o.closeAvailable) {
            // The close rectangle is in screen pixels; the panel's own origin is its lower left.
            AdRect local = o.closeButton;
            // With the overlay at x 100, a button at screen x 700 lands at 600 within the panel.
            local.x -= o.screen.x;
            local.y -= o.screen.y;
            Place(close_.get(), local);
        }
    }

    const bool showBanner = screen.banner.has_value();
    banner_->SetActive(showBanner);
    if (showBanner) {
        // The banner hangs from the root rather than the panel, so its rectangle needs no shift.
        Place(banner_.get(), screen.banner->rect);
        bannerText_->SetText(fmt::format("AD  {}", screen.banner->creative));
    }
}

// Gives the last text set, even while the panel is hidden, and an empty string once the text
// object is gone.
std::string AdOverlayUi::TitleText() const {
    return title_ ? title_->text() : "";
}
std::string AdOverlayUi::CountdownText() const {
    return countdown_ ? countdown_->text() : "";
}
bool AdOverlayUi::PanelShown() const {
    return panel_ && panel_->activeSelf();
}
// Draw leaves the button's own flag untouched when it hides the panel, so the panel has to be
// asked as well.
bool AdOverlayUi::CloseShown() const {
    return PanelShown() && close_ && close_->activeSelf();
}
bool AdOverlayUi::BannerShown() const {
    return banner_ && banner_->activeSelf();
}

}  // namespace platform::sdk
