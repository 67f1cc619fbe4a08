#include <string>
#include <vector>

#include "UiTestScene.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using platform::test::UiTest;

namespace {

// Writes down every pointer event it hears.
class Recorder : public ComponentT<Recorder>,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<Vec2> deltas;
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void OnBeginDrag(const PointerEventData& e) override {
        Add("begin");
        deltas.push_back(e.position - e.pressPosition);
    }
    void OnDrag(const PointerEventData& e) override {
        Add("drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(const PointerEventData&) override { Add("end"); }

private:
    void Add(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
};

// A full-screen panel that only listens for drags (the main menu's way to start play).
class DragPanel : public ComponentT<DragPanel>, public IBeginDragHandler, public IDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(const PointerEventData&) override { log->push_back("panel:begin"); }
    void OnDrag(const PointerEventData&) override { log->push_back("panel:drag"); }
};

class EventTest : public UiTest {
protected:
    EventTest() {
        canvas = MakeCanvas();
        // Screen pixels are 2/3 of canvas units on the 720x1280 screen; the canvas centre is at (360, 640).
        panel = MakeUi("Panel", canvas);
        panel->GetComponent<RectTransform>()->Stretch();
        auto* img = panel->AddComponent<Image>();
        img->SetColor({0, 0, 0, 0});  // invisible but still hit
        panel->AddComponent<DragPanel>()->log = &log;
    }

    Button* AddButton(const std::string& name, GameObject* parent, Vec2 pos) {
        GameObject* go = MakeUi(name, parent, pos, {300, 150});
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick += {this, [this, name] { log.push_back(name + ":onClick"); }};
        return b;
    }

    // Canvas units to screen pixels.
    static Vec2 Px(Vec2 canvasUnits) { return Vec2(360, 640) + canvasUnits * (2.0f / 3.0f); }

    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(EventTest, HitTestingFollowsDrawOrder) {
    GameObject* a = MakeUi("A", canvas, {0, 0}, {200, 200});
    GameObject* b = MakeUi("B", canvas, {50, 0}, {200, 200});
    a->AddComponent<Image>();
    b->AddComponent<Image>();
    GameObject* child = MakeUi("AChild", a, {-60, 0}, {40, 40});
    child->AddComponent<Image>();
    UiSystem& ui = UiSystem::Get();

    struct Probe {
        Vec2 at;  // canvas units
        const char* top;
    };
    auto check = [&](std::initializer_list<Probe> probes) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y);
            Graphic* hit = ui.Raycast(Px(p.at));
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->gameObject()->name(), p.top);
        }
    };
    // B is the later sibling: on top where they overlap.
    check({{{0, 0}, "B"}, {{-60, 0}, "AChild"}, {{-90, 90}, "A"}, {{140, 0}, "B"}, {{0, 500}, "Panel"}});
    // Moved to the end, A (with its child) is drawn last.
    a->transform()->SetAsLastSibling();
    check({{{0, 0}, "A"}, {{140, 0}, "B"}});
    // Hidden, disabled as a target, or scaled to nothing: no longer hit.
    child->SetActive(false);
    check({{{-60, 0}, "A"}});
    a->GetComponent<Image>()->raycastTarget = false;
    check({{{0, 0}, "B"}});
    b->transform()->SetLocalScale(Vec3(0));
    check({{{0, 0}, "Panel"}});
    EXPECT_EQ(ui.RaycastAll(Px({0, 0})).size(), 1u);

    // A second canvas with a higher sorting order is above the first.
    GameObject* top = MakeCanvas("Popup");
    top->GetComponent<Canvas>()->sortingOrder = 5;
    MakeUi("Dialog", top, {0, 500}, {100, 100})->AddComponent<Image>();
    check({{{0, 500}, "Dialog"}, {{0, -500}, "Panel"}});
}

TEST_F(EventTest, DragSequenceOnAFullScreenPanel) {
    const Vec2 start = Px({0, -300});
    Frame(true, start);
    Frame(true, start + Vec2(0, 5));  // under the drag threshold
    EXPECT_TRUE(log.empty());
    Frame(true, start + Vec2(0, 12));
    Frame(true, start + Vec2(0, 12));  // no movement, no drag event
    Frame(true, start + Vec2(4, 20));
    Frame(false, start + Vec2(4, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"panel:begin", "panel:drag", "panel:drag"}));
    log.clear();
    // A press and release in place is no drag, and the panel has no click listener.
    Frame(true, start);
    Frame(false, start);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, DragStartingOnAChildButtonGoesToThePanelAndCancelsTheClick) {
    AddButton("Shop", panel, {0, 0});
    const Vec2 onButton = Px({0, 0});
    Frame(true, onButton);
    Frame(false, onButton);
    EXPECT_EQ(log, (std::vector<std::string>{"Shop:onClick"}));
    log.clear();

    Frame(true, onButton);
    Frame(true, onButton + Vec2(30, 0));
    Frame(false, onButton);  // back over the button when released (a last drag step): still no click
    EXPECT_EQ(log, (std::vector<std::string>{"panel:begin", "panel:drag", "panel:drag"}));
}

TEST_F(EventTest, ClicksNeedPressAndReleaseOnTheSameControl) {
    Button* play = AddButton("Play", canvas, {0, 300});
    AddButton("Shop", canvas, {0, -300});
    // Released over another button: nobody clicks.
    Frame(true, Px({0, 300}));
    Frame(false, Px({0, -300}));
    EXPECT_TRUE(log.empty());
    // Pressed state shows on the control while held.
    Frame(true, Px({0, 300}));
    EXPECT_TRUE(play->isPressed());
    EXPECT_NE(play->GetComponent<Image>()->drawColor(), play->GetComponent<Image>()->color());
    Frame(false, Px({0, 300}));
    EXPECT_FALSE(play->isPressed());
    EXPECT_EQ(log, (std::vector<std::string>{"Play:onClick"}));
    log.clear();
    // Not interactable: no click.
    play->SetInteractable(false);
    Frame(true, Px({0, 300}));
    Frame(false, Px({0, 300}));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, EveryListenerOnTheTargetHearsAndDestroyedTargetsAreSkipped) {
    GameObject* go = MakeUi("Card", canvas, {0, 0}, {300, 300});
    go->AddComponent<Image>();
    go->AddComponent<Recorder>()->log = &log;
    go->AddComponent<Recorder>()->log = &log;
    Frame(true, Px({0, 0}));
    Frame(false, Px({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Card:click", "Card:click"}));
    log.clear();

    // Begin-drag reports the distance from the press; drags report their step.
    Frame(true, Px({0, 0}));
    Frame(true, Px({0, 0}) + Vec2(15, 0));
    Frame(true, Px({0, 0}) + Vec2(18, 2));
    auto* rec = go->GetComponent<Recorder>();
    ASSERT_GE(rec->deltas.size(), 3u);
    EXPECT_EQ(rec->deltas[0], Vec2(15, 0));
    EXPECT_EQ(rec->deltas[1], Vec2(15, 0));
    EXPECT_EQ(rec->deltas[2], Vec2(3, 2));
    Destroy(go);
    Frame(true, Px({0, 0}) + Vec2(30, 0));
    Frame(false, Px({0, 0}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Card:end"), 0);
}

TEST_F(EventTest, ToggleReportsEveryChangeOfItsValue) {
    GameObject* go = MakeUi("Sound", canvas, {0, 0}, {120, 120});
    go->AddComponent<Image>();
    GameObject* mark = MakeUi("Check", go, {0, 0}, {80, 80});
    auto* check = mark->AddComponent<Image>();
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> values;
    toggle->onValueChanged += {this, [&](bool on) { values.push_back(on); }};

    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->enabled());
    auto click = [&] {
        Frame(true, Px({0, 0}));
        Frame(false, Px({0, 0}));
    };
    click();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    click();
    toggle->SetIsOn(false);  // already off: no call
    toggle->SetIsOn(true);
    toggle->SetInteractable(false);
    click();
    EXPECT_EQ(values, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(toggle->isOn());
}
