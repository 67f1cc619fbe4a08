#pragma once
// Pictures and fonts by resource path, as the screens load them ("Lang/logo/...", "new", a
// language file's "fontPath"). The content layer registers what it draws; a path nobody registered
// reads as none, so callers keep what they had.
#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSprite.h"

namespace UiResources {

void RegisterSprite(const std::string& path, std::shared_ptr<platform::UiSprite> sprite);
// The sprite at `path`, or none.
std::shared_ptr<platform::UiSprite> LoadSprite(const std::string& path);

void RegisterTexture(const std::string& path, std::shared_ptr<platform::Texture2D> texture);
// The texture at `path`, or none.
std::shared_ptr<platform::Texture2D> LoadTexture(const std::string& path);

// Also registers the font with the UI toolkit under the same name.
void RegisterFont(const std::string& path, std::shared_ptr<platform::Font> font);
// The font at `path`, or none.
std::shared_ptr<platform::Font> LoadFont(const std::string& path);

// Forgets everything (tests).
void Clear();

}  // namespace UiResources
