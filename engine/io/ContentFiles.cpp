/*
 * Reading is handed to RegularFile with the caller's size limit; writing fills a temporary file,
 * then renames it over the target.
 */
#include "engine/io/ContentFiles.h"

#include "engine/io/RegularFile.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace vistrel {

Result<std::vector<std::uint8_t>> ContentFiles::Read(
    const std::filesystem::path& path, std::uint64_t maxBytes)
{
    return RegularFile::ReadBytes(path, maxBytes);
}

Result<void> ContentFiles::WriteAtomically(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return Error{"cannot create " + path.parent_path().string() + ": " + error.message()};
    // The process id keeps two games sharing a data folder from writing one temporary.
    std::filesystem::path temporary = path;
    // Appended to the file name itself, so the temporary stays in the target's folder and the
    // rename within one file system.
    temporary += ".part-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test below also sees a write that fails only then, as
        // on a full disk.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return Error{"cannot write " + temporary.string()};
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // Copied first, because remove overwrites error with its own outcome.
        std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        return Error{"cannot move " + temporary.string() + " to " + path.string() + ": " + reason};
    }
    return {};
}

} // namespace vistrel
