#pragma once
// The local development server: the remote configuration document and the web game-centre API,
// on 127.0.0.1 unless told to listen on another address.
//
// Routes (one request per connection; see HttpServer.h for what is refused before routing)
//   GET  <path of each configURL pattern of resources/Configs/AppConfig>   the remote document
//   GET  /Remote/<file>                                                     any file of resources/Remote
//                                          (no hidden name, no link leading out of the folder)
//   GET  /gamecenter/index.html            a small page saying it is the local stand-in
//   POST /api/v1/gamecenter/sys_config     position configuration for "pos"
//   POST /api/v1/gamecenter/event          ad event; its "hash" must be the MD5 signature
//   POST /api/v1/king/rest/game_report2    level report
//   GET  /<file>                           with a web folder (--web DIR): its files, "/" being
//                                          pushrun.html (the browser build on the same origin)
// The game-centre routes need non-empty "A-Token-Header" (its value is never logged, nor is the
// event signature "hash") and "channel"
// headers, and every field of their request, form-encoded (application/x-www-form-urlencoded) in
// the body or the query (a missing one answers 400, another kind of body 415). Signing
// keys per channel come from the "veskConfig" entries of the documents in resources/Remote and
// from the answers file; they are never logged either.
//
// Answers file (JSON, every member optional; re-read when it changes; answers.sample.json beside
// this file shows every member):
//   { "remote":     { "document": "GameConfig.json", "status": 200, "delayMs": 0 },
//     "channels":   { "<channel>": "<signing key>" },
//     "sysConfig":  { "status": 200, "default": {"type": "...", "sub_type": "...", "pid": "..."},
//                     "positions": { "<pos>": {"type": "...", "sub_type": "...", "pid": "..."} } },
//     "event":      { "status": 200 },
//     "gameReport": { "status": 200, "success": true, "ad": true } }
// A "status" other than 200 answers that status with an error body (to try the game's failure paths).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace devserver {

struct Options {
    std::filesystem::path resources = "resources";
    std::filesystem::path answersFile;  // empty: built-in answers
};

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds `address`:`port` exclusively (0 picks a free port; the address is an IPv4 one, 0.0.0.0
    // for every interface). Returns the bound port, or -1 with a log line (port outside 0-65535,
    // port in use, not an address of this machine).
    int Bind(int port, const std::string& address = "127.0.0.1");
    // Also serves the files of `folder` (see StaticFiles.h); call before Bind.
    void ServeWeb(std::filesystem::path folder);
    // Serves until Stop(); call after Bind.
    void Run();
    // Bind (on 127.0.0.1) and serve on a thread of its own. Returns the port, or -1.
    int Start(int port);
    void Stop();
    int port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

// The signature of a game-centre event: MD5 (32 lower-case hex digits) of uid, pid, action,
// channel, tm and key written one after another.
std::string EventHash(std::string_view uid, std::string_view pid, std::string_view action,
                      std::string_view channel, std::string_view tm, std::string_view key);

}  // namespace devserver
