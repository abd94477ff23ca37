#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include <string>
#include <string_view>

namespace quillet::cli {

// A file written so that its path shows either the old content or the whole new content,
// never a part of it, whatever fails on the way:
//  - A regular file, or a new one, is written to a temporary file created in the same folder
//    under a fresh random name (exclusively: an existing entry of that name is never opened or
//    followed), flushed to the disk and renamed over the target. The replacement keeps the old
//    file's permission bits (read, write, execute for owner, group and others) and its owner
//    and group where the system allows.
//  - A symbolic link is followed to the file it names, which is replaced; the link stays.
//  - A regular file with more than one name (hard links) is rewritten in place once the whole
//    new content is known and the room for it is reserved, so that every name sees it.
//  - A FIFO, a device or anything else that is not a regular file is written in place, never
//    replaced.
// A regular file the user may not write is refused, as an editor would, even where the folder
// would let it be replaced. Until Commit() succeeds the target is untouched, and a failed or
// abandoned file leaves no temporary file behind. Messages name the target.
//
// On Windows (OutputFileWindows.cpp) the target is named in UTF-8 and opened by its UTF-16
// name. A disk file, or a new one, is written to a temporary file created exclusively in the
// same folder, flushed and moved over the target in one step (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); a read-only file is refused; a device
// (NUL, CON, a pipe) is written in place.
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
    bool Fail(const std::string& step, unsigned long windowsError);
    void Abandon();

    Kind kind_ = Kind::Closed;
    std::string target_;
    void* handle_ = nullptr;  // the temporary file, or the device written in place
    std::wstring targetPath_, tempPath_;
    std::string error_;
#else

    bool OpenTemporary();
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
    int fd_ = -1;         // the temporary file, or the target itself when written in place
    int dirFd_ = -1;      // the folder of the file being replaced
    std::string dirPath_;
    std::string name_;      // the file's name in that folder
    std::string tempName_;  // the temporary file's name there, while it exists
    bool keepAttributes_ = false;
    mode_t mode_ = 0;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    off_t oldSize_ = 0;    // Rewrite: the size of the file before
    std::string pending_;  // Rewrite: the new content, written at Commit
    std::string error_;
#endif
};

}  // namespace quillet::cli
