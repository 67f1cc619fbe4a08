// Scripted input driving platform::Input frame by frame, and SDL events turned into the same state.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"

using namespace platform;

namespace {

// What one frame's Update saw of the primary button, the pointer and the D key.
struct Seen {
    bool held, down, up;
    Vec2 pos;
    bool keyD;
};

// Runs `frames` frames and records what Update-time code reads from Input each frame.
std::vector<Seen> Record(Engine& engine, int frames) {
    std::vector<Seen> seen;
    const int hook = engine.AddHook(Phase::Update, [&] {
        seen.push_back({Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                        Input::mousePosition(), Input::GetKeyDown("D")});
    });
    engine.Step(frames);
    // The hook refers to locals of this function, so it must be gone before they are; a later
    // frame would otherwise write to a dead vector.
    engine.RemoveHook(hook);
    return seen;
}

class ScriptedInputTest : public ::testing::Test {
protected:
    // Input is static state that outlives the engine of a test, so it is cleared on both sides to
    // keep a held button from reaching the next test.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    Engine engine{EngineOptions{}};
    // Must stay below the engine, as members are initialised in the order they are declared.
    ScriptedInput& in = engine.Service<ScriptedInput>();
};

TEST_F(ScriptedInputTest, TapIsDownOneFrameAndUpTheNext) {
    in.Tap({100, 200});
    const auto s = Record(engine, 3);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[0].held && s[0].down && !s[0].up);
    EXPECT_TRUE(!s[1].held && !s[1].down && s[1].up);
    EXPECT_TRUE(!s[2].held && !s[2].down && !s[2].up);
    EXPECT_EQ(s[0].pos, Vec2(100, 200));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptedInputTest, DragMovesEvenlyWhileHeldThenReleases) {
    in.Drag({0, 50}, {40, 50}, 4);
    // One frame for the press, four for the moves and one for the release.
    EXPECT_EQ(in.pending(), 6u);
    const auto s = Record(engine, 6);
    // The 40 units split into four moves of 10 after the press at 0; the release repeats the end
    // position, so the last move is seen while still held.
    const float xs[] = {0, 10, 20, 30, 40, 40};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(s[i].pos.x, xs[i]);
        EXPECT_EQ(s[i].held, i < 5);
        EXPECT_EQ(s[i].down, i == 0);
        EXPECT_EQ(s[i].up, i == 5);
    }
}

TEST_F(ScriptedInputTest, DirectStateHoldsAndKeysLastOneFrame) {
    in.Hold({5, 6});
    in.PressKey("D");
    // The recorded frames continue from the current state: the hold lasts into the second frame,
    // but its down edge and the key press do not.
    auto s = Record(engine, 2);
    EXPECT_TRUE(s[0].down && s[0].keyD);
    EXPECT_TRUE(s[1].held && !s[1].down && !s[1].keyD);
    in.MoveTo({7, 8});
    // Move and release are both made before the next frame, so that single frame reports the up
    // edge at the new position.
    in.Release();
    s = Record(engine, 1);
    EXPECT_TRUE(s[0].up);
    EXPECT_EQ(s[0].pos, Vec2(7, 8));
    in.SetScreenSize(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    // The screen size is static too, so it is set again here rather than left at 1080x1920 for
    // later tests.
    Screen::SetSize(720, 1280);
}

// ---- SDL events ----

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    // Zeroing the whole event leaves the fields not set below at 0.
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions from 0 to 1, with y growing downwards, not as window
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInputTest, MouseMapsToDrawablePixelsFromTheBottomAndQuickClicksStillCount) {
    Input::Reset();
    SdlInput sdl;
    // A 640x360 window whose drawable is twice as large (high-DPI).
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 0), 640, 360, 1280, 720);
    // Press and release both arrive before the first Feed. The press is reported by that Feed and
    // the release is kept for the next one, so the click is not lost.
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 0), 640, 360, 1280, 720);
    sdl.Feed();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 200);
    // The rows are flipped and scaled by 2: (360 - 1 - 0) * 2 = 718.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 718);  // top row of the window
    sdl.Feed();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    // The right button is not the primary pointer.
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT), 640, 360, 1280, 720);
    sdl.Feed();
    EXPECT_FALSE(Input::GetMouseButton());
    Input::Reset();
}

TEST(SdlInputTest, FirstFingerIsThePointerAndItsMouseCopiesAreIgnored) {
    Input::Reset();
    SdlInput sdl;
    sdl.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), 100, 100, 400, 800);
    // SDL marks mouse events made from touches with this id. If it were taken as a real mouse, the
    // pointer would jump to x = 99 * 4 = 396.
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 99, 99, SDL_TOUCH_MOUSEID), 100, 100, 400, 800);
    sdl.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), 100, 100, 400, 800);  // a second finger
    sdl.Feed();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    // Fractions scale to the drawable: 0.25 * 400 = 100, and (1 - 0.75) * 800 = 200 from the
    // bottom.
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));
    sdl.Handle(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f), 100, 100, 400, 800);
    // Finger 7 still owns the pointer, so its motion counts even though another finger went up
    // before the same Feed.
    sdl.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), 100, 100, 400, 800);
    sdl.Feed();
    EXPECT_TRUE(Input::GetMouseButton()) << "the second finger going up does not release";
    EXPECT_EQ(Input::mousePosition(), Vec2(200, 400));
    sdl.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), 100, 100, 400, 800);
    sdl.Feed();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    Input::Reset();
}

}  // namespace
