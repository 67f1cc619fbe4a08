/*
 * Keeps three process-wide maps from path to shared picture or font; registering a path again
 * replaces its entry, while holders of the earlier object keep it alive.
 */
#include "ui/UiResources.h"

#include <map>

namespace UiResources {
namespace {

// Built on first use, so a registration from another file's static initializer finds a ready map.
std::map<std::string, std::shared_ptr<platform::UiSprite>>& Sprites() {
    static std::map<std::string, std::shared_ptr<platform::UiSprite>> sprites;
    return sprites;
}
std::map<std::string, std::shared_ptr<platform::Font>>& Fonts() {
    static std::map<std::string, std::shared_ptr<platform::Font>> fonts;
    return fonts;
}

std::map<std::string, std::shared_ptr<platform::Texture2D>>& Textures() {
    static std::map<std::string, std::shared_ptr<platform::Texture2D>> textures;
    return textures;
}

}  // namespace

void RegisterTexture(const std::string& path, std::shared_ptr<platform::Texture2D> texture) {
    Textures()[path] = std::move(texture);
}

std::shared_ptr<platform::Texture2D> LoadTexture(const std::string& path) {
    // Uses find because [] would add an empty entry for a path that was never registered.
    auto it = Textures().find(path);
    return it == Textures().end() ? nullptr : it->second;
}

void RegisterSprite(const std::string& path, std::shared_ptr<platform::UiSprite> sprite) {
    Sprites()[path] = std::move(sprite);
}

std::shared_ptr<platform::UiSprite> LoadSprite(const std::string& path) {
    auto it = Sprites().find(path);
    return it == Sprites().end() ? nullptr : it->second;
}

void RegisterFont(const std::string& path, std::shared_ptr<platform::Font> font) {
    // Must come before the move below, which leaves `font` empty.
    platform::Font::Register(path, font);
    Fonts()[path] = std::move(font);
}

std::shared_ptr<platform::Font> LoadFont(const std::string& path) {
    auto it = Fonts().find(path);
    return it == Fonts().end() ? nullptr : it->second;
}

// Empties these maps only; the fonts' registration with the UI toolkit is not undone here.
void Clear() {
    Sprites().clear();
    Textures().clear();
    Fonts().clear();
}

}  // namespace UiResources
