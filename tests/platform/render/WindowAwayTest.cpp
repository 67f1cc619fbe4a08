// The window holds the game while the player is away from it (minimised, hidden, without focus),
// as a full-screen ad holds it, with the sound off; both come back on return.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

class PauseListener : public ComponentT<PauseListener> {
public:
    int pauses = 0, resumes = 0;
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

}  // namespace

TEST(WindowAwayTest, AwayHoldsTheGameAndSilencesItUntilThePlayerIsBack) {
    LogCapture log;
    Engine engine{EngineOptions{true, 0.1, "."}};
    auto* listener = GameObject::Create("listener")->AddComponent<PauseListener>();
    AudioSystem::Get().SetMasterVolume(0.6f);
    engine.Step(2);
    AwayPause away;
    const double start = Time::time();

    struct Step {
        bool focused, minimised, hidden;
        bool held;
        int pauses, resumes;
    };
    // Another window in front, then minimised too, focus back while still minimised, restored.
    for (const Step& s : std::initializer_list<Step>{{false, false, false, true, 1, 0},
                                                      {false, true, false, true, 1, 0},
                                                      {true, true, false, true, 1, 0},
                                                      {true, false, false, false, 1, 1}}) {
        away.Update(engine, s.focused, s.minimised, s.hidden);
        EXPECT_EQ(away.away(), s.held);
        EXPECT_EQ(engine.applicationPaused(), s.held);
        EXPECT_EQ(AudioSystem::Get().masterVolume(), s.held ? 0.0f : 0.6f);
        EXPECT_EQ(listener->pauses, s.pauses);
        EXPECT_EQ(listener->resumes, s.resumes);
        if (s.held) {
            const double before = Time::time();
            engine.Step(3);
            EXPECT_EQ(Time::time(), before) << "no game time passes while away";
        }
    }
    engine.Step(1);
    EXPECT_GT(Time::time(), start);

    // A hidden page (a tab in the background); the player mutes meanwhile (a setting applied while
    // away): that volume stays.
    away.Update(engine, true, false, true);
    EXPECT_TRUE(engine.applicationPaused());
    EXPECT_EQ(log.Count("window hidden: game held, sound off"), 1);
    AudioSystem::Get().SetMasterVolume(0.3f);
    away.Update(engine, true, false, false);
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_EQ(AudioSystem::Get().masterVolume(), 0.3f);
    EXPECT_EQ(listener->pauses, 2);
    EXPECT_EQ(listener->resumes, 2);
}
