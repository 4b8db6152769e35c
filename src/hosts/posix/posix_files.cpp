// Opening the files the environment names without blocking, using the
// game's own only when they are regular files, and telling which files
// could block a reader.
#include "hosts/posix/posix_files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int open_regular_for_writing(const char* path)
{
    // Non-blocking, so a FIFO with no reader fails at once instead of
    // waiting for one; emptying leaves everything but a regular file alone.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool absent_or_regular(const char* path)
{
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    return S_ISREG(status.st_mode);
}

void unset_unless_regular(const char* variable)
{
    const char* path = std::getenv(variable);
    if (path != nullptr && !absent_or_regular(path)) {
        unsetenv(variable);
    }
}

bool reading_may_block(const char* path)
{
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return false; // nothing to open: the reader finds that out at once
    }
    if (S_ISFIFO(status.st_mode) || S_ISBLK(status.st_mode)) {
        return true;
    }
    if (S_ISCHR(status.st_mode)) {
        struct stat empty {};
        return ::stat("/dev/null", &empty) != 0 || !S_ISCHR(empty.st_mode) || empty.st_rdev != status.st_rdev;
    }
    return false;
}

const char* x_authority_refusal()
{
    const char* named = std::getenv("XAUTHORITY");
    std::string path = named != nullptr && *named != '\0' ? named : "";
    if (path.empty()) {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            return nullptr;
        }
        path = std::string(home) + "/.Xauthority";
    }
    return reading_may_block(path.c_str()) ? "the X authority file is a FIFO or a device" : nullptr;
}
