#include "services/gamecentre/VESKPlugin.h"

#include <cstdint>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/text/DateTime.h"
#include "platform/text/Guid.h"
#include "platform/text/Hash.h"
#include "services/ads/AdManager.h"
#include "services/ads/detail/GameCentreSeam.h"
#include "services/gamecentre/VESKAdConfigs.h"
#include "platform/android/AndroidJava.h"
#include "services/gamecentre/detail/Identity.h"
#include "services/gamecentre/detail/SafeLog.h"

namespace Log = platform::Log;
using platform::JsonValue;
using VantoGames::ad::AdManager;
using VantoGames::ad::AdShowListener;

namespace {

// The "os" field of every request: the game centre knows one platform kind only.
constexpr const char* kOs = "ios";

// "{0}".."{3}" of `pattern` replaced by the values; any other text stays as it stands.
std::string FillPattern(const std::string& pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The digit must be below the number of values: with four values "{3}" is filled and "{4}"
        // stays as text. Inserted values are not scanned again, so braces inside a value cannot
        // trigger another replacement.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] < static_cast<char>('0' + values.size())) {
            out += values[static_cast<std::size_t>(pattern[i + 1] - '0')];
            i += 2;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

// A text member of the first "adconfig" entry of a position configuration; throws when missing.
std::string AdConfigField(const JsonValue& data, const std::string& pos, const char* field) {
    const JsonValue* value = platform::Json::Find(data, {"result", "position", pos, "adconfig", 0, field});
    if (!value) throw std::runtime_error(std::string("no ") + field + " for position " + pos);
    if (value->is_string()) return value->get<std::string>();
    // The centre may send an identifier as a number; dump gives its JSON text, so 12 becomes "12"
    // and can go into the form fields like a text.
    if (value->is_number()) return value->dump();
    throw std::runtime_error(std::string(field) + " for position " + pos + " is not a text");
}

void InvokeWillShow(const std::function<void()>& adWillShowCallback, const std::string& position) {
    if (!adWillShowCallback) return;
    // The callback belongs to the caller. Whatever it throws is logged and stopped here, so that
    // ShowNormalAd still goes on to show the video.
    try {
        adWillShowCallback();
    } catch (const std::exception& e) {
        Log::Error("ShowNormalAd {}: the will-show callback failed: {}", position, e.what());
    } catch (...) {
        Log::Error("ShowNormalAd {}: the will-show callback failed", position);
    }
}

}  // namespace

// ---- opening the game centre ----

void VESKPlugin::Init(VESKPluginListener listener, bool enableVesk, VeskRemoteConfig veskRemoteConfig) {
    if (initialised_) {
        Log::Warning("game centre: already started; the second start is ignored");
        return;
    }
    // Set before the address check, so a start that is refused below also counts and a second Init
    // cannot try again with other settings.
    initialised_ = true;
    veskConfig = std::move(veskRemoteConfig);
    // The listener has to be in place before the check below, which already calls it when the
    // address is refused.
    _listener = std::move(listener);
    if (enableVesk && !gamecentre_detail::IsAllowedApiBase(veskConfig.veskApiURL)) {
        Log::Error(
            "game centre: the API address {} is neither https nor a loopback address; the game centre stays "
            "off",
            gamecentre_detail::Scrub(veskConfig.veskApiURL, Secrets()));
        _enableVesk = false;
        _listener.onVeskFinishNavigation();  // nothing will load: the loading bar closes
        return;
    }
    _enableVesk = enableVesk;
    if (!_enableVesk) return;
    // Ad requests of the front door come here from now on.
    platform::Ref<VESKPlugin> self(this);
    // Installed before the page opens. The handler holds the component weakly and drops the
    // request once the component is gone, which is why OnDestroy has to remove it.
    VantoGames::ad::detail::SetGameCentreShowHandler([self](Listener l, const std::string& position,
                                                            bool interstitial, Action fail,
                                                            const std::string& veskPos, Action willShow) {
        if (self)
            self->ShowAD(std::move(l), position, interstitial, std::move(fail), veskPos, std::move(willShow));
    });
    showVESK(nullptr);
}

void VESKPlugin::showVESK(Action /*onUrlLoaded*/) {
    if (!_enableVesk) {
        // Nothing to open: whoever asked gets the game back at once.
        Log::Info("game centre: off; not shown");
        _listener.onVeskFinishNavigation();
        _listener.onGameShow();
        return;
    }
    _listener.beforeVeskShow();
    pageAddress_ =
        FillPattern(veskConfig.veskURL, {veskConfig.veskChannel, veskConfig.veskKey,
                                         GetUserID(platform::Guid::NewHex()), platform::android::DeviceId()});
    showVESKURL(pageAddress_);
}

std::string VESKPlugin::GetUserID(const std::string& userID) {
    // A stored ID wins and the argument is ignored. The fresh ID that showVESK offers is therefore
    // used only when none is stored; it is then saved at once so that later runs get the same one.
    const std::string stored = platform::PlayerPrefs::GetString(kUserIDKey);
    if (!stored.empty()) return stored;
    platform::PlayerPrefs::SetString(kUserIDKey, userID);
    platform::PlayerPrefs::Save();
    return userID;
}

void VESKPlugin::showVESKURL(const std::string& /*url*/) {
    if (platform::GameObject* go = gameObject()) go->SetName("VESKObj");
    Log::Info("Show VESK WINDOW!");
    // Navigation is reported as finished first, then the identity message kept in the data
    // directory goes through setVESKParams as JSON text. Both calls complete before this method
    // returns, so uid and userToken are settled, as far as the message allows, when Init ends.
    didFinishNavigation("");
    setVESKParams(gamecentre_detail::LoadIdentityMessage(platform::Engine::Current().dataDir()).dump());
}

void VESKPlugin::didFinishNavigation(const std::string& /*param*/) {
    Log::Info("didFinishNavigation");
    _listener.onVeskFinishNavigation();
}

void VESKPlugin::setVESKParams(const std::string& param) {
    _listener.onGameShow();
    const auto message = platform::Json::Parse(param);
    if (!message || !message->is_object()) {
        Log::Error("setVESKParams: the identity message is not a JSON object");
        return;
    }
    if (const auto token = message->find("token"); token != message->end() && token->is_string())
        userToken = token->get<std::string>();
    else
        Log::Error("setVESKParams: no token found!");
    const auto it = message->find("uid");
    const bool fits =
        it != message->end() && it->is_number_integer() &&
        (!it->is_number_unsigned() || it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
    if (fits) {
        uid = it->get<std::int64_t>();
    } else {
        Log::Error("setVESKParams: uid is not a 64-bit number");
        if (it == message->end()) {
            Log::Error("no uid found!");
        } else if (it->is_number_unsigned()) {
            Log::Error("setVESKParams: uid is out of range; kept {}", uid);
        } else if (it->is_string()) {
            const std::string text = it->get<std::string>();
            try {
                std::size_t used = 0;
                const long long value = std::stoll(text, &used, 10);
                if (used != text.size()) throw std::invalid_argument("trailing text");
                uid = value;
            } catch (const std::exception&) {
                Log::Error("setVESKParams: uid \"{}\" is not a decimal number; kept {}",
                           platform::Log::Excerpt(text, 64), uid);
            }
        } else {
            Log::Error("setVESKParams: uid of kind {} is not a number; kept {}", it->type_name(), uid);
        }
    }
    Log::Info("VESK uid:{}", uid);
}

void VESKPlugin::displayAD(const std::string& param) {
    Log::Info("displayAD:{}", platform::Log::Excerpt(param));
    VESKAdConfigs request;
    if (!platform::Json::ReadInto(param, request, "displayAD")) return;
    if (request.adconfig.empty()) {
        Log::Error("displayAD: the request for {} has no adconfig", request.name);
        return;
    }
    auto listener = std::make_shared<AdShowListener>();
    listener->onCloseListener = [](const std::string&) {};
    listener->onErrorListener = [](const std::string&, const std::string&) {};
    AdManager* manager = AdManager::Instance();
    if (!manager) return;
    const bool rewarded = request.adconfig.front().sub_type.find("INSPIRE") != std::string::npos;
    if (rewarded && manager->canShowRewardAd())
        manager->ShowRewardBasedVideoWithKey(listener, request.name);
    else if (!rewarded && manager->canShowInterstitialAd())
        manager->ShowInterstitialWithKey(listener, request.name);
}

// ---- ads ----

void VESKPlugin::ShowAD(Listener listener, const std::string& position, bool interstitial,
                        Action failCallback, const std::string& veskPos, Action adWillShowCallback) {
    platform::Ref<VESKPlugin> self(this);
    getOneSysConfig(
        veskPos, position,
        [self, listener, position, interstitial, failCallback, veskPos,
         adWillShowCallback](const JsonValue* answer) {
            if (!self) return;
            if (listener && listener->abandoned()) {
                // The screen that asked is gone, or the request was given up: no ad any more.
                Log::Info("ShowAD {}: the game centre answered after the request was given up; no ad",
                          position);
                return;
            }
            if (listener) listener->MarkAnswered();
            bool asInterstitial = interstitial;
            if (answer) {
                const JsonValue* subType =
                    platform::Json::Find(*answer, {"result", "position", veskPos, "adconfig", 0, "sub_type"});
                if (subType && subType->is_string())
                    asInterstitial = subType->get<std::string>().find("INSPIRE") == std::string::npos;
            }
            self->ShowNormalAd(listener, position, asInterstitial, failCallback, veskPos, adWillShowCallback);
        });
}

void VESKPlugin::ShowNormalAd(Listener listener, const std::string& position, bool interstitial,
                              Action failCallback, const std::string& veskPos, Action adWillShowCallback) {
    // The wrapper below forwards to the listener without testing it, so a null one is replaced by
    // an empty listener first.
    if (!listener) listener = std::make_shared<AdShowListener>();
    AdManager* manager = AdManager::Instance();
    if (interstitial) {
        if (manager && manager->canShowInterstitialAd()) {
            // Shows and closes of interstitials are reported to the game centre.
            platform::Ref<VESKPlugin> self(this);
            // The wrapper passes each event to the caller's listener first and then reports "S"
            // for a show and "F" for a close. It owns the listener but holds the plugin weakly:
            // after the plugin is destroyed the caller still gets the events, and only the reports
            // stop.
            auto wrap = std::make_shared<AdShowListener>();
            wrap->onCloseListener = [self, listener, veskPos](const std::string& code) {
                listener->onClose(code);
                if (self) self->reportADEvent(veskPos, "F");
            };
            wrap->onAdShowListener = [self, listener, veskPos](const std::string& code) {
                listener->onAdShow(code);
                if (self) self->reportADEvent(veskPos, "S");
            };
            wrap->onCompleteListener = [listener](const std::string& code) { listener->onComplete(code); };
            wrap->onDissmissListener = [listener](const std::string& code) { listener->onDissmiss(code); };
            wrap->onErrorListener = [listener](const std::string& code, const std::string& message) {
                listener->onError(code, message);
            };
            wrap->onAdClickedListener = [listener](const std::string& code) { listener->onAdClicked(code); };
            manager->ShowInterstitialWithKey(wrap, position);
        } else if (failCallback) {
            failCallback();
        }
        return;
    }
    if (manager && manager->canShowRewardAd()) {
        InvokeWillShow(adWillShowCallback, position);
        manager->ShowRewardBasedVideoWithKey(listener, position);
    } else if (failCallback) {
        failCallback();
    }
}

void VESKPlugin::reportADEvent(const std::string& pos, const std::string& action) {
    if (!_enableVesk) return;
    const auto data = adDatas.find(pos);
    if (data == adDatas.end()) return;
    platform::Url::Fields fields;
    try {
        const std::string pid = AdConfigField(data->second, pos, "pid");
        const std::string type = AdConfigField(data->second, pos, "type");
        const std::string tm = std::to_string(platform::Clock::UnixTimeMs());
        const std::string id = std::to_string(uid);
        const std::string hash =
            platform::Hash::Md5Hex(id + pid + action + veskConfig.veskChannel + tm + veskConfig.veskKey);
        fields = {{"uid", id},        {"pid", pid},
                  {"type", type},     {"pos", pos},
                  {"action", action}, {"tm", tm},
                  {"hash", hash},     {"channel", veskConfig.veskChannel},
                  {"os", kOs},        {"muid", platform::android::DeviceId()}};
    } catch (const std::exception& e) {
        Log::Error("reportADEvent: {}; nothing sent", e.what());
        return;
    }
    sendHttpPost(kEventApi, fields, nullptr);
}

VESKADType VESKPlugin::GetAdType(const std::string& pos, VESKADType defaultType) {
    const auto data = adDatas.find(pos);
    if (data == adDatas.end()) return defaultType;
    try {
        // Only the exact text "C_INSPIRE" gives REWARD here, while ShowAD and displayAD look for
        // "INSPIRE" anywhere in the text. A missing or unusable sub_type throws and ends in
        // defaultType.
        return AdConfigField(data->second, pos, "sub_type") == "C_INSPIRE" ? VESKADType::REWARD
                                                                           : VESKADType::FULLSCREEN;
    } catch (const std::exception& e) {
        Log::Error("GetAdType: {}", e.what());
        return defaultType;
    }
}

// ---- requests ----

void VESKPlugin::game_report2(bool success, int level, std::function<void(bool)> reportCallback) {
    if (!_enableVesk) {
        // No game centre to ask: the screen goes on as without one.
        if (reportCallback) reportCallback(true);
        return;
    }
    const std::string param = std::string("{\"type\":\"PPL\", \"mode\":\"upgrade\", \"result\":") +
                              (success ? "true" : "false") + "}";
    sendHttpPost(kGameReportApi,
                 {{"uid", std::to_string(uid)}, {"param", param}, {"level", std::to_string(level)}},
                 [reportCallback](const std::string& text) {
                     if (reportCallback) reportCallback(ReportAnswerShowsAd(text));
                 });
}

bool VESKPlugin::ReportAnswerShowsAd(const std::string& text) {
    const auto answer = platform::Json::Parse(text);
    const JsonValue* ok = answer ? platform::Json::Find(*answer, {"success"}) : nullptr;
    const JsonValue* ad = answer ? platform::Json::Find(*answer, {"result", "ad"}) : nullptr;
    if (ok && ok->is_boolean() && !ok->get<bool>()) return true;
    if (ok && ok->is_boolean() && ad && ad->is_boolean()) return ad->get<bool>();
    Log::Warning("game_report2: the answer cannot be read; the ad is shown");
    return true;
}

void VESKPlugin::getOneSysConfig(const std::string& pos, const std::string& position,
                                 std::function<void(const JsonValue*)> handler) {
    platform::Ref<VESKPlugin> self(this);
    sendHttpPost(kSysConfigApi,
                 {{"uid", std::to_string(uid)},
                  {"channel", veskConfig.veskChannel},
                  {"os", kOs},
                  {"pos", pos},
                  {"muid", platform::android::DeviceId()},
                  {"vanto_position", position}},
                 [self, pos, handler](const std::string& text) {
                     if (self)
                         self->TakeSysConfigAnswer(pos, text, handler);
                     else if (handler)
                         handler(nullptr);
                 });
}

void VESKPlugin::TakeSysConfigAnswer(const std::string& pos, const std::string& text,
                                     const std::function<void(const JsonValue*)>& handler) {
    auto answer = platform::Json::Parse(text);
    if (!answer) {
        Log::Warning("getOneSysConfig {}: the answer is not JSON", pos);
        if (handler) handler(nullptr);
        return;
    }
    adDatas[pos] = *answer;
    if (handler) handler(&*answer);
}

void VESKPlugin::sendHttpPost(const std::string& api, const platform::Url::Fields& parameters,
                              std::function<void(const std::string&)> callback) {
    const std::string address = veskConfig.veskApiURL + api;
    const std::string body = platform::Url::FormEncode(parameters);
    const std::vector<std::string> secrets = Secrets();
    const std::string shownAddress = gamecentre_detail::Scrub(address, secrets);
    Log::Info("send request:{}, postCotent:{}", shownAddress,
              gamecentre_detail::Scrub(gamecentre_detail::MaskedBody(parameters), secrets));
    // The request carries the token: it goes to the checked API origin only, redirects included.
    platform::Http::Instance().Post(
        address, body, {{"A-Token-Header", userToken}, {"channel", veskConfig.veskChannel}},
        [shownAddress, secrets, callback](const platform::HttpRequest& request) {
            Log::Info("receive request:{}", shownAddress);
            if (request.failure() == platform::HttpFailure::TooLarge ||
                request.failure() == platform::HttpFailure::Redirect) {
                Log::Error("game centre: {}: {}", shownAddress,
                           gamecentre_detail::Scrub(request.error(), secrets));
                return;
            }
            if (request.HasError()) {
                Log::Warning("{}", gamecentre_detail::Scrub(request.error(), secrets));
                return;
            }
            Log::Info("{}", platform::Log::Excerpt(gamecentre_detail::Scrub(request.text(), secrets)));
            if (callback) callback(request.text());
        },
        platform::HttpOptions{kMaxAnswerBytes, platform::HttpRedirects::SameOrigin});
}

std::vector<std::string> VESKPlugin::Secrets() const {
    // Whatever is listed here is removed from the request and response lines of sendHttpPost, so a
    // new secret setting has to be added to this list.
    return {userToken, veskConfig.veskKey};
}

void VESKPlugin::giveCoin(int) {}
void VESKPlugin::onAdSuccess(const std::string&, bool) {}
void VESKPlugin::getSysConfig() {}

// Init installs the handler only when _enableVesk is set, so a plugin that was started but stayed
// off does not clear it here.
void VESKPlugin::OnDestroy() {
    // Requests after this go to the ad manager again instead of vanishing.
    if (_enableVesk && platform::Engine::Exists()) VantoGames::ad::detail::SetGameCentreShowHandler(nullptr);
}
