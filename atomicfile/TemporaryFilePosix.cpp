#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>

#include "atomicfile/TemporaryFile.h"

namespace quillet::atomicfile {

namespace {

constexpr int kMaxNameAttempts = 100;

// A hidden name beside the target with a random part: ".NAME.XXXXXXXXXX.tmp". A long
// NAME is shortened (at a UTF-8 character boundary) so the whole stays within 255 bytes.
std::string TemporaryName(const std::string& name) {
    std::size_t keep = std::min<std::size_t>(name.size(), 200);
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    std::random_device device;
    std::uint64_t random = (std::uint64_t{device()} << 32) ^ device();
    constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz234567";
    std::string out(1, '.');
    out.append(name, 0, keep);
    out.push_back('.');
    for (int i = 0; i < 10; ++i, random >>= 5) out.push_back(kDigits[random & 31]);
    out.append(".tmp");
    return out;
}

// Removing the temporary file when SIGHUP, SIGINT (Ctrl+C) or SIGTERM ends the process.
// A handler may only call async-signal-safe functions, so the folder and the name are
// recorded here before the file is created, and the handler unlinks that name and lets the
// signal end the process as it would have. The record belongs to the file that made it.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

struct TemporaryRecord {
    volatile std::sig_atomic_t armed = 0;
    int dirFd = -1;
    char name[256] = {};
    const void* owner = nullptr;  // read and written outside the handler only
};
TemporaryRecord gTemporary;

void RemoveTemporaryAndEnd(int sig) {
    if (gTemporary.armed) (void)::unlinkat(gTemporary.dirFd, gTemporary.name, 0);
    // SA_RESETHAND has put back the default action; the signal, blocked while the handler
    // runs, ends the process when it returns.
    (void)::raise(sig);
}

void CatchEndingSignals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    for (const int sig : kEndingSignals) {
        struct sigaction old {};
        // A signal the process was started to ignore (nohup, a background job) stays ignored.
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        (void)::sigaction(sig, &action, nullptr);
    }
}

void RecordTemporary(const void* owner, int dirFd, const std::string& name) {
    CatchEndingSignals();
    gTemporary.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTemporary.owner = owner;
    gTemporary.dirFd = dirFd;
    const std::size_t size = std::min(name.size(), sizeof gTemporary.name - 1);
    std::memcpy(gTemporary.name, name.data(), size);
    gTemporary.name[size] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTemporary.armed = 1;
}

void ForgetTemporary(const void* owner) {
    if (gTemporary.owner != owner) return;
    gTemporary.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTemporary.owner = nullptr;
}

}  // namespace

SystemError WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kEndingSignals) sigaddset(&set, sig);
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
}

EndingSignalsHeld::~EndingSignalsHeld() {
    if (held_) (void)::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

SystemError TemporaryFile::Create(int dirFd, const std::string& targetName, mode_t mode,
                                  bool removeOnSignal) {
    Remove();
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string name = TemporaryName(targetName);
        if (removeOnSignal) RecordTemporary(this, dirFd, name);
        fd_ = ::openat(dirFd, name.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            dirFd_ = dirFd;
            name_ = name;
            return 0;
        }
        const int err = errno;
        ForgetTemporary(this);
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

SystemError TemporaryFile::Write(std::string_view bytes) { return WriteAll(fd_, bytes); }

SystemError TemporaryFile::Flush() { return ::fsync(fd_) == 0 ? 0 : errno; }

bool TemporaryFile::IsOpen() const { return fd_ >= 0; }

SystemError TemporaryFile::RenameOver(const std::string& targetName) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return errno;
    if (::renameat(dirFd_, name_.c_str(), dirFd_, targetName.c_str()) != 0) return errno;
    name_.clear();
    ForgetTemporary(this);
    (void)::fsync(dirFd_);  // the rename itself on the disk; not every file system can
    dirFd_ = -1;
    return 0;
}

SystemError TemporaryFile::Remove() {
    if (fd_ >= 0) ::close(fd_);
    SystemError error = 0;
    if (!name_.empty() && ::unlinkat(dirFd_, name_.c_str(), 0) != 0) error = errno;
    ForgetTemporary(this);
    fd_ = dirFd_ = -1;
    name_.clear();
    return error;
}

}  // namespace quillet::atomicfile
