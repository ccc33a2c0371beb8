#pragma once
// How the program reads a file it did not write itself (a path from the command line, a
// file:// address, an asset): only a regular file is read, and only up to a size cap. A
// FIFO, a device, a socket or a folder is refused at once, without opening it in a way
// that could wait for a writer, and a file over the cap is refused before its bytes fill
// memory; each refusal is an error naming the file (and the cap). It does not decide
// what a refusal means to its caller: that is a failed fetch, a failed download or a
// command-line error there.
//
//     FileBytes read = RegularFile::Read(path, 1024 * 1024);
//     if (!read.Ok()) Log(read.error);        // "/tmp/x is not a regular file (a FIFO)"
//     Result<std::string> text = RegularFile::ReadText(path, MaxScriptBytes);
//     Result<void> usable = RegularFile::CheckWritable(path);   // before an ofstream opens it

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vistrel {

enum class FileProblem {
    None,
    // Nothing at the path (or a folder on the way is missing).
    Missing,
    // A FIFO, a device, a socket or a folder: reading it could wait for ever or never end.
    NotRegular,
    // Larger than the caller's cap.
    TooLarge,
    // There, but it cannot be opened or read (permissions, an I/O error).
    Unreadable,
};

struct FileBytes {
    std::vector<std::uint8_t> bytes;
    FileProblem problem = FileProblem::None;
    // Empty when the file was read; otherwise what was wrong, with the path in front:
    // the path, a space and `reason` ("is not a regular file (a FIFO)").
    std::string error;
    std::string reason;

    bool Ok() const { return problem == FileProblem::None; }
};

class RegularFile {
public:
    // The whole file, when it is a regular file of at most maxBytes.
    static FileBytes Read(const std::filesystem::path& path, std::uint64_t maxBytes);
    static Result<std::string> ReadText(const std::filesystem::path& path, std::uint64_t maxBytes);
    static Result<std::vector<std::uint8_t>> ReadBytes(
        const std::filesystem::path& path, std::uint64_t maxBytes);
    // The same checks without reading (`bytes` stays empty), for a library that opens
    // the path itself (fonts, music, vector art).
    static FileBytes Check(const std::filesystem::path& path, std::uint64_t maxBytes);
    // Whether a program's output may go to the path: nothing there yet, a regular file,
    // a character device such as /dev/null or a terminal, or a FIFO that something reads.
    // Opening a FIFO to write waits until something reads it, so one without a reader
    // is refused, as a socket or a folder is.
    static Result<void> CheckWritable(const std::filesystem::path& path);
};

} // namespace vistrel
