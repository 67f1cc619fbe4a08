/*
 * Runs the development server on a free local port and checks, over real HTTP, which remote
 * documents it serves, which signed and token-carrying posts it accepts, and what it writes to its
 * log. The tests build a throwaway resources folder first, start the server on it, then send
 * requests with a client bound to the port that Start returned. The folder's documents also supply
 * the channel and key that the signature tests hash with, so both sides must agree on them. One
 * test reads the shipped resources instead, and the last one runs the built program as a child
 * process and talks to it through a pipe, HTTP and a signal.
 */
#include "devserver/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/net/Url.h"
#include "platform/text/Hash.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since an ofstream cannot. The temporary stream closes at the
// end of the statement, so the text is on disk when the next line runs.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a wrong path shows up later as a JSON
// parse error or a failed comparison, not here.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A resources folder with an application record and two remote documents.
class Resources {
public:
    // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern must be
    // a writable string. The port 8765 in the addresses is not the one the tests listen on; just
    // the path part matters to them.
    Resources() {
        std::string pattern = (fs::temp_directory_path() / "pushrun-devserver-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        WriteFile(root_ / "Configs/AppConfig.json", R"({"localizedConfigs": [
            {"lang": "cn", "configURL": "http://127.0.0.1:8765/cfg/{0}/Doc.json?t={1}"},
            {"lang": "en", "configURL": "http://127.0.0.1:8765/other/Doc2.json"}]})");
        // This document ties the channel "chan" to its key. The signature tests hash with the same
        // pair, so a change here has to be repeated there.
        WriteFile(root_ / "Remote/Doc.json",
                  R"({"configs": [{"userLabel": "A", "enableVesk": true,
                      "veskConfig": {"veskChannel": "chan", "veskKey": "s3cr3t-key"}}]})");
        WriteFile(root_ / "Remote/Doc2.json", R"({"configs": []})");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Resources() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

constexpr const char* kToken = "dG9rZW4tZm9yLXRoZS1kZXYtc3J2";

// The two flags drop one header each, so a test can tell a refusal for the token from one for the
// channel. The channel header is separate from the channel form field. A Result that tests false
// means no response arrived at all, unlike an error status.
httplib::Result PostForm(httplib::Client& client, const std::string& path, const Url::Fields& fields,
                         bool withToken = true, bool withChannel = true) {
    httplib::Headers headers;
    if (withChannel) headers.emplace("channel", "chan");
    if (withToken) headers.emplace("A-Token-Header", kToken);
    return client.Post(path.c_str(), headers, Url::FormEncode(fields), "application/x-www-form-urlencoded");
}

// The order of the pairs matters to the callers: EventsNeedTheirSignature removes muid with
// pop_back and overwrites action at index 4.
Url::Fields EventFields(const std::string& tm, const std::string& hash, const std::string& channel = "chan") {
    return {{"uid", "4211"}, {"pid", "1001"}, {"type", "video"},    {"pos", "pos2"}, {"action", "S"},
            {"tm", tm},      {"hash", hash},  {"channel", channel}, {"os", "ios"},   {"muid", "device 1"}};
}

}  // namespace

TEST(DevServerTest, ServesTheRemoteDocumentAtThePathOfTheUrlPattern) {
    Resources res;
    devserver::DevServer server({res.root(), {}});
    // Port 0 lets the system choose a free port, so tests can run side by side; Start returns the
    // number chosen.
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // The {0} part of the pattern stands for one path segment: 0.1 and 2.5.1 both match, while
    // 0.1/extra does not. The query plays no part in the match, as the second row succeeds without
    // one. Rows with a null file check the status alone.
    const struct {
        const char* path;
        int status;
        const char* file;
    } cases[] = {
        {"/cfg/0.1/Doc.json?t=1700000000000", 200, "Doc.json"},
        {"/cfg/2.5.1/Doc.json", 200, "Doc.json"},
        {"/other/Doc2.json", 200, "Doc2.json"},
        {"/Remote/Doc2.json", 200, "Doc2.json"},
        {"/cfg/0.1/extra/Doc.json", 404, nullptr},
        {"/cfg/0.1/Doc2.json", 404, nullptr},
        {"/Remote/../Configs/AppConfig.json", 404, nullptr},
        // A link in the folder that leads out of it, and a hidden file.
        {"/Remote/Outside.json", 404, nullptr},
        {"/Remote/.hidden.json", 404, nullptr},
    };
    // The link's target has to exist, otherwise the 404 would come from a dangling link and prove
    // nothing about leaving the folder.
    WriteFile(res.root() / "Private/secret.json", R"({"veskKey": "outside"})");
    fs::create_symlink(res.root() / "Private/secret.json", res.root() / "Remote/Outside.json");
    WriteFile(res.root() / "Remote/.hidden.json", "{}");
    for (const auto& c : cases) {
        const auto r = client.Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        if (c.file) {
            EXPECT_EQ(r->body, ReadFile(res.root() / "Remote" / c.file)) << c.path;
        }
    }
}

TEST(DevServerTest, TheShippedRecordPointsAtTheShippedDocument) {
    const fs::path resources = fs::path(PUSHRUN_SOURCE_DIR) / "resources";
    const auto record = nlohmann::json::parse(ReadFile(resources / "Configs/AppConfig.json"));
    devserver::DevServer server({resources, {}});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    for (const auto& entry : record["localizedConfigs"]) {
        std::string url = entry["configURL"];
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        ASSERT_EQ(url.rfind("http://127.0.0.1:8765/", 0), 0u) << url;
        // Each configURL must contain both placeholders: find would otherwise return npos, and
        // replace throws out_of_range for it. The 3 is the length of "{0}" and of "{1}".
        for (const auto& [from, to] : {std::pair{"{0}", "0.1"}, std::pair{"{1}", "1700000000000"}})
            url.replace(url.find(from), 3, to);
        // Cuts the 21 characters of scheme, host and port and keeps the slash checked above, so
        // the request goes to the port this test opened.
        const auto r = client.Get(url.substr(std::string("http://127.0.0.1:8765").size()).c_str());
        ASSERT_TRUE(r) << url;
        ASSERT_EQ(r->status, 200) << url;
        const auto doc = nlohmann::json::parse(r->body);
        EXPECT_FALSE(doc["configs"].empty());
    }
}

TEST(DevServerTest, EventsNeedTheirSignature) {
    Resources res;
    // Declared before the server and therefore destroyed after it, so the capture spans the
    // server's whole life.
    LogCapture log;
    devserver::DevServer server({res.root(), {}});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);

    const std::string tm = "1700000000123";
    // The signature is the MD5 of uid, pid, action, channel, time and key joined without
    // separators: 42111001Schan1700000000123, then the key. The other fields (type, pos, os, muid)
    // are not part of it.
    const std::string good = Hash::Md5Hex(
        "4211"
        "1001"
        "S"
        "chan" +
        tm + "s3cr3t-key");
    std::string upper = good;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // muid is not signed, so the hash still fits and the 400 can come only from the absent field.
    Url::Fields noMuid = EventFields(tm, good);
    noMuid.pop_back();
    // Signed over "X" as well, so that the signature is right and the refusal is due to the action
    // itself.
    Url::Fields badAction = EventFields(tm, Hash::Md5Hex("4211"
                                                         "1001"
                                                         "X"
                                                         "chan" +
                                                         tm + "s3cr3t-key"));
    badAction[4].second = "X";

    // The statuses separate the causes: 401 for no token, 403 for a signature or channel that does
    // not fit, 400 for absent or unacceptable fields. "other time" changes just the last digit of
    // tm, from 3 to 4, under the old hash. "unknown channel" alters the form field while the
    // header still says chan.
    const struct {
        const char* what;
        Url::Fields fields;
        bool token;
        int status;
    } cases[] = {
        {"signed", EventFields(tm, good), true, 200},
        {"helper agrees",
         EventFields(tm, devserver::EventHash("4211", "1001", "S", "chan", tm, "s3cr3t-key")), true, 200},
        {"other time", EventFields("1700000000124", good), true, 403},
        {"upper case", EventFields(tm, upper), true, 403},
        {"wrong key",
         EventFields(tm, Hash::Md5Hex("4211"
                                      "1001"
                                      "S"
                                      "chan" +
                                      tm + "other")),
         true, 403},
        {"unknown channel", EventFields(tm, good, "nochan"), true, 403},
        {"no token", EventFields(tm, good), false, 401},
        {"missing field", noMuid, true, 400},
        {"bad action", badAction, true, 400},
    };
    for (const auto& c : cases) {
        const auto r = PostForm(client, "/api/v1/gamecenter/event", c.fields, c.token);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    }
    // The page address carries the channel key; the log never shows it.
    ASSERT_TRUE(client.Get("/gamecenter/index.html?channel=chan&key=s3cr3t-key&uid=1"));
    server.Stop();
    // One line per post, refused or not: nine cases, nine lines. The counts are taken after Stop,
    // when the requests are over.
    EXPECT_EQ(log.Count("POST /api/v1/gamecenter/event"), static_cast<int>(std::size(cases)));
    EXPECT_EQ(log.Count("GET /gamecenter/index.html"), 1);
    EXPECT_EQ(log.Count("s3cr3t-key"), 0);
    EXPECT_EQ(log.Count(kToken), 0);
    // Nor the signature beside the inputs it was made from.
    EXPECT_EQ(log.Count(good), 0);
    // The field's name stays in the line with its value masked, also for the posts that were
    // refused.
    EXPECT_EQ(log.Count("hash=(hidden)"), static_cast<int>(std::size(cases)));
}

TEST(DevServerTest, GameCentreRequestsNeedTheirHeadersAndEveryField) {
    Resources res;
    devserver::DevServer server({res.root(), {}});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const std::string sysConfig = "/api/v1/gamecenter/sys_config", report = "/api/v1/king/rest/game_report2";
    const Url::Fields sysFields = {{"uid", "1"},    {"channel", "chan"}, {"os", "ios"},
                                   {"pos", "pos2"}, {"muid", "m"},       {"vanto_position", "JumpLevel"}};
    const Url::Fields reportFields = {
        {"uid", "1"}, {"param", R"({"type":"PPL", "mode":"upgrade", "result":true})"}, {"level", "3"}};
    // Both endpoints share the same rules, so one loop covers them; the trace names the path when
    // an expectation fails.
    for (const auto& [path, fields] : {std::pair{sysConfig, sysFields}, std::pair{report, reportFields}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PostForm(client, path, fields)->status, 200);
        EXPECT_EQ(PostForm(client, path, fields, false)->status, 401);
        EXPECT_EQ(PostForm(client, path, fields, true, false)->status, 400);
        // Leaves out one field at a time from a fresh copy. The answer has to name that very
        // field, which shows that the 400 is not for some other reason.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Url::Fields partial = fields;
            partial.erase(partial.begin() + static_cast<long>(i));
            const auto r = PostForm(client, path, partial);
            EXPECT_EQ(r->status, 400) << fields[i].first;
            EXPECT_NE(r->body.find("missing field " + fields[i].first), std::string::npos) << r->body;
        }
    }
}

TEST(DevServerTest, AnswersComeFromTheAnswersFileAndFollowItsChanges) {
    Resources res;
    const fs::path answers = res.root() / "answers.json";
    // Each section overrides one kind of answer: the ad positions, the level report and the status
    // of remote documents.
    WriteFile(answers,
              R"({"sysConfig": {"positions": {"pos2": {"type": "x", "sub_type": "FULLSCREEN", "pid": "7"}}},
                          "gameReport": {"success": false},
                          "remote": {"status": 500}})");
    devserver::DevServer server({res.root(), answers});
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);

    auto sys = PostForm(client, "/api/v1/gamecenter/sys_config",
                        {{"uid", "1"},
                         {"channel", "chan"},
                         {"os", "ios"},
                         {"pos", "pos2"},
                         {"muid", "m"},
                         {"vanto_position", "JumpLevel"}});
    ASSERT_TRUE(sys);
    EXPECT_EQ(nlohmann::json::parse(sys->body)["result"]["position"]["pos2"]["adconfig"][0]["sub_type"],
              "FULLSCREEN");
    // pos3_full is not in the answers file, so the server's own default comes back. The empty muid
    // is accepted: the field has to be present but may be blank.
    sys = PostForm(client, "/api/v1/gamecenter/sys_config",
                   {{"uid", "1"},
                    {"channel", "chan"},
                    {"os", "ios"},
                    {"pos", "pos3_full"},
                    {"muid", ""},
                    {"vanto_position", "Revive"}});
    ASSERT_TRUE(sys);
    EXPECT_EQ(nlohmann::json::parse(sys->body)["result"]["position"]["pos3_full"]["adconfig"][0]["sub_type"],
              "C_FULLSCREEN");

    const Url::Fields report = {
        {"uid", "1"}, {"param", R"({"type":"PPL", "mode":"upgrade", "result":false})"}, {"level", "3"}};
    auto r = PostForm(client, "/api/v1/king/rest/game_report2", report);
    ASSERT_TRUE(r);
    // The file sets only success; the ad value it leaves out comes back as true.
    EXPECT_EQ(nlohmann::json::parse(r->body),
              nlohmann::json::parse(R"({"success": false, "result": {"ad": true}})"));
    EXPECT_EQ(client.Get("/cfg/1/Doc.json")->status, 500);

    // The new text replaces the whole file, so the remote section is gone and the document below
    // is served with 200 again.
    WriteFile(answers, R"({"gameReport": {"success": true, "ad": false}})");
    // Two writes close together can get the same modification time on a coarse clock. Moving it
    // two seconds ahead makes the change visible to a check by time.
    fs::last_write_time(answers, fs::last_write_time(answers) + std::chrono::seconds(2));
    r = PostForm(client, "/api/v1/king/rest/game_report2", report);
    ASSERT_TRUE(r);
    EXPECT_EQ(nlohmann::json::parse(r->body),
              nlohmann::json::parse(R"({"success": true, "result": {"ad": false}})"));
    EXPECT_EQ(client.Get("/cfg/1/Doc.json")->status, 200);
    // Both fields are present, so the 400 is about their contents: an empty param object and a
    // level that is not a number.
    r = PostForm(client, "/api/v1/king/rest/game_report2",
                 {{"uid", "1"}, {"param", "{}"}, {"level", "three"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
}

TEST(DevServerTest, TheExecutablePrintsAFreePortAndStopsOnSigterm) {
    Resources res;
    const fs::path logFile = res.root() / "devserver.log";
    // The strings are built before the fork, so the child only has to make a few system calls
    // before it becomes the server.
    const std::string binary = std::string(PUSHRUN_BINARY_DIR) + "/bin/pushrun-devserver";
    const std::string resources = res.root().string(), log = logFile.string();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child's standard output becomes the pipe. If exec fails, _exit ends the child without
    // flushing output buffers copied from the test process; the parent then reads end of file,
    // finds no colon and fails with an empty line.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--resources", resources.c_str(), "--log",
                log.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // Reads up to the first newline, which also makes the test wait until the server has reported
    // its port. The parent closed its own write end first, or a child that died early would leave
    // this read waiting for good.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    const int port = std::stoi(line.substr(colon + 1));
    EXPECT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    const auto r = client.Get("/cfg/0.1/Doc.json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);

    ::kill(pid, SIGTERM);
    // WIFEXITED is false for a process killed by a signal, so the program has to catch SIGTERM and
    // return 0 by itself. The log is read after waitpid, when the process can write no more.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(logFile).find("GET /cfg/0.1/Doc.json -> 200"), std::string::npos);
}
