/*
 * Drives the game-centre plugin through its public calls against HTTP servers on loopback, steps
 * frames until the answers are in, and then reads what was left behind: the requests a server saw,
 * the ads asked of a scripted network, and the captured log. One server records raw requests and
 * gives scripted answers, which suits exact bodies and hostile replies; the other is the
 * development server, which checks signatures itself. The identity, a token and a uid, comes from
 * a file in the data folder or from environment variables and is put in place before the plugin
 * starts. When a test of the shared fixture ends, its log is searched for secrets.
 */
#include "services/gamecentre/VESKPlugin.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "devserver/DevServer.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/text/DateTime.h"
#include "platform/text/Hash.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdUtils.h"
#include "services/ads/AdsTestSupport.h"
#include "services/config/ConfigManager.h"
#include "services/config/ConfigServer.h"
#include "services/config/GameConfig.h"
#include "platform/android/AndroidJava.h"
#include "services/gamecentre/detail/Identity.h"
#include "services/gamecentre/detail/SafeLog.h"
#include "ui/ResultAds.h"

using namespace adtest;
using platform::JsonValue;
using platform::LogCapture;
namespace fs = std::filesystem;

namespace {

constexpr const char* kToken = "dGVzdC10b2tlbi1vZi10aGUtZ2Ft";  // 28 characters of Base64
// Goes into the event hash and the page address but must not show up in a log line; TearDown looks
// for it.
constexpr const char* kKey = "signing-key-of-the-tests";
// The space is there on purpose: it has to arrive as %20 in a body but unchanged in the channel
// header.
constexpr const char* kChannel = "chan test";

// A game-centre API on 127.0.0.1 that keeps every POST as it arrived and answers each path with
// the body and status it was given.
class RecordingServer {
public:
    // Holds copies, because the request object belongs to the handler call and is gone afterwards.
    struct Seen {
        std::string path, body, token, channel, contentType;
    };

    // The handler is registered before the thread starts, and the constructor returns only once
    // the server is running. The first request thus finds it ready, and stop() in the destructor
    // meets a server that can be stopped.
    RecordingServer() {
        server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server while the test thread scripts answers and
            // reads requests, so the containers are touched only under this lock.
            std::lock_guard lock(mutex_);
            seen_.push_back({req.path, req.body, req.get_header_value("A-Token-Header"),
                             req.get_header_value("channel"), req.get_header_value("Content-Type")});
            // A path without a scripted answer gets status 200 and an empty object.
            const auto it = answers_.find(req.path);
            res.status = it == answers_.end() ? 200 : it->second.second;
            res.set_content(it == answers_.end() ? "{}" : it->second.first, "application/json");
            // Comes after the scripted status because it has to replace it. A 307 tells the client
            // to repeat the same method and body at the new place, so a client that followed it
            // would post the same fields there.
            if (const auto to = redirects_.find(req.path); to != redirects_.end()) {
                res.status = 307;
                res.set_header("Location", to->second);
            }
        });
        server_.set_keep_alive_max_count(1);  // one request per connection: a quick stop
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: join waits for the listening call to return, and it returns only after
    // stop().
    ~RecordingServer() {
        server_.stop();
        thread_.join();
    }
    // Replaces an earlier answer for the same path, from the next request on.
    void Answer(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        answers_[path] = {std::move(body), status};
    }
    // Answers `path` with "307 Location: `to`".
    void Redirect(const std::string& path, const std::string& to) {
        std::lock_guard lock(mutex_);
        redirects_[path] = to;
    }
    // Returns a copy made under the lock, so the test can read it while the server goes on
    // recording.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    // Mutable so that the const reader can lock it too. It guards the three containers below.
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
    std::map<std::string, std::pair<std::string, int>> answers_;
    std::map<std::string, std::string> redirects_;
};

// Builds the answer for a single position: result, position, the position's name, then adconfig as
// an array with one entry. A test that passes another position's name gets a well-formed answer
// without the entry the plugin looks for.
std::string SysConfigAnswer(const std::string& pos, const std::string& subType,
                            const std::string& pid = "1001", const std::string& type = "video") {
    return JsonValue{
        {"code", 0},
        {"success", true},
        {"result",
         {{"position", {{pos, {{"adconfig", {{{"type", type}, {"sub_type", subType}, {"pid", pid}}}}}}}}}}}
        .dump();
}

class VESKPluginTest : public AdsTest {
protected:
    // The base fixture comes first, and the log capture starts after it. The identity variables
    // are cleared because they win over the identity file, so values from the shell that runs the
    // tests would otherwise replace those a test writes.
    void SetUp() override {
        AdsTest::SetUp();
        log = std::make_unique<LogCapture>();
        ::unsetenv(gamecentre_detail::kTokenVariable);
        ::unsetenv(gamecentre_detail::kUidVariable);
    }
    // The clock source goes first, since it may hold a reference to a local of the test body,
    // which has ended by now. The log is searched, and the plugin asked for its page address,
    // before the base fixture is taken down.
    void TearDown() override {
        platform::Clock::SetSource(nullptr);
        ::unsetenv(gamecentre_detail::kTokenVariable);
        ::unsetenv(gamecentre_detail::kUidVariable);
        // No secret in any line of the run: the token, the channel key, the page address.
        for (const auto& line : log->Lines()) {
            EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
            // Tests that open no page have no address to look for, and an empty text would be
            // found in each line.
            if (plugin && !plugin->lastPageAddress().empty()) {
                EXPECT_EQ(line.text.find(plugin->lastPageAddress()), std::string::npos) << line.text;
            }
        }
        log.reset();
        AdsTest::TearDown();
    }

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Tests call this before Start.
    void WriteIdentity(const JsonValue& identity) {
        std::ofstream(dir + "/" + gamecentre_detail::kIdentityFile) << identity.dump();
    }

    // The page address and the API share one base, which is joined directly to a path and so must
    // not end in a slash. The placeholders stand for channel, key, user id and device id, in this
    // order.
    VeskRemoteConfig Settings(const std::string& apiBase) {
        VeskRemoteConfig c;
        c.veskURL = apiBase + "/gamecenter/index.html?channel={0}&key={1}&uid={2}&muid={3}";
        c.veskApiURL = apiBase;
        c.veskChannel = kChannel;
        c.veskKey = kKey;
        return c;
    }

    // The plugin started against `apiBase` with the identity of the data folder.
    VESKPlugin* Start(const std::string& apiBase, VESKPluginListener listener = {}) {
        // Also kept in the member, because TearDown needs it for the page address. The test does
        // not own the object.
        plugin = VESKPlugin::Instance();
        plugin->Init(std::move(listener), true, Settings(apiBase));
        return plugin;
    }

    // The ad manager over one scripted network that has both kinds ready.
    void StartAds() {
        // Registered before InitAd, which is given the network by this name.
        RegisterScripted("net");
        AdManager::Instance()->InitAd({Network("net")}, std::make_shared<TestConfig>());
        // Drops the calls made while starting up, so that a later Shows() lists only what the test
        // caused.
        TakeCalls();
    }

    // Frames until every request in flight is answered.
    void Settle() {
        // One frame is not enough where an answer leads to the next request: a level report is
        // followed by the position's settings and only then by the ad. StepSettled waits for the
        // transfers in flight before each frame, so five frames cover such a chain.
        for (int i = 0; i < 5; ++i) StepSettled(*engine);
    }

    // The calls of the scripted network that show an ad.
    std::vector<std::string> Shows() {
        // Taking the calls also empties the list, so a second Shows() reports only the ads asked
        // for since the first.
        std::vector<std::string> out;
        for (const auto& c : TakeCalls())
            if (c.find(".show") != std::string::npos) out.push_back(c);
        return out;
    }

    // Held by pointer so that it can begin after the base SetUp and end before the base TearDown.
    std::unique_ptr<LogCapture> log;
    // Stays null in a test that has not started the plugin, which is why TearDown checks it.
    VESKPlugin* plugin = nullptr;
};

// The bodies are compared as whole strings, which pins the order of the fields as well as their
// values. Position, placement, pid and type contain spaces or an ampersand, so a field sent
// without escaping would break the comparison.
TEST_F(VESKPluginTest, RequestsCarryTheirFieldsInOrderEscapedAndTheIdentityHeaders) {
    RecordingServer api;
    api.Answer(VESKPlugin::kSysConfigApi,
               SysConfigAnswer("pos3 full", "C_FULLSCREEN", "20&01", "full screen"));
    WriteIdentity({{"token", kToken}, {"uid", 4242}});
    Start(api.base());
    StartAds();
    // With the clock held still, tm is known in advance and the hash can be computed here.
    platform::Clock::SetSource([] { return std::int64_t{1700000000123}; });

    // Each call is settled before the next. That fixes the order of the three recorded requests,
    // and the event needs the pid and type which this answer brings.
    plugin->getOneSysConfig("pos3 full", "Pass Level&Go", nullptr);
    Settle();
    plugin->reportADEvent("pos3 full", "S");
    Settle();
    plugin->game_report2(true, 7, nullptr);
    Settle();

    const auto seen = api.seen();
    // Taken from DeviceId() instead of written out, so the expected bodies hold whatever it
    // returns.
    const std::string muid = platform::Url::Escape(platform::android::DeviceId());
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& s : seen) {
        EXPECT_EQ(s.token, kToken) << s.path;
        EXPECT_EQ(s.channel, kChannel) << s.path;
        EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded") << s.path;
    }
    EXPECT_EQ(seen[0].path, "/api/v1/gamecenter/sys_config");
    EXPECT_EQ(seen[0].body, "uid=4242&channel=chan%20test&os=ios&pos=pos3%20full&muid=" + muid +
                                "&vanto_position=Pass%20Level%26Go");
    // The signature joins uid, pid, action, channel, time and key without separators, in their raw
    // form: the pid goes in with its plain ampersand, not as %26. Type and position are sent but
    // not signed.
    const std::string hash =
        platform::Hash::Md5Hex(std::string("4242") + "20&01" + "S" + kChannel + "1700000000123" + kKey);
    EXPECT_EQ(seen[1].path, "/api/v1/gamecenter/event");
    EXPECT_EQ(seen[1].body,
              "uid=4242&pid=20%2601&type=full%20screen&pos=pos3%20full&action=S&tm=1700000000123&hash=" +
                  hash + "&channel=chan%20test&os=ios&muid=" + muid);
    // The first argument, true, becomes the result inside param, and the 7 becomes the level. The
    // param is JSON text, escaped as a whole, with a space after each comma.
    EXPECT_EQ(seen[2].path, "/api/v1/king/rest/game_report2");
    EXPECT_EQ(
        seen[2].body,
        "uid=4242&param=%7B%22type%22%3A%22PPL%22%2C%20%22mode%22%3A%22upgrade%22%2C%20%22result%22%3Atrue%7D"
        "&level=7");
    // The request lines show the body with the signature masked.
    EXPECT_EQ(log->Count("send request:" + api.base() +
                         "/api/v1/gamecenter/event, postCotent:uid=4242&pid=20%2601"),
              1);
    EXPECT_EQ(log->Count("hash=***&channel"), 1);
    // The computed signature must not appear in any line, neither the plugin's request line nor
    // another.
    EXPECT_EQ(log->Count(hash), 0);
    EXPECT_EQ(log->Count("receive request:" + api.base()), 3);
}

// The plugin against the development server: what it accepts, what it refuses.
class AgainstDevServer : public VESKPluginTest {
protected:
    // The Remote document gives the server the same channel and key that Settings() gives the
    // plugin, so signatures agree unless a test changes the answers. Both files are written before
    // the server is built over them.
    void SetUp() override {
        VESKPluginTest::SetUp();
        resources = fs::path(dir) / "devserver";
        fs::create_directories(resources / "Remote");
        std::ofstream(resources / "Remote" / "Doc.json")
            << JsonValue{{"configs", {{{"veskConfig", {{"veskChannel", kChannel}, {"veskKey", kKey}}}}}}}
                   .dump();
        answersFile = resources / "answers.json";
        SetAnswers(JsonValue::object());
        server = std::make_unique<devserver::DevServer>(devserver::Options{resources, answersFile});
        // Port 0 asks the system for a free one; the call returns the port that was given.
        port = server->Start(0);
        ASSERT_GT(port, 0);
        WriteIdentity({{"token", kToken}, {"uid", 4211}});
    }
    // The server writes to the same captured log, so it is stopped before the base TearDown
    // searches that log.
    void TearDown() override {
        server.reset();
        VESKPluginTest::TearDown();
    }
    // The server re-reads the answers when the file's time changes: each write moves it on.
    void SetAnswers(const JsonValue& answers) {
        // The stream has to be closed before the time is set below, as a later write would put the
        // file time back to the present.
        std::ofstream(answersFile) << answers.dump();
        // Two quick writes could end up with the same file time. The counter puts the first 1 s
        // ahead, the second 2 s and so on, so each is later than the one before.
        fs::last_write_time(answersFile, fs::file_time_type::clock::now() + std::chrono::seconds(++writes));
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

    fs::path resources, answersFile;
    std::unique_ptr<devserver::DevServer> server;
    int port = -1;
    int writes = 0;
};

TEST_F(AgainstDevServer, TheSignatureIsAcceptedAndAChangedOneRefused) {
    Start(base());
    StartAds();
    std::int64_t now = 1700000000000;
    // Captures by reference, so changing the local moves the plugin's clock.
    platform::Clock::SetSource([&] { return now; });

    // An interstitial through the front door: the centre is asked, the ad shows, the show and
    // the close are reported.
    int shown = 0, closed = 0;
    auto listener = std::make_shared<AdShowListener>();
    listener->onAdShowListener = [&](const std::string&) { ++shown; };
    listener->onCloseListener = [&](const std::string&) { ++closed; };
    plugin->ShowAD(listener, "PassLevel", true, nullptr, "pos3_full", nullptr);
    Settle();
    EXPECT_EQ(Shows(), std::vector<std::string>{"net.showInterstitial:PassLevel"});
    ASSERT_NE(made[0]->lastListener, nullptr);
    // The scripted network shows nothing by itself; the test plays its part by calling the
    // listener it was given. For an interstitial that is one of the plugin's own, which reports
    // the event and passes the call on, so both the counters and the server's lines move.
    made[0]->lastListener->onAdShow("unit");
    // Gives the close a time of its own, which its signature then has to cover.
    ++now;
    made[0]->lastListener->onClose("unit");
    Settle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log->Count("devserver: POST /api/v1/gamecenter/event -> 200"), 2);
    EXPECT_EQ(log->Count("action=S"), 2);  // the plugin's request line and the server's
    EXPECT_EQ(log->Count("action=F"), 2);

    // The server now signs the channel with another key: the same event is refused, and the
    // refusal is only logged.
    SetAnswers({{"channels", {{kChannel, "another-signing-key"}}}});
    // The plugin still signs with its old key, so the hash no longer matches what the server
    // computes.
    plugin->reportADEvent("pos3_full", "S");
    Settle();
    EXPECT_EQ(log->Count("devserver: event refused: bad hash"), 1);
    EXPECT_EQ(log->Count("devserver: POST /api/v1/gamecenter/event -> 403"), 1);
}

// The caller asks for an interstitial, but the sub type the centre gives for the position decides,
// so the network is asked for a rewarded ad.
TEST_F(AgainstDevServer, CInspireTurnsAnInterstitialIntoARewardedRequestWithTheCallersListener) {
    SetAnswers(
        {{"sysConfig",
          {{"positions", {{"pos3_full", {{"type", "video"}, {"sub_type", "C_INSPIRE"}, {"pid", "7"}}}}}}}});
    Start(base());
    StartAds();
    int willShow = 0;
    auto listener = std::make_shared<AdShowListener>();
    plugin->ShowAD(listener, "PassLevel", true, nullptr, "pos3_full", [&] { ++willShow; });
    Settle();
    EXPECT_EQ(Shows(), std::vector<std::string>{"net.showReward:PassLevel"});
    EXPECT_EQ(made[0]->lastListener, listener);  // rewarded shows are not reported
    EXPECT_EQ(willShow, 1);
    // The second argument is only the fallback: it is overruled for the position with an entry and
    // returned for one without.
    EXPECT_EQ(plugin->GetAdType("pos3_full", VESKADType::FULLSCREEN), VESKADType::REWARD);
    EXPECT_EQ(plugin->GetAdType("pos9", VESKADType::FULLSCREEN), VESKADType::FULLSCREEN);
}

// A server error is neither an answer nor a failed ad. The flow simply ends there, and not even
// the caller's failure callback runs.
TEST_F(AgainstDevServer, AFailedRequestProducesNoAdAndNoCallback) {
    SetAnswers({{"sysConfig", {{"status", 500}}}, {"gameReport", {{"status", 503}}}});
    Start(base());
    StartAds();
    int failed = 0, answers = 0;
    plugin->ShowAD(
        nullptr, "ReviveInLevel", false, [&] { ++failed; }, "pos2", nullptr);
    plugin->game_report2(false, 3, [&](bool) { ++answers; });
    Settle();
    EXPECT_TRUE(Shows().empty());
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(answers, 0);
    // Both requests did come back, so the zeros above are not due to requests still under way.
    EXPECT_EQ(log->Count("receive request:"), 2);
}

// The ad flag counts only when success is true. With success false the answer is to show the ad,
// even though the flag in that row is false.
TEST_F(AgainstDevServer, TheLevelReportAnswersWhetherToShowTheAd) {
    const struct {
        const char* rule;
        JsonValue gameReport;
        bool expected;
    } cases[] = {
        {"success false", {{"success", false}, {"ad", false}}, true},
        {"success true, ad false", {{"success", true}, {"ad", false}}, false},
        {"success true, ad true", {{"success", true}, {"ad", true}}, true},
    };
    Start(base());
    for (const auto& c : cases) {
        SetAnswers({{"gameReport", c.gameReport}});
        // A list and not a flag, so a callback that ran twice or not at all would fail too.
        std::vector<bool> got;
        plugin->game_report2(false, 12, [&](bool showAd) { got.push_back(showAd); });
        Settle();
        EXPECT_EQ(got, std::vector<bool>{c.expected}) << c.rule;
    }
    EXPECT_EQ(log->Count("devserver: POST /api/v1/king/rest/game_report2 -> 200"), 3);
}

TEST_F(AgainstDevServer, AResultScreenReportsTheLevelAndItsInterstitialGoesThroughTheCentre) {
    GameConfig config;
    config.enableVesk = true;
    config.veskConfig = Settings(base());
    config.veskConfig->veskPositions = {{"PassLevel", "pos3_full"}};
    // The configuration is put into the manager directly, with no download, because the result
    // screen reads it from there.
    VantoGames::Config::ConfigManager<GameConfig>::Instance()->config = config;
    Start(base());
    StartAds();

    // Starts a chain: the level is reported, the answer allows an ad, the centre is asked about
    // the position mapped to this placement, and then the network is asked to show.
    ResultAds::InterstitialStep("PassLevel");
    Settle();
    EXPECT_EQ(Shows(), std::vector<std::string>{"net.showInterstitial:PassLevel"});
    EXPECT_EQ(log->Count("use vesk pos:pos3_full"), 1);
    // The space after the uid keeps a longer number with the same beginning from matching.
    EXPECT_EQ(log->Count("devserver: POST /api/v1/king/rest/game_report2 -> 200 uid=4211 "), 1);
    EXPECT_EQ(log->Count("vanto_position=PassLevel"), 2);  // the plugin's request line and the server's

    // The centre says no ad: none is asked for.
    SetAnswers({{"gameReport", {{"success", true}, {"ad", false}}}});
    ResultAds::InterstitialStep("PassLevel");
    Settle();
    EXPECT_TRUE(Shows().empty());
    EXPECT_EQ(log->Count("devserver: POST /api/v1/king/rest/game_report2 -> 200"), 2);
    // Still 1 after two steps: the second chain ended at the level report and did not ask about
    // the position.
    EXPECT_EQ(log->Count("devserver: POST /api/v1/gamecenter/sys_config -> 200"), 1);
}

// Here the requests succeed with status 200 and only the text is unusable. Unlike a failed
// request, this lets the game go on: the report answers true, and the ad is shown in the kind the
// caller asked for.
TEST_F(VESKPluginTest, AnswersThatDoNotParseFallBack) {
    RecordingServer api;
    api.Answer(VESKPlugin::kGameReportApi, "<html>busy</html>");
    api.Answer(VESKPlugin::kSysConfigApi, "not json");
    WriteIdentity({{"token", kToken}, {"uid", 1}});
    Start(api.base());
    StartAds();
    std::vector<bool> got;
    plugin->game_report2(true, 2, [&](bool showAd) { got.push_back(showAd); });
    plugin->ShowAD(nullptr, "GetReward", false, nullptr, "pos2", nullptr);  // the caller's own kind
    Settle();
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_EQ(Shows(), std::vector<std::string>{"net.showReward:GetReward"});

    // A configuration without the position's entry also leaves the caller's kind.
    api.Answer(VESKPlugin::kSysConfigApi, SysConfigAnswer("other", "C_INSPIRE"));
    plugin->ShowAD(nullptr, "PassLevel", true, nullptr, "pos3_full", nullptr);
    Settle();
    EXPECT_EQ(Shows(), std::vector<std::string>{"net.showInterstitial:PassLevel"});
    // With no entry for the position, the kind passed in comes back, whichever it is.
    EXPECT_EQ(plugin->GetAdType("pos3_full", VESKADType::REWARD), VESKADType::REWARD);
    EXPECT_EQ(log->Count(platform::LogLevel::Error, "GetAdType:"), 1);
}

TEST_F(VESKPluginTest, HostileAnswersAreRefusedWithOneLineAndTheTokenStaysWithTheApi) {
    RecordingServer api, elsewhere;
    WriteIdentity({{"token", kToken}, {"uid", 4211}});
    Start(api.base());
    StartAds();
    // Redirects to another origin: a loopback port of its own (which would see the token) and a
    // plain http host out on the network (refused before any connection is tried).
    api.Redirect(VESKPlugin::kSysConfigApi, elsewhere.base() + VESKPlugin::kSysConfigApi);
    api.Redirect(VESKPlugin::kEventApi, std::string("http://198.51.100.7") + VESKPlugin::kEventApi);
    // A level report answer far over the limit.
    api.Answer(VESKPlugin::kGameReportApi, std::string(1 << 20, ' ') + R"({"success":true,"result":{"ad":false}})");
    int failed = 0, answers = 0;
    plugin->ShowAD(nullptr, "ReviveInLevel", false, [&] { ++failed; }, "pos2", nullptr);
    plugin->game_report2(true, 3, [&](bool) { ++answers; });
    // Sent by hand because no ad is shown here that would lead to an event.
    plugin->sendHttpPost(VESKPlugin::kEventApi, {{"uid", "4211"}, {"hash", "0123456789abcdef"}}, nullptr);
    Settle();
    // The message is evaluated only if the check fails, and then there is at least one entry to
    // read.
    EXPECT_TRUE(elsewhere.seen().empty()) << elsewhere.seen()[0].token;
    EXPECT_TRUE(Shows().empty());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(log->Count(platform::LogLevel::Error, "refused: the request carries credentials for http://127.0.0.1:"),
              2);
    EXPECT_EQ(log->Count(platform::LogLevel::Error, "game_report2: response larger than 32768 bytes"), 1);
    // Two refused redirects and one oversized answer, with no further error beside them.
    EXPECT_EQ(log->Count(platform::LogLevel::Error, ""), 3);

    // A readable answer with a forged line after it, and an unreadable one with control bytes:
    // each stays on its own line of the log.
    api.Answer(VESKPlugin::kGameReportApi,
               "{\"success\":true,\"result\":{\"ad\":false}}\n[1999-01-01 00:00:00.000] [error] forged");
    plugin->game_report2(true, 4, [&](bool) { ++answers; });
    Settle();
    // The object at the front is still used, so the callback runs for this answer, where the
    // oversized one had left the count at 0.
    EXPECT_EQ(answers, 1);
    for (const auto& line : log->Lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        EXPECT_FALSE(line.text.starts_with("[1999")) << line.text;
    }
    // The forged words may stand inside another line, but not as an error entry of their own.
    EXPECT_EQ(log->Count(platform::LogLevel::Error, "forged"), 0);
}

// The rows run in order on one plugin, so each starts from the state the row before it left. The
// second uid is 2^53 + 1, the first whole number a double cannot hold, so it would change if it
// passed through one. The fifth is 2^64 - 1, too large for a signed 64-bit number.
TEST_F(VESKPluginTest, TheIdentityMessageFallsBackOnItsUid) {
    const struct {
        const char* message;
        std::int64_t uid;
        const char* errorLine;  // nullptr: none
    } cases[] = {
        {R"({"token":"t0","uid":12})", 12, nullptr},
        {R"({"token":"t0","uid":9007199254740993})", 9007199254740993, nullptr},
        {R"({"token":"t0","uid":"77"})", 77, "uid is not a 64-bit number"},
        {R"({"token":"t0","uid":"7x"})", 77, "is not a decimal number"},
        {R"({"token":"t0","uid":18446744073709551615})", 77, "out of range"},
        {R"({"token":"t0"})", 77, "no uid found!"},
        {R"(not json)", 77, "not a JSON object"},
    };
    plugin = VESKPlugin::Instance();
    int shownAgain = 0;
    VESKPluginListener listener;
    listener.onGameShowListener = [&] { ++shownAgain; };
    // Starts without settings, as the messages are handed in directly and no server is needed.
    plugin->Init(std::move(listener), false, {});
    for (const auto& c : cases) {
        // Cleared for each row, so that the counts below belong to this message alone.
        log->Clear();
        plugin->setVESKParams(c.message);
        EXPECT_EQ(plugin->userId(), c.uid) << c.message;
        if (c.errorLine) {
            EXPECT_EQ(log->Count(platform::LogLevel::Error, c.errorLine), 1) << c.message;
        } else {
            EXPECT_EQ(log->Count(platform::LogLevel::Error, ""), 0) << c.message;
        }
    }
    // The listener runs once for each of the seven messages, including those whose uid or text was
    // refused.
    EXPECT_EQ(shownAgain, 7);
}

// File and environment disagree on purpose: the uid 31337 and the token have to come from the
// variables, not from the file.
TEST_F(VESKPluginTest, OpeningTheCentreTakesTheDeploymentsIdentityAndStoresTheUserIdOnce) {
    WriteIdentity({{"token", "from-the-file-0000000000000"}, {"uid", 5}});
    ::setenv(gamecentre_detail::kTokenVariable, kToken, 1);
    ::setenv(gamecentre_detail::kUidVariable, "31337", 1);
    std::vector<std::string> calls;
    VESKPluginListener listener;
    listener.beforeVeskShowListener = [&] { calls.push_back("before"); };
    listener.onVeskFinishNavigationListener = [&] { calls.push_back("loaded"); };
    listener.onGameShowListener = [&] { calls.push_back("game"); };
    Start("https://centre.example", std::move(listener));
    // The three callbacks have already run when Start returns, in this order and without a frame
    // being stepped.
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "loaded", "game"}));
    EXPECT_TRUE(plugin->enabled());
    EXPECT_EQ(plugin->userId(), 31337);
    EXPECT_TRUE(plugin->hasToken());
    EXPECT_EQ(plugin->gameObject()->name(), "VESKObj");

    const std::string userId = platform::PlayerPrefs::GetString(VESKPlugin::kUserIDKey);
    EXPECT_EQ(userId.size(), 32u);
    // Reads the file itself instead of asking PlayerPrefs, whose value could still be only in
    // memory.
    const JsonValue stored = JsonValue::parse(std::ifstream(dir + "/settings.json"));
    EXPECT_EQ(stored.value(VESKPlugin::kUserIDKey, ""), userId);  // written out when created
    // The uid in the page address is the stored 32-character user id, not the 31337 of the
    // identity. The channel goes in as it is, with its space.
    EXPECT_EQ(plugin->lastPageAddress(),
              "https://centre.example/gamecenter/index.html?channel=chan test&key=" + std::string(kKey) +
                  "&uid=" + userId + "&muid=" + platform::android::DeviceId());
    // Opens the page a second time; the user id made by the first opening has to be kept.
    plugin->showVESK(nullptr);
    EXPECT_EQ(platform::PlayerPrefs::GetString(VESKPlugin::kUserIDKey), userId);
    EXPECT_EQ(log->Count("VESK uid:31337"), 2);
}

TEST_F(VESKPluginTest, APlainHttpApiElsewhereKeepsTheCentreOff) {
    WriteIdentity({{"token", kToken}, {"uid", 5}});
    int loaded = 0;
    VESKPluginListener listener;
    listener.onVeskFinishNavigationListener = [&] { ++loaded; };
    Start("http://centre.example", std::move(listener));
    EXPECT_FALSE(plugin->enabled());
    EXPECT_EQ(loaded, 1);  // the loading bar closes
    EXPECT_EQ(log->Count(platform::LogLevel::Error, "neither https nor a loopback address"), 1);
    std::vector<bool> got;
    // Answered within the call itself, with no frame stepped and no request sent.
    plugin->game_report2(false, 1, [&](bool showAd) { got.push_back(showAd); });
    EXPECT_EQ(got, std::vector<bool>{true});  // the screens go on as without a game centre
    EXPECT_EQ(log->Count("send request:"), 0);
    // The user id is created when the centre is opened, which did not happen here.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(VESKPlugin::kUserIDKey));
}

// The host has to be a loopback one as a whole: a name that merely begins with the digits of a
// loopback address, or carries them after a user part, is refused. The entire 127 block counts as
// loopback, a private network address does not. The scheme is compared without regard to case, and
// a scheme without a host is not enough.
TEST(GameCentreAddresses, OnlyHttpsOrLoopbackHttp) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.example.com", true},
        {"HTTPS://api.example.com:8443/base", true},
        {"http://127.0.0.1:8765", true},
        {"http://127.10.0.3", true},
        {"http://localhost:80/x", true},
        {"http://[::1]:9000", true},
        {"http://api.example.com", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://user@127.0.0.1.example:1", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1:8765", false},
        {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(gamecentre_detail::IsAllowedApiBase(c.url), c.allowed) << c.url;
}

// The name in the message becomes the ad's placement and the sub type picks the kind: INSPIRE a
// rewarded ad, C_FULL an interstitial. An empty adconfig asks for nothing. No frame is stepped, so
// the network is asked within the call.
TEST_F(VESKPluginTest, ThePageAsksForAnAdByItsSubType) {
    Start("https://centre.example");
    StartAds();
    plugin->displayAD(
        R"({"name":"GetReward","adconfig":[{"type":"video","sub_type":"INSPIRE","code":"c"}]})");
    plugin->displayAD(R"({"name":"PassLevel","adconfig":[{"type":"full","sub_type":"C_FULL","code":"c"}]})");
    plugin->displayAD(R"({"name":"Nothing","adconfig":[]})");
    EXPECT_EQ(Shows(),
              (std::vector<std::string>{"net.showReward:GetReward", "net.showInterstitial:PassLevel"}));
}

}  // namespace
