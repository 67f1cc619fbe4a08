#pragma once
// The content registry: the one place where the game's content (templates, sounds, the wiring of
// the platform layers) is registered with an engine. The app and every test that needs content
// call RegisterContent(engine) once after making the engine; a second call on the same engine does
// nothing.
//
// Adding an area's content: write `void RegisterXxxContent(platform::Engine&)` in
// src/content/<area>/ (it registers that area's templates with Resources::RegisterTemplateFactory,
// built on their first load), then add its include and one call line in ContentRegistry.cpp.
// Template paths are the game's resource paths ("Prefabs/Ui/MainMenu"); registering a path twice
// logs a warning. Use the templates through platform/engine/Templates.h:
//     auto* menu = platform::Instantiate<MainMenu>("Prefabs/Ui/MainMenu", canvas);
// A test (tests/content/ContentRegistryTest.cpp) instantiates every registered path and destroys it,
// so a template that fails to build or to clone shows there.
namespace platform {
class Engine;
}

void RegisterContent(platform::Engine& engine);
