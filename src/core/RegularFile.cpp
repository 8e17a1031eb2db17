/*
 * Turns errno codes into the program's numbered errors and tells regular files from everything
 * else a path can lead to. Both path checks end in the same mode test and answer with a phrase for
 * the report, so an empty result means no objection. A lookup that fails is no objection either,
 * except for a loop of symbolic links.
 */
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

Error ErrnoError(int code, const std::filesystem::path& path) {
    // Codes not listed below keep this pair: EIO, for one, is reported as an access error, with
    // its own text from strerror in the brackets.
    std::int32_t number = kPathFileAccess;
    std::string description = "Path/File access error";
    switch (code) {
    case ENOENT:
        number = kFileNotFound;
        description = "File not found";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = kPermissionDenied;
        description = "Permission denied";
        break;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        number = kDiskFull;
        description = "Disk full";
        break;
    default:
        break;
    }
    return Error(number, kErrorSource,
                 description + " (" + path.string() + ": " + std::strerror(code) + ")");
}

std::optional<std::string> NotRegular(mode_t mode) {
    if (S_ISREG(mode))
        return std::nullopt;
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a named pipe"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISLNK(mode)  ? "a loop of symbolic links"
                                        : "no regular file";
    return std::string("it is ") + what + ", not a regular file";
}

std::optional<std::string> WhyNotToRead(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ELOOP ? NotRegular(S_IFLNK) : std::nullopt;
    // Tested before the open, since merely opening a device can act on it. O_NONBLOCK covers a
    // named pipe swapped in afterwards, whose open would otherwise wait for a writer.
    if (const auto why = NotRegular(st.st_mode))
        return why;
    // What was checked may have been swapped since: the open file is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    return known ? NotRegular(st.st_mode) : std::nullopt;
}

std::optional<std::string> WhyNotToReplace(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    // lstat describes the link itself; the second call overwrites st with the target's mode, so a
    // link to a folder is refused as a folder.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        // A link to nothing yet: its target is made.
        return errno == ELOOP ? NotRegular(S_IFLNK) : std::nullopt;
    return NotRegular(st.st_mode);
}

} // namespace core
