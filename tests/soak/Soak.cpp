/*
 * Plays the headless game for a long time as a child process and checks from outside that it
 * neither freezes, grows, loses progress nor miscounts rewards. Child owns one process, DevServer
 * keeps the local server the game reads its configuration from, and RunGame starts a game, polls
 * its status file, data folder and memory, then balances the rewards. SoakMaps repeats such runs,
 * SoakFaults adds ad and server faults, and CrashTest kills the game at random moments and
 * inspects what is on disk. The data folder carries over from run to run, so each check compares
 * with the state before it.
 */
#include "Soak.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "data/RoleData.h"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time cannot trigger or hide a timeout.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Written to a temporary file and renamed, so a reader never sees half of it.
void WriteAtomically(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".new";
    {
        // The inner block closes the stream, and so flushes it, before the rename; renaming
        // earlier could publish a file whose text is not written yet.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A failed rename does not throw; the previous file then stays in place.
    std::error_code ec;
    fs::rename(tmp, path, ec);
}

// Counts only real JSON true values: [true, false, 1] gives 1. A missing key or a member that is
// not an array gives 0, and the type test keeps get<bool> from throwing on other elements.
int CountTrue(const nlohmann::json& j, const char* key) {
    int n = 0;
    if (auto it = j.find(key); it != j.end() && it->is_array())
        for (const auto& e : *it) n += e.is_boolean() && e.get<bool>();
    return n;
}

// What a new player already owns. CheckSave uses it when there is no save yet, so that RewardsPaid
// does not take these first unlocks for rewards.
int FirstRunUnlocked() {
    const RoleDataContainer first = RoleData::FirstInit();
    return static_cast<int>(std::count(first.Skin.begin(), first.Skin.end(), true) +
                            std::count(first.Item.begin(), first.Item.end(), true));
}

int Int(const nlohmann::json& j, const char* key, int fallback = 0) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string Str(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A null log is allowed and writes nothing. Each line is flushed at once, so the log is up to date
// even if the soak itself is stopped.
void Say(std::FILE* log, const std::string& line) {
    if (!log) return;
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}

// The settings of the ad SDK stand-in for one faulty run: no fill, failed shows and ads closed
// before their end, each at a random strength (sometimes not at all).
std::map<std::string, std::string> AdFaults(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::map<std::string, std::string> env;
    const double fill[] = {1.0, 0.7, 0.4, 0.0};
    const double fail[] = {0.0, 0.25, 0.5, 1.0};
    env["PUSHRUN_AD_FILL_RATE"] = std::to_string(fill[rng() % 4]);
    env["PUSHRUN_AD_SHOW_FAIL_RATE"] = std::to_string(fail[rng() % 4]);
    // Between 0.2 and 4.2.
    env["PUSHRUN_AD_LOAD_DELAY"] = std::to_string(0.2 + 4.0 * u(rng));
    // Closed by the player at a random moment before the end: a rewarded video then pays nothing.
    const double early[] = {0.0, 0.3, 0.6};
    // One of three equally likely strengths, 0.0 meaning that this fault is off for the run.
    env["PUSHRUN_AD_CLOSE_EARLY_RATE"] = std::to_string(early[rng() % 3]);
    // Or every ad closed after the same time: a rewarded video lasts 15 s, before that it pays
    // nothing, after it pays.
    if (rng() % 3 == 0) env["PUSHRUN_AD_AUTO_CLOSE"] = std::to_string(1.0 + 20.0 * u(rng));
    return env;
}

// A new player's stored settings with the tracking label already drawn: "UserA" players get their
// ads from the mediation network, "UserB" players through the web game centre (the remote
// document's two variants).
void NewPlayer(const fs::path& dataDir, const std::string& label) {
    // Settings that already exist are left alone, so calling this for a folder in use does not
    // replace the player's label.
    fs::create_directories(dataDir);
    if (!fs::exists(dataDir / "settings.json"))
        WriteAtomically(dataDir / "settings.json", nlohmann::json{{"userLabel", label}}.dump());
}

std::string Describe(const std::map<std::string, std::string>& env) {
    std::string out;
    for (const auto& [k, v] : env) out += (out.empty() ? "" : " ") + k + "=" + v;
    return out;
}

}  // namespace

// ---- data folder

std::string ReadText(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, which callers then meet as text that
    // does not parse or does not contain what they look for.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A missing file and one that does not parse both give nullopt. The last argument of parse turns
// exceptions off, so bad text comes back as a discarded value.
std::optional<nlohmann::json> ReadJson(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(ReadText(path), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Reports the first problem found, from the coarsest check to the finest: valid JSON, a
// whole-number level, the game's own loader, then members the loader refused. A missing save is
// not a problem, since a player who has not saved yet has none; present tells the two cases apart.
SaveCheck CheckSave(const fs::path& dataDir) {
    SaveCheck c;
    const fs::path path = dataDir / "save.json";
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        c.unlocked = FirstRunUnlocked();
        return c;
    }
    c.present = true;
    const std::string text = ReadText(path);
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        c.ok = false;
        c.problem = "save.json does not parse as a JSON object: \"" + text.substr(0, 60) + "\"";
        return c;
    }
    auto level = j.find("CurrentLevel");
    if (level == j.end() || !level->is_number_integer()) {
        c.ok = false;
        c.problem = "save.json has no whole-number CurrentLevel: " + text.substr(0, 60);
        return c;
    }
    // The game itself must load it without a complaint.
    RoleDataContainer loaded;
    std::string problem;
    // The loader can succeed and still skip single members, so these are counted apart from an
    // outright failure.
    int rejected = 0;
    if (!RoleData::FromJson(text, path.string(), loaded, problem, &rejected)) {
        c.ok = false;
        c.problem = "the game does not load save.json: " + problem;
        return c;
    }
    if (rejected > 0) {
        c.ok = false;
        c.problem = "save.json has " + std::to_string(rejected) +
                    " member(s) the game refuses: " + text.substr(0, 80);
        return c;
    }
    // Filled only once every check has passed, so level and gold of a save that is not ok must not
    // be compared with anything.
    c.level = level->get<int>();
    c.gold = Int(j, "Gold");
    c.unlocked = CountTrue(j, "Skin") + CountTrue(j, "Item");
    return c;
}

// An empty result means no problem, and that includes a missing file; a caller that needs the file
// to exist has to test for it separately, as CrashTest does.
std::string CheckSettings(const fs::path& dataDir) {
    const fs::path path = dataDir / "settings.json";
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    const std::string text = ReadText(path);
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return "settings.json does not parse as a JSON object: \"" + text.substr(0, 60) + "\"";
    return {};
}

// Counts the paid-out videos recorded from byte offset `from` on. The record grows over all runs
// of a data folder, so RunGame passes its size from before the start and gets this run's events
// only.
int RewardedEvents(const fs::path& record, std::uintmax_t from) {
    std::ifstream in(record, std::ios::binary);
    if (!in) return 0;
    in.seekg(static_cast<std::streamoff>(from));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // A line cut short does not parse, is then no object, and is passed over.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && Str(j, "event") == "onRewardedVideoAdRewardedEvent") ++n;
    }
    return n;
}

// Adds up the prices in the bot's own output, which is why the game has to run with --verbose. The
// line "autoplay: buys skin 4 for 300" adds 300: the 5 skips the length of " for " and atoi stops
// at the first character that is no digit.
int GoldSpent(const std::string& output) {
    int spent = 0;
    const std::string mark = "autoplay: buys skin ";
    for (auto at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        const auto line = output.substr(at, output.find('\n', at) - at);
        if (auto f = line.find(" for "); f != std::string::npos) spent += std::atoi(line.c_str() + f + 5);
    }
    return spent;
}

// Counts the rewards the game handed out, to be held against the videos that paid. A reward is
// either a revive that resumed within the map or a newly unlocked skin or power-up that was not
// bought with gold. Gold missing after a revive and unlocks that vanished are added to problems.
int RewardsPaid(const nlohmann::json& status, const SaveCheck& before, const SaveCheck& after, int spent,
                std::vector<std::string>& problems) {
    int paid = 0;
    const nlohmann::json autoplay = status.value("autoplay", nlohmann::json::object());
    for (const auto& r : autoplay.value("revives", nlohmann::json::array())) {
        const int resumed = Int(r, "resumedSegment", -1);
        if (resumed <= 0) continue;  // not resumed yet, or restarted from the map's start
        ++paid;
        // Between the failure and the resume the bot may have bought a skin on the main menu, and
        // an item still rolling may have crossed the counting line: gold lost beyond what was
        // spent is a revive that did not keep it.
        if (Int(r, "goldAtResume") < Int(r, "goldAtFail") - spent)
            problems.push_back("a paid revive on level " + std::to_string(Int(r, "level")) +
                               " did not keep the gold (" + std::to_string(Int(r, "goldAtFail")) +
                               " at the failure, " + std::to_string(Int(r, "goldAtResume")) + " after)");
    }
    // With 3 unlocked before, 6 after and 1 skin bought, 2 unlocks remain as rewards. Purchases
    // have to be taken off, because they raise the same count without any video.
    const int unlocks = after.unlocked - before.unlocked - Int(autoplay, "skinsBought");
    if (unlocks < 0)
        problems.push_back("unlocked skins and power-ups went down from " + std::to_string(before.unlocked) +
                           " to " + std::to_string(after.unlocked));
    else
        paid += unlocks;
    return paid;
}

// A folder that cannot be read counts as 0, since the error code keeps the iterator from throwing.
int StaleTemporaries(const fs::path& dataDir) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataDir, ec))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

std::vector<std::string> UnexpectedErrors(const std::string& output,
                                          const std::vector<std::string>& alsoExpected) {
    // The game centre's own notices for a player who is not signed in: part of a normal run.
    static const char* const kExpected[] = {
        "no uid found!",
        "setVESKParams: no token found!",
        "setVESKParams: uid is not a 64-bit number",
    };
    static const char* const kSanitizer[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                             "runtime error:", "SUMMARY: AddressSanitizer",
                                             "SUMMARY: UndefinedBehaviorSanitizer"};
    // Returned in output order. A sanitizer line is kept whatever else it contains; a line marked
    // [error] is kept unless it contains one of the built-in or the caller's expected texts.
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        bool bad = false;
        for (const char* s : kSanitizer) bad = bad || line.find(s) != std::string::npos;
        if (!bad && line.find("[error]") != std::string::npos) {
            bad = true;
            // One matching text is enough to clear the line, and it may stand anywhere in it.
            for (const char* s : kExpected) bad = bad && line.find(s) == std::string::npos;
            for (const std::string& s : alsoExpected) bad = bad && line.find(s) == std::string::npos;
        }
        if (bad) out.push_back(line);
    }
    return out;
}

// ---- processes

Child::Child(const std::string& program, const std::vector<std::string>& args, const fs::path& output,
             const std::map<std::string, std::string>& env)
    : output_(output) {
    // If fork fails, pid_ is negative. The other methods treat any pid_ of 0 or below as no
    // process, which matters because kill() with -1 would signal every process it may reach.
    pid_ = ::fork();
    if (pid_ == 0) {
        // Both output streams share this one descriptor and therefore one file position, so their
        // lines follow each other instead of overwriting.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit and not exit: the child is still a copy of the soak, and exit would run its exit
        // handlers and flush its buffered output a second time.
        if (fd < 0) ::_exit(126);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
        // An empty value removes the variable rather than setting it to nothing. SoakFaults relies
        // on this to take back a setting of an earlier run.
        for (const auto& [name, value] : env) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        // By convention the first argument is the program itself, and execv needs the closing null
        // pointer to find the end of the list.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

// Kills a child that is still running and then waits for it, so no early return leaves a game or
// server behind or an unreaped process.
Child::~Child() {
    if (pid_ > 0 && !done_) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
}

// Asks without blocking. When the process has ended this call also reaps it and keeps its exit
// code, so a later Wait returns that code at once.
bool Child::Running() {
    if (done_ || pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        // Follows the shell's convention: a normal exit gives its own code, a signal gives 128
        // plus its number, so SIGKILL (9) reads as 137 and SIGABRT (6) as 134.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

void Child::Signal(int signal) {
    // After the process has been reaped its number may belong to another one, so nothing is sent
    // once done_ is set.
    if (!done_ && pid_ > 0) ::kill(pid_, signal);
}

// Blocks until the process ends. It may be called again, or after Running has seen the end, and
// then just returns the stored code.
int Child::Wait() {
    if (!done_ && pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return code_;
}

// Resident memory in KiB, from the VmRSS line of /proc. It gives 0 when the process has ended or
// the line is not there, so callers must take 0 as no reading.
long Child::RssKb() const {
    if (done_ || pid_ <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// ---- dev server

DevServer::DevServer(const fs::path& bin, const fs::path& work) : bin_(bin), work_(work / "server") {
    // The server works on a folder of its own, so the answers and the rewritten remote document
    // never touch the resources beside the program.
    fs::create_directories(work_ / "Configs");
    fs::create_directories(work_ / "Remote");
    fs::copy_file(bin_ / "resources/Configs/AppConfig.json", work_ / "Configs/AppConfig.json",
                  fs::copy_options::overwrite_existing);
    // Writes the first answers file, with healthy answers, so that it exists before the server is
    // started with its path.
    Answer(200, 0);
}

DevServer::~DevServer() {
    Stop();
}

// Counts as started as long as child_ is set, even if that process has ended meanwhile. Only
// running() notices such an end and clears child_, so callers ask running() first and then call
// Start.
bool DevServer::Start() {
    if (child_) return true;
    // The first start picks a free port; later starts take the same one again, so that the game's
    // addresses stay right (the old socket may linger a moment).
    const std::string want = std::to_string(port_);
    // Each start writes to a new file, so the output of earlier starts is kept and not searched
    // for the port.
    const fs::path out = work_ / ("server-" + std::to_string(starts_++) + ".txt");
    // A port still held by the old socket makes the server end early; each further attempt comes
    // 0.1 s after the last one failed.
    for (int attempt = 0; attempt < 50; ++attempt) {
        child_ =
            std::make_unique<Child>((bin_ / "pushrun-devserver").string(),
                                    std::vector<std::string>{"--port", want, "--resources", work_.string(),
                                                             "--answers", (work_ / "answers.json").string(),
                                                             "--log", (work_ / "devserver.log").string()},
                                    out);
        const auto start = Clock::now();
        while (Since(start) < 10) {
            const std::string text = child_->Output();
            const std::string mark = "listening on http://127.0.0.1:";
            if (auto at = text.find(mark); at != std::string::npos) {
                port_ = std::atoi(text.c_str() + at + mark.size());
                // The line must be complete before the number counts: read halfway through, port
                // 41873 could look like 418.
                if (port_ > 0 && text.find('\n', at) != std::string::npos) break;
            }
            if (!child_->Running()) break;
            Sleep(0.02);
        }
        if (child_->Running() && port_ > 0) break;
        // Dropping the Child also kills a server that runs but never reported its port.
        child_.reset();
        Sleep(0.1);
    }
    if (!child_) return false;
    // The remote document's game-centre addresses point at this server.
    std::string doc = ReadText(bin_ / "resources/Remote/GameConfig.json");
    for (std::size_t at; (at = doc.find("127.0.0.1:8765")) != std::string::npos;)
        doc.replace(at, 14, "127.0.0.1:" + std::to_string(port_));
    // Written only now because the port is not known before the server has reported it.
    WriteAtomically(work_ / "Remote/GameConfig.json", doc);
    return true;
}

// More than a question: a server found dead is counted in unexpectedEnds_ and cleared, so that
// Start can launch a new one. A deliberate Stop clears child_ itself and is never counted.
bool DevServer::running() {
    if (child_ && !child_->Running()) {
        ++unexpectedEnds_;
        child_.reset();
    }
    return child_ != nullptr;
}

// Asks the server to end and gives it 5 s. Clearing child_ keeps the port number, so the next
// Start asks for the same one.
void DevServer::Stop() {
    if (!child_) return;
    child_->Signal(SIGTERM);
    const auto start = Clock::now();
    while (child_->Running() && Since(start) < 5) Sleep(0.01);
    child_.reset();  // killed if it did not stop
}

std::string DevServer::configUrl() const {
    // Holds the current port, so it is to be taken after the first successful Start. The {0} and
    // {1} are passed on to the game as they stand.
    return "http://127.0.0.1:" + std::to_string(port_) + "/config/pushrun/{0}/GameConfig.json?lang=en&t={1}";
}

// Changes the answers by replacing the file the server was given at its start, atomically, as it
// may be reading at that moment. The status applies to all four entries, the delay to the remote
// document alone.
void DevServer::Answer(int status, int delayMs) {
    nlohmann::json a = {
        {"remote", {{"document", "GameConfig.json"}, {"status", status}, {"delayMs", delayMs}}},
        {"sysConfig", {{"status", status}}},
        {"event", {{"status", status}}},
        {"gameReport", {{"status", status}, {"success", true}, {"ad", true}}}};
    WriteAtomically(work_ / "answers.json", a.dump(2));
}

std::string DevServer::output() const {
    return ReadText(work_ / "devserver.log");
}

// ---- one run

RunResult RunGame(const RunOptions& o, const std::function<void(double)>& tick) {
    RunResult r;
    fs::create_directories(o.work);
    fs::create_directories(o.dataDir);
    const fs::path statusFile = o.work / "status.json";
    const fs::path output = o.work / "output.txt";
    std::error_code ec;
    // A status file left from an earlier run would pass for this one's and hide a game that never
    // gets going.
    fs::remove(statusFile, ec);
    const fs::path record = o.dataDir / "mediation-calls.jsonl";
    // The record is appended to over all runs, so its present size marks where this run's events
    // begin.
    const std::uintmax_t recordFrom = fs::exists(record, ec) ? fs::file_size(record, ec) : 0;
    // Has to be read before the game starts; the level and the unlocks at the end are measured
    // against it.
    const SaveCheck before = CheckSave(o.dataDir);

    std::vector<std::string> args{"--headless",     "--autoplay",
                                  "--maps",         std::to_string(o.maps),
                                  "--seed",         std::to_string(o.seed),
                                  "--bot-skill",    std::to_string(o.botSkill),
                                  "--autoplay-ads", o.acceptAds ? "accept" : "decline",
                                  "--data-dir",     o.dataDir.string(),
                                  "--status-file",  statusFile.string(),
                                  "--status-every", "120",
                                  // The checks read the bot's lines from the output.
                                  "--verbose"};
    if (!o.configUrl.empty()) {
        args.push_back("--config-url");
        args.push_back(o.configUrl);
    }
    const auto start = Clock::now();
    Child game((o.bin / "pushrun").string(), args, output, o.env);

    // Two watches run side by side. The frame count standing still means the game is frozen;
    // frames passing without the game getting anywhere means it is stuck.
    long long lastFrames = -1;
    double lastFrameWall = 0;
    std::string lastKey;
    long long keyFrames = 0;
    double keyWall = 0;
    int lastMaps = -1;
    double nextFileCheck = 0;
    // Shared by the three file checks below, so that one lasting fault gives at most three reports
    // instead of one every second.
    int fileProblems = 0;
    int levelSeen = before.present ? before.level : 0;
    std::ofstream memoryTrace(o.work / "memory.txt");  // maps played, resident KiB
    while (game.Running()) {
        Sleep(0.1);
        const double now = Since(start);
        // Runs on this thread between two polls, so a tick may change the server without any
        // locking, but a slow one also delays the checks.
        if (tick) tick(now);
        // The files as another reader (a backup, the next start) would find them at any moment.
        if (now >= nextFileCheck) {
            nextFileCheck = now + 1.0;
            const SaveCheck save = CheckSave(o.dataDir);
            if (!save.ok && fileProblems++ < 3) r.problems.push_back("while running: " + save.problem);
            if (save.present && save.ok) {
                if (save.level < levelSeen && fileProblems++ < 3)
                    r.problems.push_back("while running: the saved level went back from " +
                                         std::to_string(levelSeen) + " to " + std::to_string(save.level));
                // Keeps the highest level seen, so a save that drops from 7 to 6 is measured
                // against 7 from then on.
                levelSeen = std::max(levelSeen, save.level);
            }
            if (const std::string s = CheckSettings(o.dataDir); !s.empty() && fileProblems++ < 3)
                r.problems.push_back("while running: " + s);
        }
        const long rss = game.RssKb();
        r.rssPeakKb = std::max(r.rssPeakKb, rss);
        const auto status = ReadJson(statusFile);
        if (!status) {
            // No status file is normal while the game starts up; it becomes a problem only after
            // startSeconds.
            if (now > o.startSeconds) {
                r.problems.push_back("no status file " + std::to_string(static_cast<int>(now)) +
                                     " s after the start");
                game.Signal(SIGKILL);
            }
            continue;
        }
        const long long frames = status->value("frames", -1LL);
        // A status without a frame count reads as -1, equal to the starting value, so the stall
        // time then runs from the start.
        if (frames != lastFrames) {
            lastFrames = frames;
            lastFrameWall = now;
        } else if (now - lastFrameWall > o.stallSeconds) {
            r.problems.push_back("frozen: the frame count stayed at " + std::to_string(frames) + " for " +
                                 std::to_string(static_cast<int>(o.stallSeconds)) + " s (state " +
                                 Str(*status, "state") + ")");
            // An abort signal rather than a kill, since its default action can leave a core dump
            // that shows where the game stood. The exit code 134 is then reported as a further
            // problem.
            game.Signal(SIGABRT);
            break;
        }
        // Lost maps count as well as won ones; the same sum is compared with the requested number
        // of maps at the end.
        const int maps = Int(*status, "mapsCompleted") + Int(*status, "failures");
        // Any change in state, segment, maps or level counts as progress and restarts the stuck
        // timer. Both limits must be passed, in frames and in seconds, because a headless game can
        // run through many frames in little time and a loaded machine through few in a long time.
        const std::string key = Str(*status, "state") + "/" + std::to_string(Int(*status, "segment")) + "/" +
                                std::to_string(maps) + "/" + std::to_string(Int(*status, "currentLevel"));
        if (key != lastKey) {
            lastKey = key;
            keyFrames = frames;
            keyWall = now;
        } else if (frames - keyFrames > o.stuckFrames && now - keyWall > o.stuckSeconds) {
            r.problems.push_back("stuck: state " + Str(*status, "state") + " unchanged for " +
                                 std::to_string(frames - keyFrames) + " frames and " +
                                 std::to_string(static_cast<int>(now - keyWall)) + " s");
            game.Signal(SIGABRT);
            break;
        }
        // One line for each change of the map count, flushed so that the trace survives if the
        // soak is stopped.
        if (maps != lastMaps && rss > 0) {
            lastMaps = maps;
            memoryTrace << maps << ' ' << rss << '\n' << std::flush;
        }
        // The first reading from settleMaps on is the baseline. It also enters the maximum, so the
        // ratio in CheckMemory cannot fall below 1.
        if (maps >= o.settleMaps && rss > 0) {
            if (r.rssAtSettleKb == 0) r.rssAtSettleKb = rss;
            r.rssMaxAfterSettleKb = std::max(r.rssMaxAfterSettleKb, rss);
            r.memory.push_back({maps, rss});
        }
    }
    r.exitCode = game.Wait();
    r.wallSeconds = Since(start);
    if (r.exitCode != 0) r.problems.push_back("exit code " + std::to_string(r.exitCode));
    for (const std::string& line : UnexpectedErrors(game.Output(), o.expectedErrors))
        r.problems.push_back("output: " + line);

    // Read after the process has ended, so it holds the last status the game wrote.
    if (auto status = ReadJson(statusFile)) r.status = *status;
    r.maps = Int(r.status, "mapsCompleted") + Int(r.status, "failures");
    // Compared only after a normal exit; a crashed or aborted run has already been reported by its
    // exit code.
    if (o.maps > 0 && r.exitCode == 0 && r.maps != o.maps)
        r.problems.push_back("ended after " + std::to_string(r.maps) + " of " + std::to_string(o.maps) +
                             " maps");

    const SaveCheck after = CheckSave(o.dataDir);
    if (!after.ok) r.problems.push_back(after.problem);
    if (after.present && before.present && after.level < before.level)
        r.problems.push_back("the saved level went back from " + std::to_string(before.level) + " to " +
                             std::to_string(after.level));
    if (const std::string s = CheckSettings(o.dataDir); !s.empty()) r.problems.push_back(s);
    // The rewards are balanced only after a normal exit. When a run is cut off, the record, the
    // save and the status may come from different moments, and a difference would mean nothing.
    if (r.exitCode == 0) {
        const int rewarded = RewardedEvents(record, recordFrom);
        const int paid = RewardsPaid(r.status, before, after, GoldSpent(game.Output()), r.problems);
        // With 5 paying videos, 3 resumed revives and 2 new unlocks the account balances; a sixth
        // video without a reward is reported, and so is a reward without a video.
        if (paid != rewarded)
            r.problems.push_back(std::to_string(rewarded) + " rewarded videos paid out but the game paid " +
                                 std::to_string(paid) + " rewards");
        // Stored in the status so that Merge can add them up with the game's own figures; after an
        // abnormal exit they are missing and count as 0.
        r.status["soakRewarded"] = rewarded;
        r.status["soakPaid"] = paid;
    }
    return r;
}

// ---- the soaks

namespace {

// Adds one run to the totals, writes its summary line and files its problems under the run number.
void Merge(SoakReport& report, const RunResult& run, int index, std::FILE* log) {
    ++report.runs;
    report.maps += run.maps;
    report.rewarded += Int(run.status, "soakRewarded");
    report.paid += Int(run.status, "soakPaid");
    // A run without a status keeps the level of the run before.
    report.lastLevel = Int(run.status, "currentLevel", report.lastLevel);
    // A run too short to settle leaves the earlier memory figures as they are. Otherwise the
    // baseline and the samples are those of the latest run, while the maximum covers all of them.
    if (run.rssAtSettleKb > 0) {
        report.rssAtSettleKb = run.rssAtSettleKb;
        report.rssMaxAfterSettleKb = std::max(report.rssMaxAfterSettleKb, run.rssMaxAfterSettleKb);
        report.memory = run.memory;
    }
    // snprintf cuts a longer line off at the end of the buffer, so the length of the numbers
    // cannot overrun it.
    char line[256];
    std::snprintf(
        line, sizeof line,
        "run %d: %d maps in %.1f s, level %d, gold %d, %d rewarded / %d paid, peak %ld KiB, exit %d", index,
        run.maps, run.wallSeconds, Int(run.status, "currentLevel"), Int(run.status, "gold"),
        Int(run.status, "soakRewarded"), Int(run.status, "soakPaid"), run.rssPeakKb, run.exitCode);
    Say(log, line);
    for (const std::string& p : run.problems) {
        report.problems.push_back("run " + std::to_string(index) + ": " + p);
        Say(log, "  PROBLEM: " + p);
    }
}

void CheckMemory(SoakReport& report, int settleMaps, std::FILE* log) {
    // Nothing can be said about growth when no run got as far as the settle map.
    if (report.rssAtSettleKb <= 0 || report.memory.empty()) return;
    const double ratio = static_cast<double>(report.rssMaxAfterSettleKb) / report.rssAtSettleKb;
    // Growth that stops is the heap settling while later levels bring bigger maps (a sanitizer's
    // allocator keeps what it once took); a leak goes on growing. So the run after the settle map
    // is cut in two halves and the later half compared with the earlier.
    const int mid = (report.memory.front().first + report.memory.back().first) / 2;
    long early = 0, late = 0;
    for (const auto& [maps, kb] : report.memory)
        (maps <= mid ? early : late) = std::max(maps <= mid ? early : late, kb);
    // If one half has no samples the ratio is 1.0, so too few samples are not reported as growth.
    const double lateRatio = early > 0 && late > 0 ? static_cast<double>(late) / early : 1.0;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "memory: %ld KiB at map %d, at most %ld KiB after (ratio %.3f); at most %ld KiB after map %d "
        "against %ld KiB before (ratio %.3f)",
        report.rssAtSettleKb, settleMaps, report.rssMaxAfterSettleKb, ratio, late, mid, early, lateRatio);
    Say(log, line);
    // Both limits must be passed. From 100000 KiB at the settle map to 115000 is a ratio of 1.15,
    // but if the earlier half already reached 114000 the later ratio is only about 1.009 and
    // nothing is reported.
    if (ratio > 1.1 && lateRatio > 1.02)
        report.problems.push_back(std::string("memory goes on growing: ") + line);
}

}  // namespace

// Plays `maps` maps with one player and a healthy server, in runs of at most perRun maps that
// continue the same save, and checks memory at the end.
SoakReport SoakMaps(const fs::path& bin, const fs::path& work, int maps, int perRun, std::uint64_t seed,
                    std::FILE* log) {
    SoakReport report;
    DevServer server(bin, work);
    if (!server.Start()) {
        report.problems.push_back("the dev server did not start");
        return report;
    }
    RunOptions o;
    o.bin = bin;
    o.dataDir = work / "data";
    NewPlayer(o.dataDir, "UserA");
    // Taken once for all runs, which works because a restarted server asks for its old port.
    o.configUrl = server.configUrl();
    o.botSkill = 0.7f;
    // Leaks are looked for at the end of each run (a sanitizer build reports them itself). The
    // quarantine of freed memory is kept small, so that it has filled long before memory is
    // compared: the default 256 MiB would still be filling after the settle map and look like
    // growth.
    o.env["ASAN_OPTIONS"] = "detect_leaks=1:quarantine_size_mb=16";
    report.firstLevel = CheckSave(o.dataDir).level;
    for (int run = 0; report.maps < maps; ++run) {
        // The last run takes only what is left: 250 maps at 100 a run are played as 100, 100 and
        // 50. Failed maps count too, as RunGame adds them in.
        o.maps = std::min(perRun, maps - report.maps);
        // Each run gets the next seed, so the runs differ while the whole soak keeps the same list
        // of seeds.
        o.seed = seed + static_cast<std::uint64_t>(run);
        o.work = work / ("run-" + std::to_string(run));
        if (!server.running()) server.Start();
        const RunResult r = RunGame(o);
        Merge(report, r, run, log);
        // A run without a single map brings the total no further, and the loop would never end.
        if (r.maps == 0) break;
    }
    CheckMemory(report, o.settleMaps, log);
    // Called for its side effect: a server that died since the last check is still counted.
    server.running();
    report.serverEnds = server.unexpectedEnds();
    report.staleTemporaries = StaleTemporaries(o.dataDir);
    return report;
}

// Plays like SoakMaps but with random ad settings for each run and a server that misbehaves during
// it. Saves, rewards and progress have to hold up all the same; memory is not judged here.
SoakReport SoakFaults(const fs::path& bin, const fs::path& work, int maps, int perRun, std::uint64_t seed,
                      std::FILE* log) {
    SoakReport report;
    std::mt19937_64 rng(seed);
    DevServer server(bin, work);
    if (!server.Start()) {
        report.problems.push_back("the dev server did not start");
        return report;
    }
    RunOptions o;
    o.bin = bin;
    // Two players take turns: one with the mediation network's ads, one with the game centre's.
    const fs::path players[] = {work / "data-a", work / "data-b"};
    NewPlayer(players[0], "UserA");
    NewPlayer(players[1], "UserB");
    o.configUrl = server.configUrl();
    o.botSkill = 0.7f;
    o.env["ASAN_OPTIONS"] = "detect_leaks=1:quarantine_size_mb=16";
    // The ad network's own report of a show that failed, as the stand-in was told to fail it.
    o.expectedErrors = {"ShowFailedEvent error:The ad failed to show"};
    for (int run = 0; report.maps < maps; ++run) {
        // Even runs play the first player and odd runs the second, so each one's save continues
        // every other run.
        o.dataDir = players[run % 2];
        o.maps = std::min(perRun, maps - report.maps);
        o.seed = seed + static_cast<std::uint64_t>(run);
        o.work = work / ("run-" + std::to_string(run));
        const auto ads = AdFaults(rng);
        for (const auto& [k, v] : ads) o.env[k] = v;
        // o.env lives on between runs, and this setting is drawn in only about one run of three.
        // The empty value makes Child unset it, so neither an earlier run's value nor one from the
        // surrounding environment stays in force.
        if (!ads.count("PUSHRUN_AD_AUTO_CLOSE")) o.env["PUSHRUN_AD_AUTO_CLOSE"] = "";
        Say(log, "run " + std::to_string(run) + " ads: " + Describe(ads));
        // Several times a second the server changes its mind: it answers, refuses, stalls or is
        // gone. (A headless run is fast: a retry five game seconds later comes a few hundredths of
        // a wall second later.)
        double next = 0;
        auto faults = [&](double now) {
            if (now < next) return;
            // The next change comes 0.2 to 1.2 s later. The generator is shared with AdFaults, so
            // the number of changes in a run also affects the ad settings drawn after it.
            next = now + 0.2 + std::uniform_real_distribution<double>(0, 1)(rng);
            // Out of 20 equally likely picks, 0 to 11 answer normally, 12 to 14 answer with an
            // error, 15 to 17 answer late and 18 or 19 stop the server.
            const int pick = static_cast<int>(rng() % 20);
            if (pick >= 18) {
                server.Stop();
                return;
            }
            // A stopped server stays away until a later pick is something other than another stop.
            if (!server.running()) server.Start();
            if (pick < 12) {
                server.Answer(200, 0);
            } else if (pick < 15) {
                server.Answer(rng() % 2 ? 503 : 500, 0);
            } else {
                // A delay of 500 to 4999 ms with an otherwise good answer.
                server.Answer(200, 500 + static_cast<int>(rng() % 4500));
            }
        };
        const RunResult r = RunGame(o, faults);
        Merge(report, r, run, log);
        if (r.maps == 0) break;
        // The run may have ended with the server stopped or failing, so it is put right before the
        // next game starts.
        if (!server.running()) server.Start();
        server.Answer(200, 0);
    }
    report.firstLevel = 0;
    server.running();
    report.serverEnds = server.unexpectedEnds();
    // Each player has a folder of their own, so both are counted.
    report.staleTemporaries = StaleTemporaries(players[0]) + StaleTemporaries(players[1]);
    return report;
}

// Kills the game without warning again and again on the same data folder and checks after each
// kill that the save and settings can still be read and that no progress was lost. A game that
// ends before its kill is a problem of its own.
SoakReport CrashTest(const fs::path& bin, const fs::path& work, int kills, double maxSeconds,
                     std::uint64_t seed, std::FILE* log) {
    SoakReport report;
    std::mt19937_64 rng(seed);
    DevServer server(bin, work);
    if (!server.Start()) {
        report.problems.push_back("the dev server did not start");
        return report;
    }
    const fs::path data = work / "data";
    NewPlayer(data, "UserA");
    int lastLevel = 0;
    int lastGold = -1, lastUnlocked = 0;  // of the last save seen (-1: none yet)
    // Still 0 during the first run, which measures it.
    double startup = 0;
    std::set<std::string> seenTemporaries;
    for (int k = 0; k < kills; ++k) {
        if (!server.running()) {
            Say(log, "the dev server ended by itself; started again");
            server.Start();
        }
        const fs::path statusFile = work / "status.json";
        std::error_code ec;
        fs::remove(statusFile, ec);
        std::vector<std::string> args{"--headless",     "--autoplay",
                                      "--bot-skill",    "0.8",
                                      "--autoplay-ads", "accept",
                                      "--seed",         std::to_string(seed + static_cast<std::uint64_t>(k)),
                                      "--data-dir",     data.string(),
                                      "--config-url",   server.configUrl(),
                                      "--status-file",  statusFile.string(),
                                      "--status-every", "30",
                                      "--verbose"};
        // The kill lands anywhere in the run's first `startup + maxSeconds` seconds: in the
        // start-up (the stored settings are written then) as often as its share of that time, else
        // in play, when the game saves as it goes. The first run measures the start-up.
        const double delay = std::uniform_real_distribution<double>(0, startup + maxSeconds)(rng);
        Child game((bin / "pushrun").string(), args, work / "output.txt",
                   {{"ASAN_OPTIONS", "detect_leaks=0"}, {"PUSHRUN_AD_REWARDED_SECONDS", "3"}});
        const auto start = Clock::now();
        // The status file appearing marks the end of the start-up, which is why it was removed
        // above. The wait is given up after 120 s.
        if (k == 0) {
            while (game.Running() && !fs::exists(statusFile, ec) && Since(start) < 120) Sleep(0.005);
            startup = Since(start);
            const double play = std::uniform_real_distribution<double>(0, maxSeconds)(rng);
            while (game.Running() && Since(start) < startup + play) Sleep(0.002);
        } else {
            while (game.Running() && Since(start) < delay) Sleep(0.002);
        }
        if (!game.Running()) {
            // Kept, with the line that says why (a stop signal from outside says so in the log).
            const std::string output = game.Output();
            // The next run overwrites output.txt, so a copy is kept; if copying fails the test
            // goes on.
            std::error_code copyError;
            fs::copy_file(work / "output.txt", work / ("ended-" + std::to_string(k) + ".txt"),
                          fs::copy_options::overwrite_existing, copyError);
            std::string why;
            if (auto at = output.find("stop requested by signal"); at != std::string::npos)
                why = ": " + output.substr(at, output.find('\n', at) - at);
            report.problems.push_back("kill " + std::to_string(k) + ": the game ended by itself (exit " +
                                      std::to_string(game.Wait()) + why + ")");
            // The saved files are not compared in this case, and the kill is not counted.
            continue;
        }
        game.Signal(SIGKILL);
        // Waits until the process is really gone, so that nothing is still being written when the
        // folder is inspected.
        game.Wait();
        ++report.kills;
        // A temporary file left beside a data file: the kill came in the middle of writing it (the
        // next start removes the save file's; the settings' stay and are counted once).
        std::error_code listError;
        for (const auto& e : fs::directory_iterator(data, listError)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("save.json.tmp-", 0) == 0) ++report.interruptedSaves;
            if (name.rfind("settings.json.tmp-", 0) == 0 && seenTemporaries.insert(name).second)
                ++report.interruptedSettings;
        }
        // The checks run in order and stop at the first problem, so one broken file gives one
        // report and its unset figures are not compared.
        const SaveCheck save = CheckSave(data);
        std::string problem;
        if (!save.ok) problem = save.problem;
        if (problem.empty()) problem = CheckSettings(data);
        if (problem.empty() && save.present && save.level < lastLevel)
            problem = "the saved level went back from " + std::to_string(lastLevel) + " to " +
                      std::to_string(save.level);
        // Gold only goes down when a skin was bought with it, which the same save shows.
        if (problem.empty() && save.present && lastGold >= 0 && save.gold < lastGold &&
            save.unlocked <= lastUnlocked)
            problem = "the saved gold went back from " + std::to_string(lastGold) + " to " +
                      std::to_string(save.gold) + " with nothing bought";
        // The settings were there before the first run: a kill must never lose them.
        if (problem.empty() && !fs::exists(data / "settings.json", ec)) problem = "settings.json is gone";
        if (!problem.empty()) {
            report.problems.push_back("kill " + std::to_string(k) + " after " + std::to_string(Since(start)) +
                                      " s: " + problem);
            Say(log, "kill " + std::to_string(k) + ": PROBLEM: " + problem);
            // The next runs go on from a sound file, so that one fault is not counted again and again.
            fs::remove(data / "save.json", ec);
            fs::remove(data / "settings.json", ec);
            NewPlayer(data, "UserA");
            // The folder starts anew, so the comparison values do too; otherwise the first save of
            // the new player would look like lost progress. A gold value of -1 switches the gold
            // check off until a save has been seen.
            lastLevel = 0;
            lastGold = -1;
            lastUnlocked = 0;
            continue;
        }
        // A game killed before its first save leaves the values of the last save seen unchanged.
        if (save.present) {
            lastLevel = save.level;
            lastGold = save.gold;
            lastUnlocked = save.unlocked;
        }
        if (k == 0) report.firstLevel = save.level;
        if (log && (k + 1) % 50 == 0)
            Say(log, std::to_string(k + 1) + " kills, saved level " + std::to_string(save.level) + ", gold " +
                         std::to_string(save.gold));
    }
    report.lastLevel = lastLevel;
    // Notes a server that ended after the last kill before the count is read.
    server.running();
    report.serverEnds = server.unexpectedEnds();
    report.staleTemporaries = StaleTemporaries(data);
    return report;
}

}  // namespace soak
