/*
 * Writes the interface's layout as JSON lines whenever what is on screen changes, and again once
 * it has come to rest. StartUiDump opens the file and hooks a Dumper into the engine's LateUpdate
 * phase. Each Tick finds the screen roots through UiManager, brings the layout up to date, and
 * compares a signature of the present state with the stored one. When a line is due, Line walks
 * the graphics of every canvas and turns their rectangles into window pixels. The Dumper carries
 * the signature, the opening time and the latest unwritten line from one tick to the next.
 */
#include "content/ui/UiDump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/GameState.h"
#include "content/track/TrackContent.h"
#include "content/ui/ScreenNames.h"
#include "flow/MainController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/UiManager.h"
#include "ui/UiModal.h"
#include "ui/UiTag.h"
#include "ui/UiWidgets.h"
#include "world/LevelController.h"
#include "world/MapSpawner.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;
using json = nlohmann::json;

namespace {

// Tick fills an eight-place array of roots by index from this list, so it may hold at most eight
// entries. The order matters too: Line takes the fourth root, index 3, for the floating score.
constexpr const auto& kScreens = content_ui::kWatchedScreens;
constexpr double kSettle = 0.6;      // seconds for a screen's entrance to play
constexpr double kSettlePlay = 2.0;  // seconds into a segment: the view has come down to it

// A rectangle in window pixels, origin top left.
struct Box {
    // The extents start inside out, so the first point added sets all four and a box without
    // points counts as empty.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(platform::Vec2 p) {  // p: pixels, origin bottom left
        const float y = static_cast<float>(platform::Screen::height()) - p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    bool empty() const { return x1 - x0 < 0.5f || y1 - y0 < 0.5f; }
    json Json() const {
        // Rounds to a tenth of a pixel: 12.34 becomes 12.3.
        auto r = [](float v) { return std::round(v * 10) / 10; };
        return json::array({r(x0), r(y0), r(x1 - x0), r(y1 - y0)});
    }
};

// Corners on a screen-space canvas are taken as window pixels as they are; on other canvases each
// one is projected first. One corner that cannot be projected drops the whole rectangle, as does a
// box less than half a pixel wide or high.
std::optional<Box> RectOnScreen(const platform::RectTransform* rt, const platform::Canvas* canvas) {
    platform::Vec3 c[4];
    rt->GetWorldCorners(c);
    Box b;
    for (const auto& p : c) {
        if (canvas->isScreenSpace()) {
            b.Add({p.x, p.y});
        } else if (auto s = platform::UiSystem::Get().WorldToScreen(canvas, p)) {
            b.Add(*s);
        } else {
            return std::nullopt;
        }
    }
    if (b.empty()) return std::nullopt;
    return b;
}

std::optional<Box> WorldBoxOnScreen(const std::vector<platform::Vec3>& points) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return std::nullopt;
    Box b;
    for (const auto& p : points) {
        const platform::Vec3 s = cam->WorldToScreenPoint(p);
        // A point level with the camera or behind it has no usable projection, so one such point
        // gives up the whole box.
        if (s.z <= 0) return std::nullopt;
        b.Add({s.x, s.y});
    }
    return b;
}

// The screen tag's name of the screen `go` lies on ("Overlay" for the interface over the screens).
const char* ScreenOf(const platform::GameObject* go, const std::array<platform::GameObject*, 8>& roots) {
    // Climbs from the object itself towards the top of the tree, so the nearest watched root
    // decides the name.
    for (const platform::Transform* t = go->transform(); t; t = t->parent())
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i] && roots[i] == t->gameObject()) return kScreens[i].second;
    return "Overlay";
}

struct Dumper {
    std::ofstream out;
    std::string signature;
    std::string pendingSince;  // the signature of the last "open" line not yet followed by "settled"
    double openedAt = 0;

    // Two ticks with equal strings count as the same state, so whatever should trigger a new line
    // must be part of it. During play it ends with level and segment: currentLevel 4 and Level 1
    // give "play:4-1", and moving on to segment 2 opens a new state.
    std::string Signature(const std::array<platform::GameObject*, 8>& roots) const {
        std::string sig;
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i] && roots[i]->activeInHierarchy()) sig += std::string(kScreens[i].second) + ",";
        for (const Modal* m : Modal::All())
            if (m->inView()) sig += "modal:" + m->gameObject()->name() + ",";
        MainController* main = MainController::Instance();
        if (main && main->CurrentState() == GameState::Play)
            sig += "play:" + std::to_string(main->currentLevel()) + "-" + std::to_string(main->Level());
        return sig;
    }

    json Line(const char* event, const std::array<platform::GameObject*, 8>& roots) const {
        const int w = platform::Screen::width(), h = platform::Screen::height();
        const platform::ScreenInsets in = platform::Screen::safeInsets();
        json line;
        line["frame"] = platform::Time::frameCount();
        line["event"] = event;
        line["window"] = {w, h};
        // Left and top, then what the insets leave: a 1080 x 1920 window with only a top inset of
        // 90 gives [0, 90, 1080, 1830].
        line["safe"] = {in.left, in.top, w - in.left - in.right, h - in.top - in.bottom};
        json screens = json::array();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i] && roots[i]->activeInHierarchy()) screens.push_back(kScreens[i].second);
        line["screens"] = screens;
        MainController* main = MainController::Instance();
        // Without a controller the state is written as Init.
        const GameState state = main ? main->CurrentState() : GameState::Init;
        line["state"] = GameStateName(state);

        // The object that stands for each modal in view: its card, or the modal's own object when
        // it has none. Panels are matched against these by pointer.
        std::vector<const platform::GameObject*> modalCards;
        for (const Modal* m : Modal::All())
            if (m->inView()) modalCards.push_back(m->card ? m->card.get() : m->gameObject());

        json panels = json::array(), buttons = json::array(), texts = json::array();
        const float fullW = static_cast<float>(w), fullH = static_cast<float>(h);
        for (platform::Canvas* canvas : platform::UiSystem::Get().Canvases()) {
            for (platform::Graphic* g : platform::UiSystem::GraphicsOf(canvas)) {
                // Nearly transparent graphics are left out, among them images that are there only
                // to catch touches.
                if (g->drawColor().a < 0.02f) continue;
                platform::GameObject* go = g->gameObject();
                const auto* rt = go->GetComponent<platform::RectTransform>();
                if (!rt) continue;
                const auto box = RectOnScreen(rt, canvas);
                if (!box) continue;
                const char* screen = ScreenOf(go, roots);
                if (auto* text = dynamic_cast<platform::Text*>(g)) {
                    if (text->text().empty() || go->GetComponent<TextShadow>()) continue;
                    const platform::Rect r = rt->rect();
                    const auto layout = text->ComputeLayout(r, canvas->rasterScale());
                    // Window pixels per layout unit: a rectangle 110 units high that covers 55
                    // pixels gives 0.5, so a font size of 70 is written as 35. A rectangle without
                    // height gives 0 rather than a division by zero.
                    const float pxPerUnit = r.height > 0 ? (box->y1 - box->y0) / r.height : 0;
                    texts.push_back({{"name", go->transform()->parent() ? go->transform()->parent()->gameObject()->name()
                                                                      : go->name()},
                                     {"screen", screen},
                                     {"text", text->text()},
                                     {"rect", box->Json()},
                                     {"px", std::round(layout.fontSize * pxPerUnit * 10) / 10}});
                    continue;
                }
                // Dims and backgrounds over the whole window are not panels.
                if (box->x0 <= 0.5f && box->y0 <= 0.5f && box->x1 >= fullW - 0.5f && box->y1 >= fullH - 0.5f)
                    continue;
                const bool modal = std::find(modalCards.begin(), modalCards.end(), go) != modalCards.end();
                // Only a control that can be used now counts as a button; a disabled one is listed
                // among the panels.
                if (auto* sel = go->GetComponent<platform::Selectable>(); sel && sel->IsInteractable()) {
                    buttons.push_back({{"name", go->name()}, {"screen", screen}, {"rect", box->Json()}});
                } else {
                    panels.push_back(
                        {{"name", go->name()}, {"screen", screen}, {"rect", box->Json()}, {"modal", modal}});
                }
            }
        }
        line["panels"] = panels;
        line["buttons"] = buttons;
        line["texts"] = texts;

        // The current segment's counting line (a band across the track up to a ball's height) and
        // its floating score.
        json goal = nullptr, score = nullptr;
        // Level() is the index into the map's segments; past the last one, goal stays null.
        if (main && main->map && main->Level() < static_cast<int>(main->map->levels.size())) {
            if (LevelController* seg = main->map->levels[static_cast<std::size_t>(main->Level())].get()) {
                const platform::Vec3 o = seg->transform()->position();
                // Measured along z from the segment's origin: a length of 40 and a goal depth of
                // 10 would put the line at 10.
                const float line0 = TrackContent::kSegmentLength * 0.5f - TrackContent::kGoalDepth;
                const float half = TrackContent::kSegmentWidth * 0.5f;
                std::vector<platform::Vec3> pts;
                // Two values on each axis give the eight corners of the band, half a unit to
                // either side of the line.
                for (float x : {-half, half})
                    for (float y : {0.0f, 1.0f})
                        for (float z : {line0 - 0.5f, line0 + 0.5f}) pts.push_back(o + platform::Vec3(x, y, z));
                if (auto b = WorldBoxOnScreen(pts)) goal = b->Json();
            }
        }
        if (platform::GameObject* s = roots[3]; s && s->activeInHierarchy()) {
            if (auto* c = s->GetComponentInParent<platform::Canvas>())
                if (auto b = RectOnScreen(s->GetComponent<platform::RectTransform>(), c->rootCanvas())) score = b->Json();
        }
        line["goal"] = goal;
        line["score"] = score;
        return line;
    }

    void Tick() {
        UiManager* manager = UiManager::Instance();
        if (!manager) return;
        Modal::Arrange();
        // The layout is updated before any rectangle is read; otherwise a line could describe
        // positions from before this frame's changes.
        platform::UiSystem::Get().UpdateLayout();
        std::array<platform::GameObject*, 8> roots{};
        for (std::size_t i = 0; i < kScreens.size(); ++i) roots[i] = manager->GetUi(kScreens[i].first);
        const std::string sig = Signature(roots);
        const double now = platform::Time::realtimeSinceStartup();
        if (sig != signature) {
            // The state that is about to change is written as it last stood, if not written yet.
            if (!pendingSince.empty() && !lastLine.empty()) out << lastLine << '\n';
            // This text belongs to the state just left and must not be written again under the new
            // one.
            lastLine.clear();
            signature = sig;
            out << Line("open", roots).dump() << '\n';
            pendingSince = sig;
            openedAt = now;
        } else if (!pendingSince.empty()) {
            // Rebuilt on each tick while the state is pending, because the next tick may find it
            // already changed and then needs this copy.
            lastLine = Line("settled", roots).dump();
            // A state opened at 10.0 s is written at the first tick from 10.6 s on, or from 12.0 s
            // on if its signature contains a segment in play.
            if (now - openedAt >= (sig.find("play:") != std::string::npos ? kSettlePlay : kSettle)) {
                out << lastLine << '\n';
                pendingSince.clear();
                lastLine.clear();
            }
        }
        // Flushed on every tick, so lines already written do not wait in the stream's buffer if
        // the run is cut short.
        out.flush();
    }

    std::string lastLine;
};

}  // namespace

bool StartUiDump(const std::string& file) {
    auto dumper = std::make_shared<Dumper>();
    dumper->out.open(file, std::ios::trunc);
    // Checked before the hook is added, so a failed start leaves nothing running.
    if (!dumper->out) {
        platform::Log::Error("--ui-dump: cannot write {}", file);
        return false;
    }
    // The hook's copy of the shared pointer keeps the Dumper and its open file alive after this
    // function returns.
    platform::Engine::Current().AddHook(
        platform::Phase::LateUpdate, [dumper] { dumper->Tick(); }, 950);
    platform::Log::Info("--ui-dump: the screens' layout goes to {}", file);
    return true;
}
