#pragma once
// VESKPlugin: the game's side of the maker's web game centre.
//
// When the remote configuration switches the centre on, the plugin
// - holds the player's game-centre identity (a user token and a numeric user id, settings of the
//   deployment: see detail/Identity.h) and sends it with every request;
// - asks the centre per ad position which kind of ad to show there ("sys_config") and routes the
//   requests of AdUtils::ShowAD accordingly;
// - reports ad shows ("S") and closes ("F") of interstitials with a signed "event" request;
// - reports level results ("game_report2"); the answer says whether the result screen shows its
//   interstitial.
// The centre's page is not shown: opening it completes at once, as if it had loaded and handed
// over the identity.
//
// Requests are form-encoded POSTs to veskApiURL + path with the headers "A-Token-Header" (the
// token) and "channel". The API base must be https, or plain http to a loopback host; any other
// address keeps the plugin off. The token, the channel key and the page address never reach the
// log; request lines show the body with the signature masked.
//
// Requests carrying the token are never sent to another origin than the API base's, not even by a
// redirect; an answer over kMaxAnswerBytes (the real ones are a few hundred bytes) is refused with
// one error line, and a logged answer is cut to a few kilobytes.
//
// A request that fails at the HTTP level is only logged: an ad routed through the centre then
// produces neither an ad nor a failure call here (the front door, AdUtils, gives a rewarded request
// up after its load limit and calls the failure then), and a level report produces no answer. An
// answer for a request whose listener was abandoned shows no ad. Main loop only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/SingletonComponent.h"
#include "platform/net/Url.h"
#include "platform/text/Json.h"
#include "services/ads/AdShowListener.h"
#include "services/config/VeskRemoteConfig.h"
#include "services/gamecentre/VESKADType.h"
#include "services/gamecentre/VESKPluginListener.h"

class VESKPlugin : public SingletonComponent<VESKPlugin> {
public:
    using Listener = std::shared_ptr<VantoGames::ad::AdShowListener>;
    using Action = std::function<void()>;

    static constexpr const char* kUserIDKey = "userID";
    static constexpr const char* kSysConfigApi = "/api/v1/gamecenter/sys_config";
    static constexpr const char* kEventApi = "/api/v1/gamecenter/event";
    static constexpr const char* kGameReportApi = "/api/v1/king/rest/game_report2";
    // Largest answer of the game centre accepted.
    static constexpr long long kMaxAnswerBytes = 32 * 1024;

    // Once, from the configuration's loaded handler: stores the settings, the switch and the
    // callbacks and opens the centre (which completes the identity at once). An API base that is
    // neither https nor loopback keeps the plugin off (one error line; the loading bar closes).
    void Init(VESKPluginListener listener, bool enableVesk, VeskRemoteConfig veskRemoteConfig);

    // Opens the game centre; `onUrlLoaded` is never invoked.
    void showVESK(Action onUrlLoaded = nullptr);
    // The stored "userID" when there is one; otherwise stores `userID` (written out at once).
    std::string GetUserID(const std::string& userID);
    void showVESKURL(const std::string& url);
    // The page's messages.
    void didFinishNavigation(const std::string& param);
    void setVESKParams(const std::string& param);  // {"token": ..., "uid": ...}
    void displayAD(const std::string& param);      // a VESKAdConfigs JSON text

    // The ad request of AdUtils::ShowAD, `veskPos` already mapped through the position table.
    void ShowAD(Listener listener, const std::string& position, bool interstitial, Action failCallback,
                const std::string& veskPos, Action adWillShowCallback);
    // The ad request once the kind is known.
    void ShowNormalAd(Listener listener, const std::string& position, bool interstitial, Action failCallback,
                      const std::string& veskPos, Action adWillShowCallback);

    // Reports an ad shown ("S") or closed ("F") at game-centre position `pos`.
    void reportADEvent(const std::string& pos, const std::string& action);
    // Reports a level result; `reportCallback(showAd)` receives the centre's answer, true when the
    // answer cannot be read or says the report failed, and nothing when the request failed.
    void game_report2(bool success, int level, std::function<void(bool)> reportCallback);
    // Asks for the configuration of game-centre position `pos` (the game's key `position`); the
    // handler gets the parsed answer, or nullptr when it is not JSON.
    void getOneSysConfig(const std::string& pos, const std::string& position,
                         std::function<void(const platform::JsonValue*)> handler);
    // What the game does with an answer: the position configuration stored and handed on (nullptr
    // when not JSON), and whether a level report's answer shows the ad.
    void TakeSysConfigAnswer(const std::string& pos, const std::string& text,
                             const std::function<void(const platform::JsonValue*)>& handler);
    static bool ReportAnswerShowsAd(const std::string& text);
    VESKADType GetAdType(const std::string& pos, VESKADType defaultType);
    // Posts `parameters` (in their order) to veskApiURL + `api`; `callback` gets the response text.
    void sendHttpPost(const std::string& api, const platform::Url::Fields& parameters,
                      std::function<void(const std::string&)> callback);

    void giveCoin(int coin);
    void onAdSuccess(const std::string& pos, bool success);
    void getSysConfig();

    // ---- state, for the game's wiring and for tests ----
    bool enabled() const { return _enableVesk; }
    const VeskRemoteConfig& config() const { return veskConfig; }
    std::int64_t userId() const { return uid; }
    bool hasToken() const { return !userToken.empty(); }
    const std::map<std::string, platform::JsonValue>& positionConfigs() const { return adDatas; }
    // The page address built by the last showVESK (never logged: it carries the channel key).
    const std::string& lastPageAddress() const { return pageAddress_; }

protected:
    void OnDestroy() override;

private:
    // The secrets a log line must never show.
    std::vector<std::string> Secrets() const;

    bool _enableVesk = false;
    VeskRemoteConfig veskConfig;
    std::string userToken;
    std::int64_t uid = 0;
    VESKPluginListener _listener;
    std::map<std::string, platform::JsonValue> adDatas;

    bool initialised_ = false;
    std::string pageAddress_;
};
