#include "engine/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace vistrel {

namespace {

// Each read asks for at most this much, so a file that grows while it is read (or one
// whose size says nothing, as under /proc) stops near the cap.
constexpr std::uint64_t ChunkBytes = 1024 * 1024;

const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "not a plain file";
}

FileBytes Refused(const std::filesystem::path& path, FileProblem problem, std::string reason)
{
    FileBytes refused;
    refused.problem = problem;
    refused.error = path.string() + " " + reason;
    refused.reason = std::move(reason);
    return refused;
}

FileBytes FromErrno(const std::filesystem::path& path, int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return Refused(path, FileProblem::Missing, "does not exist");
    return Refused(path, FileProblem::Unreadable,
        std::string("cannot be read (") + std::strerror(error) + ")");
}

FileBytes TooLarge(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    return Refused(path, FileProblem::TooLarge,
        "is larger than the limit of " + std::to_string(maxBytes) + " bytes");
}

// What a stat of the path or of the opened file says against reading it.
FileBytes Judge(
    const std::filesystem::path& path, const struct stat& status, std::uint64_t maxBytes)
{
    if (!S_ISREG(status.st_mode))
        return Refused(path, FileProblem::NotRegular,
            std::string("is not a regular file (") + KindOf(status.st_mode) + ")");
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return TooLarge(path, maxBytes);
    return {};
}

struct Opened {
    int descriptor = -1;
    std::uint64_t size = 0;
    FileBytes refusal;
};

// Opens the file without ever waiting on it. The stat first keeps a device from being
// opened at all (opening some does things of its own); O_NONBLOCK and a second look at
// what was opened cover a FIFO put in the file's place in between, which a plain open
// would wait on for a writer.
Opened Open(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    Opened opened;
    struct stat status { };
    if (stat(path.c_str(), &status) != 0) {
        opened.refusal = FromErrno(path, errno);
        return opened;
    }
    if (opened.refusal = Judge(path, status, maxBytes); !opened.refusal.Ok())
        return opened;
    int descriptor;
    do
        descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        opened.refusal = FromErrno(path, errno);
        return opened;
    }
    if (fstat(descriptor, &status) != 0) {
        opened.refusal = FromErrno(path, errno);
        close(descriptor);
        return opened;
    }
    if (opened.refusal = Judge(path, status, maxBytes); !opened.refusal.Ok()) {
        close(descriptor);
        return opened;
    }
    opened.descriptor = descriptor;
    opened.size = static_cast<std::uint64_t>(status.st_size);
    return opened;
}

} // namespace

FileBytes RegularFile::Read(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    Opened opened = Open(path, maxBytes);
    if (opened.descriptor < 0)
        return std::move(opened.refusal);
    // One byte past the cap tells a file that grew over it from one that ends there.
    const std::uint64_t limit
        = maxBytes < std::numeric_limits<std::uint64_t>::max() ? maxBytes + 1 : maxBytes;
    FileBytes read;
    read.bytes.reserve(static_cast<size_t>(std::min(opened.size, maxBytes)));
    std::uint64_t total = 0;
    while (total < limit) {
        const std::uint64_t want = std::min(ChunkBytes, limit - total);
        read.bytes.resize(static_cast<size_t>(total + want));
        ssize_t got
            = ::read(opened.descriptor, read.bytes.data() + total, static_cast<size_t>(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            FileBytes failed = FromErrno(path, errno);
            close(opened.descriptor);
            return failed;
        }
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
    }
    close(opened.descriptor);
    read.bytes.resize(static_cast<size_t>(total));
    if (total > maxBytes)
        return TooLarge(path, maxBytes);
    return read;
}

Result<std::string> RegularFile::ReadText(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    FileBytes read = Read(path, maxBytes);
    if (!read.Ok())
        return Error{std::move(read.error)};
    return std::string(read.bytes.begin(), read.bytes.end());
}

Result<std::vector<std::uint8_t>> RegularFile::ReadBytes(
    const std::filesystem::path& path, std::uint64_t maxBytes)
{
    FileBytes read = Read(path, maxBytes);
    if (!read.Ok())
        return Error{std::move(read.error)};
    return std::move(read.bytes);
}

FileBytes RegularFile::Check(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    Opened opened = Open(path, maxBytes);
    if (opened.descriptor >= 0)
        close(opened.descriptor);
    return std::move(opened.refusal);
}

Result<void> RegularFile::CheckWritable(const std::filesystem::path& path)
{
    struct stat status { };
    // Nothing there yet, or a path that cannot be looked at: the open that follows says
    // what is wrong with it.
    if (stat(path.c_str(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode))
        return {};
    if (S_ISFIFO(status.st_mode)) {
        // A FIFO (or a pipe under /dev/fd) that something reads takes output as a
        // terminal does; without a reader, this open fails at once where a plain one
        // would wait.
        int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            close(writer);
            return {};
        }
        if (errno == ENXIO)
            return Error{
                path.string() + " is a FIFO that nothing reads, so writing to it would wait"};
        return Error{path.string() + " cannot be written (" + std::strerror(errno) + ")"};
    }
    return Error{path.string() + " is " + KindOf(status.st_mode) + ", not a file to write to"};
}

} // namespace vistrel
