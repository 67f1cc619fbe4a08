/*
 * Independent components that fit a UI object to something outside it: another text or image, the
 * camera, the screen's shape and insets, the wallet total or another screen. The followers work in
 * LateUpdate, CountUp in Update, and the layout helpers when Apply is called. WideScreenPlace,
 * SafeArea and GridFit remember the input they last laid out for and return early while it is
 * unchanged, so they do not correct what others alter in between.
 */
#include "ui/UiWidgets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiManager.h"
#include "ui/UiScore.h"

using platform::Vec3;

// The string is set only when it differs; the style fields are copied every time. Opacity is a
// product, so the copy fades with its source: 0.5 there with an alpha of 0.4 here gives 0.2.
void TextShadow::LateUpdate() {
    platform::Text* self = GetComponent<platform::Text>();
    platform::Text* from = source.get();
    if (!self || !from) return;
    if (self->text() != from->text()) self->SetText(from->text());
    self->font = from->font;
    self->fontSize = from->fontSize;
    self->resizeTextForBestFit = from->resizeTextForBestFit;
    self->resizeTextMinSize = from->resizeTextMinSize;
    self->resizeTextMaxSize = from->resizeTextMaxSize;
    self->alignment = from->alignment;
    self->SetAlpha(from->alpha() * alpha);
}

void AlphaFollow::LateUpdate() {
    platform::Image* self = GetComponent<platform::Image>();
    if (self && source) self->SetAlpha(source->alpha() * factor);
}

void WorldCanvasFit::LateUpdate() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    // Labels that stand at a place in the world stay there while the canvas moves.
    labels_.clear();
    anchored_.clear();
    gameObject()->CollectInChildren<UiScore>(labels_);
    for (UiScore* label : labels_) anchored_.emplace_back(label->transform(), label->transform()->position());

    platform::Transform* camT = cam->transform();
    // The canvas has the screen canvases' units: the reference layout fits the view whole.
    const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
    // Screen pixels per canvas unit. A 1080 by 2400 screen gives 1, and so a canvas 2400 units
    // high.
    const float perUnit = platform::Canvas::FitScale(w, h, {1080, 1920});
    unitsHigh = h / perUnit;
    auto* rt = platform::RectTransform::Of(gameObject());
    rt->SetSizeDelta({w / perUnit, unitsHigh});
    // Height of the view at this distance. Dividing by 360 turns the full angle in degrees into
    // half of it in radians: 60 degrees at distance 10 gives 2 * 10 * tan(30°), about 11.55.
    const float viewHeight = 2 * distance * std::tan(cam->fieldOfView * 3.1415927f / 360.0f);
    // The view's centre lies above the camera's axis when the picture is shifted down.
    transform()->SetPositionAndRotation(
        camT->position() + camT->forward() * distance + camT->up() * (cam->lensShiftY * viewHeight),
        camT->rotation());
    // World units per canvas unit, which makes the canvas exactly as high as the view.
    const float s = viewHeight / unitsHigh;
    transform()->SetLocalScale(Vec3(s, s, s));
    if (transform()->parent()) {  // local scale is relative to the camera's own scale
        const Vec3 ps = transform()->parent()->lossyScale();
        transform()->SetLocalScale(Vec3(s / ps.x, s / ps.y, s / ps.z));
    }
    // Has to follow both the pose and the scale, as either one carries the child labels along.
    for (auto& [t, at] : anchored_) t->SetPosition(at);
}

// Acts only when the orientation flips; a square screen counts as tall. The anchor is also the
// pivot, so with (1, 0) the object's own lower right corner is placed relative to the parent's.
void WideScreenPlace::LateUpdate() {
    const int wide = platform::Screen::width() > platform::Screen::height() ? 1 : 0;
    if (wide == placed_) return;
    placed_ = wide;
    auto* rt = platform::RectTransform::Of(gameObject());
    const platform::Vec2 anchor = wide ? wideAnchor : tallAnchor;
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(wide ? widePosition : tallPosition);
    const float scale = wide ? wideScale : tallScale;
    transform()->SetLocalScale(Vec3(scale, scale, 1));
}

// from_ still holds the total of the last finished count, so the next one starts there. If the
// total has dropped, say from 120 to 80, the minimum starts it at 80 and nothing counts down.
void CountUp::OnEnable() {
    to_ = RoleData::Instance().wallet().Total();
    from_ = std::min(from_, to_);
    elapsed_ = 0;
    if (text) text->SetText(std::to_string(from_));
}

void CountUp::Update() {
    if (!text || elapsed_ >= duration) return;
    // Unscaled time keeps the count running while the time scale is 0.
    elapsed_ = std::min(duration, elapsed_ + platform::Time::unscaledDeltaTime());
    const float t = elapsed_ / duration;
    // Fast at first, slow at the end: halfway through, eased is 0.75, so 100 to 200 shows 175.
    const float eased = 1 - (1 - t) * (1 - t);
    const int shown = from_ + static_cast<int>(std::lround((to_ - from_) * eased));
    text->SetText(std::to_string(shown));
    // Only a finished count moves the start; one cut short begins again from the old number.
    if (elapsed_ >= duration) from_ = to_;
}

// Climbs to the root canvas, passing nested ones. Off screen space, the screen's height is spread
// over the canvas height: 1920 pixels over 960 units gives 2. With no root canvas, or one of no
// height, the answer is 1.
float SafeArea::PixelsPerUnit(const platform::GameObject* go) {
    for (const platform::Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        const auto* canvas = t->gameObject()->GetComponent<platform::Canvas>();
        if (!canvas || !canvas->isRootCanvas()) continue;
        if (canvas->isScreenSpace()) return canvas->scaleFactor();
        const platform::Vec2 size = canvas->size();
        return size.y > 0 ? static_cast<float>(platform::Screen::height()) / size.y : 1.0f;
    }
    return 1.0f;
}

void SafeArea::Apply() {
    const platform::ScreenInsets in = platform::Screen::safeInsets();
    const float ppu = PixelsPerUnit(gameObject());
    // Packed as left, bottom, right, top in canvas units.
    const platform::Vec4 want(in.left / ppu, in.bottom / ppu, in.right / ppu, in.top / ppu);
    if (want == applied_) return;
    applied_ = want;
    auto* rt = platform::RectTransform::Of(gameObject());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    // With stretched anchors the size delta is what is taken off the parent. A top inset of 60
    // gives -60 in height and -30 in position, so the top edge drops by 60 and the bottom stays.
    rt->SetSizeDelta({-(want.x + want.z), -(want.y + want.w)});
    rt->SetAnchoredPosition({(want.x - want.z) * 0.5f, (want.y - want.w) * 0.5f});
}

void FitInside::Apply() {
    auto* rt = platform::RectTransform::Of(gameObject());
    const platform::Rect parent = rt->parentRect();
    const platform::Vec2 size = rt->sizeDelta();
    if (size.x <= 0 || size.y <= 0) return;
    // Shrinks but never enlarges: 1200 wide in a parent of 1000 with a margin of 50 gives 900 /
    // 1200 = 0.75.
    const float s = std::fmin(1.0f, std::fmin((parent.width - 2 * margin.x) / size.x,
                                              (parent.height - 2 * margin.y) / size.y));
    // The floor keeps the scale positive when the margins use up the parent.
    const platform::Vec3 scale(std::fmax(s, 0.05f), std::fmax(s, 0.05f), 1);
    if (transform()->localScale() != scale) transform()->SetLocalScale(scale);
}

void GridFit::Apply() {
    auto* rt = platform::RectTransform::Of(gameObject());
    const platform::Rect area = rt->rect();
    if (area.width == laidFor_.x && area.height == laidFor_.y) return;
    platform::Transform* holder = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    if (!holder) return;
    // Recorded only once a holder exists, so a call without one is tried again at the same size.
    laidFor_ = {area.width, area.height};
    const int n = holder->childCount();
    if (n == 0) return;
    // The last column needs no gap, hence the one added to the area: (1000 + 20) / (180 + 20)
    // gives 5 columns.
    int cols = static_cast<int>((area.width + gap) / (cell.x + gap));
    cols = std::max(1, std::min({cols, n, maxColumns}));
    // Balanced rows: 10 cells in 4 columns would leave a lone pair, in 5 they make two full rows.
    const int rows = (n + cols - 1) / cols;
    // The fewest columns that keep the row count: 6 cells with room for 5 need 2 rows, so they
    // stand 3 and 3.
    cols = (n + rows - 1) / rows;
    columns_ = cols;
    const platform::Vec2 total(cols * cell.x + (cols - 1) * gap, rows * cell.y + (rows - 1) * gap);
    auto* hrt = platform::RectTransform::Of(holder->gameObject());
    hrt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    hrt->SetPivot({0.5f, 0.5f});
    hrt->SetSizeDelta(total);
    hrt->SetAnchoredPosition({0, 0});
    const float s = std::fmin(1.0f, std::fmin(area.width / total.x, area.height / total.y));
    holder->SetLocalScale(platform::Vec3(s, s, 1));
    for (int i = 0; i < n; ++i) {
        auto* crt = platform::RectTransform::Of(holder->GetChild(i)->gameObject());
        crt->SetAnchors({0, 1}, {0, 1});
        crt->SetPivot({0, 1});
        // Row by row from the top left, y going down: with 3 columns, cell 7 is in column 1, row
        // 2.
        crt->SetAnchoredPosition({(i % cols) * (cell.x + gap), -(i / cols) * (cell.y + gap)});
    }
}

// Hides by scale and leaves the object active, so this update keeps running and can show it again.
// A negative hiddenByTag means no screen hides it.
void ShownWithScreen::LateUpdate() {
    auto* manager = Tarvel2::Ui::UiManager::Instance();
    const platform::GameObject* screen =
        manager ? manager->GetUi(static_cast<Tarvel2::Ui::UiTag>(screenTag)) : nullptr;
    const platform::GameObject* over =
        manager && hiddenByTag >= 0 ? manager->GetUi(static_cast<Tarvel2::Ui::UiTag>(hiddenByTag)) : nullptr;
    const bool shown = screen && screen->activeInHierarchy() && !(over && over->activeInHierarchy());
    const float s = shown ? 1.0f : 0.0f;
    if (transform()->localScale().x != s) transform()->SetLocalScale(Vec3(s, s, 1));
}
