/*
 * Reads and writes whole files in binary, turning failures into messages that carry the path. The
 * text functions are thin conversions around the byte functions, so bytes, line endings included,
 * pass through unchanged.
 */
#include "tools/levelcontent/Files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace vistrel::content {

Result<std::vector<uint8_t>> Files::Read(const std::filesystem::path& path)
{
    // Passing an error code makes the query return false instead of throwing; a folder is turned
    // away here just like an absent file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return Error{path.string() + ": no such file"};
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return Error{path.string() + ": cannot be opened"};
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes(
        (std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        return Error{path.string() + ": read failed"};
    }
    return bytes;
}

Result<std::string> Files::ReadText(const std::filesystem::path& path)
{
    Result<std::vector<uint8_t>> bytes = Read(path);
    if (!bytes) {
        return Error{bytes.ErrorMessage()};
    }
    return std::string(bytes->begin(), bytes->end());
}

Result<void> Files::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return Error{
                path.parent_path().string() + ": cannot create folder (" + error.message() + ")"};
        }
    }
    std::filesystem::path temporary = path;
    // The suffix is appended, not swapped for the extension: data.json is written as
    // data.json.part.
    temporary += ".part";
    {
        // This inner scope closes the stream before the rename, since Windows can refuse to rename
        // an open file.
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream) {
            return Error{temporary.string() + ": cannot be created"};
        }
        stream.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings out failures of data that was still buffered.
        if (!stream.flush()) {
            return Error{temporary.string() + ": write failed"};
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return Error{path.string() + ": cannot be replaced"};
    }
    return {};
}

Result<void> Files::WriteText(const std::filesystem::path& path, const std::string& text)
{
    return Write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace vistrel::content
