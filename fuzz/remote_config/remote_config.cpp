// The remote document, read the way the configuration manager reads an answer: an unusable body
// is one error line; a usable one yields a configuration for any label and any draw, the game
// centre is never on without its settings, and the logged copy of the body hides every secret.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/text/Json.h"
#include "services/config/GameConfig.h"
#include "services/config/GameConfigGroup.h"
#include "services/config/GameUtils.h"

using VantoGames::Config::GameConfigGroup;
using VantoGames::Config::GameUtils;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

namespace {
// Every member named like a secret whose value is a text, a number or a literal, at any depth,
// reads "***". Walked with a list, not by
// recursion: documents may nest deeper than the stack.
bool SecretsHidden(const platform::JsonValue& root) {
    std::vector<const platform::JsonValue*> open{&root};
    while (!open.empty()) {
        const platform::JsonValue& v = *open.back();
        open.pop_back();
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!it.value().is_structured() && GameUtils::IsSecretName(it.key()) && it.value() != "***")
                    return false;
                open.push_back(&it.value());
            }
        } else if (v.is_array()) {
            for (const auto& e : v) open.push_back(&e);
        }
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::Text(data, size);
    const std::string masked = GameUtils::MaskSecrets(body);
    const auto value = platform::Json::Parse(body);
    if (value) {
        const auto maskedValue = platform::Json::Parse(masked);
        fuzz::Check(maskedValue.has_value(), "the masked copy of a JSON body is not JSON");
        fuzz::Check(SecretsHidden(*maskedValue), "the masked copy shows a secret");
    }
    if (!value || !value->is_object()) return 0;  // the manager's own error line, before any read

    platform::LogCapture log;
    GameConfigGroup<GameConfig> group;
    if (!platform::Json::ReadInto(body, group, "remote config")) {
        fuzz::Check(log.Count(platform::LogLevel::Error, "remote config") > 0,
                    "document refused without a line");
        return 0;
    }
    if (group.configs.empty()) return 0;  // refused by the manager with its own line
    for (const std::string& label :
         {group.configs.back().userLabel, std::string("_Default"), std::string()}) {
        GameConfig chosen = group.GetConfigByLabel(label);
        CheckLoadedConfig(chosen);
        fuzz::Check(!chosen.enableVesk || chosen.veskConfig.has_value(), "game centre on without settings");
    }
    for (int r : {0, 1, 50, 99}) (void)group.PickByRatio(r);
    return 0;
}
