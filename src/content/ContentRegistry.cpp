#include "content/ContentRegistry.h"

#include "content/PlatformWiring.h"
#include "content/additions/AdditionContent.h"
#include "content/board/BoardContent.h"
#include "content/scenery/SceneryContent.h"
#include "content/spawn/SpawnContent.h"
#include "content/track/TrackContent.h"
#include "content/ui/UiContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Each area's registration function: one include here ...

namespace {

// Marks an engine whose content is registered.
struct ContentRegistered : platform::EngineService {};

}  // namespace

void RegisterContent(platform::Engine& engine) {
    if (engine.FindService<ContentRegistered>()) return;
    if (&platform::Engine::Current() != &engine) {
        platform::Log::Error(
            "RegisterContent: the engine given is not the current one; content not registered");
        return;
    }
    engine.Service<ContentRegistered>();
    WirePlatformLayers();

    // ... and one line here, in the order the areas depend on each other.
    RegisterBoardContent();
    RegisterSpawnContent(engine);
    RegisterAdditionContent(engine);
    RegisterTrackContent();
    RegisterSceneryContent();
    RegisterUiContent();
}
