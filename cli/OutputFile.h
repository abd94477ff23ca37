#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include <string>
#include <string_view>

#include "atomicfile/TemporaryFile.h"

namespace quillet::cli {

// A file written so that its path shows either the old content or the whole new content,
// never a part of it, whatever fails on the way:
//  - A regular file, or a new one, is written to a temporary file created in the same folder
//    under a fresh random name (exclusively: an existing entry of that name is never opened or
//    followed), flushed to the disk and renamed over the target. The replacement keeps the old
//    file's permission bits (read, write, execute for owner, group and others) and its owner
//    and group where the system allows.
//  - A symbolic link is followed to the file it names, which is replaced; the link stays.
//  - A regular file with more than one name (hard links) is rewritten in place, so that every
//    name sees the new content: it goes to a temporary file beside it first, then, under an
//    exclusive lock on the file (flock; a second writer waits for it) and with the room
//    reserved, is copied over the old content and the file cut to its length.
//  - A name of one of the process's descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
//    /proc/self/fd/N) is written through that descriptor, at its offset, as standard output
//    is; nothing is opened or replaced by that name.
//  - A FIFO, a device or anything else that is not a regular file is written in place, never
//    replaced.
// A regular file the user may not write is refused, as an editor would, even where the folder
// would let it be replaced. Until Commit() succeeds the target is untouched, and a failed or
// abandoned file leaves no temporary file behind; nor does SIGHUP, SIGINT or SIGTERM, whose
// handler removes the temporary file and then ends the process by that signal (a signal the
// process ignores stays ignored). Messages name the target.
//
// On Windows (OutputFileWindows.cpp) the target is named in UTF-8 and opened by its UTF-16
// name. A disk file, or a new one, is written to a temporary file created exclusively in the
// same folder, flushed and moved over the target in one step (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); a file with several hard links is
// copied back from the temporary file under LockFileEx instead; a read-only file is refused;
// a device (NUL, CON, a pipe) is written in place. The temporary file is marked for deletion
// from its creation until the move, so it goes away whenever the process ends before that.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // abandons what was written unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Each returns false on failure, with the reason in Error() and the file abandoned.
    bool Open(const std::string& target);
    bool Write(std::string_view bytes);
    bool Commit();

    // "cannot write TARGET: reason".
    const std::string& Error() const { return error_; }

  private:
    enum class Kind { Closed, Replace, Rewrite, Stream };
#ifdef _WIN32
    bool CommitReplace();
    bool CommitRewrite();
    bool Fail(const std::string& step, unsigned long windowsError);
    void Abandon();

    Kind kind_ = Kind::Closed;
    std::string target_;
    void* handle_ = nullptr;          // Stream: the device written in place
    atomicfile::TemporaryFile temp_;  // Replace, Rewrite: the new content
    void* linkedHandle_ = nullptr;    // Rewrite: the file with several names
    bool locked_ = false;             // linkedHandle_ holds the lock
    std::wstring targetPath_;
    std::string error_;
#else

    bool OpenDescriptor(int descriptor);
    bool OpenTemporary(mode_t mode);  // creates temp_
    bool OpenRewrite(const struct stat& seen);
    bool CommitReplace();
    bool CommitRewrite();
    bool CommitStream();
    // Sets the message ("cannot write TARGET: step: strerror(err)", each part when given),
    // abandons the file and returns false.
    bool Fail(const std::string& step, int err);
    void Abandon();

    Kind kind_ = Kind::Closed;
    std::string target_;  // as given, for messages
    int fd_ = -1;         // Stream: the target itself, written in place
    int linkedFd_ = -1;   // Rewrite: the file with several names
    int dirFd_ = -1;      // the folder of the file being replaced or rewritten
    std::string dirPath_;
    std::string name_;                // the file's name in that folder
    atomicfile::TemporaryFile temp_;  // Replace, Rewrite: the new content
    off_t written_ = 0;               // bytes written to temp_
    bool keepAttributes_ = false;
    mode_t mode_ = 0;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string error_;
#endif
};

}  // namespace quillet::cli
