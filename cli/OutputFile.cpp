#include "cli/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>

namespace quillet::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for one path
constexpr int kMaxNameAttempts = 100;

// Follows `target` while it is a symbolic link, each relative link read from the folder of
// the link. Ends at the first entry that is not a link or does not exist (a dangling link is
// written through, creating the file it names, as a shell's `>` does).
bool ResolveLinks(const std::string& target, fs::path& resolved) {
    fs::path path = target;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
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

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& target) {
    Abandon();
    target_ = target;
    error_.clear();
    if (target.empty()) return Fail("", ENOENT);

    // Something other than a regular file (a FIFO, a device, /dev/stdout) is written in
    // place, through any links that lead to it.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return Fail("", EISDIR);
        fd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return Fail("", errno);
        kind_ = Kind::Stream;
        return true;
    }

    fs::path path;
    if (!ResolveLinks(target, path)) return Fail("", errno);
    dirPath_ = path.has_parent_path() ? path.parent_path().string() : ".";
    name_ = path.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..") return Fail("", EISDIR);
    dirFd_ = ::open(dirPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return Fail("", errno);

    // From here on the folder is held open and the file named inside it, so the folder
    // cannot be swapped for another under the names.
    if (::fstatat(dirFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail("", EISDIR);
        if (!S_ISREG(st.st_mode)) return Fail("it changed while being opened", 0);
        if (::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS) != 0) return Fail("", errno);
        if (st.st_nlink > 1) return OpenRewrite(st);
        keepAttributes_ = true;
        mode_ = st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail("", errno);
    }
    return OpenTemporary();
}

bool OutputFile::OpenTemporary() {
    // A new file gets 0666 less the umask, as any program's new file; a replacement starts
    // private and takes the old file's bits at Commit.
    const mode_t mode = keepAttributes_ ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string name = TemporaryName(name_);
        fd_ = ::openat(dirFd_, name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            tempName_ = name;
            kind_ = Kind::Replace;
            return true;
        }
        if (errno != EEXIST) break;
    }
    return Fail("cannot create a temporary file in " + dirPath_, errno);
}

bool OutputFile::OpenRewrite(const struct stat& seen) {
    fd_ = ::openat(dirFd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Fail("", errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail("", errno);
    if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        return Fail("it changed while being opened", 0);
    oldSize_ = st.st_size;
    kind_ = Kind::Rewrite;
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    switch (kind_) {
        case Kind::Closed:
            return false;
        case Kind::Rewrite:
            pending_.append(bytes);
            return true;
        case Kind::Replace:
        case Kind::Stream:
            if (!WriteAll(fd_, bytes)) return Fail("", errno);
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
    if (keepAttributes_) {
        // Changing the owner needs privilege and the group membership of the new group; where
        // neither is allowed the file becomes the writer's, as any new file would.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && (st.st_uid != uid_ || st.st_gid != gid_) &&
            ::fchown(fd_, uid_, gid_) != 0)
            (void)::fchown(fd_, static_cast<uid_t>(-1), gid_);
        if (::fchmod(fd_, mode_) != 0) return Fail("", errno);
    }
    if (::fsync(fd_) != 0) return Fail("", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail("", errno);
    if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) return Fail("", errno);
    tempName_.clear();
    (void)::fsync(dirFd_);  // the rename itself on the disk; not every file system can
    Abandon();
    return true;
}

bool OutputFile::CommitRewrite() {
    // Reserve the room first: a full disk, a quota or a file size limit then shows before a
    // byte of the old content is overwritten, and the file is set back to its old size.
    const auto newSize = static_cast<off_t>(pending_.size());
    if (newSize > oldSize_) {
        const int err = ::posix_fallocate(fd_, oldSize_, newSize - oldSize_);
        if (err != 0) {
            struct stat st {};
            if (::fstat(fd_, &st) == 0 && st.st_size != oldSize_) (void)::ftruncate(fd_, oldSize_);
            return Fail("", err);
        }
    }
    if (!WriteAllAt(fd_, pending_, 0) || ::ftruncate(fd_, newSize) != 0)
        return Fail("it may be left incomplete", errno);
    if (::fsync(fd_) != 0) return Fail("", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail("", errno);
    Abandon();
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
    if (!tempName_.empty()) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    if (dirFd_ >= 0) ::close(dirFd_);
    fd_ = dirFd_ = -1;
    tempName_.clear();
    pending_ = std::string();
    kind_ = Kind::Closed;
    keepAttributes_ = false;
}

}  // namespace quillet::cli
