// The game centre's messages to the game: the identity message (token and player id) and an ad
// request from the centre's page. A message that cannot be used is an error line; a usable identity
// gives the token it carries.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    platform::GameObject* holder = platform::GameObject::Create("VESKObj");
    VESKPlugin* plugin = holder->AddComponent<VESKPlugin>();
    {
        platform::LogCapture log;
        plugin->setVESKParams(text);
        const auto message = platform::Json::Parse(text);
        const platform::JsonValue* token = message ? platform::Json::Find(*message, {"token"}) : nullptr;
        if (token && token->is_string() && !token->get<std::string>().empty())
            fuzz::Check(plugin->hasToken(), "an identity with a token gave none");
        else
            fuzz::Check(log.Count(platform::LogLevel::Error, "") > 0,
                        "an identity without a token gave no line");
    }
    {
        platform::LogCapture log;
        plugin->displayAD(text);
        const auto message = platform::Json::Parse(text);
        if (!message || !message->is_object())
            fuzz::Check(log.Count(platform::LogLevel::Error, "displayAD") > 0,
                        "an ad request refused without a line");
    }
    platform::DestroyImmediate(holder);
    fuzz::TheEngine().Step();  // the frame end frees what was destroyed
    return 0;
}
