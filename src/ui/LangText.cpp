/*
 * Turns an authored label into its translated form in one pass of Awake: Lang supplies the text
 * and the language code, and langConfigs then adjusts the layout.
 */
#include "ui/LangText.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "ui/Lang.h"
#include "ui/UiResources.h"

namespace VantoGames::i18n {

void LangText::Awake() {
    Lang& lang = Lang::Instance();
    // The font is static, so one load serves the labels that follow; while it is null, a label
    // outside "cn" tries the load again.
    if (!defaultFont && lang.Language() != "cn") defaultFont = UiResources::LoadFont("new");
    text = GetComponent<platform::Text>();
    platform::Text* label = text.get();
    if (!label) return;
    // Saved before SetText overwrites the authored text.
    key = label->text();
    label->SetText(lang.translate(key));
    if (defaultFont) label->font = defaultFont;
    for (const LangTextConfig& config : langConfigs) {
        if (config.langName != lang.Language()) continue;
        label->resizeTextForBestFit = config.bestFit;
        if (config.fontSize != 0) label->fontSize = config.fontSize;
        if (config.height != 0) {
            auto* rt = platform::RectTransform::Of(gameObject());
            rt->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical,
                                          static_cast<float>(config.height));
        }
        break;
    }
}

}  // namespace VantoGames::i18n
