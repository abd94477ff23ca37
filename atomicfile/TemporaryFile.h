#pragma once

#ifndef _WIN32
#include <signal.h>
#include <sys/types.h>
#endif

#include <string>
#include <string_view>

namespace quillet::atomicfile {

// The system's error number: errno on POSIX, GetLastError() on Windows; 0 for none.
#ifdef _WIN32
using SystemError = unsigned long;
#else
using SystemError = int;
#endif

// The temporary file through which a file is replaced whole: created exclusively beside the
// target under a fresh random name (".NAME.XXXXXXXXXX.tmp"; an existing entry of that name is
// never opened or followed), written, flushed to the disk and renamed over the target in one
// step, so the target's name shows either the old content or the whole new content. Until it
// is renamed it is removed again when the object goes or Remove() is called.
//
// POSIX (TemporaryFilePosix.cpp): the folder is given as an open descriptor and the target by
// its name in it, so the folder cannot be swapped under the names. With `removeOnSignal`,
// SIGHUP, SIGINT and SIGTERM remove the file and then end the process by that signal (a
// signal the process ignores stays ignored); one such file at a time.
// Windows (TemporaryFileWindows.cpp): the file is marked for deletion from its creation until
// the rename (MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), so it
// goes away whenever the process ends before that.
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile() { Remove(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Each returns 0 or the error. Create fails with EEXIST (ERROR_FILE_EXISTS) when every
    // name it tried was taken.
#ifdef _WIN32
    SystemError Create(const std::wstring& target);  // beside target, in its folder
    SystemError RenameOver(const std::wstring& target);
    void* Handle() const { return handle_; }  // open for reading and writing
#else
    SystemError Create(int dirFd, const std::string& targetName, mode_t mode, bool removeOnSignal);
    SystemError RenameOver(const std::string& targetName);  // in the same folder
    int Descriptor() const { return fd_; }                  // open for reading and writing
#endif
    SystemError Write(std::string_view bytes);  // all of it, at the file's position
    SystemError Flush();                        // to the disk
    bool IsOpen() const;
    // Closes and deletes it unless renamed; nothing when there is none. Returns 0 or why it
    // could not be deleted.
    SystemError Remove();

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
    bool marked_ = false;  // marked for deletion
    std::wstring path_;
#else
    int fd_ = -1;
    int dirFd_ = -1;  // not owned
    std::string name_;
#endif
};

#ifndef _WIN32
// Writes all of bytes to fd, at its position, again after EINTR; 0 or errno.
SystemError WriteAll(int fd, std::string_view bytes);

// Holds back SIGHUP, SIGINT and SIGTERM in the calling thread while it lives: they take
// effect, temporary file removal included, once it ends.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t old_{};
    bool held_ = false;
};
#else
// Writes all of bytes to the file handle at its position; 0 or the Windows error.
SystemError WriteAll(void* handle, std::string_view bytes);
#endif

}  // namespace quillet::atomicfile
