// The game centre's answers as the game takes them: a position configuration ("sys_config") and a
// level report's answer. The handler of a position configuration runs once, with the answer when
// it is JSON and nothing (and a warning line) otherwise; what is stored is read back without a
// fault; a report's answer hides the ad only when it says so in the expected types; and no
// answer writes a line of its own into the log.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/text/Json.h"
#include "services/gamecentre/VESKPlugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::TheEngine();
    return 0;
}

namespace {

void CheckLines(const platform::LogCapture& log) {
    for (const platform::LogLine& line : log.Lines())
        fuzz::Check(line.text.find_first_of("\r\n") == std::string::npos, "an answer wrote a line break");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    const auto value = platform::Json::Parse(text);

    platform::GameObject* holder = platform::GameObject::Create("VESKObj");
    VESKPlugin* plugin = holder->AddComponent<VESKPlugin>();
    {
        platform::LogCapture log;
        int calls = 0;
        bool gotAnswer = false;
        plugin->TakeSysConfigAnswer("pos2", text, [&](const platform::JsonValue* answer) {
            ++calls;
            gotAnswer = answer != nullptr;
        });
        fuzz::Check(calls == 1, "the handler of a position configuration did not run once");
        fuzz::Check(gotAnswer == value.has_value(), "a JSON answer was not handed on, or another one was");
        if (!value) fuzz::Check(log.Count(platform::LogLevel::Warning, "not JSON") == 1, "no line for a bad answer");
        fuzz::Check(plugin->positionConfigs().count("pos2") == (value ? 1u : 0u), "the answer was not kept");
        const platform::JsonValue* subType =
            value ? platform::Json::Find(*value, {"result", "position", "pos2", "adconfig", 0, "sub_type"}) : nullptr;
        const bool rewarded = subType && subType->is_string() && subType->get<std::string>() == "C_INSPIRE";
        const VESKADType kind = plugin->GetAdType("pos2", VESKADType::FULLSCREEN);
        fuzz::Check((kind == VESKADType::REWARD) == rewarded, "the ad kind does not follow the stored sub_type");
        CheckLines(log);
    }
    {
        platform::LogCapture log;
        const bool showAd = VESKPlugin::ReportAnswerShowsAd(text);
        const platform::JsonValue* ok = value ? platform::Json::Find(*value, {"success"}) : nullptr;
        const platform::JsonValue* ad = value ? platform::Json::Find(*value, {"result", "ad"}) : nullptr;
        const bool hides = ok && ok->is_boolean() && ok->get<bool>() && ad && ad->is_boolean() && !ad->get<bool>();
        fuzz::Check(showAd == !hides, "a report answer hid the ad without saying so");
        CheckLines(log);
    }
    platform::DestroyImmediate(holder);
    fuzz::TheEngine().Step();
    return 0;
}
