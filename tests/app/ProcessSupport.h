#pragma once
// Running the built executables from tests: a temporary folder, a child process with its output
// in a file, reading files back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

namespace fs = std::filesystem;

inline const std::string kBin = std::string(PUSHRUN_BINARY_DIR) + "/bin";
inline const std::string kGame = kBin + "/pushrun";

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "pushrun-app-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One run of a program: its stdout and stderr go to a file.
class Process {
public:
    // `env`: variables to set; an empty value removes the variable.
    Process(const std::string& program, const std::vector<std::string>& args, const fs::path& outputFile,
            const std::map<std::string, std::string>& env = {})
        : output_(outputFile) {
        fs::remove(output_);
        pid_ = ::fork();
        if (pid_ == 0) {
            std::FILE* out = std::fopen(output_.c_str(), "w");
            if (!out) ::_exit(126);
            ::dup2(::fileno(out), STDOUT_FILENO);
            ::dup2(::fileno(out), STDERR_FILENO);
            for (const auto& [name, value] : env) {
                if (value.empty())
                    ::unsetenv(name.c_str());
                else
                    ::setenv(name.c_str(), value.c_str(), 1);
            }
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~Process() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    // Waits until the output holds `needle`; false when the program ended first.
    bool WaitFor(const std::string& needle) {
        for (;;) {
            if (Output().find(needle) != std::string::npos) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                code_ = Code(status);
                return Output().find(needle) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // The exit code (128 + signal when a signal ended it).
    int Wait() {
        if (!done_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            done_ = true;
            code_ = Code(status);
        }
        return code_;
    }
    std::string Output() const { return ReadFile(output_); }

private:
    static int Code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
    fs::path output_;
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = -1;
};

// The last line of `text` that is not empty.
inline std::string LastLine(const std::string& text) {
    std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace apptest
