#pragma once
// Resources: templates and text resources by resource path ("Prefabs/Ui/MainMenu", "JSON/ThemeColor").
//
// Text resources are files under the resources folder (by default `resources/` next to the
// executable); the path is given without extension, as the game names them, and ".json", ".txt"
// and ".bytes" are tried after the bare name.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class GameObject;

namespace Resources {

void SetRoot(const std::filesystem::path& folder);
const std::filesystem::path& Root();
// The resources folder next to the running executable.
std::filesystem::path DefaultRoot();

// The text at `path`, or nullopt (with one log line naming the path) when there is none.
std::optional<std::string> LoadText(const std::string& path);
// The same without the log line, for optional resources.
std::optional<std::string> TryLoadText(const std::string& path);
// The file a text resource path resolves to, if any.
std::optional<std::filesystem::path> Resolve(const std::string& path);

// Templates (inactive trees kept outside the scene).
GameObject* CreateTemplate(const std::string& path, const std::string& name);
void RegisterTemplate(const std::string& path, GameObject* root);
// A template built on its first Load.
void RegisterTemplateFactory(const std::string& path, std::function<GameObject*()> factory);
// The template at `path`, or nullptr (with one log line) when none is registered.
GameObject* Load(const std::string& path);

}  // namespace Resources
}  // namespace platform
