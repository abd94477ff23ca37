#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "atomicfile/TemporaryFile.h"

namespace quillet::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for one path

// The descriptor that a path names through the system's folders of the process's own
// descriptors (/dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), or -1.
int NamedDescriptor(const fs::path& path) {
    const std::string p = path.lexically_normal().string();
    if (p == "/dev/stdin") return 0;
    if (p == "/dev/stdout") return 1;
    if (p == "/dev/stderr") return 2;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (!p.starts_with(folder) || p.size() == folder.size()) continue;
        const char* first = p.data() + folder.size();
        const char* last = p.data() + p.size();
        unsigned number = 0;
        const auto [end, ec] = std::from_chars(first, last, number);
        if (ec == std::errc{} && end == last && number <= INT32_MAX)
            return static_cast<int>(number);
    }
    return -1;
}

// Follows `target` while it is a symbolic link, each relative link read from the folder of
// the link. Ends at the first entry that is not a link or does not exist (a dangling link is
// written through, creating the file it names, as a shell's `>` does), or at a name of one of
// the process's descriptors, whose number goes to `descriptor`.
bool ResolveLinks(const std::string& target, fs::path& resolved, int& descriptor) {
    fs::path path = target;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        descriptor = NamedDescriptor(path);
        struct stat st {};
        if (descriptor >= 0 || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    errno = ELOOP;
    return false;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Copies the first `size` bytes of `from` to the start of `to`.
bool CopyAll(int from, int to, off_t size) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<off_t>(size, 1 << 20)));
    for (off_t at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - at, 1 << 20));
        const ssize_t n = ::pread(from, buffer.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // shorter than what was written to it
            return false;
        }
        if (!WriteAllAt(to, {buffer.data(), static_cast<std::size_t>(n)}, at)) return false;
        at += n;
    }
    return true;
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& target) {
    Abandon();
    target_ = target;
    error_.clear();
    if (target.empty()) return Fail("", ENOENT);

    fs::path path;
    int descriptor = -1;
    if (!ResolveLinks(target, path, descriptor)) return Fail("", errno);
    if (descriptor >= 0) return OpenDescriptor(descriptor);

    // Something other than a regular file (a FIFO, a device) is written in place.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return Fail("", EISDIR);
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return Fail("", errno);
        kind_ = Kind::Stream;
        return true;
    }

    dirPath_ = path.has_parent_path() ? path.parent_path().string() : ".";
    name_ = path.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..") {
        // "file.txt/" or "missing/": the system says why it is no folder.
        if (::stat(path.c_str(), &st) != 0) return Fail("", errno);
        return Fail("", EISDIR);
    }
    dirFd_ = ::open(dirPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return Fail("", errno);

    // From here on the folder is held open and the file named inside it, so the folder
    // cannot be swapped for another under the names.
    mode_t tempMode = 0666;  // a new file: 0666 less the umask, as any program's new file
    if (::fstatat(dirFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail("", EISDIR);
        if (!S_ISREG(st.st_mode)) return Fail("it changed while being opened", 0);
        if (::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS) != 0) return Fail("", errno);
        if (st.st_nlink > 1) return OpenRewrite(st);
        // A replacement starts private and takes the old file's bits at Commit.
        tempMode = S_IRUSR | S_IWUSR;
        keepAttributes_ = true;
        mode_ = st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail("", errno);
    }
    if (!OpenTemporary(tempMode)) return false;
    kind_ = Kind::Replace;
    return true;
}

bool OutputFile::OpenDescriptor(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) return Fail("", errno);
    if ((flags & O_ACCMODE) == O_RDONLY) return Fail("", EBADF);  // as a write to it would say
    fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return Fail("", errno);
    kind_ = Kind::Stream;
    return true;
}

bool OutputFile::OpenTemporary(mode_t mode) {
    if (const int err = temp_.Create(dirFd_, name_, mode, /*removeOnSignal=*/true))
        return Fail("cannot create a temporary file in " + dirPath_, err);
    return true;
}

bool OutputFile::OpenRewrite(const struct stat& seen) {
    linkedFd_ = ::openat(dirFd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (linkedFd_ < 0) return Fail("", errno);
    struct stat st {};
    if (::fstat(linkedFd_, &st) != 0) return Fail("", errno);
    if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        return Fail("it changed while being opened", 0);
    if (!OpenTemporary(S_IRUSR | S_IWUSR)) return false;
    kind_ = Kind::Rewrite;
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    switch (kind_) {
        case Kind::Closed:
            return false;
        case Kind::Replace:
        case Kind::Rewrite:
            if (const int err = temp_.Write(bytes)) return Fail("", err);
            written_ += static_cast<off_t>(bytes.size());
            return true;
        case Kind::Stream:
            if (const int err = atomicfile::WriteAll(fd_, bytes)) return Fail("", err);
            return true;
    }
    return false;
}

bool OutputFile::Commit() {
    switch (kind_) {
        case Kind::Closed:
            return false;
        case Kind::Replace:
            return CommitReplace();
        case Kind::Rewrite:
            return CommitRewrite();
        case Kind::Stream:
            return CommitStream();
    }
    return false;
}

bool OutputFile::CommitReplace() {
    const int fd = temp_.Descriptor();
    if (keepAttributes_) {
        // Changing the owner needs privilege and the group membership of the new group; where
        // neither is allowed the file becomes the writer's, as any new file would.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && (st.st_uid != uid_ || st.st_gid != gid_) &&
            ::fchown(fd, uid_, gid_) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), gid_);
        if (::fchmod(fd, mode_) != 0) return Fail("", errno);
    }
    if (const int err = temp_.Flush()) return Fail("", err);
    if (const int err = temp_.RenameOver(name_)) return Fail("", err);
    Abandon();
    return true;
}

bool OutputFile::CommitRewrite() {
    // One writer at a time: a run rewriting the file through any of its names waits here until
    // the one before has written it whole. While it waits a signal still ends it.
    while (::flock(linkedFd_, LOCK_EX) != 0)
        if (errno != EINTR) return Fail("cannot lock it", errno);
    // From here until the file is whole a signal waits, so that it cannot be cut short.
    const atomicfile::EndingSignalsHeld held;
    struct stat st {};
    if (::fstat(linkedFd_, &st) != 0) return Fail("", errno);
    // Reserve the room first: a full disk, a quota or a file size limit then shows before a
    // byte of the old content is overwritten, and the file is set back to its old size.
    const off_t oldSize = st.st_size;
    if (written_ > oldSize) {
        const int err = ::posix_fallocate(linkedFd_, oldSize, written_ - oldSize);
        if (err != 0) {
            if (::fstat(linkedFd_, &st) == 0 && st.st_size != oldSize)
                (void)::ftruncate(linkedFd_, oldSize);
            return Fail("", err);
        }
    }
    if (!CopyAll(temp_.Descriptor(), linkedFd_, written_) || ::ftruncate(linkedFd_, written_) != 0)
        return Fail("it may be left incomplete", errno);
    if (::fsync(linkedFd_) != 0) return Fail("", errno);
    const int fd = linkedFd_;
    linkedFd_ = -1;
    if (::close(fd) != 0) return Fail("", errno);  // and the lock with it
    Abandon();                                     // removes the temporary file
    return true;
}

bool OutputFile::CommitStream() {
    // Pipes, terminals and most devices cannot be synced; that is no failure.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
        errno != EOPNOTSUPP)
        return Fail("", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail("", errno);
    Abandon();
    return true;
}

bool OutputFile::Fail(const std::string& step, int err) {
    error_ = "cannot write " + target_;
    if (!step.empty()) error_ += ": " + step;
    if (err != 0) error_ += std::string(": ") + std::strerror(err);
    Abandon();
    return false;
}

void OutputFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    if (linkedFd_ >= 0) ::close(linkedFd_);
    temp_.Remove();
    if (dirFd_ >= 0) ::close(dirFd_);
    fd_ = linkedFd_ = dirFd_ = -1;
    written_ = 0;
    kind_ = Kind::Closed;
    keepAttributes_ = false;
}

}  // namespace quillet::cli
