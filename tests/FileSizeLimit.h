#pragma once
// Files this process writes may grow to `bytes` only while this exists (as on a full disk): a
// write past it fails instead of raising SIGXFSZ. The old limit and signal handler come back when
// it goes, or at Lift().
#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ok_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
        if (!ok_) return;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { Lift(); }

    // Whether the limit is in force.
    bool ok() const { return ok_; }
    void Lift() {
        if (lifted_) return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &old_);
        if (previous_ != SIG_ERR) std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_ERR;
    bool ok_ = false;
    bool lifted_ = false;
};
