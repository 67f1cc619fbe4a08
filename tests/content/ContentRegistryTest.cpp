// Every template the content registry knows builds, clones into the scene, runs and goes cleanly.
#include <gtest/gtest.h>

#include "content/ContentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/sdk/Mediation.h"

using namespace platform;

TEST(ContentRegistryTest, EveryRegisteredTemplateInstantiatesAndIsDestroyedCleanly) {
    Engine engine;
    LogCapture log;
    RegisterContent(engine);
    RegisterContent(engine);          // a second call does nothing (no "registered twice")
    sdk::MediationAgent::Instance();  // the ad SDK stand-in registers its own receiver template
    const auto paths = engine.TemplatePaths();
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        GameObject* copy = Instantiate<GameObject>(path);
        ASSERT_NE(copy, nullptr);
        engine.Step(3);
        DestroyImmediate(copy);
        engine.Step(1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count("registered twice"), 0);
}
