/*
 * Finds text files below a root folder and hands template requests to the current engine. Text
 * goes from Resolve(), which picks the file, through TryLoadText(), which reads it, to LoadText(),
 * which adds the warning. The root is worked out on first use unless SetRoot() replaces it.
 */
#include "platform/engine/Resources.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform::Resources {
namespace {

std::filesystem::path& RootRef() {
    static std::filesystem::path root = DefaultRoot();
    return root;
}

}  // namespace

std::filesystem::path DefaultRoot() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the executable, the folder is taken relative to the working
    // directory.
    if (ec) return "resources";
    return exe.parent_path() / "resources";
}

void SetRoot(const std::filesystem::path& folder) {
    RootRef() = folder;
}
const std::filesystem::path& Root() {
    return RootRef();
}

std::optional<std::filesystem::path> Resolve(const std::string& path) {
    // Two dots in a row are refused anywhere in the path, so a name like "a..b" is not found
    // either.
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    static const char* const kExtensions[] = {"", ".json", ".txt", ".bytes"};
    // The first match wins: "JSON/ThemeColor" is tried as it stands, then with ".json". A folder
    // of that name is passed over because only regular files count.
    for (const char* ext : kExtensions) {
        std::filesystem::path p = Root() / (path + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> TryLoadText(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file gives an empty string, which differs from the nullopt of a missing one.
    return out.str();
}

std::optional<std::string> LoadText(const std::string& path) {
    auto text = TryLoadText(path);
    if (!text) Log::Warning("resource not found: '{}' (looked in {})", path, Root().string());
    return text;
}

GameObject* CreateTemplate(const std::string& path, const std::string& name) {
    GameObject* root = Engine::Current().CreateTemplateRoot(name);
    Engine::Current().RegisterTemplate(path, root);
    return root;
}

void RegisterTemplate(const std::string& path, GameObject* root) {
    Engine::Current().RegisterTemplate(path, root);
}

void RegisterTemplateFactory(const std::string& path, std::function<GameObject*()> factory) {
    Engine::Current().RegisterTemplateFactory(path, std::move(factory));
}

GameObject* Load(const std::string& path) {
    // This is the registered template itself; Instantiate() in Templates.h makes the copy.
    GameObject* t = Engine::Current().FindTemplate(path);
    if (!t) Log::Warning("resource not found: no template registered at '{}'", path);
    return t;
}

}  // namespace platform::Resources
