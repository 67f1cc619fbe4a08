#pragma once
// LangText: translates the label it sits on once, when the label is created. The label's text as
// authored is its key; outside Chinese the label also takes the shared Latin font "new", and the
// first layout override for the current language (best fit, size, height) is applied.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace VantoGames::i18n {

struct LangTextConfig {
    std::string langName;
    bool bestFit = false;
    int fontSize = 0;  // 0 keeps the label's size
    int height = 0;    // 0 keeps the label's height
};

class LangText : public platform::ComponentT<LangText> {
public:
    platform::Ref<platform::Text> text;
    // The key the label was authored with (its text before translation).
    std::string key;
    static inline std::shared_ptr<platform::Font> defaultFont;
    std::vector<LangTextConfig> langConfigs;

    void Awake() override;
    unsigned FrameHooks() const override { return 0; }
};

}  // namespace VantoGames::i18n
