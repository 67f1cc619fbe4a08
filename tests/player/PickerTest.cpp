/*
 * Drives the player's board through hand-made input and engine frames, then reads back its
 * position, the recorded vibrations, the push plate and the material. Steering is tested on a bare
 * board with no frames run, while the item, plate and skin tests use a full board from CreateBoard
 * and let the engine advance. Input, screen size, the loaded configuration and RoleData are
 * process-wide state, so a test sets what it depends on before the board reads it.
 */
#include <cmath>

#include "BoardTestSupport.h"
#include "platform/device/Device.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "spawn/FixationSpawn.h"
#include "spawn/Item.h"
#include "spawn/SpawnLayouts.h"

using namespace board_test;

namespace {

struct PickerTest : BoardWorld {
    void SetUp() override {
        BoardWorld::SetUp();
        Input::Reset();
        // The steering gain is relative to the screen width, so the expected distances below hold
        // only for a width of 720.
        Screen::SetSize(720, 1280);
    }
    // Puts a loaded configuration with these values in place.
    static void Configure(int vibrateTime, float limitVibrateTime) {
        // Starts from a default GameConfig and replaces the whole stored one, so values set by an
        // earlier call do not linger.
        GameConfig c;
        c.VibrateTime = vibrateTime;
        c.LimitVibrateTime = limitVibrateTime;
        VantoGames::Config::ConfigManager<GameConfig>::Instance()->config = c;
    }
    void TearDown() override {
        Input::Reset();
        BoardWorld::TearDown();
    }
    // A bare board `width` wide with its centre at x.
    Picker* BareBoard(float width, float x) {
        // The two end markers are children, so they travel with the board. A width of 2 puts them
        // at -1 and +1 around its centre. The caller destroys the board.
        GameObject* go = GameObject::Create("Player");
        go->transform()->SetPosition({x, 0, 0});
        auto* picker = go->AddComponent<Picker>();
        GameObject* l = GameObject::Create("Left", go->transform());
        l->transform()->SetLocalPosition({-width / 2, 0, 0});
        GameObject* r = GameObject::Create("Right", go->transform());
        r->transform()->SetLocalPosition({width / 2, 0, 0});
        picker->left = l;
        picker->right = r;
        return picker;
    }
};

TEST_F(PickerTest, SteeringFollowsOnlyTheFingersMovementWithinTheBars) {
    // Bars at -5 and +5, a board 2 wide: its centre stays within -3.3 .. 3.3. With a screen 720
    // wide and the gain 3.3, a finger movement of dx pixels asks for 6.6 * 3.3 * dx / 720 units.
    struct Step {
        bool held;
        float pointerX;
        float expectedDx;
    };
    struct Case {
        const char* rule;
        float startX;
        std::vector<Step> steps;
    };
    // 6.6 is the span from -3.3 to 3.3. Twenty pixels give 6.6 * 3.3 * 20 / 720 = 0.605 units,
    // which stays under the 0.8 cap per step.
    const float per20 = 6.6f * 3.3f * 20 / 720;
    // In the swipe case 200 pixels ask for 6.05 units and get 0.8; the next step, with the finger
    // still, expects 0, so the remainder is not carried over. In the clamp case 100 pixels ask for
    // 3.025, but from 3.0 only 0.3 is left before the limit.
    const Case cases[] = {
        {"a finger held still moves nothing, wherever it rests",
         0,
         {{true, 100, 0}, {true, 100, 0}, {true, 100, 0}}},
        {"the first held step starts the drag, then movement counts",
         0,
         {{true, 500, 0}, {true, 520, per20}, {true, 500, -per20}}},
        {"a fast swipe moves 0.8 a step and the rest is lost",
         0,
         {{true, 0, 0}, {true, 200, 0.8f}, {true, 200, 0}}},
        {"at the right limit a drag right stays, a drag left moves at once",
         3.3f,
         {{true, 300, 0}, {true, 320, 0}, {true, 300, -per20}}},
        {"the target is clamped at the limit", 3.0f, {{true, 0, 0}, {true, 100, 0.3f}}},
        {"lifting and touching again elsewhere does not move",
         0,
         {{true, 100, 0}, {false, 100, 0}, {true, 600, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Picker* picker = BareBoard(2, c.startX);
        // Forgets the finger of the previous case, so that the first held step here begins a new
        // drag instead of continuing the old one.
        Input::Reset();
        for (const Step& s : c.steps) {
            // The order matters: the pointer is set first, PlayerMove turns its movement into a
            // pending delta, and RigidMove applies that delta. The delta is therefore checked
            // between the two calls.
            Input::BeginFrame(s.held, {s.pointerX, 600});
            picker->PlayerMove(-5, 5);
            EXPECT_NEAR(picker->pendingDelta().x, s.expectedDx, 1e-4f);
            picker->RigidMove();
            EXPECT_GE(picker->transform()->position().x, -3.3f - 1e-4f);
            EXPECT_LE(picker->transform()->position().x, 3.3f + 1e-4f);
        }
        DestroyImmediate(picker->gameObject());
    }
}

TEST_F(PickerTest, TheRateLimitUsesTheConfiguredTimesAndTheSwitch) {
    // The limit of 0.045 s lies between the fourth frame (0.04 s) and the fifth (0.05 s), so
    // rounding of the summed frame times cannot decide the result.
    Configure(40, 0.045f);
    engine.SetFrameTime(0.01);
    const auto vibrations = [] { return Device::vibrations().size(); };

    PickerVibrate::Vibrate();
    ASSERT_EQ(vibrations(), 1u);
    EXPECT_EQ(Device::vibrations().back().milliseconds, 40);
    for (int frame = 1; frame <= 4; ++frame) {  // 0.04 s: still inside the limit
        engine.RunFrame();
        PickerVibrate::CountLimit();
        PickerVibrate::Vibrate();
    }
    EXPECT_EQ(vibrations(), 1u) << "requests inside the limit are dropped";
    engine.RunFrame();
    PickerVibrate::CountLimit();
    // True means that the next request may vibrate; a request sets it back to false.
    EXPECT_TRUE(PickerVibrate::_limit);

    // Switched off: nothing vibrates, but the request still takes the allowance.
    RoleData::Instance().Data.Vibrate = false;
    PickerVibrate::Vibrate();
    EXPECT_EQ(vibrations(), 1u);
    EXPECT_FALSE(PickerVibrate::_limit);
}

TEST_F(PickerTest, EachItemVibratesOnceOnContactAndOnlyWhileVibrationIsOn) {
    Floor();
    // The gap of 1.5 in z separates the two contacts in time, so the rate limit does not swallow
    // the second one.
    graphFiles = {PointText({{-1, 0.4f, 0}, {1, 0.4f, 1.5f}})};  // met one after the other
    GameObject* spawnerObject =
        Instantiate(Resources::Load(SpawnLayouts::Named("Fixation")->templatePath), nullptr);
    spawnerObject->transform()->SetPosition({0, 0, 2});
    auto* spawner = spawnerObject->GetComponent<FixationSpawn>();
    Prepare(spawner);
    spawner->BeginSpawn(0, -1, -1);

    RoleData::Instance().Data.Vibrate = false;
    GameObject* board = CreateBoard();
    auto* drive = board->AddComponent<Drive>();
    drive->speed = 3;
    RunSeconds(1.5f);
    EXPECT_TRUE(Device::vibrations().empty());
    // A contact while vibration is off must leave hasVibrate false, or the item could not vibrate
    // later. The rate limit differs: there a switched-off request does use up the allowance.
    for (auto& item : spawner->items) EXPECT_FALSE(item->GetComponent<Item>()->hasVibrate);

    // Back off, switch vibration on, push again: each item vibrates now, once.
    drive->speed = -6;
    // One second at -6 undoes more than the 1.5 seconds at 3 did (6 against 4.5), which takes the
    // board clear of the items.
    RunSeconds(1.0f);
    RoleData::Instance().Data.Vibrate = true;
    drive->speed = 3;
    // Steps frame by frame because CountLimit has to run after each frame; without it the limit
    // would stay closed after the first item.
    for (int i = 0; i < 250; ++i) {
        engine.RunFrame();
        PickerVibrate::CountLimit();
    }
    for (auto& item : spawner->items) EXPECT_TRUE(item->GetComponent<Item>()->hasVibrate);
    // Two vibrations for two items, although contact can last many frames.
    EXPECT_EQ(Device::vibrations().size(), 2u);
}

TEST_F(PickerTest, ThePushPlateSweepsForwardOnceAndHides) {
    GameObject* board = CreateBoard();
    auto* picker = board->GetComponent<Picker>();
    GameObject* plate = picker->pushGameObject.get();
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->activeSelf());
    picker->PushItem();
    EXPECT_TRUE(plate->activeSelf());
    // PushItem puts the plate at its start at once, before any frame has run.
    EXPECT_EQ(plate->transform()->localPosition(), Vec3(0, 0, -1));
    RunSeconds(0.4f);
    // The sweep goes from -1 to 8, so 3.5 is half the distance. Out-quad has covered 0.75 of the
    // way at half time, which is about 5.75.
    EXPECT_GT(plate->transform()->localPosition().z, 3.5f) << "out-quad: well past half way at half time";
    EXPECT_LT(plate->transform()->localPosition().z, 8.0f);
    RunSeconds(0.5f);
    EXPECT_FALSE(plate->activeSelf());
    EXPECT_NEAR(plate->transform()->localPosition().z, 8.0f, 1e-4f);
}

TEST_F(PickerTest, TheSkinTextureTurnsTheBoardWhiteAndNoneBringsBackTheRed) {
    auto texture = Texture2D::Create(4, 4);
    RoleData::Instance().Data.CurrentSkin = 2;
    // The catalogue must already hold one entry, so that ids 1 and 2 land at the indexes equal to
    // their ids.
    for (int id = 1; id <= 2; ++id) {
        SkinParams skin;
        skin.id = id;
        catalogue->skinParams.push_back(skin);
    }
    catalogue->skinParams[2].texture2D = texture;  // only the saved skin has one
    GameObject* board = CreateBoard();
    // Set before the first frame because Start records the position as bornPlace.
    board->transform()->SetPosition({0, 0.4f, -3});
    engine.RunFrame();  // Start
    auto* picker = board->GetComponent<Picker>();
    EXPECT_EQ(picker->bornPlace, Vec3(0, 0.4f, -3));
    auto material = picker->GetPlayerMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->color(), Colors::white);
    EXPECT_EQ(material->mainTexture(), texture);

    picker->ChangTexture(nullptr);
    // The default red is 209, 35, 35 out of 255.
    EXPECT_EQ(material->color(), Color(0.81960785f, 0.13725491f, 0.13725491f, 1));
    EXPECT_EQ(material->mainTexture(), nullptr);
    // ChangTexture alters this one instance in place, which is why the pointer fetched earlier
    // shows the new colour and texture.
    EXPECT_EQ(picker->GetPlayerMaterial(), material) << "one material instance of the board mesh";
}

}  // namespace
