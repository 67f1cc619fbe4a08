/*
 * Answers the game's configuration and game-centre requests from local files. HttpServer hands
 * each request to Impl::Route, which picks a handler by method and path; the handler checks the
 * request, reads its section of the answers file and fills in the response. Routes are loaded once
 * in the constructor, while the answers are read again when the file's time stamp changes.
 * Handlers run on the connection threads, so the cached answers are guarded by a mutex and handed
 * out as copies. ServeWeb comes before Bind and Bind before Run; Start does the last two on a
 * thread that Stop joins.
 */
#include "devserver/DevServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "devserver/HttpServer.h"
#include "devserver/StaticFiles.h"
#include "platform/engine/Log.h"
#include "platform/text/Hash.h"
#include "platform/text/Json.h"

namespace devserver {
namespace {

using platform::JsonValue;
namespace Log = platform::Log;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, since documents are sent on unchanged. A file
// that cannot be opened gives nullopt, an empty one an empty string.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A file that cannot be read gives nullopt without a log line, so the caller decides whether that
// matters; only a parse failure is reported here.
std::optional<JsonValue> ReadJsonFile(const fs::path& path) {
    const auto text = ReadFile(path);
    if (!text) return std::nullopt;
    std::string error;
    auto value = platform::Json::Parse(*text, &error);
    if (!value) Log::Error("devserver: {} is not valid JSON: {}", path.string(), error);
    return value;
}

// The path part of a URL pattern: "http://host:port/a/{0}/b.json?t={1}" -> "/a/{0}/b.json".
std::string PatternPath(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos) return "/";
    const std::size_t end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Whether `path` fits a pattern path whose {n} placeholders stand for any text within one path
// segment: "/cfg/{0}/Doc.json" fits "/cfg/0.1/Doc.json" but not "/cfg/0.1/x/Doc.json".
bool PathFits(std::string_view pattern, std::string_view path) {
    // End of the recursion: the pattern fits only if the path is used up at the same moment.
    if (pattern.empty()) return path.empty();
    // Only digits between braces make a placeholder. "{}" and "{a}" fall through to the last line
    // and are compared as ordinary characters.
    if (pattern.front() == '{') {
        const std::size_t close = pattern.find('}');
        if (close != std::string_view::npos &&
            pattern.substr(1, close - 1).find_first_not_of("0123456789") == std::string_view::npos &&
            close > 1) {
            const std::string_view rest = pattern.substr(close + 1);
            // Tries each length for the placeholder, from nothing up to the next slash. For
            // "{0}/Doc.json" against "0.1/Doc.json" the rest "/Doc.json" fits at n = 3. The slash
            // is tested after the attempt, because the rest may itself begin with it.
            for (std::size_t n = 0; n <= path.size(); ++n) {
                if (PathFits(rest, path.substr(n))) return true;
                if (n < path.size() && path[n] == '/') break;
            }
            return false;
        }
    }
    return !path.empty() && path.front() == pattern.front() && PathFits(pattern.substr(1), path.substr(1));
}

struct RemoteRoute {
    std::string path;  // the pattern's path, placeholders kept
    std::string file;  // in resources/Remote
};

// A status that is absent or not an integer, such as the string "500", counts as the fallback.
int StatusOf(const JsonValue& section, int fallback = 200) {
    const auto it = section.find("status");
    return it != section.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

void Answer(HttpResponse& res, int status, const JsonValue& body) {
    res.status = status;
    res.body = body.dump();
    res.contentType = "application/json; charset=utf-8";
}

// The HTTP status is repeated as "code" in the body, where the successful event and configuration
// answers carry 0.
void Refuse(HttpResponse& res, int status, const std::string& message) {
    Answer(res, status, {{"code", status}, {"success", false}, {"msg", message}});
}

// The form fields of a request in a log-safe form: values cut short, and fields that may carry a
// key or token (the game-centre page address carries the channel key) or the event signature
// ("hash", which with its inputs beside it would let a reader try keys) blanked out.
std::string DescribeFields(const HttpRequest& req) {
    std::string out;
    for (const auto& [name, value] : req.params) {
        if (!out.empty()) out += ' ';
        // Only the copy used for the comparison is lower-cased; the log shows the name as it was
        // sent. The cast matters because tolower is undefined for negative char values.
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "hash" has to be the whole name, while the other words may stand anywhere in it, so
        // "channelKey" and "userToken" are hidden too.
        const bool secret = lower == "hash" || lower.find("key") != std::string::npos ||
                            lower.find("token") != std::string::npos ||
                            lower.find("secret") != std::string::npos;
        // The value is cut to 80 bytes before it is escaped, so an escape sequence is never split.
        // Names are escaped as well, since they also come from the client and could hold a line
        // break.
        out += EscapeForLog(name) + "=" +
               (secret ? "(hidden)" : EscapeForLog(value.size() > 80 ? value.substr(0, 80) + "..." : value));
    }
    return out;
}

}  // namespace

// The client must join the same parts in the same order, without separators, or its event is
// refused. For uid 7, pid 1001, action S, channel c, tm 5 and key k the text hashed is
// "71001Sc5k".
std::string EventHash(std::string_view uid, std::string_view pid, std::string_view action,
                      std::string_view channel, std::string_view tm, std::string_view key) {
    std::string text;
    text.append(uid).append(pid).append(action).append(channel).append(tm).append(key);
    return platform::Hash::Md5Hex(text);
}

struct DevServer::Impl {
    Options options;
    std::thread thread;

    // Guards `answers` and `answersStamp`, and is held while Route walks `remoteRoutes`.
    // LoadRoutes and ServeWeb write their fields without it, so both have to run before requests
    // are served.
    std::mutex mutex;
    JsonValue answers = JsonValue::object();
    // The default value means that no file has been read yet or that the file has gone.
    fs::file_time_type answersStamp{};
    std::vector<RemoteRoute> remoteRoutes;
    fs::path webRoot;

    fs::path RemoteDir() const { return options.resources / "Remote"; }

    void LoadRoutes() {
        remoteRoutes.clear();
        const fs::path appConfig = options.resources / "Configs" / "AppConfig.json";
        const auto record = ReadJsonFile(appConfig);
        if (!record) {
            Log::Warning(
                "devserver: no application record at {}; the remote document is only at /Remote/<file>",
                appConfig.string());
            return;
        }
        const JsonValue* entries = platform::Json::Find(*record, {"localizedConfigs"});
        // A record without a list of configurations leaves the route table empty; files are then
        // reached only under /Remote/.
        if (!entries || !entries->is_array()) return;
        for (const JsonValue& entry : *entries) {
            const auto it = entry.find("configURL");
            if (it == entry.end() || !it->is_string()) continue;
            const std::string pattern = it->get<std::string>();
            const std::string path = PatternPath(pattern);
            // The last segment of the pattern names the file on disk: "/cfg/{0}/Doc.json" gives
            // "Doc.json". It therefore has to be fixed text, which the next check enforces.
            const std::string file = path.substr(path.rfind('/') + 1);
            if (file.empty() || file.find('{') != std::string::npos) {
                Log::Error("devserver: the URL pattern {} does not end in a file name; not served", pattern);
                continue;
            }
            // Patterns that differ only in host or query have the same path. Route takes the first
            // fit, so a second entry could never be reached.
            if (std::any_of(remoteRoutes.begin(), remoteRoutes.end(),
                            [&](const auto& r) { return r.path == path; }))
                continue;
            remoteRoutes.push_back({path, file});
            Log::Info("devserver: remote document {} at {}", (RemoteDir() / file).string(), path);
        }
    }

    // The answers, re-read when the file changed.
    JsonValue Answers() {
        // Held through the read and the parse, so that the stamp and the answers change together
        // and two connections do not load the file at once. The result is a copy, which callers
        // use after the lock is released.
        std::lock_guard lock(mutex);
        if (options.answersFile.empty()) return answers;
        std::error_code ec;
        const auto stamp = fs::last_write_time(options.answersFile, ec);
        if (ec) {
            // Resetting the stamp makes this warning appear once instead of on each request. When
            // the file returns, its stamp differs from the reset value and it is read again.
            if (answersStamp != fs::file_time_type{})
                Log::Warning("devserver: answers file {} is gone; keeping the last answers",
                             options.answersFile.string());
            answersStamp = {};
            return answers;
        }
        if (stamp != answersStamp) {
            // Stored before parsing, so a malformed file is reported once and tried again only
            // after it has been saved anew.
            answersStamp = stamp;
            if (auto value = ReadJsonFile(options.answersFile); value && value->is_object()) {
                answers = std::move(*value);
                Log::Info("devserver: answers read from {}", options.answersFile.string());
            } else {
                Log::Error("devserver: answers file {} is not a JSON object; keeping the last answers",
                           options.answersFile.string());
            }
        }
        return answers;
    }

    // A section that is missing or of another type becomes an empty object, so callers can look up
    // members without checking first.
    static JsonValue Section(const JsonValue& answers, const char* name) {
        const auto it = answers.find(name);
        return it != answers.end() && it->is_object() ? *it : JsonValue::object();
    }

    // Signing keys by channel: the remote documents' game-centre settings, then the answers file.
    std::map<std::string, std::string> ChannelKeys(const JsonValue& answers) {
        // Built afresh for each event, so an edited key takes effect without a restart. A later
        // assignment replaces an earlier one, which lets the answers file override the documents.
        std::map<std::string, std::string> keys;
        std::error_code ec;
        // With the error code, a missing folder gives an empty range instead of an exception, and
        // only the keys of the answers file remain.
        for (const auto& file : fs::directory_iterator(RemoteDir(), ec)) {
            if (file.path().extension() != ".json") continue;
            const auto doc = ReadJsonFile(file.path());
            const JsonValue* configs = doc ? platform::Json::Find(*doc, {"configs"}) : nullptr;
            if (!configs || !configs->is_array()) continue;
            for (const JsonValue& c : *configs) {
                const JsonValue* channel = platform::Json::Find(c, {"veskConfig", "veskChannel"});
                const JsonValue* key = platform::Json::Find(c, {"veskConfig", "veskKey"});
                if (channel && key && channel->is_string() && key->is_string())
                    keys[channel->get<std::string>()] = key->get<std::string>();
            }
        }
        // Kept in a named variable because items() refers to the object it is called on; a
        // temporary would be gone before the loop ran.
        const JsonValue extra = Section(answers, "channels");
        for (const auto& [channel, key] : extra.items())
            if (key.is_string()) keys[channel] = key.get<std::string>();
        return keys;
    }

    void ServeRemote(const HttpRequest& req, HttpResponse& res, const std::string& defaultFile) {
        const JsonValue remote = Section(Answers(), "remote");
        // The delay comes before the status check, so a slow failure can be played as well as a
        // slow success. It holds up only this connection's thread, and Answers has released the
        // mutex by now.
        if (const auto it = remote.find("delayMs"); it != remote.end() && it->is_number_integer())
            std::this_thread::sleep_for(std::chrono::milliseconds(it->get<int>()));
        const int status = StatusOf(remote);
        if (status != 200) return Refuse(res, status, "remote document refused by the answers file");
        std::string file = defaultFile;
        // The "document" setting replaces the file only on the routes made from URL patterns. A
        // request under /Remote/ names its file itself and gets that one.
        if (const auto it = remote.find("document");
            it != remote.end() && it->is_string() && req.path.rfind("/Remote/", 0) != 0)
            file = it->get<std::string>();
        // Applies to the name from the answers file too. It must be a single entry of the folder,
        // and ".." is refused wherever it stands in the name.
        if (file.find("..") != std::string::npos || file.find('/') != std::string::npos)
            return Refuse(res, 404, "no such document");
        // As for the web folder: no hidden names, and no link that leads out of the folder.
        const auto path = StaticFile(RemoteDir(), "/" + file);
        if (!path) return Refuse(res, 404, "no document " + file);
        const auto text = ReadFile(*path);
        // The file can disappear between the lookup and the read, so failure is handled here a
        // second time.
        if (!text) return Refuse(res, 404, "no document " + file);
        res.status = 200;
        res.body = *text;
        res.contentType = "application/json; charset=utf-8";
    }

    void ServeStatic(const HttpRequest& req, HttpResponse& res) { ServeStaticFile(webRoot, req, res); }

    // Every game-centre request carries the player's token and the channel as headers.
    bool RequireToken(const HttpRequest& req, HttpResponse& res) {
        // On failure this has already written the response, so the caller just returns. The token
        // is checked first: a request lacking both headers gets 401, not 400.
        if (req.Header("A-Token-Header").empty()) {
            Refuse(res, 401, "missing A-Token-Header");
            return false;
        }
        if (req.Header("channel").empty()) {
            Refuse(res, 400, "missing channel header");
            return false;
        }
        return true;
    }

    static bool RequireFields(const HttpRequest& req, HttpResponse& res,
                              std::initializer_list<const char*> fields) {
        // Fields in a body of another type are never parsed, so each would look missing; naming
        // the content type points to the actual cause. An empty body passes, as the fields may be
        // in the query.
        if (!req.body.empty() && !req.formBody) {
            Refuse(res, 415,
                   "the game-centre routes take form-encoded fields (Content-Type: "
                   "application/x-www-form-urlencoded, name=value&name=value), not " +
                       (req.Header("Content-Type").empty() ? std::string("an untyped body")
                                                           : req.Header("Content-Type")));
            return false;
        }
        // Tests presence only. A field sent with an empty value passes, so a handler that needs
        // text checks it again, as SysConfig does for "pos".
        for (const char* field : fields)
            if (!req.HasParam(field)) {
                Refuse(res, 400, std::string("missing field ") + field);
                return false;
            }
        return true;
    }

    void SysConfig(const HttpRequest& req, HttpResponse& res) {
        if (!RequireToken(req, res)) return;
        if (!RequireFields(req, res, {"uid", "channel", "os", "pos", "muid", "vanto_position"})) return;
        // Request errors are answered before the configured status is applied, so a forced failure
        // does not hide a malformed request.
        const JsonValue section = Section(Answers(), "sysConfig");
        if (const int status = StatusOf(section); status != 200)
            return Refuse(res, status, "refused by the answers file");
        const std::string pos = req.Param("pos");
        if (pos.empty()) return Refuse(res, 400, "missing field pos");
        // The most specific choice wins: the entry for this position, then "default", then a
        // built-in one. With no answers file, a pos of "home_full" gets the fullscreen entry and
        // "revive" the video entry.
        JsonValue entry;
        if (const JsonValue* p = platform::Json::Find(section, {"positions", pos}); p && p->is_object())
            entry = *p;
        else if (const JsonValue* d = platform::Json::Find(section, {"default"}); d && d->is_object())
            entry = *d;
        else if (pos.find("full") != std::string::npos)
            entry = {{"type", "fullscreen"}, {"sub_type", "C_FULLSCREEN"}, {"pid", "2001"}};
        else
            entry = {{"type", "video"}, {"sub_type", "C_INSPIRE"}, {"pid", "1001"}};
        // The position sent by the client becomes a key of the result, so the client finds its
        // configuration under the name it asked for.
        Answer(
            res, 200,
            {{"code", 0}, {"success", true}, {"result", {{"position", {{pos, {{"adconfig", {entry}}}}}}}}});
    }

    void Event(const HttpRequest& req, HttpResponse& res) {
        if (!RequireToken(req, res)) return;
        // One copy serves both the keys and the status below, so a file saved in the middle of a
        // request cannot mix old and new answers.
        const JsonValue answers = Answers();
        if (!RequireFields(req, res,
                           {"uid", "pid", "type", "pos", "action", "tm", "hash", "channel", "os", "muid"}))
            return;
        const std::string action = req.Param("action");
        if (action != "S" && action != "F") return Refuse(res, 400, "action must be S or F");
        const std::string channel = req.Param("channel");
        const auto keys = ChannelKeys(answers);
        const auto key = keys.find(channel);
        if (key == keys.end()) return Refuse(res, 403, "unknown channel " + channel);
        // The channel that is signed and that selects the key is the form field, not the header,
        // which RequireToken only requires to be non-empty.
        const std::string expected =
            EventHash(req.Param("uid"), req.Param("pid"), action, channel, req.Param("tm"), key->second);
        if (req.Param("hash") != expected) {
            Log::Warning("devserver: event refused: bad hash for channel {}", channel);
            return Refuse(res, 403, "bad hash");
        }
        // Looked at only after the signature has matched: a wrong signature gives 403 even when
        // another status is configured.
        const JsonValue section = Section(answers, "event");
        if (const int status = StatusOf(section); status != 200)
            return Refuse(res, status, "refused by the answers file");
        Answer(res, 200, {{"code", 0}, {"success", true}, {"msg", "ok"}});
    }

    void GameReport(const HttpRequest& req, HttpResponse& res) {
        if (!RequireToken(req, res)) return;
        if (!RequireFields(req, res, {"uid", "param", "level"})) return;
        const std::string level = req.Param("level");
        if (level.empty() || level.find_first_not_of("-0123456789") != std::string::npos)
            return Refuse(res, 400, "level must be a decimal number");
        // Parsed just to check the syntax. The value is dropped, and the answer depends on the
        // answers file alone.
        if (!platform::Json::Parse(req.Param("param"))) return Refuse(res, 400, "param is not JSON");
        const JsonValue section = Section(Answers(), "gameReport");
        if (const int status = StatusOf(section); status != 200)
            return Refuse(res, status, "refused by the answers file");
        // Both members count as true when absent, so without an answers file a report succeeds
        // with "ad" set.
        const bool success = section.value("success", true);
        const bool ad = section.value("ad", true);
        Answer(res, 200, {{"success", success}, {"result", {{"ad", ad}}}});
    }

    // The stand-in for the web game-centre page the game opens.
    static void GameCentrePage(HttpResponse& res) {
        res.status = 200;
        res.contentType = "text/html; charset=utf-8";
        res.body =
            "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Game centre (local stand-in)</title>"
            "</head>\n<body><h1>Game centre</h1>\n<p>This is the local stand-in of the web game centre, "
            "served by pushrun-devserver. The real page lives on the maker's servers.</p></body></html>\n";
    }

    // The order of the GET checks decides which route wins. The web folder comes last, so a file
    // in it cannot hide a configuration route or the game-centre page.
    void Route(const HttpRequest& req, HttpResponse& res) {
        if (req.method == "GET") {
            if (req.path.rfind("/Remote/", 0) == 0) {
                // 8 is the length of "/Remote/", so "/Remote/a.json" leaves "a.json".
                const std::string file = req.path.substr(8);
                if (file.empty() || file.find('/') != std::string::npos) return Refuse(res, 404, "not found");
                return ServeRemote(req, res, file);
            }
            if (req.path == "/gamecenter/index.html" || req.path == "/gamecenter/")
                return GameCentrePage(res);
            // The name is copied out so that the lock ends before ServeRemote is called. That
            // calls Answers, which takes the same non-recursive mutex and would deadlock.
            std::string file;
            {
                std::lock_guard lock(mutex);
                for (const RemoteRoute& r : remoteRoutes)
                    if (PathFits(r.path, req.path)) {
                        file = r.file;
                        break;
                    }
            }
            if (!file.empty()) return ServeRemote(req, res, file);
            if (!webRoot.empty()) return ServeStatic(req, res);
            return Refuse(res, 404, "not found");
        }
        if (req.method == "POST") {
            if (req.path == "/api/v1/gamecenter/sys_config") return SysConfig(req, res);
            if (req.path == "/api/v1/gamecenter/event") return Event(req, res);
            if (req.path == "/api/v1/king/rest/game_report2") return GameReport(req, res);
            return Refuse(res, 404, "not found");
        }
        Refuse(res, 405, "only GET and POST are served");
    }

    static void LogRequest(const HttpRequest& req, const HttpResponse& res) {
        // HttpServer logs a connection it turns away with an empty request, for instance when too
        // many are open.
        if (req.method.empty()) {
            Log::Info("devserver: (refused before a request was read) -> {}", res.status);
            return;
        }
        // The path is logged without its query string, so field values reach the log only through
        // DescribeFields.
        Log::Info("devserver: {} {} -> {} {}", EscapeForLog(req.method), EscapeForLog(req.path), res.status,
                  DescribeFields(req));
    }

    // Declared last so that it is destroyed first: its handler captures `this` and uses the
    // members above.
    HttpServer server{[this](const HttpRequest& req, HttpResponse& res) { Route(req, res); }, &LogRequest};
};

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    // Both files are read before the first connection, so mistakes in them show in the log at
    // start-up. The result of Answers is dropped, as the call is made to fill the cache.
    impl_->LoadRoutes();
    impl_->Answers();
}

DevServer::~DevServer() {
    // The serving thread uses this object, so it has to end before the members go; destroying a
    // std::thread that is still joinable would also terminate the process.
    Stop();
}

int DevServer::Bind(int port, const std::string& address) {
    std::string error;
    port_ = impl_->server.Bind(port, &error, address);
    if (port_ < 0) Log::Error("devserver: cannot listen on {}:{}: {}", EscapeForLog(address), port, error);
    return port_;
}

void DevServer::ServeWeb(std::filesystem::path folder) {
    impl_->webRoot = std::move(folder);
}

void DevServer::Run() {
    impl_->server.Run();
}

int DevServer::Start(int port) {
    // Binding happens on the calling thread, so a failure can be returned. By the time Start
    // returns the socket is listening, and a client may connect even if the new thread has not run
    // yet.
    if (Bind(port) < 0) return -1;
    impl_->thread = std::thread([this] { Run(); });
    return port_;
}

// With Run on the caller's own thread there is nothing to join, and this only signals. After Start
// it must not be called from a request handler: the join would wait for Run, which waits for that
// handler's connection to close.
void DevServer::Stop() {
    impl_->server.Stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace devserver
